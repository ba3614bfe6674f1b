// fields: the values of a chart as they are written after -qb, -qa and the
// other chart switches, in the forms that Astrolog 5.40 reads.
//
// Each parser takes one word of the command line or of a chart info file,
// checks its form and its range, and gives the value in whole units (days,
// seconds of time, seconds of arc).  Times, zones and angles are written
// H:MM or H.MM (a single digit after the separator counts tens: 48.5 is
// 48 degrees 50 minutes), optionally with seconds (2:40:30).  Three or more
// digits after the separator are a decimal fraction of the minutes written
// as hundredths, which carries the seconds: 2.403333 is 2:40:20, -0.195333
// is -0:19:32.  A fault fills the Failure with a message that quotes the
// word.
#pragma once

#include <string_view>

#include "failure.h"

namespace astrocalc {

// A word of three or more characters whose first three letters are a
// month's (any case: Aug, august, AUGx); otherwise a number 1 to 12.
bool parse_month(std::string_view text, int& month, Failure& failure);

// 1 to 31, optionally with its ordinal suffix (21st); the month's real
// length is checked by check_date.
bool parse_day(std::string_view text, int& day, Failure& failure);

// -20000 to 20000; a trailing BC (any case, dots allowed: 5BC, 5b.c., 5B)
// gives 1 - N, so 5BC is the astronomical year -4.
bool parse_year(std::string_view text, int& year, Failure& failure);

// A word that begins with N is noon, with M midnight; otherwise H:MM, H.MM
// or H:MM:SS, optionally followed by A or P, then M, dots allowed (2:40am,
// 2:40p.m., 2:40P).  A takes 12 hours off a time from 12 on (12:10am is
// 0:10), P adds 12 hours to a time before 12.
bool parse_time(std::string_view text, int& seconds, Failure& failure);

// A word that begins with D, Y or T is one hour, with S, N or F none;
// otherwise a signed H:MM up to 24 hours.
bool parse_dst(std::string_view text, int& seconds, Failure& failure);

struct ZoneReading {
    int seconds_west = 0;      // 24 hours either way for local mean time
    bool mean_time = false;    // LMT, or 24 hours: the longitude's own time
    bool east_letter = false;  // written with E, as in 1:00E
    bool named = false;        // a name of the tz database (Europe/Berlin)
    bool apparent = false;     // LAT, local apparent time (files of Astrolog 7)
};
// One of the zone abbreviations, a name of the tz database (a word with a
// '/'), or a signed H:MM in hours west of Greenwich, optionally followed by
// the letter of its direction: 1:00E is one hour east, 5:00W five west.
bool parse_zone(std::string_view text, ZoneReading& zone, Failure& failure);

// D:MM or D.MM with the letter of the side at the end or in place of the
// separator (11:30E, 11E30, 122W20, E11 for 0:11E), seconds allowed
// (11:30:15E, 11E30:15).  Without a letter the value counts west or north,
// as in Astrolog 5.40, and `lettered` is false.
bool parse_longitude(std::string_view text, int& seconds_east, bool& lettered, Failure& failure);
bool parse_latitude(std::string_view text, int& seconds_north, bool& lettered, Failure& failure);

// Dates up to 4 October 1582 are in the Julian calendar, dates from
// 15 October 1582 on in the Gregorian one; the days between never were.
bool is_julian_date(int year, int month, int day);

// The day exists in its month and calendar.
bool check_date(int year, int month, int day, Failure& failure);

// The number of days in the month.
int month_length(int year, int month);

inline constexpr const char* month_abbreviation[12] = {"Jan", "Feb", "Mar", "Apr",
                                                       "May", "Jun", "Jul", "Aug",
                                                       "Sep", "Oct", "Nov", "Dec"};

// Letters compared without regard to case.
char upper(char c);

// A whole signed decimal number, or false.
bool whole_number(std::string_view text, int& value);

}  // namespace astrocalc
