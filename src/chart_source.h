// chart_source: how the chart reaches the temporary file.
//
// Whatever the user hands in, the listing reader reads one thing: an
// Astrolog 5.40 chart listing in the temporary file.  A chart info file is
// given to Astrolog, whose standard output becomes the temporary file; a
// text listing that Astrolog wrote earlier is copied there.  The file stays
// locked from its filling to its removal, so that runs sharing one
// temporary file take their turns instead of reading each other's listing.
#pragma once

#include <string>
#include <vector>

#include "config.h"
#include "utils.h"

inline constexpr int mode_chart_info = 0;
inline constexpr int mode_text_listing = 1;

struct TemporaryFile {
    FileHandle writer;  // open and locked from the filling to the removal
    FileHandle reader;  // the reopened file that the listing reader reads
};

// Opens the input file and classifies it by its first line: sets `mode` to
// mode_chart_info when it holds "@0102", else to mode_text_listing when it
// holds "Astrolog 5.40 chart for".  Prints the message and returns false
// when the file cannot be opened or is neither.
bool open_input(const std::string& input_name, FileHandle& input, int& mode);

// The argument vector Astrolog is started with, program path first.
std::vector<std::string> astrolog_arguments(const ConfigPaths& paths,
                                            const std::string& input_name);

// Fills the temporary file: runs Astrolog on a chart info file, or copies a
// text listing.  Prints the message and returns false on failure.
bool fill_temporary(int mode, const std::string& input_name, const ConfigPaths& paths,
                    TemporaryFile& temp);

// Opens the filled temporary file for reading.
bool reopen_temporary(const ConfigPaths& paths, TemporaryFile& temp);

// Closes and deletes the temporary file at the end of a successful run.
void remove_temporary(const ConfigPaths& paths, TemporaryFile& temp);
