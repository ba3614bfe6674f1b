// fd_probe: a stand-in for Astrolog that tells what it was handed.
//
// Writes the numbers of its open file descriptors, one per line, into
// "fds.txt" in the current directory, then copies "listing.txt" (when there
// is one) to standard output.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <unistd.h>

int main()
{
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return 2;
    std::set<int> fds;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            fds.insert(std::atoi(entry->d_name));
    }
    fds.erase(dirfd(dir));
    closedir(dir);

    FILE* record = std::fopen("fds.txt", "w");
    if (record == nullptr)
        return 2;
    for (int fd : fds)
        std::fprintf(record, "%d\n", fd);
    std::fclose(record);

    if (FILE* listing = std::fopen("listing.txt", "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, listing)) > 0)
            std::fwrite(buf, 1, n, stdout);
        std::fclose(listing);
    }
    return 0;
}
