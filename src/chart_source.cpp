// chart_source: classifying the input, running Astrolog or copying a text
// listing into the temporary file, reading it back and removing it.
//
// Astrolog is started directly, never through a shell, so no file name can
// be taken for a command.  A program path without a slash names a file in
// the current directory: there is no search of PATH.
#include "chart_source.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "listing_format.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The signals that stop a run while Astrolog is at work.
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

bool is_stop_signal(int sig)
{
    return std::find(std::begin(stop_signals), std::end(stop_signals), sig) != std::end(stop_signals);
}

timespec until(Clock::time_point when)
{
    auto left = std::max(when - Clock::now(), Clock::duration::zero());
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

// Waits for Astrolog to end, with the stop signals and SIGCHLD blocked so
// that they are taken here, one at a time.  The first stop signal ends
// Astrolog: SIGTERM at once, SIGKILL when it is still there two seconds
// later.  Returns the wait status; `caught` is the stop signal, or 0.
int wait_for_astrolog(pid_t pid, const sigset_t& awaited, int& caught)
{
    caught = 0;
    Clock::time_point kill_at{};
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return 0;  // not this run's child any more: nothing to tell
        int sig = 0;
        if (caught == 0) {
            sig = ::sigwaitinfo(&awaited, nullptr);
        } else if (Clock::now() < kill_at) {
            timespec left = until(kill_at);
            sig = ::sigtimedwait(&awaited, nullptr, &left);
        } else {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return status;
        }
        if (caught == 0 && is_stop_signal(sig)) {
            caught = sig;
            ::kill(pid, SIGTERM);
            kill_at = Clock::now() + std::chrono::seconds(2);
        }
    }
}

