// batch: the rows of the CSV file one after another, the file names that
// two rows would share told apart, and the count at the end.
#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "chart_writer.h"
#include "csv.h"
#include "file_names.h"
#include "failure.h"
#include "fold.h"

namespace chart {

namespace {

int column_of(const std::vector<std::string>& header, std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (fold(header[i]) == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Reads the whole file, refusing anything but a regular file.
bool read_births(const char* path, std::string& text, FilesRead& read, std::string& error)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = fd < 0 ? std::string("cannot open it: ") + std::strerror(errno)
                       : std::string("it is not a regular file");
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    read.add(info.st_dev, info.st_ino);
    // Room for the whole file at once, not grown by copying.
    text.reserve(static_cast<std::size_t>(std::min<off_t>(info.st_size, off_t{1} << 28)));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::string("cannot read it: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace

int run_batch(const char* births, const char* directory, const Settings& run_settings,
              Atlas& atlas)
{
    Settings settings = run_settings;
    settings.columns = true;
    const std::string shown_births = astrocalc::shown(births).text;
    const std::string shown_directory = astrocalc::shown(directory).text;
    struct stat info {};
    if (::stat(directory, &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "vemta-chart: %s is no directory; make it first (mkdir %s)\n",
                     shown_directory.c_str(), shown_directory.c_str());
        return 1;
    }
    std::string text;
    std::string error;
    FilesRead read;
    add_atlas_files(read);
    std::vector<Record> records;
    if (!read_births(births, text, read, error) || !parse_csv(text, records, error)) {
        std::fprintf(stderr, "vemta-chart: %s: %s\n", shown_births.c_str(), error.c_str());
        return 1;
    }
    if (records.empty()) {
        std::fprintf(stderr, "vemta-chart: %s: the file is empty; its first row names the "
                             "columns (name,date,time,place)\n",
                     shown_births.c_str());
        return 1;
    }
    const std::vector<std::string>& header = records[0].fields;
    constexpr const char* columns[] = {"name", "date", "time", "place", "lat",
                                       "lon", "zone", "dst", "place_name", "place_id"};
    int column[10];
    for (int i = 0; i < 10; ++i)
        column[i] = column_of(header, columns[i]);
    for (const std::string& title : header) {
        bool known = false;
        for (const char* name : columns)
            known = known || fold(title) == name;
        if (!known) {
            std::fprintf(stderr, "vemta-chart: %s: the header row has the column '%s'; the "
                                 "columns are name, date, time, place, lat, lon, zone, dst, "
                                 "place_name and place_id\n",
                         shown_births.c_str(), astrocalc::shown(title).text);
            return 1;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (column[i] < 0) {
            std::fprintf(stderr, "vemta-chart: %s: the header row has no column '%s'; it "
                                 "needs name, date, time and place\n",
                         shown_births.c_str(), columns[i]);
            return 1;
        }
    }

    auto start = std::chrono::steady_clock::now();
    auto next_progress = start + std::chrono::seconds(1);
    std::set<std::string> taken;
    int total = static_cast<int>(records.size()) - 1;
    int written = 0;
    int failed = 0;
    astrocalc::ChartFile file;
    for (std::size_t r = 1; r < records.size(); ++r) {
        Record& record = records[r];
        auto report = [&](const std::string& reason) {
            std::fprintf(stderr, "vemta-chart: %s row %d: %s\n", shown_births.c_str(),
                         record.row, reason.c_str());
            ++failed;
        };
        if (!record.fault.empty()) {
            report(record.fault);
            continue;
        }
        if (record.fields.size() != header.size()) {
            report("it has " + std::to_string(record.fields.size()) + " fields, the header " +
                   std::to_string(header.size()));
            continue;
        }
        // Each field taken out of the record, which is not read again.
        auto field = [&](int i) {
            return column[i] < 0 ? std::string() : std::move(record.fields[column[i]]);
        };
        Birth birth{field(0), field(1), field(2), field(3), field(9),
                    field(4), field(5), field(6), field(7), field(8)};
        std::string summary;
        std::string zone_file;
        if (!make_birth(birth, settings, atlas, file, summary, zone_file, error)) {
            report(error);
            continue;
        }
        if (!zone_file.empty())
            read.add(zone_file.c_str());
        std::string name = free_file_name(file_name_for(birth.name, record.row), record.row, taken);
        taken.insert(name);
        std::string path = std::string(directory) + "/" + name;
        if (!write_chart(path.c_str(), std::string_view(file.text, file.length), settings.force,
                         false, read, error)) {
            report(error);
            continue;
        }
        // The name whole: file_name_for leaves only letters, digits, '-', '_'
        // and '.', nothing that would need showing another way.
        std::printf("%s: %s\n", name.c_str(), summary.c_str());
        ++written;
        auto now = std::chrono::steady_clock::now();
        if (now >= next_progress) {
            std::fprintf(stderr, "vemta-chart: %d of %d births done\n", static_cast<int>(r), total);
            next_progress = now + std::chrono::seconds(1);
        }
    }
    if (written > 0 && !sync_directory(directory, error)) {
        std::fprintf(stderr, "vemta-chart: %s\n", error.c_str());
        return 1;
    }
    // The lines of standard output say what each file holds; without them
    // the count of files written is said instead.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vemta-chart: could not write to standard output: %s; %d chart %s "
                             "written to %s\n",
                     std::strerror(errno), written, written == 1 ? "file was" : "files were",
                     shown_directory.c_str());
        return 1;
    }
    std::fprintf(stderr, "vemta-chart: %d of %d births written to %s, %d failed\n", written, total,
                 shown_directory.c_str(), failed);
    return failed > 0 ? 1 : 0;
}

}  // namespace chart
