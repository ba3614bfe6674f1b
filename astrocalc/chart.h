// chart: what the calculator is asked for and what it works out.
//
// The command line and the switch files fill a Request; the ephemeris turns
// it into a Chart; the listing prints both, and -o writes the chart back as
// a chart info file.
#pragma once

#include <cstddef>
#include <string>

#include "failure.h"
#include "replace_file.h"

namespace astrocalc {

// Bodies are numbered as on the command line: 1 Sun ... 10 Pluto, 11 Chiron.
inline constexpr int body_count = 11;

// Longest chart name or place kept, in bytes (cut at a character boundary).
inline constexpr std::size_t text_limit = 80;

// Longest file name that -o takes.
inline constexpr std::size_t path_limit = 4096;

// Most words after "-o FILE" that become comment lines of the file.
inline constexpr int comment_limit = 16;

// The moment and place of a chart, as the fields give them.
struct Moment {
    int year = 2000;
    int month = 1;              // 1 to 12
    int day = 1;                // 1 to the length of the month
    int local_seconds = 0;      // clock time, seconds after midnight
    int dst_seconds = 0;        // daylight saving time: 3600 for one hour
    int zone_seconds = 0;       // standard zone, seconds WEST of Greenwich
    bool mean_time = false;     // zone is the local mean time of the longitude
    int longitude_seconds = 0;  // arc seconds, EAST positive
    int latitude_seconds = 0;   // arc seconds, north positive
};

// The settings that a chart is cast with when a switch does not give them:
// -z, -z0 and -zl set them, -q, -qd, -qm, -qy and -n use them.
struct Defaults {
    int dst_seconds = 0;
    int zone_seconds = 0;
    bool mean_time = false;
    int longitude_seconds = 0;
    int latitude_seconds = 0;
    int clock_offset_minutes = 0;  // -Yz: added to the clock for "now"
};

struct Request {
    bool usage = false;        // --help or -H on the command line
    bool chart_given = false;  // -q..., -n... or a time-zone chart set it
    Moment chart;
    Defaults defaults;

    // From -zi, already cleaned for the listing (see switches.cpp).
    char name[text_limit + 1] = {};
    char place[text_limit + 1] = {};

    // listed[k] for body k; the -R switches and -YR change them.
    bool listed[body_count + 1] = {false, true, true, true, true, true, true,
                                   true,  true, true, true, true};

    int house_system = 0;      // -c: 0 Placidus ... 14 Null
    bool day_first = false;    // =Yd: dates as 21- 8-1978
    bool clock24 = false;      // =Yt: times on the 24-hour clock

    // The signs (1 Aries ... 12 Pisces, 0 none) that each body rules and is
    // exalted in; -YJ and -YJ0 change them.
    int rules[body_count + 1][2] = {{0, 0},  {5, 0},  {4, 0}, {3, 6},  {7, 2},  {1, 8},
                                    {9, 12}, {10, 11}, {11, 0}, {12, 0}, {8, 0}, {12, 0}};
    int exalted[body_count + 1] = {0, 1, 2, 11, 12, 10, 4, 7, 8, 9, 6, 4};

    // -o FILE [WORDS...]: the chart info file to write after the listing.
    bool write_chart = false;
    std::string chart_path;
    int comment_count = 0;
    char comments[comment_limit][text_limit + 1] = {};

    // The files a run has read (switch files, the zone files of tz names,
    // the ephemeris files), so that -o never writes over one.
    FilesRead files;

    // Said on standard error before the listing.
    Notes notes;
};

struct BodyPosition {
    bool present = false;      // false: restricted away, or no ephemeris
    double longitude = 0;      // degrees, 0 to below 360
    double latitude = 0;       // ecliptic latitude, degrees
    double speed = 0;          // degrees of longitude per day
    int house = 0;             // 1 to 12
};

struct Chart {
    BodyPosition body[body_count + 1];
    double cusp[13] = {};      // cusp[1] to cusp[12], degrees
    int house_system = 0;      // the system the cusps are in (Porphyry, 6,
                               // where Placidus or Koch do not exist)
    bool built_in_positions = false; // the library fell back to Moshier
    bool chiron_missing = false;     // Chiron asked for but the date is beyond its file
    int weekday = 0;           // of the local date, 0 Monday ... 6 Sunday
};

}  // namespace astrocalc
