// chart: what the calculator is asked for and what it works out.
//
// The command line and the switch files fill a Request; the ephemeris turns
// it into a Chart; the listing prints both.  Everything is held in fixed-size
// fields, so the calculator needs no allocation at all.
#pragma once

#include <cstddef>

namespace astrocalc {

// Bodies are numbered as on the command line: 1 Sun ... 10 Pluto, 11 Chiron.
inline constexpr int body_count = 11;

// Longest chart name or place kept, in bytes (cut at a character boundary).
inline constexpr std::size_t text_limit = 80;

struct Request {
    // The chart, from -qb or -qa; chart_given stays false without one.
    bool chart_given = false;
    int year = 0;
    int month = 0;             // 1 to 12
    int day = 0;               // 1 to the length of the month
    int local_seconds = 0;     // clock time, seconds after midnight
    int dst_hours = 0;         // 0 standard time, 1 daylight saving time
    int zone_seconds = 0;      // hours west of Greenwich, in seconds
    int longitude_seconds = 0; // arc seconds, east positive
    int latitude_seconds = 0;  // arc seconds, north positive

    // From -zi, already cleaned for the listing (see listing.cpp).
    char name[text_limit + 1] = {};
    char place[text_limit + 1] = {};

    // listed[k] for body k; -R0 clears them all and sets those it names.
    bool listed[body_count + 1] = {false, true, true, true, true, true, true,
                                   true,  true, true, true, true};
};

struct BodyPosition {
    bool present = false;      // false: restricted away, or no ephemeris
    double longitude = 0;      // degrees, 0 to below 360
    double declination = 0;    // degrees
    double speed = 0;          // degrees of longitude per day
    int house = 0;             // 1 to 12
};

struct Chart {
    BodyPosition body[body_count + 1];
    double cusp[13] = {};      // cusp[1] to cusp[12], degrees
    bool placidus = true;      // false: Porphyry houses were used instead
    bool built_in_positions = false; // the library fell back to Moshier
    bool chiron_missing = false;     // Chiron asked for but not available
    char chiron_reason[256] = {};    // the library's word on it
    int weekday = 0;           // of the local date, 0 Monday ... 6 Sunday
};

}  // namespace astrocalc
