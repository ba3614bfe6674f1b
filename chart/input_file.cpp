// input_file: one descriptor, checked and read to its end.
#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chart {

// Opens the path, or borrows standard input, checks the descriptor itself with fstat, records the
// device and inode of a regular file in the caller's FilesRead, and appends the bytes to the text
// until end of file. A descriptor opened here is closed on each way out, while standard input is
// left open.
bool read_input(const char* path, bool standard_input, std::string& text, FilesRead& read,
                std::string& error)
{
    const bool from_stdin = standard_input && std::strcmp(path, "-") == 0;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the check
    // below then refuses.
    int fd = from_stdin ? STDIN_FILENO : ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    bool usable = fd >= 0 && ::fstat(fd, &info) == 0 &&
                  (S_ISREG(info.st_mode) || (from_stdin && !S_ISDIR(info.st_mode)));
    if (!usable) {
        error = fd < 0 ? std::string("cannot open it: ") + std::strerror(errno)
                       : std::string("it is not a regular file");
        if (fd >= 0 && !from_stdin)
            ::close(fd);
        return false;
    }
    if (S_ISREG(info.st_mode)) {
        read.add(info.st_dev, info.st_ino);
        // Room for the whole file at once, not grown by copying.
        text.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size, off_t{1} << 28)));
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            if (!from_stdin)
                ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!from_stdin)
        ::close(fd);
    return true;
}

}  // namespace chart
