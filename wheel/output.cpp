// output: writing the picture file or the data file.
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "write_all.h"

namespace {

void report_failure(const char* what, const std::string& output, int error)
{
    std::printf("vemta-wheel: An error occurred when I tried to write the %s %s (%s).\n", what,
                output.c_str(), std::strerror(error));
}

// The directory part of `path`, with its separator, or "" for a bare name.
std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string base_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its directory resolved (absolute, no symbolic links, no
// "." or ".."), or the path as it is when the directory does not exist.
std::string resolved(const std::string& path)
{
    std::string dir = directory_of(path);
    char* real = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string full = std::string(real) + "/" + base_of(path);
    std::free(real);
    return full;
}

}  // namespace

std::optional<PictureKind> picture_kind(std::string_view output)
{
    std::string_view base = output.substr(output.rfind('/') + 1);
    if (base.size() > 4 && base.ends_with(".svg"))
        return PictureKind::svg;
    if (base.size() > 5 && base.ends_with(".html"))
        return PictureKind::html;
    if (base.size() > 5 && base.ends_with(".json"))
        return PictureKind::json;
    if (base.size() > 4 && base.ends_with(".csv"))
        return PictureKind::csv;
    return std::nullopt;
}

bool names_same_file(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    bool a_exists = ::stat(a.c_str(), &sa) == 0;
    bool a_missing = !a_exists && errno == ENOENT;
    bool b_exists = ::stat(b.c_str(), &sb) == 0;
    bool b_missing = !b_exists && errno == ENOENT;
    if (a_exists && b_exists)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A name that finds a file and one that finds nothing (no such file or
    // directory) are two names.  Other failures, such as a directory on
    // the way that may not be searched, leave it to the paths.
    if ((a_exists && b_missing) || (a_missing && b_exists))
        return false;
    return resolved(a) == resolved(b);
}

bool PendingPicture::write(const std::string& output, std::string_view content, const char* what)
{
    discard();
    output_ = output;
    what_ = what;
    // A hidden new file in OUTPUT's directory.  Written and closed, errors
    // checked, but not forced to disk: the rename at the commit makes it
    // OUTPUT whole or not at all for every run that fails, and waiting for
    // the disk would cost more than the whole run.
    if (!file_.open(output.c_str(), IfExists::replace, SyncData::no) ||
        !write_all(file_.fd(), content)) {
        int error = errno;
        discard();
        report_failure(what_, output, error);
        return false;
    }
    return true;
}

bool PendingPicture::commit()
{
    if (!file_.commit()) {
        report_failure(what_, output_, errno);
        return false;
    }
    return true;
}

void PendingPicture::discard()
{
    file_.discard();
}
