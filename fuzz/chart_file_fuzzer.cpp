// Fuzz harness: the calculator's reader of chart info files and of its
// command line.
//
// The input is either a switch file, read through "-i" (last byte even),
// or a command line whose words the NUL bytes of the input separate (last
// byte odd).  A read that fails must say why; a chart it accepts must be
// a real date, with every field in its range, and the texts kept for the
// listing must end within their fields.  The chart info file that -o
// writes of an accepted chart must read back as the same chart.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "chart.h"
#include "chart_file.h"
#include "failure.h"
#include "fields.h"
#include "switches.h"

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "chart file: %s\n", what);
    std::abort();
}

int chart_file()
{
    static int fd = memfd_create("chart", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    return fd;
}

bool ends_within(const char* text, std::size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

int written_file()
{
    static int fd = memfd_create("written", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    return fd;
}

// The chart of `request` written as -o writes it and read back: the same
// moment, place, name and place name, to the second.
void same_chart_back(const astrocalc::Request& request)
{
    auto file = std::make_unique<astrocalc::ChartFile>();
    astrocalc::Failure failure;
    if (!astrocalc::make_chart_file(request, *file, failure)) {
        // Only a double quote, which would end its word early, stops it,
        // or a zone of a whole day, which the file would read as local mean
        // time.
        bool quote = std::strchr(request.name, '"') != nullptr ||
                     std::strchr(request.place, '"') != nullptr;
        bool day = !request.chart.mean_time && (request.chart.zone_seconds == 24 * 3600 ||
                                                request.chart.zone_seconds == -24 * 3600);
        if (!quote && !day)
            finding("a chart that -o cannot write");
        return;
    }
    int fd = written_file();
    if (ftruncate(fd, 0) != 0 ||
        pwrite(fd, file->text, file->length, 0) != static_cast<ssize_t>(file->length))
        std::abort();
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    const char* args[] = {"-i", path.c_str()};
    auto back = std::make_unique<astrocalc::Request>();
    if (!astrocalc::read_command_line(2, args, *back, failure) || !back->chart_given)
        finding("a written chart info file is refused");
    const astrocalc::Moment& a = request.chart;
    const astrocalc::Moment& b = back->chart;
    if (a.year != b.year || a.month != b.month || a.day != b.day ||
        a.local_seconds != b.local_seconds || a.dst_seconds != b.dst_seconds)
        finding("a written chart reads back with another date, time or daylight saving time");
    if (a.mean_time != b.mean_time || (!a.mean_time && a.zone_seconds != b.zone_seconds))
        finding("a written chart reads back with another zone");
    if (a.longitude_seconds != b.longitude_seconds || a.latitude_seconds != b.latitude_seconds)
        finding("a written chart reads back with another place");
    if (std::strcmp(request.name, back->name) != 0 || std::strcmp(request.place, back->place) != 0)
        finding("a written chart reads back with another name or place");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Inputs of at most 64 KB: each must run within the fuzzer's second.
    if (size > 64 * 1024)
        return 0;
    if (size == 0)
        return 0;
    std::string_view data(reinterpret_cast<const char*>(bytes), size - 1);
    bool command_line = (bytes[size - 1] & 1) != 0;

    std::vector<std::string> words;
    if (command_line) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= data.size() && words.size() < 256; ++i) {
            if (i == data.size() || data[i] == '\0') {
                words.emplace_back(data.substr(start, i - start));
                start = i + 1;
            }
        }
    } else {
        int fd = chart_file();
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size()))
            std::abort();
        words = {"-i", "/proc/self/fd/" + std::to_string(fd)};
    }
    std::vector<const char*> args;
    for (const std::string& w : words)
        args.push_back(w.c_str());

    astrocalc::Request request;
    astrocalc::Failure failure;
    bool ok = astrocalc::read_command_line(static_cast<int>(args.size()), args.data(), request, failure);
    if (!ends_within(failure.text, sizeof failure.text))
        finding("the message does not end in its field");
    if (!ok) {
        if (failure.text[0] == '\0')
            finding("a refusal without a message");
        return 0;
    }
    if (!ends_within(request.name, sizeof request.name) || !ends_within(request.place, sizeof request.place))
        finding("a name or place does not end in its field");
    if (request.chart_given) {
        const astrocalc::Moment& chart = request.chart;
        if (chart.month < 1 || chart.month > 12 || chart.day < 1 || chart.day > 31)
            finding("a date out of range");
        astrocalc::Failure date;
        if (!astrocalc::check_date(chart.year, chart.month, chart.day, date))
            finding("a date that does not exist");
        if (chart.local_seconds < 0 || chart.local_seconds >= 24 * 3600)
            finding("a time out of range");
        if (chart.dst_seconds < -24 * 3600 || chart.dst_seconds > 24 * 3600 ||
            chart.zone_seconds < -24 * 3600 || chart.zone_seconds > 24 * 3600)
            finding("daylight saving time or zone out of range");
        if (chart.longitude_seconds < -180 * 3600 || chart.longitude_seconds > 180 * 3600 ||
            chart.latitude_seconds < -90 * 3600 || chart.latitude_seconds > 90 * 3600)
            finding("a place out of range");
        same_chart_back(request);
    }
    if (request.house_system < 0 || request.house_system > 14)
        finding("a house system out of range");
    return 0;
}
