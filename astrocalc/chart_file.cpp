// chart_file: the text of a chart info file and its atomic write.
#include "chart_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fields.h"
#include "replace_file.h"

namespace astrocalc {

namespace {

// A field as Astrolog 5.40 writes it, or a word that 5.40 reads back whole.
struct Field {
    char text[64];
};

// One value of a field.
struct Amount {
    char text[24];
};

// A value of time or arc, `magnitude` seconds, with its whole units in
// `width` columns: H:MM when it holds no seconds, as 5.40 writes it;
// otherwise the decimal H.MMmmmm, the minutes and seconds as hundredths of
// the unit to six decimals (2:40:20 is 2.403333), which 5.40 reads as the
// whole units plus the fraction times 100/60.  Six decimals come within
// 0.006 seconds, so the very second is read back.
Amount amount_field(int magnitude, int width)
{
    Amount field;
    int whole = magnitude / 3600;
    int part = magnitude % 3600;
    if (part % 60 == 0)
        std::snprintf(field.text, sizeof field.text, "%*d:%02d", width, whole, part / 60);
    else
        std::snprintf(field.text, sizeof field.text, "%*d.%06d", width, whole,
                      (part * 1000 + 3) / 6);
    return field;
}

// A signed value with its sign always written: "+5:00", "-0.195333".
Field signed_field(int seconds)
{
    Field field;
    std::snprintf(field.text, sizeof field.text, "%c%s", seconds < 0 ? '-' : '+',
                  amount_field(seconds < 0 ? -seconds : seconds, 1).text);
    return field;
}

// The clock time as the listing's header prints it (" 2:40am", " 2:40" on
// the 24-hour clock), with its seconds where it has some.
Field clock_field(int local_seconds, bool clock24)
{
    Field field;
    if (clock24) {
        std::snprintf(field.text, sizeof field.text, "%s", amount_field(local_seconds, 2).text);
        return field;
    }
    int hour = local_seconds / 3600;
    int on_the_dial = (hour % 12 == 0 ? 12 : hour % 12) * 3600 + local_seconds % 3600;
    std::snprintf(field.text, sizeof field.text, "%s%cm", amount_field(on_the_dial, 2).text,
                  hour < 12 ? 'a' : 'p');
    return field;
}

// " 11:30E 48:08N": longitude and latitude as the header prints them, with
// their seconds of arc where they have some.
Field location_field(const Moment& chart)
{
    Field field;
    int lon = chart.longitude_seconds < 0 ? -chart.longitude_seconds : chart.longitude_seconds;
    int lat = chart.latitude_seconds < 0 ? -chart.latitude_seconds : chart.latitude_seconds;
    std::snprintf(field.text, sizeof field.text, "%s%c%s%c", amount_field(lon, 3).text,
                  chart.longitude_seconds > 0 ? 'E' : 'W', amount_field(lat, 3).text,
                  chart.latitude_seconds < 0 ? 'S' : 'N');
    return field;
}

// "ST" and "DT" for none and one hour, any other value with its own sign.
Field dst_field(int dst_seconds)
{
    Field field;
    if (dst_seconds == 0 || dst_seconds == 3600) {
        std::snprintf(field.text, sizeof field.text, "%s", dst_seconds == 0 ? "ST" : "DT");
        return field;
    }
    return signed_field(dst_seconds);
}

// Hours west; local mean time as LMT, which the reader takes from the
// longitude again.
Field zone_field(const Moment& chart)
{
    Field field;
    if (!chart.mean_time)
        return signed_field(chart.zone_seconds);
    std::snprintf(field.text, sizeof field.text, "LMT");
    return field;
}

}  // namespace

bool make_chart_file(const Request& request, ChartFile& file, Failure& failure)
{
    // A double quote would end the quoted word early when the file is read.
    if (std::strchr(request.name, '"') != nullptr || std::strchr(request.place, '"') != nullptr)
        return fail(failure, "-o: the chart's name or place holds a double quote, which a "
                             "chart info file cannot hold");
    const Moment& chart = request.chart;
    // Only -z, one hour east at a time, can take a zone to a whole day east.
    if (!chart.mean_time && (chart.zone_seconds == 24 * 3600 || chart.zone_seconds == -24 * 3600))
        return fail(failure, "-o: a zone of 24 hours cannot be written: a chart info file "
                             "reads it as the local mean time of the longitude");
    int written = std::snprintf(
        file.text, sizeof file.text,
        "@0102  ; Astrolog chart info.\n-qb %s %d %d %s %s %s %s\n-zi \"%s\" \"%s\"\n",
        month_abbreviation[chart.month - 1], chart.day, chart.year,
        clock_field(chart.local_seconds, request.clock24).text, dst_field(chart.dst_seconds).text,
        zone_field(chart).text, location_field(chart).text, request.name, request.place);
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
    const char* path = request.chart_path.c_str();
    const Shown name = shown(path);
    // The listing would go into the file, or the file over the listing.
    struct stat there {};
    struct stat output {};
    if (::stat(path, &there) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
        there.st_dev == output.st_dev && there.st_ino == output.st_ino)
        return fail(failure, "-o: standard output is %s; nothing was written", name.text);
    // A hidden new file beside the old one, on disk before the rename puts
    // it in place whole.
    int error = 0;
    switch (write_checked(AT_FDCWD, path, std::string_view(file.text, file.length),
                          IfExists::replace, SyncData::yes, request.files, error)) {
    case Refusal::none:
        return true;
    case Refusal::read_in_run:
        return fail(failure, "-o: %s is read in this run and is not written over", name.text);
    case Refusal::exists:
    case Refusal::not_regular:
        return fail(failure, "-o: %s is not a regular file", name.text);
    case Refusal::cannot_create:
        return fail(failure, "-o: cannot create a file beside %s: %s", name.text,
                    std::strerror(error));
    case Refusal::cannot_write:
        break;
    }
    return fail(failure, "-o: cannot write %s: %s", name.text, std::strerror(error));
}

}  // namespace astrocalc
