// later_fields: parsing and range checks of the values of a chart in the
// forms of Astrolog 6 and 7.
#include "later_fields.h"

#include <cstddef>

#include "digit_scan.h"
#include "names.h"

namespace astrocalc {

// The steps of reading digits, shared with the other field reader.
using namespace digit_scan;

namespace {

bool take_one_of(std::string_view& rest, const char* wanted)
{
    for (const char* w = wanted; *w != '\0'; ++w) {
        if (!rest.empty() && rest.front() == *w) {
            rest.remove_prefix(1);
            return true;
        }
    }
    return false;
}

// The fraction of a second after its '.', rounded: 1 from .5 on.  Every
// digit is passed over, but only the first decides.
bool take_second_fraction(std::string_view& rest, int& carry)
{
    if (rest.size() < 2 || rest.front() != '.' || !is_digit(rest[1]))
        return false;
    carry = rest[1] >= '5' ? 1 : 0;
    rest.remove_prefix(1);
    while (!rest.empty() && is_digit(rest.front()))
        rest.remove_prefix(1);
    return true;
}

// 5.40's decimal form after the separator: three or more digits are the
// fraction of the unit whose minutes count as hundredths (2.403333 is
// 2:40:20), to the nearest second.
void take_decimal_minutes(std::string_view& rest, int& seconds, bool& over)
{
    unsigned long long fraction = 0;
    unsigned long long scale = 1;
    for (int count = 0; !rest.empty() && is_digit(rest.front()); ++count) {
        if (count < 14) {
            fraction = fraction * 10 + static_cast<unsigned long long>(rest.front() - '0');
            scale *= 10;
        }
        rest.remove_prefix(1);
    }
    over = fraction * 100 >= 60 * scale;
    seconds = static_cast<int>((fraction * 12000 + scale) / (2 * scale));
}

// W[:MM[:SS[.fff]]] from the front of `rest`, W of one to `max_digits`
// digits, in seconds: minutes after ':' or '.', seconds after ':', '.' or
// (with `apostrophe`) '\'', a fraction of a second rounded.  `over` is set
// when minutes or seconds are 60 or more; `carry` is the second that the
// rounding of a fraction added.
bool take_value(std::string_view& rest, int max_digits, bool apostrophe, int& seconds,
                bool& over, int& carry)
{
    int whole = 0;
    int count = 0;
    over = false;
    carry = 0;
    if (!take_digits(rest, max_digits, whole, count))
        return false;
    seconds = whole * 3600;
    if (!take_one_of(rest, ":."))
        return true;
    if (leading_digits(rest) > 2) {
        int part = 0;
        take_decimal_minutes(rest, part, over);
        seconds += part;
        return true;
    }
    int minutes = 0;
    if (!take_sixtieths(rest, minutes))
        return false;
    seconds += minutes * 60;
    over = minutes >= 60;
    if (!take_one_of(rest, apostrophe ? ":.'" : ":."))
        return true;
    int secs = 0;
    if (!take_sixtieths(rest, secs))
        return false;
    take_second_fraction(rest, carry);
    seconds += secs + carry;
    over = over || secs >= 60;
    return true;
}

struct ZoneName {
    const char* name;
    int minutes_west;
};

// Astrolog 7's table of zone names, hours west of Greenwich.  It differs
// from 5.40's in UTC, UT and U, and in three groups: HST, HT, H ten hours
// west (5.40: 10:30), HDT nine (9:30), NZT, ZT, Z twelve east (11:30).
constexpr ZoneName zone_names[] = {
    {"HST", 600},  {"HT", 600},   {"H", 600},    {"CAT", 600},  {"AHS", 600},  {"HDT", 540},
    {"AHD", 540},  {"YST", 540},  {"YT", 540},   {"Y", 540},    {"YDT", 480},  {"PST", 480},
    {"PT", 480},   {"P", 480},    {"PDT", 420},  {"PWT", 420},  {"MST", 420},  {"MT", 420},
    {"M", 420},    {"MDT", 360},  {"MWT", 360},  {"CST", 360},  {"CT", 360},   {"C", 360},
    {"CDT", 300},  {"CWT", 300},  {"EST", 300},  {"ET", 300},   {"E", 300},    {"EDT", 240},
    {"EWT", 240},  {"AST", 240},  {"AT", 240},   {"A", 240},    {"ADT", 180},  {"AWT", 180},
    {"BST", 180},  {"BT", 180},   {"B", 180},    {"BDT", 120},  {"WAT", 60},   {"GMT", 0},
    {"GT", 0},     {"G", 0},      {"UTC", 0},    {"UT", 0},     {"U", 0},      {"WET", 0},
    {"CET", -60},  {"EET", -120}, {"UZ3", -240}, {"UZ4", -300}, {"IST", -330}, {"IT", -330},
    {"I", -330},   {"UZ5", -360}, {"NST", -390}, {"SST", -420}, {"CCT", -480}, {"JST", -540},
    {"JT", -540},  {"J", -540},   {"SAS", -570}, {"GST", -600}, {"UZ1", -660}, {"NZT", -720},
    {"ZT", -720},  {"Z", -720},   {"IDL", -720},
};
static_assert(sizeof zone_names / sizeof zone_names[0] == 69);

// Hours with a sign (5.40's hours west) or with the letter of their side
// at the end (1E east, 5:30W west), never both: seconds west.
bool zone_hours(std::string_view text, int& seconds_west, bool& lettered)
{
    std::string_view rest = text;
    char letter = ' ';
    if (!rest.empty() && is_letter(rest.back())) {
        letter = upper(rest.back());
        rest.remove_suffix(1);
    }
    lettered = letter != ' ';
    if (lettered && letter != 'E' && letter != 'W')
        return false;
    bool signed_form = !rest.empty() && (rest.front() == '-' || rest.front() == '+');
    if (lettered && signed_form)
        return false;
    int sign = 1;
    if (take_one_of(rest, "-"))
        sign = -1;
    else
        take_one_of(rest, "+");
    int value = 0;
    bool over = false;
    int carry = 0;
    if (!take_value(rest, 2, false, value, over, carry) || !rest.empty())
        return false;
    seconds_west = (letter == 'E' ? -1 : 1) * sign * value;
    return true;
}

bool parse_place_angle(std::string_view text, const char* what, char plus, char minus,
                       int limit_degrees, int& seconds, bool& lettered, Failure& failure)
{
    std::size_t at = 0;
    while (at < text.size() && !is_letter(text[at]))
        ++at;
    lettered = at < text.size();
    int value = 0;
    int direction = 1;
    bool good = true;
    if (lettered) {
        char letter = upper(text[at]);
        if (letter != plus && letter != minus)
            return fail(failure, "%s '%s' has a letter other than %c or %c", what,
                        shown(text).text, plus, minus);
        direction = letter == plus ? 1 : -1;
        std::string_view left = text.substr(0, at);
        std::string_view right = text.substr(at + 1);
        bool over = false;
        int carry = 0;
        if (!left.empty())
            good = take_value(left, 3, true, value, over, carry) && left.empty();
        bool left_minutes = text.substr(0, at).find_first_of(":.'") != std::string_view::npos;
        if (good && !right.empty()) {
            // After the letter: minutes (11E30), minutes and seconds as
            // four digits (11e3456), or after a separator (11E34:56).
            std::size_t digits = leading_digits(right);
            int minutes = 0;
            int secs = 0;
            int count = 0;
            good = !left_minutes;
            if (good && digits == 4) {
                take_digits(right, 2, minutes, count);
                take_digits(right, 2, secs, count);
            } else if (good) {
                good = take_digits(right, 2, minutes, count);
                if (good && take_one_of(right, ":'"))
                    good = take_sixtieths(right, secs);
            }
            int rounded = 0;
            if (good)
                take_second_fraction(right, rounded);
            good = good && right.empty();
            value += minutes * 60 + secs + rounded;
        }
    } else {
        // Without a letter, positive counts west (longitude) or north, as
        // in 5.40.
        std::string_view rest = text;
        int sign = 1;
        if (take_one_of(rest, "-"))
            sign = -1;
        else
            take_one_of(rest, "+");
        bool over = false;
        int carry = 0;
        good = take_value(rest, 3, true, value, over, carry) && rest.empty();
        value *= sign;
        if (plus == 'E')
            value = -value;
        if (value < 0) {
            value = -value;
            direction = -1;
        }
    }
    if (!good)
        return fail(failure, "%s '%s' is not written like 11:30%c, 11:34'56%c or 122%c20", what,
                    shown(text).text, plus, plus, minus);
    if (value > limit_degrees * 3600)
        return fail(failure, "%s '%s' is beyond %d degrees", what, shown(text).text,
                    limit_degrees);
    seconds = direction * value;
    return true;
}

}  // namespace

bool parse_time_later(std::string_view text, int& seconds, Failure& failure)
{
    if (!text.empty() && (upper(text.front()) == 'N' || upper(text.front()) == 'M'))
        return parse_time(text, seconds, failure);
    std::string_view rest = text;
    int value = 0;
    bool over = false;
    int carry = 0;
    bool good = take_value(rest, 2, false, value, over, carry);
    char meridiem = ' ';
    if (good && !rest.empty()) {
        meridiem = upper(rest.front());
        good = meridiem == 'A' || meridiem == 'P';
        rest.remove_prefix(1);
        take_one_of(rest, ".");
        if (!rest.empty() && upper(rest.front()) == 'M')
            rest.remove_prefix(1);
        take_one_of(rest, ".");
        good = good && rest.empty();
    }
    if (!good)
        return fail(failure,
                    "time '%s' is not written like 14:30, 2:30pm, Noon, 2:30:15pm or "
                    "14:30:15.250",
                    shown(text).text);
    if (over)
        return fail(failure, "time '%s' has minutes or seconds of 60 or more", shown(text).text);
    // The clock's half is that of the time as written: 11:59:59.5pm is
    // rounded after it is put on the 24-hour clock.
    value -= carry;
    if (meridiem == 'A' && value >= 12 * 3600)
        value -= 12 * 3600;
    if (meridiem == 'P' && value < 12 * 3600)
        value += 12 * 3600;
    value += carry;
    // 23:59:59.5 and on round to the day's last second, not into the next
    // day.
    if (value == 24 * 3600 && carry == 1)
        value = 24 * 3600 - 1;
    if (value >= 24 * 3600)
        return fail(failure, "time '%s' is past 23:59:59", shown(text).text);
    seconds = value;
    return true;
}

bool parse_year_later(std::string_view text, int& year, Failure& failure)
{
    // BC, BCE, B.C., B.C.E. in any case: the letters without their dots.
    std::size_t digits = leading_digits(text);
    std::string_view suffix = text.substr(digits);
    char letters[4] = {};
    std::size_t count = 0;
    bool good = digits > 0 && digits <= 5;
    for (char c : suffix) {
        if (c == '.')
            continue;
        if (count == 3) {
            good = false;
            break;
        }
        letters[count++] = upper(c);
    }
    std::string_view era(letters, count);
    if (good && (era == "B" || era == "BC" || era == "BCE")) {
        int number = 0;
        for (std::size_t i = 0; i < digits; ++i)
            number = number * 10 + (text[i] - '0');
        year = 1 - number;
        if (year >= -20000)
            return true;
    } else if (count == 0 || suffix.front() == '-' || !is_letter(suffix.front())) {
        return parse_year(text, year, failure);
    }
    return fail(failure, "year '%s' is not a number from -20000 to 20000, or N BC",
                shown(text).text);
}

bool parse_dst_later(std::string_view text, DstReading& dst, Failure& failure)
{
    dst = {};
    char first = text.empty() ? ' ' : upper(text.front());
    if (first == 'D' || first == 'Y' || first == 'T') {
        dst.seconds = 3600;
        return true;
    }
    if (first == 'S' || first == 'N' || first == 'F')
        return true;
    if (first == 'A') {
        dst.autodetect = true;
        return true;
    }
    int value = 0;
    bool lettered = false;
    if (!zone_hours(text, value, lettered))
        return fail(failure,
                    "daylight saving time '%s' is not ST, DT, Autodetect or hours like 1:00 or "
                    "2W",
                    shown(text).text);
    if (value > 24 * 3600 || value < -24 * 3600)
        return fail(failure, "daylight saving time '%s' is more than 24 hours",
                    shown(text).text);
    // W is ahead of the zone's time: 2W is two hours of daylight saving
    // time, 1E one behind.
    dst.seconds = value;
    return true;
}

bool parse_zone_later(std::string_view text, ZoneReading& zone, Failure& failure)
{
    zone = {};
    if (text.find('/') != std::string_view::npos) {
        zone.named = true;
        return true;
    }
    if (same_letters(text, "LAT")) {
        zone.apparent = true;
        return true;
    }
    if (same_letters(text, "LMT")) {
        zone.mean_time = true;
        return true;
    }
    for (const ZoneName& entry : zone_names) {
        if (same_letters(text, entry.name)) {
            zone.seconds_west = entry.minutes_west * 60;
            return true;
        }
    }
    int value = 0;
    bool good = false;
    char prefix = text.size() > 1 && is_digit(text[1]) ? upper(text.front()) : ' ';
    if (prefix == 'M') {
        // The mean time of a meridian: M85W44 is 85 degrees 44 west.
        int arc_east = 0;
        bool lettered = false;
        Failure ignored;
        good = parse_place_angle(text.substr(1), "meridian", 'E', 'W', 180, arc_east, lettered,
                                 ignored) &&
               lettered;
        value = -(arc_east >= 0 ? (arc_east + 7) / 15 : -((-arc_east + 7) / 15));
    } else {
        bool lettered = false;
        good = zone_hours(prefix == 'H' ? text.substr(1) : text, value, lettered);
    }
    if (!good)
        return fail(failure,
                    "zone '%s' is not a zone name or written like 1E, 5:30E, 3:00W or -1:00",
                    shown(text).text);
    if (value > 24 * 3600 || value < -24 * 3600)
        return fail(failure, "zone '%s' is more than 24 hours from Greenwich", shown(text).text);
    zone.mean_time = value == 24 * 3600 || value == -24 * 3600;
    zone.seconds_west = zone.mean_time ? 0 : value;
    return true;
}

bool parse_longitude_later(std::string_view text, int& seconds_east, bool& lettered,
                           Failure& failure)
{
    return parse_place_angle(text, "longitude", 'E', 'W', 180, seconds_east, lettered, failure);
}

bool parse_latitude_later(std::string_view text, int& seconds_north, bool& lettered,
                          Failure& failure)
{
    return parse_place_angle(text, "latitude", 'N', 'S', 90, seconds_north, lettered, failure);
}

}  // namespace astrocalc
