// later_fields: the values of a chart as Astrolog 6 and 7 write them in
// their chart info files, for the switches of such a file.
//
// What Astrolog 7's -o writes, and more that it reads:
//   time       2:40am, 2:40:17am, 22:56:15.250 (milliseconds rounded to
//              the second), 24-hour times, N noon, M midnight; 6.x's and
//              5.40's H.MM too
//   daylight   ST, DT and their letters S N F, D Y T; Autodetect (any word
//              that begins with A); otherwise an offset in the zone's form,
//              W ahead of the zone time: 2W (or 2:00W) is double summer
//              time, 1E an hour behind, 1 an hour ahead
//   zone       hours with the letter of their side, no sign: 1E, 5:30E,
//              3:00W, 0W; 5.40's signed hours west (-1:00 is an hour east);
//              H5W; M85W44, the mean time of a meridian; LMT; a name of
//              Astrolog 7's table (UTC, HST ten hours west, NZT twelve
//              east); LAT, local apparent time, is read and refused
//   place      11:34E, 11:34:56E, 11:34'56E, 11:34'56.000E, 11E34, 11e3456
//              (minutes and seconds after the letter), 5.40's forms
//   year       5BC, 5BCE, 5 B.C. (in one word) for 1 - 5
// A fault fills the Failure with a message that quotes the word, as the
// fields of 5.40 do.
#pragma once

#include <string_view>

#include "failure.h"
#include "fields.h"

namespace astrocalc {

bool parse_time_later(std::string_view text, int& seconds, Failure& failure);

bool parse_year_later(std::string_view text, int& year, Failure& failure);

struct DstReading {
    int seconds = 0;
    bool autodetect = false;  // the file does not say
};
bool parse_dst_later(std::string_view text, DstReading& dst, Failure& failure);

// zone.apparent is set for LAT, which the caller refuses; zone.named for a
// name of the tz database, as in parse_zone.
bool parse_zone_later(std::string_view text, ZoneReading& zone, Failure& failure);

bool parse_longitude_later(std::string_view text, int& seconds_east, bool& lettered,
                           Failure& failure);
bool parse_latitude_later(std::string_view text, int& seconds_north, bool& lettered,
                          Failure& failure);

}  // namespace astrocalc
