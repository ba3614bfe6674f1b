// fields: the values of a chart as they are written after -qb and -qa.
//
// Each parser takes one word of the command line or of a chart info file,
// checks its form and its range, and gives the value in whole units (days,
// seconds of time, seconds of arc).  A fault fills the Failure with a
// message that quotes the word.
#pragma once

#include <string_view>

#include "failure.h"

namespace astrocalc {

// 1 to 12, or the month's English name or its first three letters.
bool parse_month(std::string_view text, int& month, Failure& failure);

// 1 to 31; the month's real length is checked by check_date.
bool parse_day(std::string_view text, int& day, Failure& failure);

// A year, negative for the years before 1 (0 is 1 BC).
bool parse_year(std::string_view text, int& year, Failure& failure);

// "am" or "pm" in any case, written as a word of its own after the time.
bool is_meridiem(std::string_view text);

// H:MM or H:MM:SS, on the 24-hour clock or followed by am or pm (attached,
// or as the separate word `meridiem`, empty when there is none).
bool parse_time(std::string_view text, std::string_view meridiem, int& seconds,
                Failure& failure);

// ST or 0 for standard time, DT or 1 for daylight saving time (one hour).
bool parse_dst(std::string_view text, int& hours, Failure& failure);

// Hours west of Greenwich: 5:00 or 5:00W is five hours behind universal
// time; -1:00, 1E or 1:00E one hour ahead.
bool parse_zone(std::string_view text, int& seconds_west, Failure& failure);

// 11:30:00E, 11E30 or 122W20; the letter is required.
bool parse_longitude(std::string_view text, int& seconds_east, Failure& failure);

// 48:08:00N, 48N08 or 33S52; the letter is required.
bool parse_latitude(std::string_view text, int& seconds_north, Failure& failure);

// Dates up to 4 October 1582 are in the Julian calendar, dates from
// 15 October 1582 on in the Gregorian one; the days between never were.
bool is_julian_date(int year, int month, int day);

// The day exists in its month and calendar.
bool check_date(int year, int month, int day, Failure& failure);

}  // namespace astrocalc
