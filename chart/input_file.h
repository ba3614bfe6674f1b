// input_file: a file of births read whole: a CSV file, or what --from
// reads (a chart info file, a chart list, an AAF file), "-" being
// standard input there.
#pragma once

#include <string>

#include "replace_file.h"

namespace chart {

// Reads the file at `path` into `text`, refusing anything but a regular
// file, and adds it to the files the run reads.  With `standard_input`,
// "-" is standard input, which may be a pipe.  False with `error` saying
// why ("cannot open it: ...").
bool read_input(const char* path, bool standard_input, std::string& text, FilesRead& read,
                std::string& error);

}  // namespace chart
