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
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool same_inode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the open file `fd` is what `path` names (links followed).
bool is_named(int fd, const std::string& path)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 &&
           same_inode(open_file, named);
}

// True when `path` itself, not followed as a link, is the open file `fd`.
bool is_exactly(int fd, const std::string& path)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           same_inode(open_file, named);
}

// What stands at the temporary file's name may take a listing only when it
// is a plain file of this user with no other name.  Anything else is left
// as it is: a link would make the run write where someone else chose, a
// second name would keep the listing after the run, another user's file
// would let that user read the listing or change it under the run, and a
// FIFO or a device never ends.
bool reusable(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// What came of waiting for the temporary file's lock.
enum class LockWait { held, still_busy, no_locks };

// Does nothing: a ring of the timer only has to interrupt flock.
void interrupt_wait(int) {}

// A time from now as a timer's value: at least a microsecond, since a
// value of zero would stop the timer instead of ringing at once.
timeval timer_value(Clock::duration from_now)
{
    long long micro = std::chrono::duration_cast<std::chrono::microseconds>(from_now).count();
    micro = std::max(micro, 1LL);
    return {static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
}

// Waits for the exclusive lock until `deadline`.  The wait is flock's own,
// so the lock is taken the moment the run before lets it go; a timer
// interrupts it at the deadline, and every 50 ms after, in case a ring
// came just before flock began to wait.
LockWait lock_until(int fd, Clock::time_point deadline)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return LockWait::held;
    if (errno != EWOULDBLOCK && errno != EINTR)
        return LockWait::no_locks;

    struct sigaction ring {};
    ring.sa_handler = interrupt_wait;
    sigemptyset(&ring.sa_mask);
    ring.sa_flags = 0;  // no SA_RESTART: flock returns EINTR on a ring
    struct sigaction ring_before {};
    ::sigaction(SIGALRM, &ring, &ring_before);
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    sigset_t mask_before;
    ::sigprocmask(SIG_UNBLOCK, &alarm_only, &mask_before);

    itimerval timer {};
    timer.it_value = timer_value(deadline - Clock::now());
    timer.it_interval.tv_usec = 50 * 1000;
    // A timer that vemta was started with is set again afterwards, less
    // the time spent here.
    itimerval timer_before {};
    const Clock::time_point armed_at = Clock::now();
    ::setitimer(ITIMER_REAL, &timer, &timer_before);

    LockWait result = LockWait::still_busy;
    for (;;) {
        if (::flock(fd, LOCK_EX) == 0) {
            result = LockWait::held;
            break;
        }
        if (errno != EINTR) {
            result = LockWait::no_locks;
            break;
        }
        if (Clock::now() >= deadline)
            break;
    }

    // Our timer stops before the signal's handling is given back, so that
    // no ring of it meets the handling vemta was started with.
    const itimerval off {};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &ring_before, nullptr);
    ::sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    if (timer_before.it_value.tv_sec != 0 || timer_before.it_value.tv_usec != 0) {
        auto was_left = std::chrono::seconds(timer_before.it_value.tv_sec) +
                        std::chrono::microseconds(timer_before.it_value.tv_usec);
        itimerval again {};
        again.it_value = timer_value(was_left - (Clock::now() - armed_at));
        again.it_interval = timer_before.it_interval;
        ::setitimer(ITIMER_REAL, &again, nullptr);
    }
    return result;
}

