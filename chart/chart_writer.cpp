// chart_writer: the calculator's chart-file text, and the file written
// beside its final name and linked or renamed into place.
#include "chart_writer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "failure.h"
#include "write_all.h"

namespace chart {

bool chart_file_text(const astrocalc::Moment& moment, const std::string& name,
                     const std::string& place, astrocalc::ChartFile& file, std::string& error)
{
    auto request = std::make_unique<astrocalc::Request>();
    request->chart = moment;
    request->chart_given = true;
    std::memcpy(request->name, name.data(), std::min(name.size(), astrocalc::text_limit));
    std::memcpy(request->place, place.data(), std::min(place.size(), astrocalc::text_limit));
    astrocalc::Failure failure;
    if (!astrocalc::make_chart_file(*request, file, failure)) {
        error = failure.text;
        return false;
    }
    return true;
}

bool write_chart(const char* path, std::string_view text, bool replace, bool sync,
                 const ReadFile& read, std::string& error)
{
    const std::string shown = astrocalc::shown(path).text;
    struct stat there {};
    if (::lstat(path, &there) == 0) {
        if (read.known && there.st_dev == read.device && there.st_ino == read.inode) {
            error = shown + " is read in this run and is not written over";
            return false;
        }
        if (!replace) {
            error = shown + " exists; give --force to replace it";
            return false;
        }
        if (!S_ISREG(there.st_mode)) {
            error = shown + " is not a regular file and is not replaced";
            return false;
        }
    }
    auto temporary = std::make_unique<char[]>(replacement_name_room(std::strlen(path)));
    int fd = open_replacement(path, temporary.get());
    if (fd < 0) {
        error = "cannot create a file beside " + shown + ": " + std::strerror(errno);
        return false;
    }
    bool good = write_all(fd, text) && (!sync || ::fsync(fd) == 0);
    int reason = errno;
    if (::close(fd) != 0 && good) {
        good = false;
        reason = errno;
    }
    if (good) {
        // Never replacing: the link fails where the name is taken, even by
        // a file made since the check above.
        int placed = replace ? ::rename(temporary.get(), path) : ::link(temporary.get(), path);
        if (placed == 0) {
            if (!replace)
                ::unlink(temporary.get());
            return true;
        }
        reason = errno;
    }
    ::unlink(temporary.get());
    if (reason == EEXIST)
        error = shown + " exists; give --force to replace it";
    else
        error = "cannot write " + shown + ": " + std::strerror(reason);
    return false;
}

bool sync_directory(const char* directory, std::string& error)
{
    int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool good = fd >= 0 && ::syncfs(fd) == 0;
    int reason = errno;
    if (fd >= 0)
        ::close(fd);
    if (!good)
        error = std::string("cannot sync the files in ") + astrocalc::shown(directory).text +
                ": " + std::strerror(reason);
    return good;
}

}  // namespace chart
