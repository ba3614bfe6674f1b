// replace_file: a new file that takes the place of another (see
// replace_file.h).
#include "replace_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "write_all.h"

namespace {

// The process's umask.  It can only be read by setting it, so it is set
// and put back at once: the programs that write files this way run one
// thread, so no other file is created in between.  (/proc/self/status
// tells it too, but making that text costs more than the whole check.)
mode_t current_umask()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The length of a hidden name for `name`: ".NAME.XXXXXX".
constexpr std::size_t random_letters = 6;
std::size_t hidden_name_length(const std::string& name)
{
    return name.size() + 2 + random_letters;
}

// A fresh hidden name for `name`: ".NAME.XXXXXX" with six random letters
// and digits.
std::string hidden_name(const std::string& name)
{
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, random_letters> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        // Without random bytes the clock and the process ID still differ
        // between tries, and a name that is taken is tried again.
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) ^
                                  (static_cast<unsigned long long>(::getpid()) << 20);
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(seed);
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte ^= static_cast<unsigned char>(seed >> 33);
        }
    }
    std::string hidden = "." + name + ".";
    for (unsigned char byte : random)
        hidden += letters[byte % (sizeof letters - 1)];
    return hidden;
}

// How many hidden names are tried before the directory is given up on.
constexpr int name_tries = 100;

// Links the unnamed file `fd` into `directory_fd` under a fresh hidden name
// for `name`, which it returns; empty with errno set on failure.
std::string link_unnamed(int fd, int directory_fd, const std::string& name)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (int i = 0; i < name_tries; ++i) {
        std::string hidden = hidden_name(name);
        int linked = ::linkat(AT_FDCWD, self, directory_fd, hidden.c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc the descriptor itself is linked, which needs more
        // privileges.
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(fd, "", directory_fd, hidden.c_str(), AT_EMPTY_PATH);
        if (linked == 0)
            return hidden;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Gives `fd`, which is to replace the file `name` of `directory_fd`, its
// final owner's group and permission bits.
bool give_final_mode(int fd, int directory_fd, const std::string& name)
{
    struct stat old {};
    if (::fstatat(directory_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode) && old.st_uid == ::geteuid()) {
        mode_t mode = old.st_mode & 0777;
        struct stat made {};
        if (::fstat(fd, &made) != 0)
            return false;
        if (made.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
            mode &= ~static_cast<mode_t>(070);
        return ::fchmod(fd, mode) == 0;
    }
    return ::fchmod(fd, 0666 & ~current_umask()) == 0;
}

// Closes `fd`, keeping errno of an earlier failure.
void close_quietly(int fd)
{
    int error = errno;
    ::close(fd);
    errno = error;
}

}  // namespace

bool ReplacementFile::open(const char* path, IfExists if_exists, SyncData sync, HiddenFile hidden)
{
    discard();
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    const std::size_t name_at = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string directory =
        name_at == 0 ? std::string(".") : std::string(whole.substr(0, name_at));
    name_ = std::string(whole.substr(name_at));
    if (name_.empty()) {
        errno = EISDIR;
        return false;
    }
    if_exists_ = if_exists;
    sync_ = sync;

    // The directory is held open so that the file goes where it was
    // created even if the directory is renamed meanwhile.  It is opened for
    // reading, so that it can be synced, unless it cannot be read.
    directory_fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    directory_readable_ = directory_fd_ >= 0;
    if (directory_fd_ < 0 && errno == EACCES)
        directory_fd_ = ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd_ < 0)
        return false;
    return create(hidden);
}

bool ReplacementFile::open_at(int directory_fd, const char* name, IfExists if_exists,
                              SyncData sync, HiddenFile hidden)
{
    discard();
    name_ = name;
    if (name_.empty() || name_.find('/') != std::string::npos) {
        errno = name_.empty() ? EISDIR : EINVAL;
        return false;
    }
    if_exists_ = if_exists;
    sync_ = sync;
    int flags = ::fcntl(directory_fd, F_GETFL);
    directory_fd_ = flags < 0 ? -1 : ::fcntl(directory_fd, F_DUPFD_CLOEXEC, 0);
    if (directory_fd_ < 0)
        return false;
    directory_readable_ = (flags & O_PATH) == 0;
    return create(hidden);
}

// The hidden file in the open directory.
bool ReplacementFile::create(HiddenFile hidden)
{
    // The hidden name is the longest the file gets: refused now, not at the
    // commit, when it cannot be held.
    long longest = ::fpathconf(directory_fd_, _PC_NAME_MAX);
    if (longest > 0 && hidden_name_length(name_) > static_cast<std::size_t>(longest)) {
        discard();
        errno = ENAMETOOLONG;
        return false;
    }

    if (hidden == HiddenFile::unnamed) {
        fd_ = ::openat(directory_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd_ >= 0)
            return true;
        // EOPNOTSUPP: the file system has no unnamed files; EISDIR or
        // EINVAL: the kernel does not know them.  Any other error is the
        // directory's.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            discard();
            return false;
        }
    }

    // A named hidden file: the signals stay blocked until the name is gone.
    sigset_t ending = ending_signals();
    pthread_sigmask(SIG_BLOCK, &ending, &saved_signals_);
    signals_blocked_ = true;
    for (int i = 0; i < name_tries && fd_ < 0; ++i) {
        hidden_ = hidden_name(name_);
        fd_ = ::openat(directory_fd_, hidden_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        hidden_.clear();
        discard();
        return false;
    }
    // The creation mode is cut by the umask; the hidden file is 0600.
    if (::fchmod(fd_, 0600) != 0) {
        discard();
        return false;
    }
    return true;
}

bool ReplacementFile::commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    if ((sync_ == SyncData::yes && ::fsync(fd_) != 0) ||
        !give_final_mode(fd_, directory_fd_, name_)) {
        discard();
        return false;
    }
    if (!signals_blocked_) {
        sigset_t ending = ending_signals();
        pthread_sigmask(SIG_BLOCK, &ending, &saved_signals_);
        signals_blocked_ = true;
    }
    if (hidden_.empty()) {
        hidden_ = link_unnamed(fd_, directory_fd_, name_);
        if (hidden_.empty()) {
            discard();
            return false;
        }
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || !place()) {
        discard();
        return false;
    }
    hidden_.clear();
    release_signals();
    bool synced = sync_ == SyncData::no || !directory_readable_ || ::fsync(directory_fd_) == 0;
    int error = errno;
    ::close(directory_fd_);
    directory_fd_ = -1;
    errno = error;
    return synced;
}

