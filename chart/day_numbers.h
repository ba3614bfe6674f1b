// day_numbers: dates as Julian day numbers, in either calendar, and the
// calendar the calculator reads a date in (Julian up to 4 October 1582,
// Gregorian from 15 October 1582).
#pragma once

namespace chart {

// The Julian day number of a date (that of its noon): any year, years
// astronomical (0 is 1 BC).
long long day_number(int year, int month, int day, bool julian);

// A date of either calendar, years astronomical.
struct CivilDate {
    int year;
    int month;
    int day;
};

// The date of a day number from 0 on, in the calendar asked for.
CivilDate date_of(long long number, bool julian);

// The first day the calculator reads in the Gregorian calendar.
inline constexpr long long first_gregorian_day = 2299161;

}  // namespace chart
