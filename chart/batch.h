// batch: the charts of a file of births (a CSV file, an AAF file, a chart
// list) written into one directory, one chart info file each.
//
// DIR must exist and must not be a symbolic link; it is opened once, and
// every file of the batch goes into the directory so opened, whatever
// becomes of its path meanwhile.  Each file is named after its chart's
// name (see file_names.h); a chart that cannot be written is reported on
// standard error with its row or record and the others are still written;
// the files are synced once, at the end, and the count said last.
#pragma once

#include <chrono>
#include <set>
#include <string>
#include <string_view>

#include "replace_file.h"
#include "run.h"

namespace chart {

class Batch {
public:
    // `source` is the file of births as messages show it; `unit` what its
    // charts are counted in ("row", "record").  The files that `read` holds
    // when a chart is written are never written over.
    Batch(std::string source, const char* unit, const Settings& settings, const FilesRead& read);
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    ~Batch();

    // Opens DIR; false after saying why on standard error.
    bool open(const char* directory);

    // How many charts the file holds, for the progress and the count.
    void expect(int total) { total_ = total; }

    // "vemta-chart: SOURCE UNIT N: REASON" on standard error; counted as
    // failed.
    void refuse(int number, const std::string& reason);

    // The chart of `number`, named after `name`, with `text` as its file and
    // `summary` as its line on standard output.  A file that cannot be
    // written is refused.
    void write(int number, std::string_view name, std::string_view text,
               const std::string& summary);

    // Syncs what was written and says the count; the exit status.
    int finish();

private:
    void progress();

    std::string source_;
    const char* unit_;
    int total_ = 0;
    const Settings& settings_;
    const FilesRead& read_;
    std::string directory_;  // as the user gave it, for the messages
    int directory_fd_ = -1;
    std::set<std::string> taken_;
    int written_ = 0;
    int failed_ = 0;
    std::chrono::steady_clock::time_point next_progress_;
};

}  // namespace chart
