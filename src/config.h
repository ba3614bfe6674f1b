// config: the configuration file vemta.sys.
//
// vemta.sys tells where the Astrolog program and its file astrolog.dat are
// and where the temporary file goes.  One setting per line: a key, then a
// directory prefix to which the file name is appended directly.
#pragma once

#include <string>
#include <string_view>

#include "utils.h"

struct ConfigPaths {
    std::string astrolog_path;      // ... + "astrolog"
    std::string astrolog_dat_path;  // ... + "astrolog.dat"
    std::string tempdir;            // ... + "vemta.tmp": the temporary file
};

// Opens "vemta.sys" in the current directory; prints the message and
// returns false when it cannot be opened.
bool open_config(FileHandle& config);

// Applies one line of the file to the paths.
void apply_config_line(std::string_view line, ConfigPaths& paths);

// Reads the whole file into `paths`; prints the message and returns false
// when one of the three paths was never set.
bool read_config(int config_fd, ConfigPaths& paths);
