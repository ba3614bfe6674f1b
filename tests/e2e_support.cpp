// e2e_support: scratch directories and a child process with captured output.
#include "e2e_support.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#ifndef VEMTA_BINARY
#error "VEMTA_BINARY must name the built vemta"
#endif
#ifndef TEST_DATA_DIR
#error "TEST_DATA_DIR must name tests/data"
#endif

namespace fs = std::filesystem;

RunResult run_program(const std::vector<std::string>& argv, const fs::path& dir,
                      const std::optional<std::string>& stdout_path)
{
    int out_pipe[2];
    int err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out_fd = out_pipe[1];
        if (stdout_path) {
            out_fd = open(stdout_path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out_fd < 0)
                _exit(126);
        }
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        dup2(null_fd, STDIN_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);

    RunResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_count = 2;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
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
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

Scratch::Scratch()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vemta-test-XXXXXX";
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

std::string fixture(const std::string& name)
{
    std::ifstream file(fs::path(TEST_DATA_DIR) / name, std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
