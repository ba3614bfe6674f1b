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
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Key {
    std::string_view name;
    std::string_view file_name;
    std::string ConfigPaths::*path;
};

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

}  // namespace

bool open_config(FileHandle& config)
{
    // Only a plain file (links followed) is a configuration: a directory, a
    // device or a FIFO counts as missing.  Opening does not wait for a
    // FIFO's writer, and a device such as /dev/zero is never read.
    config = FileHandle(::open("vemta.sys", O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    if (config.valid() && ::fstat(config.get(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    config.reset();
    std::fputs("vemta: An error occured when I tried to open the configuration file! (vemta.sys)\n"
               "Use '--help' for online help.\n",
               stdout);
    return false;
}

void apply_config_line(std::string_view line, ConfigPaths& paths)
{
    if (line.size() <= 1 || line[0] == '#')
        return;
    for (const Key& key : keys) {
        if (line.find(key.name) == std::string_view::npos)
            continue;
        std::string& path = paths.*key.path;
        std::string_view value;
        if (nth_word(line, 1, value))
            path.assign(value);
        path.append(key.file_name);
    }
}

bool read_config(int config_fd, ConfigPaths& paths)
{
    LineReader reader(config_fd);
    std::string_view line;
    while (reader.next(line))
        apply_config_line(line, paths);
    if (!paths.astrolog_path.empty() && !paths.astrolog_dat_path.empty() &&
        !paths.tempdir.empty())
        return true;
    std::fputs("vemta error: vemta.sys not complete!\n", stdout);
    return false;
}
