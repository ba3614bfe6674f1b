// run_support: running vemta under guard, and what it leaves on disk.
//
// A run here has a hang guard (the child and everything it started are
// killed when it outlives its time), starts with exactly the standard three
// file descriptors, can drop root's privileges (so that permission bits
// mean something when the tests run as root), and can be wrapped in another
// program such as valgrind.  A snapshot records every entry of a directory
// tree, so that a test can say exactly what a run may change and nothing
// else.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

struct GuardedRun {
    std::vector<std::string> args;            // arguments after the program
    std::optional<std::string> stdout_path;   // standard output into this file
    bool unprivileged = false;                // as user nobody when root
    std::vector<std::string> wrapper;         // e.g. {"valgrind", ...}
    std::string program = VEMTA_BINARY;
    int timeout_seconds = 120;
    std::optional<std::string> stdin_text;    // standard input from a pipe
    int stdin_fd = -1;                        // else from this descriptor
    long file_size_limit = -1;                // RLIMIT_FSIZE; -1: none
    long open_files_limit = -1;               // RLIMIT_NOFILE; -1: none
    bool ignore_file_size_signal = false;     // SIGXFSZ ignored
    int alarm_after_ms = 0;                   // a real-time timer armed at the start
    int stdout_fd = -1;                       // standard output into this descriptor
    std::vector<int> closed_descriptors;      // standard descriptors it starts without
    std::function<void(pid_t)> started;       // called with its process ID once it runs
};

using GuardedResult = RunResult;

GuardedResult run_guarded(const GuardedRun& run, const std::filesystem::path& dir);

// Lets user nobody work in `dir` when the tests run as root: the directory
// becomes writable for everyone and vemta is copied into it, since the
// build tree may not be reachable for other users.  Returns the program
// path to use.
std::string open_up_for_nobody(const Scratch& dir);

// One entry of a directory tree.
struct Entry {
    char kind = 'f';         // 'f' file, 'd' directory, 'l' symlink, 'o' other
    std::string content;     // a file's bytes, a symlink's target
    int perms = -1;          // permission bits; -1: not compared

    bool operator==(const Entry& other) const;
};

using Tree = std::map<std::string, Entry>;

// Every entry below `dir` by its relative path.  Symlinks are not followed.
Tree snapshot(const std::filesystem::path& dir);

// What a run may change: an entry that appears or changes, or (nullopt)
// one that disappears.
using Changes = std::map<std::string, std::optional<Entry>>;

// `tree` with `changes` applied.
Tree with_changes(Tree tree, const Changes& changes);

// The entries that differ between two trees, one per line; empty if none.
std::string tree_difference(const Tree& expected, const Tree& actual);

// A regular file with these bytes, whatever its permission bits.
Entry file_entry(const std::string& content);

// Makes `path` executable by everyone.
void make_executable(const std::filesystem::path& path);

// Puts a shell script with `body` into the directory, executable by everyone.
void put_script(const Scratch& dir, const std::string& name, const std::string& body);

// A chart info file: its first line holds "@0102".
inline const std::string chart_info = "@0102  ; Astrolog 5.40 chart info.\n"
                                      "/qb 8 21 1978  2:40:00 ST -1:00  11:30:00E 48:08:00N\n";

// The report of the bundled chart (tests/data/natal.report) under another
// file name.
std::string natal_report_named(const std::string& name);
