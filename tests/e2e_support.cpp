// e2e_support: scratch directories and a guarded child process with captured
// output.
#include "e2e_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VEMTA_BINARY
#error "VEMTA_BINARY must name the built vemta"
#endif
#ifndef TEST_DATA_DIR
#error "TEST_DATA_DIR must name tests/data"
#endif

namespace fs = std::filesystem;

namespace {

// Starts a program in a guarded child process, collects its output, and builds the directories and
// files it works on. run_program prepares its data, forks, lets the child set up descriptors,
// limits and identity in a fixed order before execv, and then feeds and reads the pipes until both
// outputs end. The final wait shares the deadline of that loop. Scratch owns a temporary directory
// and runs vemta inside it through run_program. The remaining functions prepare texts and plant
// files whose permissions a test compares after a run.
constexpr uid_t nobody_uid = 65534;
constexpr gid_t nobody_gid = 65534;

// Closes the descriptors from `first` upwards with one system call where the kernel has it;
// otherwise the loop tries each number up to 1023, and closing an unused number does no harm.
void close_from(int first)
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0)
        return;
#endif
    for (int fd = first; fd < 1024; ++fd)
        close(fd);
}

}  // namespace

bool running_as_root()
{
    return geteuid() == 0;
}

RunResult run_program(const std::vector<std::string>& argv_text, const fs::path& dir,
                      const RunOptions& options)
{
    // Everything the child needs is prepared before fork, so that the child
    // does nothing but system calls (tests may fork from several threads).
    std::vector<char*> argv;
    for (const std::string& a : argv_text)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    const std::string dir_text = dir.string();
    const std::string out_path = options.stdout_path.value_or("");
    // Changing the user needs root, so without root the option has no effect and the program runs
    // as the current user.
    const bool drop = options.unprivileged && running_as_root();

    const rlimit size_limit = {static_cast<rlim_t>(options.file_size_limit),
                               static_cast<rlim_t>(options.file_size_limit)};
    const rlimit files_limit = {static_cast<rlim_t>(options.open_files_limit),
                                static_cast<rlim_t>(options.open_files_limit)};
    // A program that a test ends by a signal leaves no core file in the
    // directory that the test looks at.
    const rlimit no_core = {0, 0};
    itimerval alarm_timer {};
    alarm_timer.it_value.tv_sec = options.alarm_after_ms / 1000;
    // tv_usec must stay below one million, hence the split: 1500 ms becomes 1 s and 500000
    // microseconds.
    alarm_timer.it_value.tv_usec = (options.alarm_after_ms % 1000) * 1000;

    int out_pipe[2];
    int err_pipe[2];
    // poll skips negative descriptors, so -1 stands for "no input pipe" down to the closing loop.
    int in_pipe[2] = {-1, -1};
    // Close-on-exec keeps a program started by another thread from holding a write end open, which
    // would delay the end of file the read loop waits for.
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (options.stdin_text) {
        if (pipe2(in_pipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        // A child that stops reading early makes the feeding write fail
        // instead of ending the tests; the child itself gets SIGPIPE back.
        signal(SIGPIPE, SIG_IGN);
    }
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The child leads a group numbered by its own process ID, so that kill(-pid) reaches its
        // descendants too.
        setpgid(0, 0);
        // Status 126 marks a failed preparation and 127 a failed execv. _exit avoids flushing
        // stdio buffers copied from the parent.
        if (chdir(dir_text.c_str()) != 0)
            _exit(126);
        int in_fd = options.stdin_text ? in_pipe[0]
                    : options.stdin_fd >= 0 ? options.stdin_fd
                                            : open("/dev/null", O_RDONLY);
        int out_fd = options.stdout_fd >= 0 ? options.stdout_fd : out_pipe[1];
        // The path is opened after chdir, so a relative one lies in `dir`; it takes precedence
        // over stdout_fd and the pipe.
        if (options.stdout_path)
            out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in_fd < 0 || out_fd < 0)
            _exit(126);
        if (dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
            dup2(err_pipe[1], STDERR_FILENO) < 0)
            _exit(126);
        // This must follow dup2, whose sources lie among the descriptors closed here.
        close_from(3);
        if (setrlimit(RLIMIT_CORE, &no_core) != 0)
            _exit(126);
        // Closed only now, since the dup2 calls above would open them again.
        for (int fd : options.closed_descriptors)
            close(fd);
        if (options.file_size_limit >= 0 && setrlimit(RLIMIT_FSIZE, &size_limit) != 0)
            _exit(126);
        // The limit comes after the opens and dup2, which a low value could make fail.
        if (options.open_files_limit >= 0 && setrlimit(RLIMIT_NOFILE, &files_limit) != 0)
            _exit(126);
        // An ignored signal stays ignored across execv, so the parent's SIG_IGN has to be undone
        // here. The same rule carries the SIGXFSZ setting into the program.
        signal(SIGPIPE, SIG_DFL);
        if (options.ignore_file_size_signal)
            signal(SIGXFSZ, SIG_IGN);
        // A timer is not inherited through fork but survives execv, so it is armed in the child.
        if (options.alarm_after_ms > 0 && setitimer(ITIMER_REAL, &alarm_timer, nullptr) != 0)
            _exit(126);
        // Groups go first and the user last: after setuid the process would no longer have the
        // right to change its groups.
        if (drop && (setgroups(0, nullptr) != 0 || setgid(nobody_gid) != 0 ||
                     setuid(nobody_uid) != 0))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held these write ends, read would not report the end of the output.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (options.stdin_text) {
        close(in_pipe[0]);
        // A blocking write could wait for a child that itself waits for its full output pipe to be
        // read; neither would go on.
        fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    }
    if (options.started)
        options.started(pid);

    RunResult result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
    // Standard input is fed as the child takes it, while its output is read.
    pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
    std::string_view to_feed = options.stdin_text ? std::string_view(*options.stdin_text) : "";
    // Closing at once gives the child an end of file for an empty text.
    if (fds[2].fd >= 0 && to_feed.empty()) {
        close(fds[2].fd);
        fds[2].fd = -1;
    }
    std::string* sinks[2] = {&result.out, &result.err};
    // Counts the two outputs only, so unread input does not keep the loop running.
    int open_count = 2;
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            // The group may not exist yet if the child has not reached setpgid, so the process is
            // killed by its own number too.
            kill(pid, SIGKILL);
            break;
        }
        // Waking at least once a second also keeps the milliseconds within an int.
        int ready = poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            ssize_t n = write(fds[2].fd, to_feed.data(), std::min<std::size_t>(to_feed.size(), 65536));
            if (n > 0)
                to_feed.remove_prefix(static_cast<std::size_t>(n));
            // A reader that has gone away makes write fail with EPIPE, which ends the feeding;
            // EAGAIN and EINTR only postpone it.
            if (to_feed.empty() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can come while data is still in the pipe, so reading goes on until read
            // returns 0.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buf[65536];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0)
            close(p.fd);
    }
    // Standard output may be a file, so the pipes can close long before the
    // program ends: the wait is guarded too.
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        // After a timeout in the loop above the kill has been sent already, and this loop only
        // collects the process.
        if (std::chrono::steady_clock::now() >= deadline && !result.timed_out) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
        usleep(2000);
    }
    // Death by signal 9 gives 137, the same as exit(137); term_signal tells the two apart.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.term_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

