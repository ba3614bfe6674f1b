// chart_writer: a birth's chart info file, written by the calculator's
// writer, and the file it goes into.
#pragma once

#include <string>
#include <string_view>

#include "chart.h"
#include "chart_file.h"
#include "replace_file.h"

namespace chart {

// The text of the chart info file for `moment`, with the chart's name and
// place (already checked by clean_text).
bool chart_file_text(const astrocalc::Moment& moment, const std::string& name,
                     const std::string& place, astrocalc::ChartFile& file, std::string& error);

// Adds the atlas's library and the translation catalogs.
void add_atlas_files(FilesRead& files);

// Writes `text` as the file `name` of the directory `directory_fd`
// (AT_FDCWD: `name` is a path): complete or not at all.  An existing file
// is replaced only with `replace`; `sync` makes the data reach the disk
// before the file takes its name (a batch syncs once at its end).  The
// messages name the file as `shown_path`.
bool write_chart(int directory_fd, const char* name, const std::string& shown_path,
                 std::string_view text, bool replace, bool sync, const FilesRead& read,
                 std::string& error);

}  // namespace chart
