// chart_source: classifying the input, running Astrolog or copying a text
// listing into the temporary file, reopening it and removing it.
//
// Astrolog is started directly, never through a shell, so no file name can
// be taken for a command.  A program path without a slash names a file in
// the current directory: there is no search of PATH.
#include "chart_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// True when both paths exist and name the same file (links included).
bool same_file(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Opens the temporary file for writing, creating it when needed, and takes
// its exclusive lock.  The file is emptied only once the lock is held, and
// only when the path still names the locked file: a run that held the lock
// before may have deleted it meanwhile, and then the file is opened anew.
FileHandle lock_temporary(const std::string& path)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
        if (!file.valid())
            return file;
        // Where the file system has no locks, the run goes on without one.
        while (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(file.get(), &held) != 0)
            return FileHandle();
        if (::stat(path.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
            named.st_ino != held.st_ino)
            continue;
        // An empty file is left alone: on some file systems a truncation
        // makes the last close write the new contents out at once, which
        // for a file about to be deleted is wasted work.
        if (S_ISREG(held.st_mode) && held.st_size != 0 && ::ftruncate(file.get(), 0) != 0)
            return FileHandle();
        return file;
    }
    return FileHandle();
}

void run_astrolog(const ConfigPaths& paths, const std::string& input_name, int output_fd)
{
    std::vector<std::string> args = astrolog_arguments(paths, input_name);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc == 0) {
        rc = posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
        pid_t pid = 0;
        if (rc == 0)
            rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc == 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return;
        }
    }
    // What a command interpreter would have said goes where its complaint
    // would have gone: into the listing.
    std::string complaint = "vemta: could not start " + paths.astrolog_path + ": " +
                            std::strerror(rc) + "\n";
    write_all(output_fd, complaint);
}

// Copies a text listing as its lines read, as every text file is read: a CR
// right before a line end is dropped and nothing behind a Ctrl-Z is copied.
// The text goes out in writes of whole blocks, which the file system takes
// fastest.  After a failed write the input is still read to its end, so
// that a read error is the one reported.  Returns false when the input could
// not be read; `written` tells whether every write succeeded.
bool copy_lines(int input_fd, int output_fd, bool& written)
{
    constexpr std::size_t block = 64 * 1024;
    LineReader reader(input_fd);
    std::string pending;
    pending.reserve(block);
    written = true;
    std::string_view text;
    while (reader.next_lines(text)) {
        while (!text.empty()) {
            std::size_t taken = std::min(text.size(), block - pending.size());
            pending.append(text.substr(0, taken));
            text.remove_prefix(taken);
            if (pending.size() == block) {
                written = written && write_all(output_fd, pending);
                pending.clear();
            }
        }
    }
    written = written && write_all(output_fd, pending);
    return !reader.failed();
}

bool copy_text_listing(const std::string& input_name, int output_fd)
{
    FileHandle input = open_text_for_reading(input_name);
    if (!input.valid()) {
        std::fputs("vemta: An error occured when I tried to open the text input file!\n", stdout);
        return false;
    }
    bool written = true;
    bool read_ok = copy_lines(input.get(), output_fd, written);
    if (!input.reset() || !read_ok) {
        std::fputs("vemta: An error occured when I tried to close the text input file!\n", stdout);
        return false;
    }
    if (!written) {
        std::fputs("vemta: An error occured when I tried to close the temporary file!\n", stdout);
        return false;
    }
    return true;
}

}  // namespace

bool open_input(const std::string& input_name, FileHandle& input, int& mode)
{
    input = open_text_for_reading(input_name);
    if (!input.valid()) {
        std::printf("vemta: An error occured when I tried to open the file %s\n"
                    "Use '--help' or '-h' for online help.\n",
                    input_name.c_str());
        return false;
    }
    LineReader reader(input.get());
    std::string_view first;
    if (reader.next(first)) {
        if (first.find("@0102") != std::string_view::npos) {
            mode = mode_chart_info;
            return true;
        }
        if (first.find("Astrolog 5.40 chart for") != std::string_view::npos) {
            mode = mode_text_listing;
            return true;
        }
    }
    std::printf("vemta: Error: %s \nThis file seems to be neither an Astrolog 5.40 chart info file nor an\n"
                "Astrolog 5.40 text output!\n",
                input_name.c_str());
    return false;
}

std::vector<std::string> astrolog_arguments(const ConfigPaths& paths,
                                            const std::string& input_name)
{
    return {paths.astrolog_path, "-i", paths.astrolog_dat_path, "-R0", "1", "2", "3", "4",
            "5", "6", "7", "8", "9", "10", "11", "_b0", "-c", "0", "-i", input_name};
}

bool fill_temporary(int mode, const std::string& input_name, const ConfigPaths& paths,
                    TemporaryFile& temp)
{
    // Filling the temporary file would empty the input first.
    if (same_file(input_name, paths.tempdir)) {
        std::printf("vemta: Error: %s is the temporary file itself.\n"
                    "Copy it to another name and try again.\n",
                    input_name.c_str());
        return false;
    }
    temp.writer = lock_temporary(paths.tempdir);
    if (mode == mode_chart_info) {
        // Without a temporary file Astrolog is not started; the run then
        // ends when the file is to be reopened.
        if (temp.writer.valid())
            run_astrolog(paths, input_name, temp.writer.get());
        return true;
    }
    if (!temp.writer.valid()) {
        std::fputs("vemta: An error occured when I tried to open the temporary file!\n", stdout);
        return false;
    }
    return copy_text_listing(input_name, temp.writer.get());
}

bool reopen_temporary(const ConfigPaths& paths, TemporaryFile& temp)
{
    // Never read a file that this run did not fill: a stale listing of an
    // earlier run would give a report of the wrong chart.
    if (temp.writer.valid())
        temp.reader = open_text_for_reading(paths.tempdir);
    // Only a file is a listing: a device or a pipe in its place may never
    // end (/dev/zero, /dev/full) and would keep the run reading for ever.
    struct stat st {};
    if (temp.reader.valid() && (::fstat(temp.reader.get(), &st) != 0 || !S_ISREG(st.st_mode)))
        temp.reader.reset();
    if (temp.reader.valid())
        return true;
    std::fputs("vemta: An error occured when I tried to open the temporary file!\n"
               "(How could this happen?)\n",
               stdout);
    return false;
}

void remove_temporary(const ConfigPaths& paths, TemporaryFile& temp)
{
    temp.reader.reset();
    // Deleted while the lock is still held, so that a waiting run finds the
    // path gone and creates its own file.
    ::unlink(paths.tempdir.c_str());
    temp.writer.reset();
}