// Moves the hidden file to its final name.
bool ReplacementFile::place()
{
    const char* from = hidden_.c_str();
    const char* to = name_.c_str();
    if (if_exists_ == IfExists::replace)
        return ::renameat(directory_fd_, from, directory_fd_, to) == 0;
    return rename_without_replacing(directory_fd_, from, directory_fd_, to);
}

void ReplacementFile::discard()
{
    if (fd_ >= 0) {
        close_quietly(fd_);
        fd_ = -1;
    }
    if (!hidden_.empty()) {
        int error = errno;
        ::unlinkat(directory_fd_, hidden_.c_str(), 0);
        errno = error;
        hidden_.clear();
    }
    release_signals();
    if (directory_fd_ >= 0) {
        close_quietly(directory_fd_);
        directory_fd_ = -1;
    }
}

// Gives back the signal mask of before the hidden name existed: a signal
// that came meanwhile acts now.
void ReplacementFile::release_signals()
{
    if (signals_blocked_) {
        int error = errno;
        pthread_sigmask(SIG_SETMASK, &saved_signals_, nullptr);
        errno = error;
        signals_blocked_ = false;
    }
}

// Those that the program's own faults raise (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGTRAP, SIGSYS) are left out: they cannot wait.
sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGXCPU, SIGALRM,
                       SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGIO, SIGPWR})
        sigaddset(&set, signal);
    // The real-time signals end a program too; the C library keeps some of
    // them for itself and refuses to add those.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&set, signal);
    return set;
}

bool rename_without_replacing(int from_dir, const char* from, int to_dir, const char* to)
{
    if (::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::linkat(from_dir, from, to_dir, to, 0) != 0)
        return false;
    ::unlinkat(from_dir, from, 0);
    return true;
}

bool sync_batch(const char* directory)
{
    int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = ::syncfs(fd) == 0;
    close_quietly(fd);
    return synced;
}

bool sync_batch(int directory_fd)
{
    int flags = ::fcntl(directory_fd, F_GETFL);
    if (flags < 0)
        return false;
    if ((flags & O_PATH) != 0) {
        ::sync();
        return true;
    }
    return ::syncfs(directory_fd) == 0;
}

void FilesRead::add(dev_t device, ino_t inode)
{
    if (!holds(device, inode))
        files_.emplace_back(device, inode);
}

void FilesRead::add(const char* path)
{
    struct stat info {};
    if (::stat(path, &info) == 0)
        add(info.st_dev, info.st_ino);
}

bool FilesRead::holds(dev_t device, ino_t inode) const
{
    for (const auto& [d, i] : files_) {
        if (d == device && i == inode)
            return true;
    }
    return false;
}

Refusal write_checked(int directory_fd, const char* name, std::string_view text,
                      IfExists if_exists, SyncData sync, const FilesRead& read, int& error)
{
    error = 0;
    struct stat there {};
    if (::fstatat(directory_fd, name, &there, AT_SYMLINK_NOFOLLOW) == 0) {
        if (read.holds(there.st_dev, there.st_ino))
            return Refusal::read_in_run;
        if (if_exists == IfExists::keep)
            return Refusal::exists;
        if (!S_ISREG(there.st_mode))
            return Refusal::not_regular;
    }
    ReplacementFile replacement;
    bool opened = directory_fd == AT_FDCWD ? replacement.open(name, if_exists, sync)
                                           : replacement.open_at(directory_fd, name, if_exists, sync);
    if (!opened) {
        error = errno;
        return Refusal::cannot_create;
    }
    if (write_all(replacement.fd(), text) && replacement.commit())
        return Refusal::none;
    error = errno;
    replacement.discard();
    return error == EEXIST ? Refusal::exists : Refusal::cannot_write;
}
