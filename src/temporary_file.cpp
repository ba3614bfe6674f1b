// temporary_file: making, locking and replacing the run's temporary file.
#include "temporary_file.h"

#include "replace_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool same_inode(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What stands at the temporary file's name may be replaced only when it is
// a plain file of this user with no other name.  Anything else is left as
// it is: a link points where someone else chose, a second name would keep
// the listing after the run, another user's file is theirs, and a FIFO or
// a device is no listing.  The reason, or nothing for a file that may go.
const char* refusal(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return "it is not a plain file";
    if (st.st_uid != ::geteuid())
        return "it belongs to another user";
    if (st.st_nlink > 1)
        return "it has another name too";
    return nullptr;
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
        std::fprintf(stderr, "vemta: waiting for another run that uses %s\n", printable_name(path).c_str());
        told = true;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// The hidden name beside `path` from which the file of a run is made:
// ".vemta.tmp.XXXXXX" in the same directory, for mkostemp.
std::string hidden_pattern(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + "." + path.substr(base) + ".XXXXXX";
}

// The signals that stop a run, held back while a fresh file has only its
// hidden name, so that no stop leaves it behind.
class StopsHeld {
public:
    StopsHeld()
    {
        sigset_t stops = ending_signals();
        ::sigprocmask(SIG_BLOCK, &stops, &before_);
    }
    ~StopsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t before_;
};

enum class Made { done, start_over, failed };

// Makes this run's file under the hidden name, locks it, opens it for
// Astrolog when asked, and renames it over `path`: over the file `old`,
// whose lock this run holds, or where nothing stands when `old` is not
// open.
Made make_fresh(const std::string& path, const FileHandle& old, bool for_astrolog, TemporaryFile& temp)
{
    StopsHeld held;
    std::string hidden = hidden_pattern(path);
    FileHandle fresh(::mkostemp(hidden.data(), O_CLOEXEC));
    if (!fresh.valid()) {
        temp.failure = std::strerror(errno);
        return Made::failed;
    }
    auto give_up = [&hidden, &temp](int error) {
        ::unlink(hidden.c_str());
        temp.failure = std::strerror(error);
        return Made::failed;
    };
    // The file is this user's alone and both of its opens may write,
    // whatever the umask took from mkostemp's 0600.
    if (::fchmod(fresh.get(), 0600) != 0)
        return give_up(errno);
    // Nobody else knows the file yet, so the lock is free; where the file
    // system has no locks, the run goes on without one.
    ::flock(fresh.get(), LOCK_EX | LOCK_NB);
    // Astrolog gets an open file of its own: were it handed the locked one,
    // an Astrolog that outlived this run would hold the lock.
    FileHandle output;
    if (for_astrolog) {
        output = FileHandle(::open(hidden.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (!output.valid())
            return give_up(errno);
        if (!is_exactly(output.get(), hidden) || !is_exactly(fresh.get(), hidden))
            return give_up(ESTALE);
    }
    bool renamed = old.valid()
                       ? ::rename(hidden.c_str(), path.c_str()) == 0
                       : rename_without_replacing(AT_FDCWD, hidden.c_str(), AT_FDCWD, path.c_str());
    if (!renamed) {
        int error = errno;
        if (error == EEXIST) {
            ::unlink(hidden.c_str());
            return Made::start_over;
        }
        return give_up(error);
    }
    temp.locked = std::move(fresh);
    temp.output = std::move(output);
    return Made::done;
}

}  // namespace

bool is_exactly(int fd, const std::string& path)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           same_inode(open_file, named);
}

bool is_named(int fd, const std::string& path)
{
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 &&
           same_inode(open_file, named);
}

bool make_temporary(const std::string& path, bool for_astrolog, TemporaryFile& temp)
{
    const Clock::time_point notice_at = Clock::now() + std::chrono::seconds(1);
    bool told = false;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The file at the name, when there is one, is locked before it is
        // replaced: the run that filled it may still be reading it.  It is
        // looked at before it is opened, so that nothing but a plain file
        // is ever opened (a device may do something on open), and opening
        // never follows a link.
        FileHandle old;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            // A file that has just been replaced can still be seen, with
            // no name left.
            if (st.st_nlink == 0)
                continue;
            if (const char* why = refusal(st)) {
                temp.failure = why;
                return false;
            }
            old = FileHandle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            if (!old.valid() && errno == ENOENT)
                continue;  // removed meanwhile
            if (!old.valid()) {
                temp.failure = errno == ELOOP ? "it is not a plain file" : std::strerror(errno);
                return false;
            }
            if (::fstat(old.get(), &st) != 0) {
                temp.failure = std::strerror(errno);
                return false;
            }
            if (st.st_nlink == 0)
                continue;  // deleted since it was looked at
            if (const char* why = refusal(st)) {
                temp.failure = why;
                return false;
            }
            take_lock(old.get(), path, notice_at, told);
            // The run before may have removed or replaced it meanwhile.
            if (!is_exactly(old.get(), path))
                continue;
        } else if (errno != ENOENT) {
            temp.failure = std::strerror(errno);
            return false;
        }
        switch (make_fresh(path, old, for_astrolog, temp)) {
        case Made::done:
            return true;
        case Made::failed:
            return false;
        case Made::start_over:
            break;
        }
    }
    temp.failure = std::strerror(EBUSY);
    return false;
}
