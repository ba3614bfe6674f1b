// cast_range: charts cast by the calculator's own code, and the limits of
// what it casts found second by second by halving the span between a
// moment on either side.
#include "cast_range.h"

#include <memory>

#include <swephexp.h>

#include "ephemeris.h"
#include "fields.h"

namespace chart {

namespace {

// Instants are whole seconds of universal time counted from Julian day 0.
using Instant = long long;

constexpr Instant day = 86400;

Instant floor_div(Instant a, Instant b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The first second of 1 January of `year`, in the calculator's calendar.
Instant year_start(int year)
{
    int calendar = astrocalc::is_julian_date(year, 1, 1) ? SE_JUL_CAL : SE_GREG_CAL;
    // Midnight is a Julian day and a half: an exact count of seconds.
    return static_cast<Instant>(swe_julday(year, 1, 1, 0.0, calendar) * 2.0) * (day / 2);
}

astrocalc::Moment moment_at(Instant t)
{
    // The midnight before `t` is half a day after a Julian day's noon.
    Instant midnight = floor_div(t - day / 2, day) * day + day / 2;
    double noon = static_cast<double>(midnight + day / 2) / static_cast<double>(day);
    int calendar = noon < 2299161.0 ? SE_JUL_CAL : SE_GREG_CAL;
    astrocalc::Moment moment;
    double hours = 0;
    swe_revjul(noon, calendar, &moment.year, &moment.month, &moment.day, &hours);
    moment.local_seconds = static_cast<int>(t - midnight);
    return moment;
}

int year_of(Instant t)
{
    return moment_at(t).year;
}

enum class Need { cast, files };

bool holds(Instant t, Need need)
{
    Cast cast = cast_moment(moment_at(t));
    return cast.cast && (need == Need::cast || (!cast.built_in && !cast.chiron_missing));
}

// The last second on `good`'s side of the limit between `good`, which has
// what is needed, and `bad`, which has not.
Instant limit(Instant good, Instant bad, Need need)
{
    while (good - bad > 1 || bad - good > 1) {
        Instant middle = good + (bad - good) / 2;
        (holds(middle, need) ? good : bad) = middle;
    }
    return good;
}

// The years from `first` to `last`, the first and last seconds that have
// what is needed: those it covers whole but for at most a day at either
// end.  The ephemeris files' own limits fall hours into their first and
// last days (Debian's from 1 January 1800 05:46 to 31 December 2399 23:52
// UT); their years are 1800 to 2399, and a chart on such a day is still
// told apart second by second.
YearSpan whole_years(Instant first, Instant last)
{
    YearSpan span;
    span.any = true;
    span.first = year_of(first);
    if (first > year_start(span.first) + day)
        ++span.first;
    span.last = year_of(last);
    if (last + 1 < year_start(span.last + 1) - day)
        --span.last;
    return span;
}

// The span around 1 January 2000 that has what is needed, within the
// seconds from `low` to `high`.
YearSpan span_of(Need need, Instant low, Instant high)
{
    const Instant middle = year_start(2000);
    if (!holds(middle, need))
        return YearSpan();
    Instant first = holds(low, need) ? low : limit(middle, low, need);
    Instant last = holds(high, need) ? high : limit(middle, high, need);
    return whole_years(first, last);
}

// The calculator's dates: years -20000 to 20000.
constexpr int earliest_year = -20000;
constexpr int latest_year = 20000;

}  // namespace

Cast cast_moment(const astrocalc::Moment& moment)
{
    auto request = std::make_unique<astrocalc::Request>();
    request->chart = moment;
    request->chart_given = true;
    auto chart = std::make_unique<astrocalc::Chart>();
    astrocalc::Failure failure;
    Cast cast;
    FilesRead opened;  // the files a cast reads are counted where a chart is written
    cast.cast = astrocalc::compute_chart(*request, *chart, opened, failure);
    if (!cast.cast) {
        cast.fault = failure.text;
        return cast;
    }
    cast.built_in = chart->built_in_positions;
    cast.chiron_missing = chart->chiron_missing;
    return cast;
}

const YearSpan& CastYears::castable()
{
    if (!castable_)
        castable_ = span_of(Need::cast, year_start(earliest_year), year_start(latest_year + 1) - 1);
    return *castable_;
}

const YearSpan& CastYears::from_files()
{
    if (!from_files_) {
        const YearSpan& cast = castable();
        from_files_ = cast.any ? span_of(Need::files, year_start(cast.first),
                                         year_start(cast.last + 1) - 1)
                               : YearSpan();
    }
    return *from_files_;
}

std::string years_text(const YearSpan& span)
{
    return std::to_string(span.first) + " to " + std::to_string(span.last);
}

}  // namespace chart
