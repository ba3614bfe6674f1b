// batch: the directory opened once, the names that two charts would share
// told apart, each file put in place by the check-then-replace unit, and
// the count at the end.
#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "chart_writer.h"
#include "failure.h"
#include "file_names.h"

namespace chart {

Batch::Batch(std::string source, const char* unit, const Settings& settings,
             const FilesRead& read)
    : source_(std::move(source)), unit_(unit), settings_(settings), read_(read),
      next_progress_(std::chrono::steady_clock::now() + std::chrono::seconds(1))
{
}

Batch::~Batch()
{
    if (directory_fd_ >= 0)
        ::close(directory_fd_);
}

bool Batch::open(const char* directory)
{
    directory_ = directory;
    const std::string shown = astrocalc::shown(directory).text;
    // A trailing '/' would have the last part followed when it is a link.
    std::string path = directory;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    directory_fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory_fd_ < 0 && errno == EACCES)
        directory_fd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory_fd_ >= 0)
        return true;
    int reason = errno;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        std::fprintf(stderr, "vemta-chart: %s is a symbolic link; give the directory it points to\n",
                     shown.c_str());
    else if (reason == ENOENT || reason == ENOTDIR)
        std::fprintf(stderr, "vemta-chart: %s is no directory; make it first (mkdir %s)\n",
                     shown.c_str(), shown.c_str());
    else
        std::fprintf(stderr, "vemta-chart: cannot open the directory %s: %s\n", shown.c_str(),
                     std::strerror(reason));
    return false;
}

void Batch::refuse(int number, const std::string& reason)
{
    std::fprintf(stderr, "vemta-chart: %s %s %d: %s\n", source_.c_str(), unit_, number,
                 reason.c_str());
    ++failed_;
    progress();
}

void Batch::write(int number, std::string_view name, std::string_view text,
                  const std::string& summary)
{
    std::string file = free_file_name(file_name_for(name, number, unit_), number, taken_);
    taken_.insert(file);
    std::string error;
    if (!write_chart(directory_fd_, file.c_str(),
                     std::string(astrocalc::shown(directory_).text) + "/" + file, text,
                     settings_.force, false, read_, error)) {
        refuse(number, error);
        return;
    }
    // The name whole: file_name_for leaves only letters, digits, '-', '_'
    // and '.', nothing that would need showing another way.
    std::printf("%s: %s\n", file.c_str(), summary.c_str());
    ++written_;
    progress();
}

void Batch::progress()
{
    auto now = std::chrono::steady_clock::now();
    if (now >= next_progress_) {
        std::fprintf(stderr, "vemta-chart: %d of %d births done\n", written_ + failed_, total_);
        next_progress_ = now + std::chrono::seconds(1);
    }
}

int Batch::finish()
{
    const std::string shown = astrocalc::shown(directory_).text;
    if (written_ > 0 && !sync_batch(directory_fd_)) {
        std::fprintf(stderr, "vemta-chart: cannot sync the files in %s: %s\n", shown.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // The lines of standard output say what each file holds; without them
    // the count of files written is said instead.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vemta-chart: could not write to standard output: %s; %d chart %s "
                             "written to %s\n",
                     std::strerror(errno), written_, written_ == 1 ? "file was" : "files were",
                     shown.c_str());
        return 1;
    }
    std::fprintf(stderr, "vemta-chart: %d of %d births written to %s, %d failed\n", written_,
                 total_, shown.c_str(), failed_);
    return failed_ > 0 ? 1 : 0;
}

}  // namespace chart
