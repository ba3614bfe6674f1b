// Fuzz harness: the configuration file reader.
//
// Line by line, the paths must follow the model of the format, with the
// value taken as the C library's formatted scan takes a line's second word
// ("%*s%s"), wherever that scan applies (lines without NUL bytes).  On any
// line, a path never holds a NUL byte (the system would cut the path short
// there) and every path that is set ends with its file name.  The whole
// file read at once gives the same paths.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "config.h"
#include "served_read.h"
#include "utils.h"

namespace {

struct Key {
    const char* name;
    const char* file_name;
    std::string ConfigPaths::*path;
};

const Key keys[3] = {
    {"astrolog_path", "astrolog", &ConfigPaths::astrolog_path},
    {"astrolog_dat_path", "astrolog.dat", &ConfigPaths::astrolog_dat_path},
    {"tempdir", "vemta.tmp", &ConfigPaths::tempdir},
};

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "configuration: %s\n", what);
    std::abort();
}

void model_line(const std::string& line, ConfigPaths& paths)
{
    if (line.size() <= 1 || line[0] == '#')
        return;
    for (const Key& key : keys) {
        if (std::strstr(line.c_str(), key.name) == nullptr)
            continue;
        std::string value(line.size() + 1, '\0');
        if (std::sscanf(line.c_str(), "%*s%s", value.data()) == 1)
            (paths.*key.path) = value.c_str();
        (paths.*key.path) += key.file_name;
    }
}

bool ends_with(const std::string& text, const char* tail)
{
    std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The completeness message goes nowhere.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Inputs of at most 64 KB: each must run within the fuzzer's second.
    if (size > 64 * 1024)
        return 0;
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    ServeOptions options = take_serve_options(data);
    serve(data, options);

    ConfigPaths paths;
    LineReader reader(served_fd());
    std::string_view line;
    while (reader.next(line)) {
        std::string text(line);
        if (text.find('\0') == std::string::npos) {
            ConfigPaths expected = paths;
            model_line(text, expected);
            apply_config_line(line, paths);
            if (paths.astrolog_path != expected.astrolog_path ||
                paths.astrolog_dat_path != expected.astrolog_dat_path || paths.tempdir != expected.tempdir)
                finding("paths differ from the model");
        } else {
            apply_config_line(line, paths);
        }
        for (const Key& key : keys) {
            const std::string& path = paths.*key.path;
            if (path.find('\0') != std::string::npos)
                finding("a path holds a NUL byte");
            if (!path.empty() && !ends_with(path, key.file_name))
                finding("a path without its file name");
        }
    }

    serve(data, options);
    ConfigPaths whole;
    bool complete = read_config(served_fd(), whole);
    if (whole.astrolog_path != paths.astrolog_path || whole.astrolog_dat_path != paths.astrolog_dat_path ||
        whole.tempdir != paths.tempdir)
        finding("the whole file gives other paths");
    if (complete != (!paths.astrolog_path.empty() && !paths.astrolog_dat_path.empty() && !paths.tempdir.empty()))
        finding("completeness misjudged");
    return 0;
}