RunResult run_program(const std::vector<std::string>& argv, const fs::path& dir,
                      const std::optional<std::string>& stdout_path)
{
    RunOptions options;
    options.stdout_path = stdout_path;
    return run_program(argv, dir, options);
}

Scratch::Scratch()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vemta-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

Scratch::~Scratch()
{
    std::error_code ec;
    // Directories a test made read-only must become writable to be removed.
    for (auto it = fs::recursive_directory_iterator(dir_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Changing permissions follows symbolic links, so links are left out to spare directories
        // elsewhere.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}

void Scratch::write(const std::string& name, const std::string& content) const
{
    fs::path p = path(name);
    fs::create_directories(p.parent_path());
    std::ofstream file(p, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        throw std::runtime_error("cannot write " + p.string());
}

std::optional<std::string> Scratch::read(const std::string& name) const
{
    std::ifstream file(path(name), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Scratch::exists(const std::string& name) const
{
    std::error_code ec;
    // Looks at the entry itself, so a dangling symbolic link counts as existing.
    return fs::exists(fs::symlink_status(path(name), ec));
}

void Scratch::install_fake_astrolog(const std::string& name) const
{
    write(name,
          "#!/bin/sh\n"
          "# Records its arguments and prints the prepared listing.\n"
          "printf '%s\\n' \"$0\" > args.txt\n"
          "for arg in \"$@\"; do printf '%s\\n' \"$arg\" >> args.txt; done\n"
          "[ -f listing.txt ] && cat listing.txt\n"
          "exit 0\n");
    fs::permissions(path(name), fs::perms::owner_all);
}

void Scratch::write_local_config() const
{
    write("vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./\n");
}

RunResult Scratch::vemta(const std::vector<std::string>& args) const
{
    std::vector<std::string> argv = {VEMTA_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dir_);
}

std::string in_directory(std::string text, const fs::path& dir)
{
    const std::string marker = "@DIR@";
    const std::string path = fs::canonical(dir).string();
    // The search resumes behind the inserted path, so a marker inside that path is not replaced
    // again.
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + path.size()))
        text.replace(at, marker.size(), path);
    return text;
}

std::string with_crlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        // A CR is added before each LF without looking back, so the input should have plain line
        // ends.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string fixture(const std::string& name)
{
    std::ifstream file(fs::path(TEST_DATA_DIR) / name, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<ReplacedFile> replaced_files(const std::string& ending)
{
    return {
        {"private" + ending, 0600, true, 0600},
        {"new" + ending, 0, true, 0},
        {"group_readable" + ending, 0640, true, 0640},
        {"setuid" + ending, 04755, true, 0755},
        {"planted" + ending, 06777, false, 0},
    };
}

bool plant(const Scratch& dir, const ReplacedFile& file, const std::string& content)
{
    // Without root, another user's file is refused before anything is written.
    if (!file.own && !running_as_root())
        return false;
    if (file.mode == 0)
        return true;
    dir.write(file.name, content);
    const fs::path path = dir.path(file.name);
    // chown can clear the set-ID bits, so chmod comes second.
    if ((!file.own && chown(path.c_str(), nobody_uid, nobody_gid) != 0) ||
        chmod(path.c_str(), file.mode) != 0)
        throw std::runtime_error("cannot plant " + path.string());
    return true;
}

unsigned expected_mode(const ReplacedFile& file, unsigned mask)
{
    // With mask 022 the usual mode is 0644, with 077 it is 0600.
    return file.expected != 0 ? file.expected : (0666 & ~mask);
}
