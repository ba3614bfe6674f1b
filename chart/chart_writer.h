// chart_writer: a birth's chart info file, written by the calculator's
// writer, and the file it goes into.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <string_view>
#include <sys/types.h>

#include "chart.h"
#include "chart_file.h"

namespace chart {

// The text of the chart info file for `moment`, with the chart's name and
// place (already checked by clean_text).
bool chart_file_text(const astrocalc::Moment& moment, const std::string& name,
                     const std::string& place, astrocalc::ChartFile& file, std::string& error);

// The files a run reads (the births, the atlas's library, the catalogs,
// the zones), which it never writes over, whatever the name they are
// given by.
class FilesRead {
public:
    void add(dev_t device, ino_t inode) { files_.insert({device, inode}); }
    // The file at `path`, links followed; passed over when there is none.
    void add(const char* path);
    bool holds(dev_t device, ino_t inode) const { return files_.count({device, inode}) > 0; }

private:
    std::set<std::pair<dev_t, ino_t>> files_;
};

// Adds the atlas's library, the translation catalogs and the calculator's
// ephemeris files.
void add_atlas_files(FilesRead& files);

// Writes `text` as the file `path`: complete or not at all.  An existing
// file is replaced only with `replace`; `sync` makes the data reach the
// disk before the file takes its name (a batch syncs once at its end).
bool write_chart(const char* path, std::string_view text, bool replace, bool sync,
                 const FilesRead& read, std::string& error);

// Syncs the files written into `directory` and its entries.
bool sync_directory(const char* directory, std::string& error);

}  // namespace chart
