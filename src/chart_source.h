// chart_source: how the chart reaches the temporary file.
//
// Whatever the user hands in, the listing reader reads one thing: a chart
// listing in the layout of Astrolog 5.40 in the temporary file.  A chart
// info file is given to Astrolog, whose standard output becomes the
// temporary file; a text listing that Astrolog wrote earlier is copied
// there.  Each run fills a fresh file under the temporary file's name (see
// temporary_file.h), locked from its filling to its removal, so that runs
// sharing one temporary file take their turns instead of reading each
// other's listing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config.h"
#include "temporary_file.h"
#include "utils.h"

inline constexpr int mode_chart_info = 0;
inline constexpr int mode_text_listing = 1;

// The input file, opened once.  The classification reads its first line;
// the copy of a text listing goes on with the same reader from there, so
// that an input which cannot be read twice (a pipe, a FIFO, a terminal)
// loses nothing.
struct InputFile {
    FileHandle file;
    std::optional<LineReader> reader;  // reads `file`
    std::string first_line;            // the line the classification read
};

// The kind of an input file by its first line, tested in this order: a
// chart info file when it holds "@0102"; a text listing when it holds
// "Astrolog 5.40 chart for"; a chart info file of Astrolog 6 or 7 when it
// holds "@0103", or "@AI" and three digits; a text listing of a later
// version when it holds "Astrolog N.NN chart for" with N.NN from 5.41 to
// 7.99.  Nothing for any other line.
std::optional<int> input_kind(std::string_view first_line);

// Opens the input file and sets `mode` to the kind of its first line.
// Prints the message and returns false when the file cannot be opened or
// is of neither kind; the message on a list of charts of Astrolog 7 ("@AL"
// and three digits) tells how to make chart info files of it.
bool open_input(const std::string& input_name, InputFile& input, int& mode);

// The argument vector Astrolog is started with, program path first.
std::vector<std::string> astrolog_arguments(const ConfigPaths& paths,
                                            const std::string& input_name);

// Fills the temporary file: runs Astrolog on a chart info file, or copies
// the rest of a text listing from `input`.  Prints the message and returns
// false on failure.  A SIGINT, SIGTERM or SIGHUP while Astrolog runs ends
// Astrolog and then this process, by the same signal.
bool fill_temporary(int mode, const std::string& input_name, InputFile& input,
                    const ConfigPaths& paths, TemporaryFile& temp);

// Opens the filled temporary file for reading.  When there is none, the
// message says so, with the reason on standard error.
bool reopen_temporary(TemporaryFile& temp);

// Closes and deletes the temporary file at the end of a successful run.
void remove_temporary(const ConfigPaths& paths, TemporaryFile& temp);
