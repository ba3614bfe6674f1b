// ephemeris: calls of the Swiss Ephemeris for the positions of a chart.
#include "ephemeris.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <swephexp.h>

#include "fields.h"

#ifndef ASTROCALC_EPHE_DIR
#error "ASTROCALC_EPHE_DIR must name the directory of the ephemeris files"
#endif

namespace astrocalc {

namespace {

// The library's number of each body, by the calculator's number.
constexpr int library_body[body_count + 1] = {
    -1, SE_SUN, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_JUPITER,
    SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, SE_CHIRON};
constexpr int chiron = 11;

constexpr const char* body_name[body_count + 1] = {
    "",       "the Sun", "the Moon", "Mercury", "Venus",  "Mars",
    "Jupiter", "Saturn", "Uranus",  "Neptune", "Pluto", "Chiron"};

double normalized(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

bool finite_all(const double* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
    }
    return true;
}

}  // namespace

int house_of(double longitude, const double (&cusp)[13])
{
    // The cusps run forward round the zodiac, so the cusp that begins the
    // body's house is the one the body has passed most recently.
    int house = 1;
    double nearest = 360.0;
    for (int h = 1; h <= 12; ++h) {
        double behind = normalized(longitude - cusp[h]);
        if (behind < nearest) {
            nearest = behind;
            house = h;
        }
    }
    return house;
}

bool compute_chart(const Request& request, Chart& chart, Failure& failure)
{
    // The library lets SE_EPHE_PATH override the directory it is given.
    ::unsetenv("SE_EPHE_PATH");
    char ephe_dir[] = ASTROCALC_EPHE_DIR;
    swe_set_ephe_path(ephe_dir);

    int calendar = is_julian_date(request.year, request.month, request.day) ? SE_JUL_CAL
                                                                            : SE_GREG_CAL;
    // Universal time is the clock time plus the zone (hours west), less
    // daylight saving time; the day may run over into the next or last one.
    double ut_hours = (request.local_seconds + request.zone_seconds - request.dst_hours * 3600) /
                      3600.0;
    double jd_ut = swe_julday(request.year, request.month, request.day, ut_hours, calendar);
    chart.weekday = swe_day_of_week(swe_julday(request.year, request.month, request.day, 12.0,
                                               calendar));

    char message[AS_MAXCH] = {};
    double nutation[6] = {};
    if (swe_calc_ut(jd_ut, SE_ECL_NUT, 0, nutation, message) < 0)
        return fail(failure, "no obliquity of the ecliptic for this date: %s", message);
    double obliquity = nutation[0];

    for (int k = 1; k <= body_count; ++k) {
        if (!request.listed[k])
            continue;
        double x[6] = {};
        message[0] = '\0';
        int32 flags = swe_calc_ut(jd_ut, library_body[k], SEFLG_SWIEPH | SEFLG_SPEED, x, message);
        if (flags < 0 && k == chiron) {
            chart.chiron_missing = true;
            std::snprintf(chart.chiron_reason, sizeof chart.chiron_reason, "%s", message);
            continue;
        }
        if (flags < 0)
            return fail(failure, "no position of %s for this date: %s", body_name[k], message);
        if (!finite_all(x, 6))
            return fail(failure, "no valid position of %s for this date", body_name[k]);
        if ((flags & SEFLG_SWIEPH) == 0)
            chart.built_in_positions = true;
        // The declination from the ecliptic position and the true obliquity.
        double ecliptic[3] = {x[0], x[1], x[2]};
        double equatorial[3] = {};
        swe_cotrans(ecliptic, equatorial, -obliquity);
        BodyPosition& body = chart.body[k];
        body.present = true;
        body.longitude = normalized(x[0]);
        body.declination = equatorial[1];
        body.speed = x[3];
    }

    double cusps[13] = {};
    double angles[10] = {};
    double latitude = request.latitude_seconds / 3600.0;
    double longitude = request.longitude_seconds / 3600.0;
    // Beyond the polar circles Placidus houses do not exist; the library
    // then gives Porphyry houses and says so by its result.
    chart.placidus = swe_houses(jd_ut, latitude, longitude, 'P', cusps, angles) != ERR;
    if (!finite_all(cusps + 1, 12))
        return fail(failure, "no valid house cusps for this date and place");
    for (int h = 1; h <= 12; ++h)
        chart.cusp[h] = normalized(cusps[h]);
    for (int k = 1; k <= body_count; ++k) {
        if (chart.body[k].present)
            chart.body[k].house = house_of(chart.body[k].longitude, chart.cusp);
    }
    swe_close();
    return true;
}

}  // namespace astrocalc
