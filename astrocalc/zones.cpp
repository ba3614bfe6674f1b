// zones: offsets of a tz database zone at a local time, from localtime_r.
#include "zones.h"

#include <cstdio>
#include <cstdlib>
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
    }
    return r;
}

// "UT+1:00" for an offset east of Greenwich.
void format_offset(long offset, char (&text)[40])
{
    long value = offset < 0 ? -offset : offset;
    if (value % 60 != 0)
        std::snprintf(text, sizeof text, "UT%c%ld:%02ld:%02ld", offset < 0 ? '-' : '+',
                      value / 3600, value / 60 % 60, value % 60);
    else
        std::snprintf(text, sizeof text, "UT%c%ld:%02ld", offset < 0 ? '-' : '+', value / 3600,
                      value / 60 % 60);
}

// The offset of standard time around a reading in daylight saving time:
// the nearest reading without it, looked for week by week up to ten years
// back and forth (double summer time ran for years without a winter).
long standard_offset(const Reading& at)
{
    constexpr long long week = 7 * 86400LL;
    for (long long step = 1; step <= 520; ++step) {
        Reading before = reading_at(at.utc - step * week);
        if (!before.dst)
            return before.offset;
        Reading after = reading_at(at.utc + step * week);
        if (!after.dst)
            return after.offset;
    }
    return at.offset - 3600;
}

}  // namespace

bool resolve_zone_name(std::string_view name, Moment& chart, Failure& failure)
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
    char date[40];
    std::snprintf(date, sizeof date, "%s %d, %d %d:%02d", month_abbreviation[chart.month - 1],
                  chart.day, chart.year, chart.local_seconds / 3600,
                  chart.local_seconds / 60 % 60);
    if (count == 0) {
        char before[40];
        char after[40];
        format_offset(reading_at(local - 86400).offset, before);
        format_offset(reading_at(local + 86400).offset, after);
        return fail(failure, "%s does not exist in %s: the clocks went from %s to %s", date,
                    shown(name).text, before, after);
    }
    if (count > 1) {
        char first[40];
        char second[40];
        format_offset(found[0].offset, first);
        format_offset(found[1].offset, second);
        return fail(failure,
                    "%s exists twice in %s: as %s (%s) and as %s (%s); give the zone and "
                    "daylight saving time with -qb",
                    date, shown(name).text, first, found[0].dst ? "daylight saving time" : "standard time",
                    second, found[1].dst ? "daylight saving time" : "standard time");
    }
    long standard = found[0].dst ? standard_offset(found[0]) : found[0].offset;
    chart.zone_seconds = static_cast<int>(-standard);
    chart.dst_seconds = static_cast<int>(found[0].offset - standard);
    chart.mean_time = false;
    return true;
}

}  // namespace astrocalc
