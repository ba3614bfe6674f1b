// Fuzz harness: the calculator's reader of chart info files and of its
// command line.
//
// The input is either a switch file, read through "-i" (last byte even),
// or a command line whose words the NUL bytes of the input separate (last
// byte odd).  A read that fails must say why; a chart it accepts must be
// a real date, with every field in its range, and the texts kept for the
// listing must end within their fields.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "chart.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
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
        if (request.month < 1 || request.month > 12 || request.day < 1 || request.day > 31)
            finding("a date out of range");
        astrocalc::Failure date;
        if (!astrocalc::check_date(request.year, request.month, request.day, date))
            finding("a date that does not exist");
        if (request.dst_hours != 0 && request.dst_hours != 1)
            finding("daylight saving time out of range");
        if (request.longitude_seconds < -180 * 3600 || request.longitude_seconds > 180 * 3600 ||
            request.latitude_seconds < -90 * 3600 || request.latitude_seconds > 90 * 3600)
            finding("a place out of range");
    }
    return 0;
}
