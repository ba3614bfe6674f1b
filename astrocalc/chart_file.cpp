// chart_file: the text of a chart info file and its atomic write.
#include "chart_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "ephemeris.h"
#include "fields.h"
#include "listing.h"
#include "write_all.h"

namespace astrocalc {

bool make_chart_file(const Request& request, ChartFile& file, Failure& failure)
{
    // A double quote would end the quoted word early when the file is read.
    if (std::strchr(request.name, '"') != nullptr || std::strchr(request.place, '"') != nullptr)
        return fail(failure, "-o: the chart's name or place holds a double quote, which a "
                             "chart info file cannot hold");
    const Moment& chart = request.chart;
    char dst[16];
    if (chart.dst_seconds == 0)
        std::snprintf(dst, sizeof dst, "ST");
    else if (chart.dst_seconds == 3600)
        std::snprintf(dst, sizeof dst, "DT");
    else
        std::snprintf(dst, sizeof dst, "%s", offset_text(chart.dst_seconds).text);
    int written = std::snprintf(
        file.text, sizeof file.text,
        "@0102  ; Astrolog chart info.\n-qb %s %d %d %s %s %s %s\n-zi \"%s\" \"%s\"\n",
        month_abbreviation[chart.month - 1], chart.day, chart.year,
        clock_text(chart.local_seconds, request.clock24).text, dst,
        offset_text(zone_of(chart)).text, location_text(chart).text, request.name,
        request.place);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof file.text)
        return fail(failure, "-o: the chart info file does not fit its buffer");
    file.length = static_cast<std::size_t>(written);
    for (int i = 0; i < request.comment_count; ++i) {
        written = std::snprintf(file.text + file.length, sizeof file.text - file.length, "; %s\n",
                                request.comments[i]);
        if (written < 0 || static_cast<std::size_t>(written) >= sizeof file.text - file.length)
            return fail(failure, "-o: the chart info file does not fit its buffer");
        file.length += static_cast<std::size_t>(written);
    }
    return true;
}

bool write_chart_file(const Request& request, const ChartFile& file, Failure& failure)
{
    const char* path = request.chart_path;
    const Shown name = shown(path);
    struct stat there {};
    if (::stat(path, &there) == 0) {
        for (int i = 0; i < request.files.count; ++i) {
            if (there.st_dev == request.files.device[i] && there.st_ino == request.files.inode[i])
                return fail(failure, "-o: %s is read in this run and is not written over",
                            name.text);
        }
        if (!S_ISREG(there.st_mode))
            return fail(failure, "-o: %s is not a regular file", name.text);
    }

    // The new file beside the old one, so that the rename replaces it whole.
    auto temporary = std::make_unique<char[]>(replacement_name_room(std::strlen(path)));
    int fd = open_replacement(path, temporary.get());
    if (fd < 0)
        return fail(failure, "-o: cannot create a file beside %s: %s", name.text,
                    std::strerror(errno));
    bool good = write_all(fd, std::string_view(file.text, file.length)) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && good) {
        good = false;
        error = errno;
    }
    if (good && ::rename(temporary.get(), path) == 0)
        return true;
    if (good)
        error = errno;
    ::unlink(temporary.get());
    return fail(failure, "-o: cannot write %s: %s", name.text, std::strerror(error));
}

}  // namespace astrocalc
