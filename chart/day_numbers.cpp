// day_numbers: days counted from a year's 1 March, so that the leap day is
// the last of its year, with floor division for years before 0.
#include "day_numbers.h"

namespace chart {

namespace {

long long floor_div(long long a, long long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

long long day_number(int year, int month, int day, bool julian)
{
    long long y = year - (month <= 2 ? 1 : 0);
    long long from_march = (month + 9) % 12;
    long long day_of_year = (153 * from_march + 2) / 5 + day - 1;
    long long days = 365 * y + floor_div(y, 4) + day_of_year;
    if (julian)
        return days + 1721118;
    return days - floor_div(y, 100) + floor_div(y, 400) + 1721120;
}

CivilDate date_of(long long number, bool julian)
{
    long long f = number + 1401;
    if (!julian)
        f += (((4 * number + 274277) / 146097) * 3) / 4 - 38;
    long long e = 4 * f + 3;
    long long g = (e % 1461) / 4;
    long long h = 5 * g + 2;
    const int day = static_cast<int>((h % 153) / 5 + 1);
    const int month = static_cast<int>((h / 153 + 2) % 12 + 1);
    const int year = static_cast<int>(e / 1461 - 4716 + (14 - month) / 12);
    return {year, month, day};
}

}  // namespace chart
