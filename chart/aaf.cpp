// aaf: the records split into their chunks and fields, then each record's
// fields read one by one and brought together into a moment, the JD
// deciding where it disagrees.
#include "aaf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "birth.h"
#include "day_numbers.h"
#include "failure.h"
#include "fields.h"
#include "zones.h"

namespace chart {

namespace {

// Blanks and tabs go from both ends, a carriage return from the back alone, so a line cut at '\n'
// from a file with CRLF endings leaves none on its last field. The result is a view into the
// caller's text and holds no copy.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The chunk's name between '#' and ':' in upper case; empty for a line
// that begins no chunk.
std::string chunk_name(std::string_view line)
{
    // Both is_aaf and parse_aaf depend on '#' being the very first character: with a blank before
    // it the line counts as one that begins no chunk. A '#' line without a colon gives the empty
    // name too.
    if (line.size() < 2 || line.front() != '#')
        return {};
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return {};
    std::string name;
    for (char c : line.substr(1, colon - 1))
        name += astrocalc::upper(c);
    return name;
}

// Splits at every comma, with no quoting or escape, and keeps empty fields so that positions stay
// fixed: "a,,b" gives three fields and "a," gives two. An empty chunk still gives one empty field,
// so the result is not empty even then.
std::vector<std::string> fields_of(std::string_view chunk)
{
    std::vector<std::string> fields;
    for (;;) {
        std::size_t comma = chunk.find(',');
        fields.emplace_back(trimmed(chunk.substr(0, comma)));
        if (comma == std::string_view::npos)
            return fields;
        chunk.remove_prefix(comma + 1);
    }
}

std::string quoted(std::string_view text)
{
    // Built by appending: GCC 12 warns, wrongly, inside "'" + string&&.
    std::string word(1, '\'');
    word += astrocalc::shown(text).text;
    word += '\'';
    return word;
}

// The length bounds do two jobs: a `least` of 1 refuses an empty field, and `most` keeps the value
// small enough for number(), which makes no check of its own.
bool all_digits(std::string_view text, std::size_t least, std::size_t most)
{
    if (text.size() < least || text.size() > most)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The text must have passed all_digits first. The longest that is read here has eight digits,
// 99999999, which fits an int; an empty text gives 0.
int number(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// ":SS" or nothing, after the minutes; seconds below 60.
bool seconds_after(std::string_view rest, const std::string& word, int& seconds,
                   std::string& error)
{
    // A false return has two meanings, told apart by `error`: set when the seconds are 60 or more,
    // left empty when the text has the wrong shape, so that the caller can give its own message.
    // This needs `error` to be empty on entry.
    seconds = 0;
    if (rest.empty())
        return true;
    // A colon with nothing after it is refused, since at least one digit must follow.
    if (rest.front() != ':' || !all_digits(rest.substr(1), 1, 2))
        return false;
    seconds = number(rest.substr(1));
    if (seconds >= 60) {
        error = word + ": seconds must be below 60";
        return false;
    }
    return true;
}

// Lies outside the 0 to 86399 that read_time gives for a real time, so midnight (0) is not
// mistaken for a missing one.
constexpr int unknown = -1;

// H:MM[:SS] on the 24-hour clock; `unknown` for '*'.
bool read_time(std::string_view text, int& seconds, bool& with_seconds, std::string& error)
{
    // `with_seconds` is left as it was here; aaf_chart sets it later if the time worked out from
    // the JD has odd seconds.
    if (text == "*") {
        seconds = unknown;
        return true;
    }
    const std::string word = "time " + quoted(text);
    std::size_t colon = text.find(':');
    std::string_view rest = colon == std::string_view::npos ? "" : text.substr(colon + 1);
    std::size_t second = rest.find(':');
    std::string_view minutes = rest.substr(0, second);
    int s = 0;
    // Without a colon `good` is false, and the tests below stop at it before number() can be given
    // unchecked text.
    bool good = colon != std::string_view::npos && all_digits(text.substr(0, colon), 1, 2) &&
                all_digits(minutes, 1, 2);
    if (good && number(minutes) >= 60) {
        error = word + ": minutes must be below 60";
        return false;
    }
    if (good && !seconds_after(second == std::string_view::npos ? "" : rest.substr(second),
                               word, s, error)) {
        // An error already set is the more exact one (seconds of 60 or more) and is kept;
        // otherwise the shape was wrong and the general message below applies.
        if (!error.empty())
            return false;
        good = false;
    }
    if (!good || number(text.substr(0, colon)) > 23) {
        error = word + " is not written like 13:57 or 13:57:30 (hours 0 to 23)";
        return false;
    }
    // Seconds since local midnight: 13:57:30 gives 46800 + 3420 + 30 = 50250.
    seconds = number(text.substr(0, colon)) * 3600 + number(minutes) * 60 + s;
    with_seconds = second != std::string_view::npos;
    return true;
}

// `number` counts for something only while `known` is true: read_date may store a number and then
// still refuse the date.
struct Day {
    bool known = false;
    long long number = 0;  // Julian day number
};

// D.M.Y with an optional calendar letter.
bool read_date(std::string_view text, Day& day, std::string& error)
{
    // The day stays not known, which is no error yet: aaf_chart can still take the date from the
    // JD.
    if (text == "*")
        return true;
    const std::string word = "date " + quoted(text);
    std::string_view rest = text;
    int calendar = 0;  // 'j', 'g' or none
    if (!rest.empty()) {
        char last = static_cast<char>(astrocalc::upper(rest.back()));
        // The letter is taken off before the split at the dots, or it would end up among the
        // digits of the year. It is held in upper case, and 0 stands for no letter.
        if (last == 'J' || last == 'G') {
            calendar = last;
            rest.remove_suffix(1);
        }
    }
    std::size_t first_dot = rest.find('.');
    std::size_t second_dot = first_dot == std::string_view::npos
                                 ? std::string_view::npos
                                 : rest.find('.', first_dot + 1);
    // Exactly two dots can pass: with fewer the three parts stay empty, and a third dot falls into
    // the year, where all_digits refuses it.
    bool good = second_dot != std::string_view::npos;
    std::string_view d = good ? rest.substr(0, first_dot) : "";
    std::string_view m = good ? rest.substr(first_dot + 1, second_dot - first_dot - 1) : "";
    std::string_view y = good ? rest.substr(second_dot + 1) : "";
    // Only the year may carry a sign, so it is taken off before the digit test and put back when
    // the number is made.
    bool negative = !y.empty() && y.front() == '-';
    if (negative)
        y.remove_prefix(1);
    if (!all_digits(d, 1, 2) || !all_digits(m, 1, 2) || !all_digits(y, 1, 5)) {
        error = word + " is not written like 21.5.1977 (day, month, year; a j after it for "
                       "the Julian calendar, a g for the Gregorian)";
        return false;
    }
    int year = negative ? -number(y) : number(y);
    int month = number(m);
    int dom = number(d);
    // Without a letter: the calendar in use then, Julian up to 4 October
    // 1582 and Gregorian after it, in which 5 to 14 October never were.
    bool julian = calendar == 'J' ||
                  (calendar == 0 && (year < 1582 || (year == 1582 && (month < 10 ||
                                                                       (month == 10 && dom < 5)))));
    // A rough test that keeps day_number to real months. How long the month is gets settled below
    // by turning the number back into a date: 31.4 cannot come back as 31 April and so fails the
    // comparison.
    bool exists = month >= 1 && month <= 12 && dom >= 1;
    if (exists) {
        long long n = day_number(year, month, dom, julian);
        const CivilDate back = date_of(n, julian);
        if (n < 0) {
            error = word + " lies before 1 January 4713 BC, the first Julian day";
            return false;
        }
        exists = back.year == year && back.month == month && back.day == dom;
        // For 10.10.1582 without a letter `julian` is false, as the day is not below 5, and its
        // Gregorian number falls before first_gregorian_day. With a g the same date is accepted,
        // because the writer chose the calendar.
        if (exists && calendar == 0 && !julian && n < first_gregorian_day) {
            error = word + ": no such day: the Gregorian calendar follows 4 October 1582 with "
                           "15 October; a j after the year reads it in the Julian calendar";
            return false;
        }
        day.number = n;
    }
    if (!exists) {
        error = word + ": no such day";
        return false;
    }
    day.known = true;
    return true;
}

// 48n08, 48n08:33, in any case; `plus` and `minus` the letters.
bool read_angle(std::string_view text, const char* what, char plus, char minus, int limit,
                bool& known, int& seconds, std::string& error)
{
    // '*' returns true with `known` false, so an unknown angle is not an error here; aaf_chart
    // decides whether the place can supply it.
    known = text != "*";
    if (!known)
        return true;
    const std::string word = std::string(what) + " " + quoted(text);
    std::size_t letter = 0;
    while (letter < text.size() && text[letter] >= '0' && text[letter] <= '9')
        ++letter;
    char found = letter < text.size() ? astrocalc::upper(text[letter]) : ' ';
    std::string_view after = letter < text.size() ? text.substr(letter + 1) : "";
    std::size_t colon = after.find(':');
    std::string_view minutes = after.substr(0, colon);
    int s = 0;
    // Up to three digits are let through for either angle; the limit in degrees is tested further
    // down. The minutes are required, so "48n" alone is refused.
    bool good = (found == plus || found == minus) && all_digits(text.substr(0, letter), 1, 3) &&
                all_digits(minutes, 1, 2);
    if (good && number(minutes) >= 60) {
        error = word + ": minutes must be below 60";
        return false;
    }
    if (good && !seconds_after(colon == std::string_view::npos ? "" : after.substr(colon), word,
                               s, error)) {
        if (!error.empty())
            return false;
        good = false;
    }
    if (!good) {
        error = word + " is not written like " +
                (plus == 'N' ? std::string("48n08 or 33s52:15") : std::string("11e34 or 117w09:30"));
        return false;
    }
    // Seconds of arc: 48n08:33 gives 172800 + 480 + 33 = 173313.
    seconds = number(text.substr(0, letter)) * 3600 + number(minutes) * 60 + s;
    // Compared while still without a sign, so one test serves both directions. The limit itself is
    // allowed: 90n00 passes and 90n01 does not.
    if (seconds > limit * 3600) {
        error = word + " is beyond " + std::to_string(limit) + " degrees";
        return false;
    }
    if (found == minus)
        seconds = -seconds;
    return true;
}

// The enumerator `unknown` belongs to this struct and is not the constant `unknown` that marks a
// missing time. With no_letter the sign is still open, and aaf_chart settles it from the JD or
// refuses the record.
struct ZoneField {
    enum { unknown, east, no_letter } kind = unknown;
    int seconds = 0;  // east positive; the size alone for no_letter
};

// 1he, 1he00, 5hw30, 5hw42:56, 0e21:48, 8:00W; a number without its letter.
bool read_zone(std::string_view text, ZoneField& zone, std::string& error)
{
    zone = ZoneField();
    if (text == "*")
        return true;
    const std::string word = "zone " + quoted(text);
    std::size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    std::string_view hours = text.substr(0, at);
    std::string_view rest = text.substr(at);
    int minutes = 0;
    int seconds = 0;
    char letter = ' ';
    bool good = all_digits(hours, 1, 2);
    // Shared by both spellings of a zone. An empty part means whole hours and leaves minutes and
    // seconds at 0. As with seconds_after, false with `error` still empty means a wrong shape, and
    // false with it set means a value out of range.
    auto minutes_and_seconds = [&](std::string_view part) {
        std::size_t colon = part.find(':');
        std::string_view m = part.substr(0, colon);
        if (part.empty())
            return true;
        if (!all_digits(m, 1, 2))
            return false;
        minutes = number(m);
        if (minutes >= 60) {
            error = word + ": minutes must be below 60";
            return false;
        }
        return seconds_after(colon == std::string_view::npos ? "" : part.substr(colon), word,
                             seconds, error);
    };
    // The two spellings carry the letter in different places: at the end after a colon (8:00W), or
    // straight after the hours and an optional h (5hw30). The colon right behind the hours tells
    // them apart.
    if (good && !rest.empty() && rest.front() == ':') {
        // H:MM[:SS] and the letter after it.
        char last = rest.size() > 1 ? astrocalc::upper(rest.back()) : ' ';
        if (last == 'E' || last == 'W') {
            letter = last;
            rest.remove_suffix(1);
        }
        good = minutes_and_seconds(rest.substr(1));
    } else if (good) {
        if (!rest.empty() && astrocalc::upper(rest.front()) == 'H')
            rest.remove_prefix(1);
        char next = rest.empty() ? ' ' : astrocalc::upper(rest.front());
        if (next == 'E' || next == 'W') {
            letter = next;
            rest.remove_prefix(1);
        }
        good = minutes_and_seconds(rest);
    }
    if (!good) {
        // Keeps the more exact message about minutes or seconds if the lambda has set one.
        if (error.empty())
            error = word + " is not written like 1he, 5hw30 or 5hw42:56 (hours, h, e or w, "
                           "minutes)";
        return false;
    }
    // 5hw42:56 gives 18000 + 2520 + 56 = 20576, stored below as -20576 because west is negative;
    // 0e21:48 gives 1308.
    int size = number(hours) * 3600 + minutes * 60 + seconds;
    // Exactly 14 hours is allowed, and aaf_chart holds a zone worked out from the JD to the same
    // bound.
    if (size > 14 * 3600) {
        error = word + " is more than 14 hours from Greenwich";
        return false;
    }
    zone.kind = letter == ' ' ? ZoneField::no_letter : ZoneField::east;
    zone.seconds = letter == 'W' ? -size : size;
    return true;
}

// `mean_time` means local mean time by longitude when the zone is '*'; when the record also gives
// a zone, aaf_chart uses that zone.
enum class DstField { standard, one_hour, two_hours, mean_time, unknown };

bool read_dst(std::string_view text, DstField& dst, std::string& error)
{
    // Anything but a single character becomes a blank, which no case takes, so an empty field and
    // "10" both reach the error.
    char c = text.size() == 1 ? astrocalc::upper(text[0]) : ' ';
    switch (c) {
    case '0': dst = DstField::standard; return true;
    case '1': dst = DstField::one_hour; return true;
    case 'D': dst = DstField::two_hours; return true;
    case 'L':
    case 'M': dst = DstField::mean_time; return true;
    case '*': dst = DstField::unknown; return true;
    default: break;
    }
    error = "DST " + quoted(text) + " is none of 0, 1, D (two hours), L or m (local mean time) "
                                    "and * (unknown)";
    return false;
}

// The JD as seconds (JD times 86400), rounded; false for '*'.
bool read_jd(std::string_view text, bool& known, long long& seconds, std::string& error)
{
    // An unknown JD is accepted here; aaf_chart then requires a date, a time and a zone with its
    // direction.
    known = text != "*";
    if (!known)
        return true;
    std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
    bool digits_only = true;
    for (char c : fraction)
        digits_only = digits_only && c >= '0' && c <= '9';
    // A dot must have digits on both sides, but the fraction may be left out together with its
    // dot. A minus sign fails the digit test, so an accepted JD is 0 or more.
    if (!all_digits(whole, 1, 8) || !digits_only || (dot != std::string_view::npos && fraction.empty())) {
        error = "JD " + quoted(text) + " is not written like 2443285.37292";
        return false;
    }
    long double part = 0;
    long double scale = 1;
    // Digits after the twelfth are checked above but add nothing, being far below a second.
    for (std::size_t i = 0; i < fraction.size() && i < 12; ++i) {
        scale /= 10;
        part += (fraction[i] - '0') * scale;
    }
    // Whole days and fraction are kept apart so that the large day count does not use up the
    // precision of the fraction. For 2443285.37292 the fraction gives 32220.288, rounded to 32220
    // seconds after noon, which is 20:57:00 UT.
    seconds = static_cast<long long>(number(whole)) * 86400 + std::llroundl(part * 86400);
    return true;
}

// "1977-05-21 20:57:00" of JD seconds, in the calendar the calculator uses.
std::string moment_text(long long jd_seconds)
{
    // A Julian day begins at noon, so half a day is added to make the division break at midnight:
    // 32220 + 43200 = 75420, or 20:57:00 on the civil day.
    long long shifted = jd_seconds + 43200;
    long long day = shifted / 86400;
    long long second = shifted % 86400;
    const CivilDate date = date_of(day, day < first_gregorian_day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", date.year, date.month,
                  date.day, second / 3600, second / 60 % 60, second % 60);
    return text;
}

// An offset that the JD gives: a whole minute when it lies within two
// seconds of one (a JD of five decimals is good to half a second).
int offset_from_jd(long long difference)
{
    // Half a minute is added away from zero, so that truncation rounds to the nearest minute on
    // either side. 3599 becomes 3600, one second off, and is returned as 3600; 1308 (21:48) is 12
    // seconds from 1320 and stays 1308, which preserves old mean-time zones.
    long long minute = (difference >= 0 ? difference + 30 : difference - 30) / 60 * 60;
    return static_cast<int>(std::llabs(difference - minute) <= 2 ? minute : difference);
}

// AAF names countries by the codes of international vehicle registration
// (D, F, CH, USA); those that are no ISO 3166 code of the same country, and
// the ISO code the atlas knows the country by.
struct VehicleCode {
    const char* vehicle;
    const char* iso;
};
constexpr VehicleCode vehicle_codes[] = {
    {"A", "AT"},    {"AL", "AL"},   {"AND", "AD"},  {"AUS", "AU"},  {"B", "BE"},
    {"BDS", "BB"},  {"BG", "BG"},   {"BIH", "BA"},  {"BOL", "BO"},  {"BR", "BR"},
    {"C", "CU"},    {"CDN", "CA"},  {"CH", "CH"},   {"CL", "LK"},   {"CO", "CO"},
    {"CR", "CR"},   {"CY", "CY"},   {"CZ", "CZ"},   {"D", "DE"},    {"DK", "DK"},
    {"DOM", "DO"},  {"DZ", "DZ"},   {"E", "ES"},    {"EAK", "KE"},  {"EAT", "TZ"},
    {"EAU", "UG"},  {"EC", "EC"},   {"ET", "EG"},   {"ETH", "ET"},  {"EST", "EE"},
    {"F", "FR"},    {"FIN", "FI"},  {"FL", "LI"},   {"GB", "GB"},   {"GR", "GR"},
    {"GCA", "GT"},  {"H", "HU"},    {"HK", "HK"},   {"HR", "HR"},   {"I", "IT"},
    {"IL", "IL"},   {"IND", "IN"},  {"IR", "IR"},   {"IRL", "IE"},  {"IRQ", "IQ"},
    {"IS", "IS"},   {"J", "JP"},    {"JA", "JM"},   {"JOR", "JO"},  {"KSA", "SA"},
    {"KWT", "KW"},  {"L", "LU"},    {"LAR", "LY"},  {"LT", "LT"},   {"LV", "LV"},
    {"M", "MT"},    {"MA", "MA"},   {"MAL", "MY"},  {"MC", "MC"},   {"MEX", "MX"},
    {"MGL", "MN"},  {"N", "NO"},    {"NAM", "NA"},  {"NEP", "NP"},  {"NIC", "NI"},
    {"NL", "NL"},   {"NZ", "NZ"},   {"P", "PT"},    {"PA", "PA"},   {"PE", "PE"},
    {"PK", "PK"},   {"PL", "PL"},   {"PY", "PY"},   {"Q", "QA"},    {"RA", "AR"},
    {"RB", "BW"},   {"RC", "TW"},   {"RCH", "CL"},  {"RH", "HT"},   {"RI", "ID"},
    {"RL", "LB"},   {"RM", "MG"},   {"RO", "RO"},   {"ROK", "KR"},  {"ROU", "UY"},
    {"RP", "PH"},   {"RSM", "SM"},  {"RUS", "RU"},  {"S", "SE"},    {"SF", "FI"},
    {"SGP", "SG"},  {"SK", "SK"},   {"SLO", "SI"},  {"SRB", "RS"},  {"SUD", "SD"},
    {"SYR", "SY"},  {"T", "TH"},    {"TN", "TN"},   {"TR", "TR"},   {"UA", "UA"},
    {"UAE", "AE"},  {"USA", "US"},  {"V", "VA"},    {"VN", "VN"},   {"WAN", "NG"},
    {"YV", "VE"},   {"Z", "ZM"},    {"ZA", "ZA"},   {"ZW", "ZW"},
};

// The place that the A93 chunk gives: its sixth field and every one after
// it, "Region (CC)" as "Region, CC".  For `lookup`, a last field that is a
// vehicle code becomes the ISO code that the atlas names its country by.
std::string place_of(const std::vector<std::string>& a93, bool lookup = false)
{
    std::string place;
    // The first five fields are the name, type, date and time. A record with just those gives an
    // empty place, which aaf_chart accepts if there are coordinates.
    for (std::size_t i = 5; i < a93.size(); ++i) {
        std::string_view field = a93[i];
        if (field.empty() || field == "*")
            continue;
        std::string part(field);
        // Only the last field is tried as a country code, since a town or region of one or two
        // letters could equal one. The chart itself shows the place as the record wrote it; the
        // ISO form goes to the town lookup.
        if (lookup && i + 1 == a93.size()) {
            std::string code;
            for (char c : field)
                code += astrocalc::upper(c);
            for (const VehicleCode& known : vehicle_codes) {
                if (code == known.vehicle)
                    part = known.iso;
            }
        }
        std::size_t open = field.rfind(" (");
        // For "Region (CC)" the blank before the bracket is at 6 of 11 characters, so 11 - 6 - 3 =
        // 2 characters are taken from position 8: "CC". The 3 stands for the blank and the two
        // brackets.
        if (field.back() == ')' && open != std::string_view::npos && open > 0)
            part = std::string(trimmed(field.substr(0, open))) + ", " +
                   std::string(trimmed(field.substr(open + 2, field.size() - open - 3)));
        place += (place.empty() ? "" : ", ") + part;
    }
    return place;
}

}  // namespace

// The first line that is neither blank nor a "#:" line decides alone, so a file with other chunks
// ahead of its first #A93 is not recognised. A UTF-8 byte order mark is passed over, as it would
// hide the '#'.
bool is_aaf(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!trimmed(line).empty() && line.substr(0, 2) != "#:")
            return chunk_name(line) == "A93";
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return false;
}

// Each #A93 opens a record and a following #B93 fills the latest one. Trouble is noted in the
// record's `fault` and reading goes on, so one bad record does not cost the others and the
// numbering stays in step with the file. Chunks of other names are passed over.
std::vector<AafRecord> parse_aaf(std::string_view text)
{
    std::vector<AafRecord> records;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::string last_chunk;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (trimmed(line).empty() || line.substr(0, 2) == "#:")
            continue;
        std::string name = chunk_name(line);
        if (name.empty()) {
            // A line that goes on from the chunk before it.
            if (!records.empty() && (last_chunk == "A93" || last_chunk == "B93") &&
                records.back().fault.empty())
                records.back().fault = "its #" + last_chunk + " chunk goes on over a second line";
            continue;
        }
        // Set for chunks of every name, also those not read, so that a continuation line is judged
        // by the chunk it really follows.
        last_chunk = name;
        std::string_view fields = line.substr(line.find(':') + 1);
        if (name == "A93") {
            AafRecord record;
            record.number = static_cast<int>(records.size()) + 1;
            record.a93 = fields_of(fields);
            // A #B93 ahead of the first #A93 has no record to belong to and is dropped.
            records.push_back(std::move(record));
        } else if (name == "B93" && !records.empty()) {
            AafRecord& record = records.back();
            if (record.b93_given && record.fault.empty())
                record.fault = "it has two #B93 chunks";
            record.b93 = fields_of(fields);
            record.b93_given = true;
        }
    }
    return records;
}

// Reads all the fields, then settles zone and daylight time from what is known, and last the local
// moment. A failure comes back as a chart with `fault` set and the rest perhaps half filled, so
// the caller must look at `fault` before using the moment.
FromChart aaf_chart(const AafRecord& record, const TownLookup& town)
{
    FromChart chart;
    chart.number = record.number;
    // A reference, so whatever a reader writes to `error` is already in the chart when it is
    // returned. It is still empty when the field readers start, as they need.
    std::string& error = chart.fault;
    if (!record.fault.empty()) {
        error = record.fault;
        return chart;
    }
    const std::vector<std::string>& a = record.a93;
    const std::vector<std::string>& b = record.b93;
    if (a.size() < 5) {
        error = "its #A93 chunk has " + std::to_string(a.size()) +
                " fields; it needs SURNAME,FIRST,TYPE,D.M.Y,TIME and the place";
        return chart;
    }
    if (!record.b93_given) {
        error = "it has no #B93 chunk (JD,LAT,LON,ZONE,DST)";
        return chart;
    }
    if (b.size() != 5) {
        error = "its #B93 chunk has " + std::to_string(b.size()) +
                " fields; it needs JD,LAT,LON,ZONE,DST";
        return chart;
    }
    // The record has the surname first; the chart's name is put together with the first name ahead
    // of it, leaving out empty parts and '*'.
    for (const std::string& part : {a[1], a[0]}) {
        if (!part.empty() && part != "*")
            chart.name += (chart.name.empty() ? "" : " ") + part;
    }
    chart.place = place_of(a);

    Day day;
    int time = 0;
    bool jd_known = false;
    long long jd = 0;
    bool latitude_known = false;
    bool longitude_known = false;
    int latitude = 0;
    int longitude = 0;
    ZoneField zone;
    DstField dst = DstField::standard;
    // The chain stops at the first reader that fails, so its message is not overwritten by a later
    // one.
    if (!read_date(a[3], day, error) || !read_time(a[4], time, chart.with_seconds, error) ||
        !read_jd(b[0], jd_known, jd, error) ||
        !read_angle(b[1], "latitude", 'N', 'S', 90, latitude_known, latitude, error) ||
        !read_angle(b[2], "longitude", 'E', 'W', 180, longitude_known, longitude, error) ||
        !read_zone(b[3], zone, error) || !read_dst(b[4], dst, error))
        return chart;
    // Half a position cannot be completed from the atlas without mixing two sources, so both
    // angles must be given or both left unknown.
    if (latitude_known != longitude_known) {
        error = latitude_known ? "its longitude is unknown (*) but its latitude is not"
                               : "its latitude is unknown (*) but its longitude is not";
        return chart;
    }
    if (!latitude_known) {
        if (chart.place.empty()) {
            error = "it has neither coordinates nor a place to look them up by";
            return chart;
        }
        // The chart's place must fit the file; a longer one is refused
        // before the atlas is searched for it.
        if (chart.place.size() > place_limit) {
            error = "the place is " + std::to_string(chart.place.size()) +
                    " bytes long, longer than the " + std::to_string(place_limit) +
                    " bytes that Astrolog 5.40 keeps";
            return chart;
        }
        // On success the lookup has to have filled both angles, in seconds of arc with north and
        // east positive; on failure it has to have set `error`, or the chart would come back
        // looking sound.
        if (!town(place_of(a, true), latitude, longitude, error))
            return chart;
    }

    // The offset east of the local clock, as far as the record gives it.
    const bool mean_time = dst == DstField::mean_time && zone.kind == ZoneField::unknown;
    // The earth turns 15 degrees an hour, so seconds of arc divided by 15 are seconds of time:
    // 11e34 is 41640, giving 2776, or 46 minutes 16 seconds east. It must come after the town
    // lookup, which may be what supplies the longitude.
    const int mean_offset = static_cast<int>(std::lround(longitude / 15.0));
    int dst_seconds = dst == DstField::one_hour ? 3600 : dst == DstField::two_hours ? 7200 : 0;
    bool dst_known = dst != DstField::unknown;
    const bool clock_known = day.known && time != unknown;
    // The local clock on the same scale as the JD in seconds: the day number stands for noon, so
    // half a day is taken off to reach midnight before the time is added. The 0 for an unknown
    // clock is a filler, and its users below test clock_known first.
    const long long local = clock_known ? day.number * 86400 - 43200 + time : 0;
    // Without a JD the fields must give the moment alone. Unknown daylight time is let through,
    // counted as 0 and reported by `daylight_unknown`.
    if (!jd_known) {
        if (!clock_known) {
            error = std::string(day.known ? "the time" : "the date") +
                    " is unknown (*) and there is no JD to take it from";
            return chart;
        }
        if (zone.kind == ZoneField::unknown && !mean_time) {
            error = "the zone is unknown (*) and there is no JD to take it from";
            return chart;
        }
        if (zone.kind == ZoneField::no_letter) {
            error = "zone " + quoted(b[3]) + " has no e or w, and there is no JD to tell "
                                               "whether it is east or west";
            return chart;
        }
    }
    int zone_east = mean_time ? mean_offset : zone.seconds;
    if (jd_known && zone.kind == ZoneField::no_letter) {
        if (!clock_known) {
            error = "zone " + quoted(b[3]) + " has no e or w, and with the time unknown the JD "
                                               "cannot tell which";
            return chart;
        }
        // Tries both signs and keeps the one whose UT lies nearer the JD. With a JD of 20:57 UT, a
        // clock of 21:57 and zone "1h", east misses by 0 and west by 7200 seconds, so east is
        // taken; a tie also goes east.
        long long east = local - (zone.seconds + dst_seconds) - jd;
        long long west = local - (-zone.seconds + dst_seconds) - jd;
        zone_east = std::llabs(east) <= std::llabs(west) ? zone.seconds : -zone.seconds;
    }
    if (jd_known && zone.kind == ZoneField::unknown && !mean_time) {
        // The zone from the JD: the clock's offset less the daylight time.
        zone_east = clock_known ? offset_from_jd(local - jd) - dst_seconds : 0;
        dst_known = true;
        // A zone is at most 14 hours from UT: beyond it the date, not the
        // zone, is what the JD and the clock disagree on.
        if (zone_east < -14 * 3600 || zone_east > 14 * 3600) {
            error = "its JD gives " + moment_text(jd) + " UT, which its date and time give with no "
                                                         "zone (the zone is unknown, *)";
            return chart;
        }
    }
    if (jd_known && !dst_known) {
        if (!clock_known) {
            error = "the time and the daylight time are unknown (*)";
            return chart;
        }
        // What the zone leaves of the whole offset: a clock of 22:57 against 20:57 UT with zone
        // 1he gives 7200 - 3600 = 3600, one hour. The exact comparison below works because
        // offset_from_jd has already rounded away a JD's odd second or two.
        dst_seconds = offset_from_jd(local - jd) - zone_east;
        if (dst_seconds != 0 && dst_seconds != 1800 && dst_seconds != 3600 && dst_seconds != 7200) {
            error = "its JD gives " + moment_text(jd) + " UT, which its date, time and zone " +
                    astrocalc::offset_name(zone_east).text +
                    " do not give with any daylight time";
            return chart;
        }
        dst_known = true;
    }
    long long clock = local;
    if (jd_known) {
        const long long from_fields = local - (zone_east + dst_seconds);
        if (!clock_known) {
            clock = jd + zone_east + dst_seconds;
        } else if (std::llabs(from_fields - jd) > 1) {
            chart.notes.push_back("its JD gives " + moment_text(jd) + " UT, its date, time and zone " +
                                  moment_text(from_fields) + " UT; the JD is taken");
            clock = jd + zone_east + dst_seconds;
        }
    }
    const long long shifted = clock + 43200;
    // Tested by sign because division truncates toward zero: a moment 100 seconds before the first
    // day would otherwise come out as day 0.
    const long long local_day = shifted >= 0 ? shifted / 86400 : -1;
    if (local_day < 0) {
        error = "its moment lies before the first Julian day";
        return chart;
    }
    astrocalc::Moment& moment = chart.moment;
    // The day number picks the calendar, whatever letter the record had: 1.1.1700j comes out as 11
    // January 1700 in the Gregorian calendar.
    const CivilDate date = date_of(local_day, local_day < first_gregorian_day);
    moment.year = date.year;
    moment.month = date.month;
    moment.day = date.day;
    moment.local_seconds = static_cast<int>(shifted % 86400);
    // A time taken from the JD can have seconds where the record wrote none or had no time at all;
    // without this they would go unmarked.
    if (moment.local_seconds % 60 != 0)
        chart.with_seconds = true;
    // Within reach of accepted input, as a year may have five digits and a JD eight.
    if (moment.year < -20000 || moment.year > 20000) {
        error = "its moment lies in the year " + std::to_string(moment.year) +
                ", beyond the years -20000 to 20000 of a chart info file";
        return chart;
    }
    astrocalc::Failure failure;
    if (!astrocalc::check_date(moment.year, moment.month, moment.day, failure)) {
        error = failure.text;
        return chart;
    }
    moment.mean_time = mean_time;
    // The sign turns here: the moment counts zones positive to the west, so 1he becomes -3600,
    // while the longitude stays positive to the east. For mean time the zone is left at 0 and the
    // flag and longitude say the rest.
    moment.zone_seconds = mean_time ? 0 : -zone_east;
    moment.dst_seconds = dst_seconds;
    moment.latitude_seconds = latitude;
    moment.longitude_seconds = longitude;
    chart.daylight_unknown = !dst_known;
    // The DST letter comes first, so a record with L or m is called local mean time even when it
    // gives a zone. Unknown daylight time with no JD ends as "standard time", with
    // `daylight_unknown` to tell it apart.
    chart.kind = dst == DstField::mean_time ? "local mean time"
                 : dst_seconds != 0         ? "daylight saving time"
                                            : "standard time";
    return chart;
}

}  // namespace chart
