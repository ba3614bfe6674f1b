// fields: parsing and range checks of the values of a chart.
#include "fields.h"

#include <cstddef>

#include "digit_scan.h"
#include "names.h"

namespace astrocalc {

// The steps of reading digits, shared with the other field reader.
using namespace digit_scan;

namespace {

// Takes one character from the front of `rest`, but only if it is the wanted one. On a mismatch or
// an empty view `rest` stays as it was, so callers can try one character after another and ignore
// the result where the character is optional.
bool take_char(std::string_view& rest, char wanted)
{
    if (rest.empty() || rest.front() != wanted)
        return false;
    rest.remove_prefix(1);
    return true;
}

// The second try runs only if the first took nothing, so at most one separator is taken: in 2::30
// the second colon stays in `rest`.
bool take_separator(std::string_view& rest)
{
    return take_char(rest, ':') || take_char(rest, '.');
}

// Three or more digits after the separator are the decimal fraction of a
// unit whose minutes count as hundredths: 2.403333 is 2 hours and
// 40.3333 minutes, 2:40:20.  Taken from the front of `rest` as seconds,
// rounded (digits past the fourteenth are below a microsecond and are
// passed over); `over` is set when the minutes come to 60 or more.
void take_decimal_minutes(std::string_view& rest, int& seconds, bool& over)
{
    // Works in whole numbers throughout. For 2.403333 the loop leaves fraction 403333 and scale
    // 1000000, and the result is 2420 seconds, 40:20.
    unsigned long long fraction = 0;
    unsigned long long scale = 1;
    for (int count = 0; !rest.empty() && is_digit(rest.front()); ++count) {
        // Fourteen digits keep fraction * 12000 below 1.2e18, within an unsigned 64-bit number.
        // Later digits are still removed from `rest`, or the caller would find them left over and
        // refuse the word.
        if (count < 14) {
            fraction = fraction * 10 + static_cast<unsigned long long>(rest.front() - '0');
            scale *= 10;
        }
        rest.remove_prefix(1);
    }
    // The test fraction / scale >= 0.60 without a division. The rounding that follows doubles both
    // sides so that adding `scale` adds one half: 12000 is twice 6000.
    over = fraction * 100 >= 60 * scale;
    // A whole unit is 6000 seconds here: its 100 "minutes" of 60 seconds.
    seconds = static_cast<int>((fraction * 12000 + scale) / (2 * scale));
}

// W[:MM[:SS]] or W.MMmmm… from the front of `rest`, W of one to
// `max_digits` digits, in seconds; `over` is set when minutes or seconds
// are 60 or more.
bool take_sexagesimal(std::string_view& rest, int max_digits, int& seconds, bool& over)
{
    int whole = 0;
    int count = 0;
    int minutes = 0;
    int secs = 0;
    // When this fails, `seconds` and `over` are not written, so callers give them a value first.
    if (!take_digits(rest, max_digits, whole, count))
        return false;
    if (take_separator(rest)) {
        // The digits are counted before any is taken, because one or two are minutes and three or
        // more a decimal fraction. The fraction already holds the seconds, so no further separator
        // is read after it.
        if (leading_digits(rest) > 2) {
            take_decimal_minutes(rest, secs, over);
            seconds = whole * 3600 + secs;
            return true;
        }
        if (!take_sixtieths(rest, minutes))
            return false;
        // Seconds are optional, but once their separator has been taken they must follow, or the
        // whole value is refused.
        if (take_separator(rest) && !take_sixtieths(rest, secs))
            return false;
    }
    // Values of 60 or more are reported, not refused, and the sum below still carries them: 179
    // degrees and 60 minutes give 648000 seconds. Each caller decides whether `over` is a fault.
    over = minutes >= 60 || secs >= 60;
    seconds = whole * 3600 + minutes * 60 + secs;
    return true;
}

// [+|-]W[:MM[:SS]], the whole word.
bool signed_sexagesimal(std::string_view text, int max_digits, int& seconds, bool& over)
{
    std::string_view rest = text;
    int sign = 1;
    if (take_char(rest, '-'))
        sign = -1;
    else
        take_char(rest, '+');
    // Anything left in `rest` makes the word a fault. `seconds` may already be written by then, so
    // it counts only when the result is true.
    if (!take_sexagesimal(rest, max_digits, seconds, over) || !rest.empty())
        return false;
    // The sign is applied to the finished sum, not to the whole part, which may be 0: -0:19:32
    // becomes -1172.
    seconds *= sign;
    return true;
}

// A row of the table that parse_zone searches. Minutes are positive west of Greenwich and negative
// east of it, the same direction as ZoneReading::seconds_west.
struct ZoneName {
    const char* name;
    int minutes_west;  // 24 * 60: local mean time
};

// The zone abbreviations and their hours west of Greenwich.
constexpr ZoneName zone_names[] = {
    {"HST", 630},  {"HT", 630},   {"H", 630},    {"CAT", 600},  {"AHS", 600},  {"HDT", 570},
    {"AHD", 540},  {"YST", 540},  {"YT", 540},   {"Y", 540},    {"YDT", 480},  {"PST", 480},
    {"PT", 480},   {"P", 480},    {"PDT", 420},  {"PWT", 420},  {"MST", 420},  {"MT", 420},
    {"M", 420},    {"MDT", 360},  {"MWT", 360},  {"CST", 360},  {"CT", 360},   {"C", 360},
    {"CDT", 300},  {"CWT", 300},  {"EST", 300},  {"ET", 300},   {"E", 300},    {"EDT", 240},
    {"EWT", 240},  {"AST", 240},  {"AT", 240},   {"A", 240},    {"ADT", 180},  {"AWT", 180},
    {"BST", 180},  {"BT", 180},   {"B", 180},    {"BDT", 120},  {"WAT", 60},   {"GMT", 0},
    {"GT", 0},     {"G", 0},      {"WET", 0},    {"CET", -60},  {"EET", -120}, {"UZ3", -240},
    {"UZ4", -300}, {"IST", -330}, {"IT", -330},  {"I", -330},   {"UZ5", -360}, {"NST", -390},
    {"SST", -420}, {"CCT", -480}, {"JST", -540}, {"JT", -540},  {"J", -540},   {"SAS", -570},
    {"GST", -600}, {"UZ1", -660}, {"NZT", -690}, {"ZT", -690},  {"Z", -690},   {"IDL", -720},
    {"LMT", 1440}, {"LT", 1440},  {"L", 1440},
};
// Stops the build when a row is lost or added by accident; a deliberate change of the table must
// change this number too.
static_assert(sizeof zone_names / sizeof zone_names[0] == 69);

// Longitude and latitude share everything but their letters and limit.
bool parse_place_angle(std::string_view text, const char* what, char plus, char minus,
                       int limit_degrees, int& seconds, bool& lettered, Failure& failure)
{
    // Finds the first letter, which splits the word in two: 11E30 gives "11" and "30". If `at`
    // reaches the end there is no letter.
    std::size_t at = 0;
    while (at < text.size() && !is_letter(text[at]))
        ++at;
    int value = 0;
    // Minutes of 60 and more are carried in a place (179W60 is 180W): the
    // readers' word on them is not asked for here.
    bool over = false;
    int direction = 1;
    lettered = at < text.size();
    if (lettered) {
        char letter = upper(text[at]);
        if (letter != plus && letter != minus)
            return fail(failure, "%s '%s' has a letter other than %c or %c", what,
                        shown(text).text, plus, minus);
        direction = letter == plus ? 1 : -1;
        std::string_view left = text.substr(0, at);
        std::string_view right = text.substr(at + 1);
        int degrees = 0;
        // Must be noted before the next line, which takes the characters out of `left`.
        bool left_minutes = left.find_first_of(":.") != std::string_view::npos;
        // An empty left side is allowed and leaves the degrees at 0, as in E11.
        bool good = left.empty() || (take_sexagesimal(left, 3, degrees, over) && left.empty());
        int minutes = 0;
        if (good && !right.empty()) {
            // After the letter: minutes, and seconds after a separator.
            int whole = 0;
            int count = 0;
            int secs = 0;
            // Minutes may stand on one side of the letter only: 11:30E is read, 11:30E15 is
            // refused.
            good = !left_minutes && take_digits(right, 2, whole, count);
            if (good && take_separator(right))
                good = take_sixtieths(right, secs);
            good = good && right.empty();
            // `whole` holds minutes here, not degrees, hence the factor 60. 11E30 gives 39600 +
            // 1800 = 41400 seconds of arc.
            minutes = whole * 60 + secs;
        }
        if (!good)
            return fail(failure, "%s '%s' is not written like 11:30%c, 11%c30 or 122%c20", what,
                        shown(text).text, plus, plus, minus);
        value = degrees + minutes;
    } else {
        // Without a letter, positive counts west (longitude) or north.
        if (!signed_sexagesimal(text, 3, value, over))
            return fail(failure, "%s '%s' is not written like 11:30%c, 11%c30 or 122%c20", what,
                        shown(text).text, plus, plus, minus);
        // The letter E marks a longitude. Its value is turned round because the result counts
        // east: 122:20 is read as 440400 and ends as -440400.
        if (plus == 'E')
            value = -value;
        // Keeps the size and the side apart, as the lettered form does, so that one limit check
        // below serves both directions.
        if (value < 0) {
            value = -value;
            direction = -1;
        }
    }
    // The limit itself is allowed, so 179W60, which is exactly 180 degrees, passes.
    if (value > limit_degrees * 3600)
        return fail(failure, "%s '%s' is beyond %d degrees", what, shown(text).text,
                    limit_degrees);
    seconds = direction * value;
    return true;
}

// Years are astronomical, with a year 0, so 5 BC is -4 and a leap year here. 1500 is a leap year
// by the Julian rule, 1900 is not one by the Gregorian rule.
bool is_leap_year(int year, bool julian)
{
    // The remainder of a negative year can be negative: compare with 0 only.
    if (julian)
        return year % 4 == 0;
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

}  // namespace

char upper(char c)
{
    // Changes a to z only and passes every other character through, whatever the locale.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool whole_number(std::string_view text, int& value)
{
    std::string_view rest = text;
    bool negative = take_char(rest, '-');
    if (!negative)
        take_char(rest, '+');
    int count = 0;
    int number = 0;
    // Nine digits at most keep the number within a 32-bit int, also when negated. `value` is
    // written only on success.
    if (!take_digits(rest, 9, number, count) || !rest.empty())
        return false;
    value = negative ? -number : number;
    return true;
}

bool parse_month(std::string_view text, int& month, Failure& failure)
{
    int number = 0;
    // A word of this shape is tried as a name only, and any other as a number only, so "Ju" ends
    // in the failure below.
    if (text.size() >= 3 && is_letter(text[0])) {
        // The match is an index from 0 to 11, negative when no month fits, hence the + 1.
        int m = match_first_three(text, month_abbreviation, 0, 11);
        if (m >= 0) {
            month = m + 1;
            return true;
        }
    } else if (whole_number(text, number) && number >= 1 && number <= 12) {
        month = number;
        return true;
    }
    return fail(failure, "month '%s' is not 1 to 12 or Jan to Dec", shown(text).text);
}

bool parse_day(std::string_view text, int& day, Failure& failure)
{
    std::string_view rest = text;
    int number = 0;
    int count = 0;
    bool good = take_digits(rest, 2, number, count);
    if (good && !rest.empty()) {
        // The suffix is not compared with the number, so 21th is read like 21st.
        good = same_letters(rest, "st") || same_letters(rest, "nd") ||
               same_letters(rest, "rd") || same_letters(rest, "th");
    }
    if (good && number >= 1 && number <= 31) {
        day = number;
        return true;
    }
    return fail(failure, "day '%s' is not 1 to 31", shown(text).text);
}

bool parse_year(std::string_view text, int& year, Failure& failure)
{
    std::string_view rest = text;
    bool negative = take_char(rest, '-');
    int number = 0;
    int count = 0;
    bool good = take_digits(rest, 5, number, count);
    bool before_christ = false;
    // A minus sign and BC exclude each other: in -5BC the letters stay in `rest` and the word is
    // refused.
    if (good && !negative && !rest.empty()) {
        // B, BC, B.C. in any case.
        good = upper(rest.front()) == 'B';
        rest.remove_prefix(good ? 1 : 0);
        take_char(rest, '.');
        if (!rest.empty() && upper(rest.front()) == 'C')
            rest.remove_prefix(1);
        take_char(rest, '.');
        before_christ = true;
    }
    good = good && rest.empty();
    if (good) {
        // There is a year 0 in this count, so 1 BC is 0 and 5 BC is -4. The range is checked on
        // the converted year: 20001BC gives -20000 and passes. `year` is already written when that
        // check fails.
        year = before_christ ? 1 - number : negative ? -number : number;
        if (year >= -20000 && year <= 20000)
            return true;
    }
    return fail(failure, "year '%s' is not a number from -20000 to 20000, or N BC",
                shown(text).text);
}

bool parse_time(std::string_view text, int& seconds, Failure& failure)
{
    if (!text.empty() && upper(text.front()) == 'N') {
        seconds = 12 * 3600;
        return true;
    }
    if (!text.empty() && upper(text.front()) == 'M') {
        seconds = 0;
        return true;
    }
    std::string_view rest = text;
    int value = 0;
    bool over = false;
    bool good = take_sexagesimal(rest, 2, value, over);
    char meridiem = ' ';
    if (good && !rest.empty()) {
        meridiem = upper(rest.front());
        good = meridiem == 'A' || meridiem == 'P';
        // Removed even when it is neither A nor P; `good` is already false then, and `rest` is
        // known not to be empty.
        rest.remove_prefix(1);
        take_char(rest, '.');
        if (!take_char(rest, 'M'))
            take_char(rest, 'm');
        take_char(rest, '.');
        good = good && rest.empty();
    }
    if (!good)
        return fail(failure, "time '%s' is not written like 14:30, 2:30pm, Noon or 14:30:15",
                    shown(text).text);
    if (over)
        return fail(failure, "time '%s' has minutes or seconds of 60 or more", shown(text).text);
    // The half of the day is applied before the 24-hour check. 12:10am goes from 43800 to 600 and
    // 2:40pm from 9600 to 52800, while 12:10pm stays at 43800.
    if (meridiem == 'A' && value >= 12 * 3600)
        value -= 12 * 3600;
    if (meridiem == 'P' && value < 12 * 3600)
        value += 12 * 3600;
    // 24:00 is refused too; the last second accepted is 86399.
    if (value >= 24 * 3600)
        return fail(failure, "time '%s' is past 23:59:59", shown(text).text);
    seconds = value;
    return true;
}

bool parse_dst(std::string_view text, int& seconds, Failure& failure)
{
    // The blank stands for an empty word. It matches none of the letters, so the word goes on to
    // the number reader and fails there with a message.
    char first = text.empty() ? ' ' : upper(text.front());
    if (first == 'D' || first == 'Y' || first == 'T') {
        seconds = 3600;
        return true;
    }
    if (first == 'S' || first == 'N' || first == 'F') {
        seconds = 0;
        return true;
    }
    int value = 0;
    bool over = false;
    if (!signed_sexagesimal(text, 2, value, over))
        return fail(failure, "daylight saving time '%s' is not ST, DT or hours like 1:00",
                    shown(text).text);
    if (value > 24 * 3600 || value < -24 * 3600)
        return fail(failure, "daylight saving time '%s' is more than 24 hours",
                    shown(text).text);
    seconds = value;
    return true;
}

bool parse_zone(std::string_view text, ZoneReading& zone, Failure& failure)
{
    zone = {};
    // The name is not looked up here. Only `named` is set and seconds_west stays 0, so the caller
    // has to find the offset.
    if (text.find('/') != std::string_view::npos) {
        zone.named = true;
        return true;
    }
    // The table comes before the hours with a letter, since a lone E is a zone 300 minutes west,
    // while the E in 1:00E is a direction.
    for (const ZoneName& entry : zone_names) {
        if (same_letters(text, entry.name)) {
            zone.mean_time = entry.minutes_west == 24 * 60;
            zone.seconds_west = entry.minutes_west * 60;
            return true;
        }
    }
    std::string_view number = text;
    char letter = ' ';
    if (!number.empty() && is_letter(number.back())) {
        letter = upper(number.back());
        number.remove_suffix(1);
    }
    int value = 0;
    bool over = false;
    bool good = (letter == ' ' || letter == 'E' || letter == 'W') &&
                signed_sexagesimal(number, 2, value, over);
    // signed_sexagesimal works on its own copy of the view, so the sign is still at the front of
    // `number`.
    bool signed_too = !number.empty() && (number.front() == '-' || number.front() == '+');
    if (good && letter != ' ' && signed_too)
        return fail(failure, "zone '%s' has both a sign and a letter", shown(text).text);
    if (!good)
        return fail(failure, "zone '%s' is not a zone name or written like 5:00, -1:00 or 1:00E",
                    shown(text).text);
    // The reading counts west, so 1:00E becomes -3600.
    if (letter == 'E')
        value = -value;
    if (value > 24 * 3600 || value < -24 * 3600)
        return fail(failure, "zone '%s' is more than 24 hours from Greenwich", shown(text).text);
    // Exactly 24 hours either way stands for local mean time. seconds_west keeps the 86400, as it
    // does for LMT from the table, so `mean_time` must be looked at before it is used as an
    // offset.
    zone.mean_time = value == 24 * 3600 || value == -24 * 3600;
    zone.seconds_west = value;
    zone.east_letter = letter == 'E';
    return true;
}

bool parse_longitude(std::string_view text, int& seconds_east, bool& lettered, Failure& failure)
{
    return parse_place_angle(text, "longitude", 'E', 'W', 180, seconds_east, lettered, failure);
}

bool parse_latitude(std::string_view text, int& seconds_north, bool& lettered, Failure& failure)
{
    return parse_place_angle(text, "latitude", 'N', 'S', 90, seconds_north, lettered, failure);
}

bool is_julian_date(int year, int month, int day)
{
    if (year != 1582)
        return year < 1582;
    // 5 to 14 October 1582 count as Gregorian here; check_date is what refuses them.
    return month < 10 || (month == 10 && day <= 4);
}

int month_length(int year, int month)
{
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // All of 1582 falls under the Gregorian rule here, which makes no difference: 1582 is not
    // divisible by 4, so neither calendar gives it a 29 February.
    if (month == 2 && is_leap_year(year, year < 1582))
        return 29;
    // `month` must be 1 to 12, as parse_month gives it, because it is used as an index without a
    // check.
    return lengths[month - 1];
}

bool check_date(int year, int month, int day, Failure& failure)
{
    // Tested apart from the length, since month_length gives 31 for this October and would let the
    // missing days through.
    if (year == 1582 && month == 10 && day > 4 && day < 15)
        return fail(failure, "Oct %d, 1582 never was: the Gregorian calendar follows Oct 4 "
                             "with Oct 15",
                    day);
    int length = month_length(year, month);
    // Only the upper end is tested; that the day is at least 1 comes from parse_day.
    if (day > length)
        return fail(failure, "%s %d, %d does not exist: the month has %d days",
                    month_abbreviation[month - 1], day, year, length);
    return true;
}

}  // namespace astrocalc
