// fields: parsing and range checks of the values of a chart.
#include "fields.h"

namespace astrocalc {

namespace {

// Longest part of a faulty word that a message quotes.
constexpr int quote_limit = 40;

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// Takes one to `max_digits` decimal digits from the front of `rest`.
bool take_digits(std::string_view& rest, int max_digits, int& value)
{
    int count = 0;
    value = 0;
    while (!rest.empty() && count < max_digits && rest.front() >= '0' && rest.front() <= '9') {
        value = value * 10 + (rest.front() - '0');
        rest.remove_prefix(1);
        ++count;
    }
    return count > 0;
}

// A whole word of at most `max_digits` digits.
bool whole_number(std::string_view text, int max_digits, int& value)
{
    return take_digits(text, max_digits, value) && text.empty();
}

bool take_char(std::string_view& rest, char wanted)
{
    if (rest.empty() || rest.front() != wanted)
        return false;
    rest.remove_prefix(1);
    return true;
}

// Takes the letter `plus` or `minus` (either case) and gives +1 or -1.
bool take_letter(std::string_view& rest, char plus, char minus, int& direction)
{
    if (rest.empty())
        return false;
    char c = upper(rest.front());
    if (c != plus && c != minus)
        return false;
    direction = c == plus ? 1 : -1;
    rest.remove_prefix(1);
    return true;
}

enum class AngleForm { good, malformed, bad_sixtieths };

// An angle or a zone: [sign] D[:MM[:SS]][L] or D L [MM[:SS]], L being one
// of the two letters.  A sign and a letter together are refused, since the
// two could contradict each other.  `direction` is +1 or -1 from the sign or
// the letter, and `lettered` tells whether a letter gave it.
AngleForm read_angle(std::string_view text, char plus, char minus, int& seconds, int& direction,
                     bool& lettered)
{
    std::string_view rest = text;
    int sign = 0;
    if (take_char(rest, '+'))
        sign = 1;
    else if (take_char(rest, '-'))
        sign = -1;
    int degrees = 0;
    int minutes = 0;
    int secs = 0;
    int letter = 0;
    if (!take_digits(rest, 3, degrees))
        return AngleForm::malformed;
    if (take_char(rest, ':')) {
        if (!take_digits(rest, 2, minutes))
            return AngleForm::malformed;
        if (take_char(rest, ':') && !take_digits(rest, 2, secs))
            return AngleForm::malformed;
        take_letter(rest, plus, minus, letter);
    } else if (take_letter(rest, plus, minus, letter) && !rest.empty()) {
        if (!take_digits(rest, 2, minutes))
            return AngleForm::malformed;
        if (take_char(rest, ':') && !take_digits(rest, 2, secs))
            return AngleForm::malformed;
    }
    if (!rest.empty() || (sign != 0 && letter != 0))
        return AngleForm::malformed;
    if (minutes >= 60 || secs >= 60)
        return AngleForm::bad_sixtieths;
    seconds = degrees * 3600 + minutes * 60 + secs;
    lettered = letter != 0;
    direction = letter != 0 ? letter : (sign < 0 ? -1 : 1);
    return AngleForm::good;
}

// Longitude and latitude share everything but their letters and limit.
bool parse_place_angle(std::string_view text, const char* what, char plus, char minus,
                       int limit_degrees, const char* examples, int& seconds, Failure& failure)
{
    int value = 0;
    int direction = 0;
    bool lettered = false;
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    switch (read_angle(text, plus, minus, value, direction, lettered)) {
    case AngleForm::malformed:
        return fail(failure, "%s '%.*s' is not written like %s", what, shown, text.data(),
                    examples);
    case AngleForm::bad_sixtieths:
        return fail(failure, "%s '%.*s' has minutes or seconds of 60 or more", what, shown,
                    text.data());
    case AngleForm::good:
        break;
    }
    if (!lettered)
        return fail(failure, "%s '%.*s' needs its letter %c or %c", what, shown, text.data(), plus,
                    minus);
    if (value > limit_degrees * 3600)
        return fail(failure, "%s '%.*s' is beyond %d degrees", what, shown, text.data(),
                    limit_degrees);
    seconds = direction * value;
    return true;
}

constexpr std::string_view month_names[12] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool is_leap_year(int year, bool julian)
{
    // The remainder of a negative year can be negative: compare with 0 only.
    if (julian)
        return year % 4 == 0;
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

}  // namespace

bool parse_month(std::string_view text, int& month, Failure& failure)
{
    int number = 0;
    if (whole_number(text, 2, number) && number >= 1 && number <= 12) {
        month = number;
        return true;
    }
    for (int m = 0; m < 12; ++m) {
        std::string_view abbreviation(month_names[m].data(), 3);
        if (same_letters(text, month_names[m]) || same_letters(text, abbreviation)) {
            month = m + 1;
            return true;
        }
    }
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    return fail(failure, "month '%.*s' is not 1 to 12 or Jan to Dec", shown, text.data());
}

bool parse_day(std::string_view text, int& day, Failure& failure)
{
    int number = 0;
    if (whole_number(text, 2, number) && number >= 1 && number <= 31) {
        day = number;
        return true;
    }
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    return fail(failure, "day '%.*s' is not 1 to 31", shown, text.data());
}

bool parse_year(std::string_view text, int& year, Failure& failure)
{
    std::string_view rest = text;
    bool negative = take_char(rest, '-');
    int number = 0;
    if (whole_number(rest, 5, number)) {
        year = negative ? -number : number;
        return true;
    }
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    return fail(failure, "year '%.*s' is not a whole number of at most five digits", shown,
                text.data());
}

bool is_meridiem(std::string_view text)
{
    return same_letters(text, "am") || same_letters(text, "pm");
}

bool parse_time(std::string_view text, std::string_view meridiem, int& seconds, Failure& failure)
{
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    std::string_view rest = text;
    int hours = 0;
    int minutes = 0;
    int secs = 0;
    bool well_formed = take_digits(rest, 2, hours) && take_char(rest, ':') &&
                       take_digits(rest, 2, minutes) &&
                       (!take_char(rest, ':') || take_digits(rest, 2, secs));
    if (well_formed && rest.size() == 2 && is_meridiem(rest) && meridiem.empty()) {
        meridiem = rest;
        rest = {};
    }
    if (!well_formed || !rest.empty())
        return fail(failure, "time '%.*s' is not written like 14:30, 2:30pm or 14:30:15", shown,
                    text.data());
    if (minutes >= 60 || secs >= 60)
        return fail(failure, "time '%.*s' has minutes or seconds of 60 or more", shown,
                    text.data());
    if (meridiem.empty()) {
        if (hours > 23)
            return fail(failure, "time '%.*s' is past 23 hours", shown, text.data());
    } else {
        if (hours < 1 || hours > 12)
            return fail(failure, "time '%.*s %.*s' needs an hour from 1 to 12", shown,
                        text.data(), static_cast<int>(meridiem.size()), meridiem.data());
        // 12:30am is half an hour after midnight, 12:30pm after noon.
        hours %= 12;
        if (upper(meridiem.front()) == 'P')
            hours += 12;
    }
    seconds = hours * 3600 + minutes * 60 + secs;
    return true;
}

bool parse_dst(std::string_view text, int& hours, Failure& failure)
{
    if (text == "0" || same_letters(text, "ST")) {
        hours = 0;
        return true;
    }
    if (text == "1" || same_letters(text, "DT")) {
        hours = 1;
        return true;
    }
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    return fail(failure, "daylight saving time '%.*s' is not ST, DT, 0 or 1", shown, text.data());
}

bool parse_zone(std::string_view text, int& seconds_west, Failure& failure)
{
    const int shown = static_cast<int>(text.size() < quote_limit ? text.size() : quote_limit);
    int value = 0;
    int direction = 0;
    bool lettered = false;
    switch (read_angle(text, 'W', 'E', value, direction, lettered)) {
    case AngleForm::malformed:
        return fail(failure, "zone '%.*s' is not written like 5:00, 5:00W, -1:00 or 1:00E",
                    shown, text.data());
    case AngleForm::bad_sixtieths:
        return fail(failure, "zone '%.*s' has minutes or seconds of 60 or more", shown,
                    text.data());
    case AngleForm::good:
        break;
    }
    if (value >= 24 * 3600)
        return fail(failure, "zone '%.*s' is not within 24 hours of Greenwich", shown,
                    text.data());
    seconds_west = direction * value;
    return true;
}

bool parse_longitude(std::string_view text, int& seconds_east, Failure& failure)
{
    return parse_place_angle(text, "longitude", 'E', 'W', 180, "11:30:00E, 11E30 or 122W20",
                             seconds_east, failure);
}

bool parse_latitude(std::string_view text, int& seconds_north, Failure& failure)
{
    return parse_place_angle(text, "latitude", 'N', 'S', 90, "48:08:00N, 48N08 or 33S52",
                             seconds_north, failure);
}

bool is_julian_date(int year, int month, int day)
{
    if (year != 1582)
        return year < 1582;
    return month < 10 || (month == 10 && day <= 4);
}

bool check_date(int year, int month, int day, Failure& failure)
{
    if (year == 1582 && month == 10 && day > 4 && day < 15)
        return fail(failure, "Oct %d, 1582 never was: the Gregorian calendar follows Oct 4 "
                             "with Oct 15",
                    day);
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int length = lengths[month - 1];
    if (month == 2 && is_leap_year(year, is_julian_date(year, month, day)))
        length = 29;
    if (day > length)
        return fail(failure, "%.3s %d, %d does not exist: the month has %d days",
                    month_names[month - 1].data(), day, year, length);
    return true;
}

}  // namespace astrocalc
