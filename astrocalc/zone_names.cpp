// zone_names: a walk over the zone files and the edit distance to each.
#include "zone_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "names.h"

namespace astrocalc {

namespace {

// Longest name compared; the database's names are far shorter.
constexpr std::size_t name_limit = 64;
constexpr int offered = 3;
// Deeper folders than Area/Region/City do not occur.
constexpr int depth_limit = 3;

// A zone file begins with the magic "TZif"; the tables beside them
// (zone.tab, tzdata.zi, leapseconds) do not.
bool is_zone_file(int directory, const char* entry)
{
    int fd = ::openat(directory, entry, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    char magic[4] = {};
    bool zone = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                ::read(fd, magic, sizeof magic) == static_cast<ssize_t>(sizeof magic) &&
                std::memcmp(magic, "TZif", sizeof magic) == 0;
    ::close(fd);
    return zone;
}

struct Candidate {
    int distance;
    std::string name;
};

void walk(int directory, const std::string& prefix, int depth, std::string_view name,
          std::vector<Candidate>& found)
{
    DIR* dir = ::fdopendir(directory);
    if (dir == nullptr) {
        ::close(directory);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view base = entry->d_name;
        if (base.empty() || base.front() == '.')
            continue;
        std::string path = prefix + std::string(base);
        if (depth == 0 && (base == "posix" || base == "right"))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth + 1 >= depth_limit)
                continue;
            int inner = ::openat(::dirfd(dir), entry->d_name,
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (inner >= 0)
                walk(inner, path + "/", depth + 1, name, found);
        } else if (path.size() <= name_limit && is_zone_file(::dirfd(dir), entry->d_name)) {
            found.push_back({static_cast<int>(edit_distance(name, path)), path});
        }
    }
    ::closedir(dir);
}

}  // namespace

ZoneSuggestions nearest_zone_names(std::string_view name, const char* directory)
{
    ZoneSuggestions result;
    if (name.size() > name_limit)
        return result;
    int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return result;
    std::vector<Candidate> found;
    walk(fd, "", 0, name, found);
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.name < b.name;
    });
    // A name that would take more changes than a third of its letters (at
    // least two), or two more than the nearest, is no slip of the one
    // written.
    int near = std::max(2, static_cast<int>(name.size()) / 3);
    if (!found.empty())
        near = std::min(near, found.front().distance + 1);
    int count = 0;
    while (count < offered && count < static_cast<int>(found.size()) &&
           found[static_cast<std::size_t>(count)].distance <= near)
        ++count;
    std::size_t length = 0;
    for (int i = 0; i < count; ++i) {
        const char* joint = i == 0 ? "" : i == count - 1 ? " or " : ", ";
        int wrote = std::snprintf(result.text + length, sizeof result.text - length, "%s%s", joint,
                                  found[static_cast<std::size_t>(i)].name.c_str());
        if (wrote < 0)
            break;
        length += static_cast<std::size_t>(wrote);
    }
    return result;
}

}  // namespace astrocalc
