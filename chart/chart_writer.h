// chart_writer: a birth's chart info file, written by the calculator's
// writer, and the file it goes into.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "chart.h"
#include "chart_file.h"

namespace chart {

// The text of the chart info file for `moment`, with the chart's name and
// place (already checked by clean_text).
bool chart_file_text(const astrocalc::Moment& moment, const std::string& name,
                     const std::string& place, astrocalc::ChartFile& file, std::string& error);

// A file the run reads, which is never written over.
struct ReadFile {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// Writes `text` as the file `path`: complete or not at all.  An existing
// file is replaced only with `replace`; `sync` makes the data reach the
// disk before the file takes its name (a batch syncs once at its end).
bool write_chart(const char* path, std::string_view text, bool replace, bool sync,
                 const ReadFile& read, std::string& error);

// Syncs the files written into `directory` and its entries.
bool sync_directory(const char* directory, std::string& error);

}  // namespace chart
