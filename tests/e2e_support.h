// e2e_support: running the built vemta in a scratch directory.
//
// End-to-end tests create the files of a case in a fresh directory, run the
// real binary there, and look at its whole standard output, its exit status
// and the files it leaves behind.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;         // exit status, or 128 + signal number
    int term_signal = 0;     // the signal that ended it; 0 when it exited
    bool timed_out = false;  // killed by the hang guard
};

struct RunOptions {
    std::optional<std::string> stdout_path;  // standard output into this file
    bool unprivileged = false;               // as user nobody when root
    int timeout_seconds = 120;               // the hang guard
    std::optional<std::string> stdin_text;   // standard input from a pipe with these bytes
    int stdin_fd = -1;                       // else this descriptor; else /dev/null
    long file_size_limit = -1;               // RLIMIT_FSIZE in bytes; -1: none
    long open_files_limit = -1;              // RLIMIT_NOFILE; -1: none
    bool ignore_file_size_signal = false;    // SIGXFSZ ignored: writes fail instead
    int alarm_after_ms = 0;                  // a real-time timer armed at the start; 0: none
    int stdout_fd = -1;                      // standard output into this descriptor
    std::vector<int> closed_descriptors;     // standard descriptors it starts without
    // Called once the child runs, with its process ID, before its output is
    // read: to send it a signal at the right moment.
    std::function<void(pid_t)> started;
};

// Runs `argv` (argv[0] is the program path) in `dir`.  The child starts with
// exactly the standard three file descriptors, in a process group of its
// own; when it outlives its time, it and everything it started are killed.
// Standard input is /dev/null unless the options give it.
RunResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                      const RunOptions& options);

// The same with standard output into `stdout_path` instead of a pipe when it
// is given.
RunResult run_program(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                      const std::optional<std::string>& stdout_path = std::nullopt);

// True when the tests run as root.
bool running_as_root();

// A fresh directory that is removed with everything in it at the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    void write(const std::string& name, const std::string& content) const;
    // The file's bytes, or nothing when it does not exist.
    std::optional<std::string> read(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Puts the fake Astrolog into the directory under `name`: it records the
    // path it was started by and its arguments, one per line, in "args.txt"
    // and prints the file
    // "listing.txt" of the directory, when there is one.
    void install_fake_astrolog(const std::string& name = "astrolog") const;

    // A vemta.sys whose three paths point into the scratch directory.
    void write_local_config() const;

    // Runs vemta with `args` in the directory.
    RunResult vemta(const std::vector<std::string>& args) const;

private:
    std::filesystem::path dir_;
};

// `text` with each "@DIR@" replaced by the full path of `dir`, as the
// program sees its current directory there.
std::string in_directory(std::string text, const std::filesystem::path& dir);

// `text` with DOS line ends: each LF as CR LF.
std::string with_crlf(const std::string& text);

// The bytes of a file of tests/data.
std::string fixture(const std::string& name);

// A file that a run writes over, as it stands before the run, for the rule
// of the written file's permissions: those of the user's own regular file
// without the special bits, else the usual ones (0666 less the umask).
struct ReplacedFile {
    std::string name;
    unsigned mode = 0;   // its permission bits; 0: no file there
    bool own = true;     // the user's own; else user nobody's
    unsigned expected = 0;  // the written file's bits; 0: the usual ones
};

// The cases of that rule, each file named NAME plus `ending`.
std::vector<ReplacedFile> replaced_files(const std::string& ending);

// Puts `file` with `content` into the directory.  False when it cannot be
// planted here: another user's file needs root.
bool plant(const Scratch& dir, const ReplacedFile& file, const std::string& content);

// The permission bits that a file written over `file` must have under the
// umask `mask`.
unsigned expected_mode(const ReplacedFile& file, unsigned mask);
