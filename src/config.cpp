// config: reading vemta.sys.
//
// Each line is tested for each of the three keys as a substring, the tests
// independent of each other.  For every key found, the line's second word
// (whatever the first one is) replaces that key's path and the key's file
// name is appended.  So a later line for a key replaces the value, a key
// line without a value keeps the old one and appends the file name again,
// and one line can set several paths when its value holds another key.
#include "config.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Key {
    std::string_view name;
    std::string_view file_name;
    std::string ConfigPaths::*path;
};

// The value each key was last given on a line, for the notes on values
// that do not end in '/'.
using LastValues = std::array<std::string, 3>;

const std::array<Key, 3> keys = {{
    {"astrolog_path", "astrolog", &ConfigPaths::astrolog_path},
    {"astrolog_dat_path", "astrolog.dat", &ConfigPaths::astrolog_dat_path},
    {"tempdir", "vemta.tmp", &ConfigPaths::tempdir},
}};

// A NUL byte separates words as a blank does: were it part of a value, the
// system would end the path there, without the file name appended to it,
// and the run would write to and delete whatever file the text before the
// NUL happens to name.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
}

// The n-th word (from 0) of a line, words being runs of non-blanks.
bool nth_word(std::string_view line, int n, std::string_view& word)
{
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        while (pos < line.size() && is_space(line[pos]))
            ++pos;
        if (pos == line.size())
            return false;
        std::size_t start = pos;
        while (pos < line.size() && !is_space(line[pos]))
            ++pos;
        if (i == n) {
            word = line.substr(start, pos - start);
            return true;
        }
    }
}

void apply_line(std::string_view line, ConfigPaths& paths, LastValues* values)
{
    if (line.empty() || line[0] == '#')
        return;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Key& key = keys[k];
        if (line.find(key.name) == std::string_view::npos)
            continue;
        std::string& path = paths.*key.path;
        std::string_view value;
        if (nth_word(line, 1, value)) {
            path.assign(value);
            if (values != nullptr)
                (*values)[k].assign(value);
        }
        path.append(key.file_name);
    }
}

// The current directory's full path, for the hint on a missing vemta.sys.
std::string current_directory()
{
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return std::string("(unknown: ") + std::strerror(errno) + ")";
    return printable_name(cwd.get());
}

// Says on standard error, after the message on standard output, where
// vemta.sys was looked for and why it could not be used.
void tell_why_no_config(const char* reason)
{
    std::fflush(stdout);
    if (reason == nullptr)
        std::fprintf(stderr, "vemta: vemta.sys is read from the current directory, %s; "
                             "vemta(1) shows its three keys.\n",
                     current_directory().c_str());
    else
        std::fprintf(stderr, "vemta: vemta.sys could not be read from the current directory, %s: %s\n",
                     current_directory().c_str(), reason);
}

}  // namespace

bool open_config(FileHandle& config)
{
    // Only a plain file (links followed) is a configuration: a directory, a
    // device or a FIFO counts as missing.  Opening does not wait for a
    // FIFO's writer, and a device such as /dev/zero is never read.
    config = FileHandle(::open("vemta.sys", O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const int open_error = errno;
    struct stat st {};
    if (config.valid() && ::fstat(config.get(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    const char* reason = nullptr;
    if (!config.valid())
        reason = open_error == ENOENT ? nullptr : std::strerror(open_error);
    else
        reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "it is not a plain file";
    config.reset();
    std::fputs("vemta: An error occured when I tried to open the configuration file! (vemta.sys)\n"
               "Use '--help' for online help.\n",
               stdout);
    tell_why_no_config(reason);
    return false;
}

void apply_config_line(std::string_view line, ConfigPaths& paths)
{
    apply_line(line, paths, nullptr);
}

bool read_config(int config_fd, ConfigPaths& paths)
{
    LineReader reader(config_fd);
    LastValues values;
    std::string_view line;
    while (reader.next(line))
        apply_line(line, paths, &values);
    const bool complete = !paths.astrolog_path.empty() && !paths.astrolog_dat_path.empty() &&
                          !paths.tempdir.empty();
    if (!complete)
        std::fputs("vemta error: vemta.sys not complete!\n", stdout);
    // What is easily got wrong, said on standard error: a key that is
    // missing, and a directory without its '/', to which the file name is
    // added all the same.
    std::fflush(stdout);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string& path = paths.*keys[k].path;
        const std::string& value = values[k];
        if (path.empty())
            std::fprintf(stderr, "vemta: vemta.sys has no %.*s line.\n", static_cast<int>(keys[k].name.size()),
                         keys[k].name.data());
        else if (!value.empty() && value.back() != '/')
            std::fprintf(stderr,
                         "vemta: the %.*s value in vemta.sys does not end in '/', so the file name is added "
                         "to it: %s\n",
                         static_cast<int>(keys[k].name.size()), keys[k].name.data(),
                         printable_name(path).c_str());
    }
    return complete;
}