// Takes the exclusive lock of the temporary file.  When another run has
// held it for a second, this is said once on standard error, and the run
// waits on.  Where the file system has no locks, the run goes on without
// one.
void take_lock(int fd, const std::string& path, Clock::time_point notice_at, bool& told)
{
    if (!told) {
        if (lock_until(fd, notice_at) != LockWait::still_busy)
            return;
        std::fprintf(stderr, "vemta: waiting for another run that uses %s\n", path.c_str());
        told = true;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Opens the temporary file for reading and writing, creating it (for this
// user alone: a birth chart is personal) when needed, and takes its lock.
// The name is never followed as a link, and opening never waits (a FIFO
// has no writer).  The file is emptied only once it has passed the checks
// and the lock is held, and only when the name still stands for the locked
// file: a run that held the lock before may have deleted it meanwhile, and
// then the file is opened anew.
FileHandle lock_temporary(const std::string& path)
{
    const Clock::time_point notice_at = Clock::now() + std::chrono::seconds(1);
    bool told = false;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        FileHandle file(::open(path.c_str(),
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                               0600));
        if (!file.valid())
            return file;
        struct stat held {};
        if (::fstat(file.get(), &held) != 0)
            return FileHandle();
        // Deleted since it was opened, by the run that held it: open anew.
        if (held.st_nlink == 0)
            continue;
        if (!reusable(held))
            return FileHandle();
        take_lock(file.get(), path, notice_at, told);
        if (!is_exactly(file.get(), path))
            continue;
        if (::fstat(file.get(), &held) != 0 || !reusable(held))
            return FileHandle();
        // A file that an earlier version left readable for others is
        // narrowed to this user before the listing goes in.
        if ((held.st_mode & 07777) != 0600 && ::fchmod(file.get(), 0600) != 0)
            return FileHandle();
        // An empty file is left alone: on some file systems a truncation
        // makes the last close write the new contents out at once, which
        // for a file about to be deleted is wasted work.
        if (held.st_size != 0 && ::ftruncate(file.get(), 0) != 0)
            return FileHandle();
        return file;
    }
    return FileHandle();
}

// Astrolog's standard output: an open file of its own on the locked file.
// Were it handed the locked one, an Astrolog that outlived this run would
// hold the lock, and every later run would wait for it.
FileHandle open_for_astrolog(const std::string& path, int locked_fd)
{
    FileHandle file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat own {};
    struct stat locked {};
    if (!file.valid() || ::fstat(file.get(), &own) != 0 || ::fstat(locked_fd, &locked) != 0 ||
        !same_inode(own, locked))
        return FileHandle();
    // A plain file after all: Astrolog gets an ordinary blocking output.
    if (::fcntl(file.get(), F_SETFL, 0) != 0)
        return FileHandle();
    return file;
}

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
        std::fprintf(stderr, "vemta: could not start %s: %s\n", paths.astrolog_path.c_str(),
                     std::strerror(rc));
        return -1;
    }
    return status;
}

// Copies the rest of a text listing as its lines read, as every text file
// is read: a CR right before a line end is dropped and nothing behind a
// Ctrl-Z is copied.  The text goes out in writes of whole blocks, which the
// file system takes fastest.  After a failed write the input is still read
// to its end, so that a read error is the one reported.  Returns false when
// the input could not be read; `written` tells whether every write
// succeeded.
bool copy_lines(LineReader& reader, std::string pending, int output_fd, bool& written)
{
    constexpr std::size_t block = 64 * 1024;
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

// Copies the whole text listing, from the first line that the
// classification read.
bool copy_text_listing(InputFile& input, int output_fd)
{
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
// Without an output of its own on the file, Astrolog is not started; the
// run then ends when the file is to be read back.
bool fill_from_astrolog(const std::string& input_name, const ConfigPaths& paths, TemporaryFile& temp)
{
    FileHandle output = open_for_astrolog(paths.tempdir, temp.locked.get());
    if (!output.valid()) {
        temp.locked.reset();
        return true;
    }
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
    if (reader.next(first)) {
        input.first_line.assign(first);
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
                printable_name(input_name).c_str());
    return false;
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
                     paths.tempdir.c_str());
        return false;
    }
    // Filling the temporary file would empty the input first.
    if (is_named(input.file.get(), paths.tempdir)) {
        std::printf("vemta: Error: %s is the temporary file itself.\n"
                    "Copy it to another name and try again.\n",
                    printable_name(input_name).c_str());
        return false;
    }
    temp.locked = lock_temporary(paths.tempdir);
    if (mode == mode_chart_info) {
        // Without a temporary file Astrolog is not started; the run then
        // ends when the file is to be read back.
        if (!temp.locked.valid())
            return true;
        return fill_from_astrolog(input_name, paths, temp);
    }
    if (!temp.locked.valid()) {
        std::fputs("vemta: An error occured when I tried to open the temporary file!\n", stdout);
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
    std::fputs("vemta: An error occured when I tried to open the temporary file!\n"
               "(How could this happen?)\n",
               stdout);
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
