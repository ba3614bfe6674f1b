// zones: offsets of a tz database zone at a local time, from localtime_r,
// and which of them are standard time, daylight saving time or local mean
// time.
#include "zones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include <swephexp.h>

#include "fields.h"
#include "zone_names.h"

namespace astrocalc {

namespace {

// Letters, digits, '_', '+', '-' and '/' between names, nothing that could
// leave the database's directory.
bool plausible_name(std::string_view name)
{
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/')
        return false;
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos)
        return false;
    for (char c : name) {
        bool good = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '+' || c == '-' || c == '/';
        if (!good)
            return false;
    }
    return true;
}

struct Reading {
    long long utc = 0;  // seconds since 1970, universal time
    long offset = 0;    // seconds east of Greenwich
    bool dst = false;
    bool mean_time = false;  // the database's local mean time before standard time
};

Reading reading_at(long long utc)
{
    std::time_t t = static_cast<std::time_t>(utc);
    std::tm tm {};
    Reading r;
    r.utc = utc;
    if (::localtime_r(&t, &tm) != nullptr) {
        r.offset = tm.tm_gmtoff;
        r.dst = tm.tm_isdst > 0;
        r.mean_time = tm.tm_zone != nullptr && std::strcmp(tm.tm_zone, "LMT") == 0;
    }
    return r;
}

// The offset of standard time around a reading in daylight saving time:
// the nearest reading without it, looked for week by week up to ten years
// back and forth (double summer time ran for years without a winter).  The
// database's local mean time is no standard time.
long standard_offset(const Reading& at)
{
    constexpr long long week = 7 * 86400LL;
    for (long long step = 1; step <= 520; ++step) {
        Reading before = reading_at(at.utc - step * week);
        if (!before.dst && !before.mean_time)
            return before.offset;
        Reading after = reading_at(at.utc + step * week);
        if (!after.dst && !after.mean_time)
            return after.offset;
    }
    return at.offset - 3600;
}

ClockReading classify(const Reading& r, const Moment& chart)
{
    ClockReading reading;
    if (r.mean_time) {
        reading.mean_time = true;
        reading.offset_east = chart.longitude_seconds / 15;
        reading.standard_east = reading.offset_east;
        return reading;
    }
    long standard = r.dst ? standard_offset(r) : r.offset;
    // Daylight saving time below standard time is a winter kept as
    // standard time.
    if (r.offset < standard)
        standard = r.offset;
    reading.offset_east = static_cast<int>(r.offset);
    reading.standard_east = static_cast<int>(standard);
    return reading;
}

}  // namespace

const char* kind_of(const ClockReading& reading)
{
    if (reading.mean_time)
        return "local mean time";
    return reading.offset_east != reading.standard_east ? "daylight saving time"
                                                        : "standard time";
}

OffsetName offset_name(long offset)
{
    OffsetName name;
    long value = offset < 0 ? -offset : offset;
    if (value % 60 != 0)
        std::snprintf(name.text, sizeof name.text, "UT%c%ld:%02ld:%02ld", offset < 0 ? '-' : '+',
                      value / 3600, value / 60 % 60, value % 60);
    else
        std::snprintf(name.text, sizeof name.text, "UT%c%ld:%02ld", offset < 0 ? '-' : '+',
                      value / 3600, value / 60 % 60);
    return name;
}

bool zone_readings(std::string_view name, const Moment& chart, ClockReadings& readings,
                   Failure& failure)
{
    char path[128];
    struct stat info {};
    std::snprintf(path, sizeof path, "%s/%.*s", zone_directory, static_cast<int>(name.size()),
                  name.data());
    if (!plausible_name(name) || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        const ZoneSuggestions near = nearest_zone_names(name, zone_directory);
        if (near.text[0] != '\0')
            return fail(failure,
                        "zone '%s' is no zone name of the tz database in %s; did you mean %s?",
                        shown(name).text, zone_directory, near.text);
        return fail(failure, "zone '%s' is no zone name of the tz database in %s",
                    shown(name).text, zone_directory);
    }
    char setting[sizeof path + 1];
    std::snprintf(setting, sizeof setting, ":%s", path);
    ::setenv("TZ", setting, 1);
    ::tzset();

    int calendar = is_julian_date(chart.year, chart.month, chart.day) ? SE_JUL_CAL : SE_GREG_CAL;
    double jd = swe_julday(chart.year, chart.month, chart.day, 0.0, calendar);
    long long local =
        static_cast<long long>((jd - 2440587.5) * 86400.0 + (jd < 2440587.5 ? -0.5 : 0.5)) +
        chart.local_seconds;

    // Every offset in force within a day of the time is a candidate; those
    // under which the universal time shows this very local time are the
    // readings.
    readings = ClockReadings();
    Reading found[3];
    int count = 0;
    long tried[3];
    for (int i = 0; i < 3; ++i) {
        tried[i] = reading_at(local + (i - 1) * 86400LL).offset;
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || tried[j] == tried[i];
        if (seen)
            continue;
        Reading r = reading_at(local - tried[i]);
        if (r.offset == tried[i])
            found[count++] = r;
    }
    if (count == 0) {
        readings.skipped = true;
        readings.count = 2;
        readings.reading[0] = classify(reading_at(local - 86400), chart);
        readings.reading[1] = classify(reading_at(local + 86400), chart);
        return true;
    }
    readings.count = count > 2 ? 2 : count;
    for (int i = 0; i < readings.count; ++i)
        readings.reading[i] = classify(found[i], chart);
    return true;
}

void apply_reading(const ClockReading& reading, Moment& chart)
{
    chart.mean_time = reading.mean_time;
    chart.zone_seconds = reading.mean_time ? 0 : -reading.standard_east;
    chart.dst_seconds = reading.mean_time ? 0 : reading.offset_east - reading.standard_east;
}

bool resolve_zone_name(std::string_view name, Moment& chart, Failure& failure)
{
    ClockReadings readings;
    if (!zone_readings(name, chart, readings, failure))
        return false;
    char date[40];
    std::snprintf(date, sizeof date, "%s %d, %d %d:%02d", month_abbreviation[chart.month - 1],
                  chart.day, chart.year, chart.local_seconds / 3600,
                  chart.local_seconds / 60 % 60);
    const ClockReading& first = readings.reading[0];
    const ClockReading& second = readings.reading[1];
    if (readings.skipped)
        return fail(failure, "%s does not exist in %s: the clocks went from %s to %s", date,
                    shown(name).text, offset_name(first.offset_east).text,
                    offset_name(second.offset_east).text);
    if (readings.count > 1)
        return fail(failure,
                    "%s exists twice in %s: as %s (%s) and as %s (%s); give the zone and "
                    "daylight saving time with -qb",
                    date, shown(name).text, offset_name(first.offset_east).text, kind_of(first),
                    offset_name(second.offset_east).text, kind_of(second));
    apply_reading(first, chart);
    return true;
}

}  // namespace astrocalc
