// run_support: guarded runs of vemta and directory snapshots.
#include "run_support.h"

#include <fstream>
#include <stdexcept>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Turns a GuardedRun into a command line and options for run_program, and compares what a
// directory holds before and after such a run. A test takes a snapshot, uses with_changes to state
// what the run may alter, and passes that and a second snapshot to tree_difference, where an empty
// text means agreement. The remaining helpers prepare programs, scripts and expected reports. A
// file that cannot be opened reads as empty text.
std::string read_whole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

GuardedResult run_guarded(const GuardedRun& run, const fs::path& dir)
{
    // The wrapper comes first and takes the program and its arguments as its own last arguments:
    // {valgrind, options}, vemta, {"n.txt"}. With an empty wrapper the program itself is argv[0].
    std::vector<std::string> argv = run.wrapper;
    argv.push_back(run.program);
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    // Each setting is copied by hand, so a field added to GuardedRun has no effect until it is
    // passed on here.
    RunOptions options;
    options.stdout_path = run.stdout_path;
    options.unprivileged = run.unprivileged;
    options.timeout_seconds = run.timeout_seconds;
    options.stdin_text = run.stdin_text;
    options.stdin_fd = run.stdin_fd;
    options.file_size_limit = run.file_size_limit;
    options.open_files_limit = run.open_files_limit;
    options.ignore_file_size_signal = run.ignore_file_size_signal;
    options.alarm_after_ms = run.alarm_after_ms;
    options.stdout_fd = run.stdout_fd;
    options.closed_descriptors = run.closed_descriptors;
    options.started = run.started;
    return run_program(argv, dir, options);
}

// Call this before taking the first snapshot, or the copied program shows up as an unexpected
// entry.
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
    // The bits are replaced, not added to: the result is mode 0755 whatever the file had before.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

void put_script(const Scratch& dir, const std::string& name, const std::string& body)
{
    dir.write(name, "#!/bin/sh\n" + body);
    make_executable(dir.path(name));
}

std::string natal_report_named(const std::string& name)
{
    std::string report = fixture("natal.report");
    const std::string header = "(file: natal.txt,";
    // The search includes "(file: " and the comma, so that only the name in the report's header is
    // replaced.
    std::size_t at = report.find(header);
    if (at == std::string::npos)
        throw std::logic_error("natal.report names no file");
    return report.replace(at, header.size(), "(file: " + name + ",");
}

bool Entry::operator==(const Entry& other) const
{
    if (kind != other.kind || content != other.content)
        return false;
    // A negative value on either side matches any mode, so equality is not transitive: 0600 and
    // 0644 both equal an entry with -1 but not each other.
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
    // Errors end the walk instead of throwing, and a directory that cannot be opened gives an
    // empty tree. A failed read_symlink below does not end it, because increment sets ec anew
    // before the condition is tested.
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        struct stat st {};
        // lstat describes a link itself, where stat would describe its target. An entry that has
        // vanished since it was listed is left out.
        if (lstat(p.c_str(), &st) != 0)
            continue;
        Entry e;
        // The mask drops the file type but keeps the set-ID and sticky bits, so a shared directory
        // is recorded as 01777.
        e.perms = static_cast<int>(st.st_mode & 07777);
        // Only regular files are read: opening a FIFO without a writer would block, and a device
        // may never end.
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
        // Lexically: a link is an entry of its own, never the file it names.
        tree[p.lexically_relative(dir).string()] = e;
    }
    return tree;
}

Tree with_changes(Tree tree, const Changes& changes)
{
    // `tree` is the function's own copy, so the caller's snapshot stays as it was. Erasing a name
    // that is not there does nothing.
    for (const auto& [name, entry] : changes) {
        if (entry)
            tree[name] = *entry;
        else
            tree.erase(name);
    }
    return tree;
}

std::string tree_difference(const Tree& expected, const Tree& actual)
{
    // File contents are given by size only, so a change that keeps the length shows the same size
    // on both sides of its line.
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
    // The first pass has dealt with the names in `expected`; this one adds only those found in
    // `actual` alone, so no name is reported twice.
    for (const auto& [name, e] : actual) {
        if (expected.find(name) == expected.end())
            diff += "unexpected: " + name + " (" + describe(e) + ")\n";
    }
    return diff;
}
