// run_support: guarded child processes and directory snapshots.
#include "run_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody_uid = 65534;
constexpr gid_t nobody_gid = 65534;

void close_from(int first)
{
#ifdef SYS_close_range
    if (syscall(SYS_close_range, static_cast<unsigned>(first), ~0u, 0u) == 0)
        return;
#endif
    for (int fd = first; fd < 1024; ++fd)
        close(fd);
}

std::string read_whole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

bool running_as_root()
{
    return geteuid() == 0;
}

GuardedResult run_guarded(const GuardedRun& run, const fs::path& dir)
{
    // Everything the child needs is prepared before fork, so that the child
    // does nothing but system calls (tests may fork from several threads).
    std::vector<std::string> argv_text = run.wrapper;
    argv_text.push_back(run.program);
    argv_text.insert(argv_text.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir_text = dir.string();
    const std::string out_path = run.stdout_path.value_or("");
    const bool drop = run.unprivileged && running_as_root();

    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(dir_text.c_str()) != 0)
            _exit(126);
        int in_fd = open("/dev/null", O_RDONLY);
        int out_fd = out_pipe[1];
        if (run.stdout_path)
            out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in_fd < 0 || out_fd < 0)
            _exit(126);
        if (dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
            dup2(err_pipe[1], STDERR_FILENO) < 0)
            _exit(126);
        close_from(3);
        if (drop && (setgroups(0, nullptr) != 0 || setgid(nobody_gid) != 0 ||
                     setuid(nobody_uid) != 0))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);

    GuardedResult result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            break;
        }
        int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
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
        if (std::chrono::steady_clock::now() >= deadline && !result.timed_out) {
            result.timed_out = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
        }
        usleep(2000);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string open_up_for_nobody(const Scratch& dir)
{
    fs::permissions(dir.dir(), fs::perms::all);
    fs::path copy = dir.path("vemta-under-test");
    fs::copy_file(VEMTA_BINARY, copy, fs::copy_options::overwrite_existing);
    make_executable(copy);
    return copy.string();
}

void make_executable(const fs::path& path)
{
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

bool Entry::operator==(const Entry& other) const
{
    if (kind != other.kind || content != other.content)
        return false;
    return perms < 0 || other.perms < 0 || perms == other.perms;
}

Entry file_entry(const std::string& content)
{
    return Entry{'f', content, -1};
}

Tree snapshot(const fs::path& dir)
{
    Tree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0)
            continue;
        Entry e;
        e.perms = static_cast<int>(st.st_mode & 07777);
        if (S_ISREG(st.st_mode)) {
            e.kind = 'f';
            e.content = read_whole(p);
        } else if (S_ISDIR(st.st_mode)) {
            e.kind = 'd';
        } else if (S_ISLNK(st.st_mode)) {
            e.kind = 'l';
            e.content = fs::read_symlink(p, ec).string();
            e.perms = -1;
        } else {
            e.kind = 'o';
        }
        tree[fs::relative(p, dir).string()] = e;
    }
    return tree;
}

std::string tree_difference(const Tree& expected, const Tree& actual)
{
    auto describe = [](const Entry& e) {
        std::string text(1, e.kind);
        if (e.kind == 'f')
            text += " of " + std::to_string(e.content.size()) + " bytes";
        if (e.kind == 'l')
            text += " to " + e.content;
        if (e.perms >= 0) {
            char mode[24];
            std::snprintf(mode, sizeof mode, " mode %o", e.perms);
            text += mode;
        }
        return text;
    };
    std::string diff;
    for (const auto& [name, e] : expected) {
        auto it = actual.find(name);
        if (it == actual.end())
            diff += "missing: " + name + " (" + describe(e) + ")\n";
        else if (!(it->second == e))
            diff += "changed: " + name + " (" + describe(e) + " expected, " + describe(it->second) +
                    " found)\n";
    }
    for (const auto& [name, e] : actual) {
        if (expected.find(name) == expected.end())
            diff += "unexpected: " + name + " (" + describe(e) + ")\n";
    }
    return diff;
}
