// chart_file: the text of a chart info file and its atomic write.
#include "chart_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "ephemeris.h"
#include "fields.h"
#include "listing.h"
#include "replace_file.h"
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

    // A hidden new file beside the old one, on disk before the rename puts
    // it in place whole.
    ReplacementFile replacement;
    if (!replacement.open(path, IfExists::replace, SyncData::yes))
        return fail(failure, "-o: cannot create a file beside %s: %s", name.text,
                    std::strerror(errno));
    if (write_all(replacement.fd(), std::string_view(file.text, file.length)) &&
        replacement.commit())
        return true;
    return fail(failure, "-o: cannot write %s: %s", name.text, std::strerror(errno));
}

}  // namespace astrocalc
