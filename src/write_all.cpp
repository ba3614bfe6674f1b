// write_all: writing a whole text to a file descriptor (see write_all.h).
#include "write_all.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int open_replacement(const char* path, char* created)
{
    std::size_t length = std::strlen(path);
    const char* slash = std::strrchr(path, '/');
    int directory = slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
    std::snprintf(created, replacement_name_room(length), "%.*s.%s.XXXXXX", directory, path,
                  path + directory);
    int fd = ::mkostemp(created, O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat there {};
    mode_t mode = 0;
    if (::lstat(path, &there) == 0 && S_ISREG(there.st_mode)) {
        mode = there.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(created);
        errno = error;
        return -1;
    }
    return fd;
}