// Ends this process by `sig`, as if it had never been held back.
[[noreturn]] void end_by_signal(int sig)
{
    std::fflush(stdout);
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

// Starts Astrolog with `output_fd` as its standard output and the signal
// mask `mask`.  Returns 0, or the error number when it could not be started.
int spawn_astrolog(char* const argv[], int output_fd, const sigset_t& mask, pid_t& pid)
{
    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0)
        return rc;
    posix_spawnattr_t attributes;
    rc = posix_spawnattr_init(&attributes);
    if (rc == 0) {
        rc = posix_spawnattr_setsigmask(&attributes, &mask);
        if (rc == 0)
            rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        if (rc == 0)
            rc = posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
        if (rc == 0)
            rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// Runs Astrolog with `output_fd` as its standard output and waits for it.
// Returns its wait status, or -1 when it could not be started (which is
// said on standard error, where a command interpreter would have
// complained).  Ends this process when a stop signal came meanwhile.
int run_astrolog(const ConfigPaths& paths, const std::string& input_name, int output_fd)
{
    std::vector<std::string> args = astrolog_arguments(paths, input_name);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    sigset_t awaited;
    sigemptyset(&awaited);
    for (int sig : stop_signals)
        sigaddset(&awaited, sig);
    sigaddset(&awaited, SIGCHLD);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &awaited, &before);
    // An ignored SIGCHLD would have Astrolog reaped unseen.
    struct sigaction child_default {};
    child_default.sa_handler = SIG_DFL;
    struct sigaction child_before {};
    ::sigaction(SIGCHLD, &child_default, &child_before);

    pid_t pid = 0;
    int rc = spawn_astrolog(argv.data(), output_fd, before, pid);
    int status = -1;
    int caught = 0;
    if (rc == 0)
        status = wait_for_astrolog(pid, awaited, caught);
    if (caught != 0)
        end_by_signal(caught);
    ::sigaction(SIGCHLD, &child_before, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (rc != 0) {
        std::fprintf(stderr, "vemta: could not start %s: %s\n",
                     printable_name(paths.astrolog_path).c_str(), std::strerror(rc));
        return -1;
    }
    return status;
}

// Copies the rest of a text listing as its lines read, as every text file
// is read: a CR right before a line end is dropped and nothing behind a
// Ctrl-Z is copied.  The text goes out in writes of whole blocks, which the
// file system takes fastest, and large ones: each write costs the file
// system a share of its work whatever its size.  The block's room is taken
// once the text is more than a few pages, so that a listing of a few lines
// asks for no more memory than it fills.  After a failed write the input
// is still read to its end, so that a read error is the one reported.
// Returns false when the input could not be read; `written` tells whether
// every write succeeded.
bool copy_lines(LineReader& reader, std::string pending, int output_fd, bool& written)
{
    constexpr std::size_t block = 256 * 1024;
    constexpr std::size_t few_pages = 16 * 1024;
    written = true;
    std::string_view text;
    while (reader.next_lines(text)) {
        if (pending.capacity() < block && pending.size() + text.size() > few_pages)
            pending.reserve(block);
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

// A large listing's room in the file system is asked for before the copy,
// which costs the file system less than finding it block by block as the
// copy grows.  The copy's size stays what is written, and the room asked
// for is at most a gigabyte, so that a file that only says it is large
// takes no more room than its copy would.  Where the file system has no
// such request or no room, nothing is asked for, and the copy's writes say
// what fails.
void ask_for_room(int input_fd, int output_fd)
{
    constexpr off_t large = 1024 * 1024;
    constexpr off_t most = off_t{1} << 30;
    struct stat st {};
    if (::fstat(input_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < large)
        return;
    (void)::fallocate(output_fd, FALLOC_FL_KEEP_SIZE, 0, std::min(st.st_size, most));
}

// Copies the whole text listing, from the first line that the
// classification read.
bool copy_text_listing(InputFile& input, int output_fd)
{
    ask_for_room(input.file.get(), output_fd);
    bool written = true;
    bool read_ok = copy_lines(*input.reader, std::move(input.first_line), output_fd, written);
    if (!input.file.reset() || !read_ok) {
        std::fputs("vemta: An error occured when I tried to close the text input file!\n", stdout);
        return false;
    }
    if (!written) {
        std::fputs("vemta: An error occured when I tried to close the temporary file!\n", stdout);
        return false;
    }
    return true;
}

// Runs Astrolog into the locked temporary file and looks at how it ended.
bool fill_from_astrolog(const std::string& input_name, const ConfigPaths& paths, TemporaryFile& temp)
{
    FileHandle output = std::move(temp.output);
    int status = run_astrolog(paths, input_name, output.get());
    if (status > 0 && WIFEXITED(status)) {
        std::printf("vemta: Error: Astrolog failed on %s (exit status %d).\n",
                    printable_name(input_name).c_str(),
                    WEXITSTATUS(status));
        return false;
    }
    if (status > 0 && WIFSIGNALED(status)) {
        std::printf("vemta: Error: Astrolog failed on %s (killed by signal %d).\n",
                    printable_name(input_name).c_str(),
                    WTERMSIG(status));
        return false;
    }
    return true;
}

// Says on standard error why the temporary file could not be made, after
// the message on standard output.
void tell_why_not_made(const TemporaryFile& temp)
{
    std::fflush(stdout);
    std::fprintf(stderr, "vemta: the temporary file %s could not be made: %s\n",
                 printable_name(temp.path).c_str(), temp.failure.c_str());
}

// True when `line` holds `tag` followed by three digits: the first line of
// the files of Astrolog 7 ("@AI780" a chart info file, "@AL780" a list of
// charts, "@AP780" positions).
bool holds_tag(std::string_view line, std::string_view tag)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t at = line.find(tag); at != std::string_view::npos; at = line.find(tag, at + 1)) {
        std::size_t d = at + tag.size();
        if (line.size() >= d + 3 && digit(line[d]) && digit(line[d + 1]) && digit(line[d + 2]))
            return true;
    }
    return false;
}

}  // namespace

bool open_input(const std::string& input_name, InputFile& input, int& mode)
{
    input.file = open_text_for_reading(input_name);
    if (!input.file.valid()) {
        std::printf("vemta: An error occured when I tried to open the file %s\n"
                    "Use '--help' or '-h' for online help.\n",
                    printable_name(input_name).c_str());
        return false;
    }
    LineReader& reader = input.reader.emplace(input.file.get());
    std::string_view first;
    bool read = reader.next(first);
    if (read) {
        input.first_line.assign(first);
        std::optional<int> kind = input_kind(first);
        if (kind) {
            mode = *kind;
            return true;
        }
    }
    std::printf("vemta: Error: %s \nThis file seems to be neither an Astrolog 5.40 chart info file nor an\n"
                "Astrolog 5.40 text output!\n",
                printable_name(input_name).c_str());
    if (read && holds_tag(first, "@AL"))
        std::fputs("A chart list: vemta-chart --from FILE --dir DIR writes one chart info file for each "
                   "of its charts.\n",
                   stdout);
    return false;
}

std::optional<int> input_kind(std::string_view first_line)
{
    // Astrolog 5.40's two kinds first, so that a line that holds both
    // texts is read as 5.40 reads it; then those of later versions.
    if (first_line.find("@0102") != std::string_view::npos)
        return mode_chart_info;
    if (first_line.find("Astrolog 5.40 chart for") != std::string_view::npos)
        return mode_text_listing;
    if (first_line.find("@0103") != std::string_view::npos || holds_tag(first_line, "@AI"))
        return mode_chart_info;
    if (listing_format::later_title_version(first_line) != 0)
        return mode_text_listing;
    return std::nullopt;
}

std::vector<std::string> astrolog_arguments(const ConfigPaths& paths,
                                            const std::string& input_name)
{
    return {paths.astrolog_path, "-i", paths.astrolog_dat_path, "-R0", "1", "2", "3", "4",
            "5", "6", "7", "8", "9", "10", "11", "_b0", "-c", "0", "-i", input_name};
}

bool fill_temporary(int mode, const std::string& input_name, InputFile& input,
                    const ConfigPaths& paths, TemporaryFile& temp)
{
    // The report would go into the listing, which the run then deletes.
    // Checked before anything is written, so nothing goes into it.
    if (is_exactly(STDOUT_FILENO, paths.tempdir)) {
        std::fprintf(stderr, "vemta: Error: standard output is the temporary file %s.\n",
                     printable_name(paths.tempdir).c_str());
        return false;
    }
    // Filling the temporary file would empty the input first.
    if (is_named(input.file.get(), paths.tempdir)) {
        std::printf("vemta: Error: %s is the temporary file itself.\n"
                    "Copy it to another name and try again.\n",
                    printable_name(input_name).c_str());
        return false;
    }
    temp.path = paths.tempdir;
    bool made = make_temporary(paths.tempdir, mode == mode_chart_info, temp);
    if (mode == mode_chart_info) {
        // Without a temporary file Astrolog is not started; the run then
        // ends when the file is to be read back.
        if (!made)
            return true;
        return fill_from_astrolog(input_name, paths, temp);
    }
    if (!made) {
        std::fputs("vemta: An error occured when I tried to open the temporary file!\n", stdout);
        tell_why_not_made(temp);
        return false;
    }
    return copy_text_listing(input, temp.locked.get());
}

bool reopen_temporary(TemporaryFile& temp)
{
    // The listing is read from the very file that was locked and filled,
    // never from whatever may stand at its name by now.
    if (temp.locked.valid() && ::lseek(temp.locked.get(), 0, SEEK_SET) == 0)
        temp.reader = FileHandle(::fcntl(temp.locked.get(), F_DUPFD_CLOEXEC, 0));
    if (temp.reader.valid())
        return true;
    if (temp.failure.empty())
        temp.failure = std::strerror(errno);
    std::fputs("vemta: An error occured when I tried to open the temporary file!\n"
               "(How could this happen?)\n",
               stdout);
    tell_why_not_made(temp);
    return false;
}

void remove_temporary(const ConfigPaths& paths, TemporaryFile& temp)
{
    temp.reader.reset();
    // Deleted while the lock is still held, so that a waiting run finds the
    // name gone and creates its own file; and only when the name still
    // stands for this run's file.
    if (temp.locked.valid() && is_exactly(temp.locked.get(), paths.tempdir))
        ::unlink(paths.tempdir.c_str());
    temp.locked.reset();
}
