// birth: strict readers of the birth's fields; every refusal says what to
// write instead.
#include "birth.h"

#include <cmath>
#include <cstdlib>

#include "fields.h"
#include "fold.h"
#include "zones.h"

namespace chart {

namespace {

// The longest text that each field can hold: a longer one is refused
// before it is read.  A date has spaces between its words, as many as
// any; a decimal angle as many digits as any.
constexpr std::size_t longest_date = 64;
constexpr std::size_t longest_time = 32;
constexpr std::size_t longest_angle = 64;
constexpr std::size_t longest_zone = 128;

bool digits(std::string_view text, std::size_t count)
{
    if (text.size() != count)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int number(std::string_view text)
{
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// H or HH, then optionally :MM, then optionally :SS, nothing else; the
// minutes and seconds of two digits each.  Ranges are the caller's.
struct ClockParts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool with_minutes = false;
    bool with_seconds = false;
};
bool clock_parts(std::string_view text, ClockParts& parts)
{
    std::size_t colon = text.find(':');
    std::string_view hours = text.substr(0, colon);
    if (!digits(hours, 1) && !digits(hours, 2))
        return false;
    parts = ClockParts();
    parts.hours = number(hours);
    if (colon == std::string_view::npos)
        return true;
    std::string_view rest = text.substr(colon + 1);
    std::size_t second = rest.find(':');
    std::string_view minutes = rest.substr(0, second);
    if (!digits(minutes, 2))
        return false;
    parts.minutes = number(minutes);
    parts.with_minutes = true;
    if (second == std::string_view::npos)
        return true;
    std::string_view seconds = rest.substr(second + 1);
    if (!digits(seconds, 2))
        return false;
    parts.seconds = number(seconds);
    parts.with_seconds = true;
    return true;
}

std::string quoted(std::string_view text)
{
    std::string word(1, '\'');
    word += astrocalc::shown(text).text;
    word += '\'';
    return word;
}

// The fields' own date, for the message of a day that does not exist.
bool real_day(const Date& date, std::string_view text, std::string& error)
{
    astrocalc::Failure failure;
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        !astrocalc::check_date(date.year, date.month, date.day, failure)) {
        error = "date " + quoted(text) + ": " +
                (date.month < 1 || date.month > 12 || date.day < 1 ? std::string("no such day")
                                                                   : failure.text);
        return false;
    }
    return true;
}

// Decimal degrees: digits with at most one '.', and something on both
// sides of it.
bool decimal(std::string_view text, double& value)
{
    if (text.empty() || text.front() == '.' || text.back() == '.')
        return false;
    int dots = 0;
    for (char c : text) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    if (dots > 1)
        return false;
    value = std::strtod(std::string(text).c_str(), nullptr);
    return true;
}

// The group of minutes or of seconds of 5.40's lettered forms that reaches
// 60 ("minutes" or "seconds"), or nullptr; `text` holds only digits,
// separators and the letter.  The groups follow the degrees, split by ':',
// '.' or the letter; a group is read by its first two digits, one digit
// counting tens (48:6N is 48:60).
const char* sixtieths_over(std::string_view text)
{
    int group = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] < '0' || text[at] > '9') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        int value = (text[at] - '0') * 10 + (end - at > 1 ? text[at + 1] - '0' : 0);
        if (group > 0 && value >= 60)
            return group == 1 ? "minutes" : "seconds";
        ++group;
        at = end;
    }
    return nullptr;
}

bool parse_angle(std::string_view text, const char* what, const char* field, char plus,
                 char minus, int limit, int& seconds, std::string& error)
{
    const std::string word = quoted(text);
    if (text.empty()) {
        error = std::string(what) + " is empty";
        return false;
    }
    if (text.size() > longest_angle) {
        error = std::string(what) + " " + word + " is longer than any " + what + " (" +
                std::to_string(longest_angle) + " bytes)";
        return false;
    }
    // The other axis's letter and none of this one's: 12:30E for a latitude.
    bool own_letter = false;
    bool other_letter = false;
    for (char c : text) {
        char u = astrocalc::upper(c);
        own_letter = own_letter || u == plus || u == minus;
        other_letter = other_letter || (plus == 'N' ? u == 'E' || u == 'W' : u == 'N' || u == 'S');
    }
    if (other_letter && !own_letter) {
        error = std::string(field) + ": " + astrocalc::shown(text).text + " has a " +
                (plus == 'N' ? "longitude's" : "latitude's") + " letter";
        return false;
    }
    char sign = text.front();
    bool signed_form = sign == '+' || sign == '-';
    bool lettered = false;
    for (char c : text)
        lettered = lettered || astrocalc::upper(c) == plus || astrocalc::upper(c) == minus;
    char last = astrocalc::upper(text.back());
    bool letter_last = last == plus || last == minus;
    double degrees = 0;
    bool is_decimal =
        (signed_form && !lettered && decimal(text.substr(1), degrees)) ||
        (!signed_form && letter_last && decimal(text.substr(0, text.size() - 1), degrees));
    if (is_decimal) {
        if (degrees > limit) {
            error = std::string(what) + " " + word + " is beyond " + std::to_string(limit) +
                    " degrees";
            return false;
        }
        bool negative = signed_form ? sign == '-' : last == minus;
        seconds = static_cast<int>(std::lround(degrees * 3600.0)) * (negative ? -1 : 1);
        return true;
    }
    if (signed_form) {
        error = std::string(what) + " " + word +
                ": a sign goes only with decimal degrees (-73.95); with degrees and minutes "
                "write the letter, as in 73:57" + std::string(1, minus) +
                ", since Astrolog 5.40 reads the sign the other way";
        return false;
    }
    if (!lettered) {
        // The forms to write instead show the text as the quoted word does,
        // a control character as \xNN.
        const std::string shown = astrocalc::shown(text).text;
        double ignored = 0;
        error = std::string(what) + " " + word + " has no letter" +
                (decimal(text, ignored) ? std::string(" and Astrolog 5.40 would read ") +
                                              "its decimals as minutes"
                                        : std::string()) +
                ": write " + shown + std::string(1, plus) + " or " + shown +
                std::string(1, minus) + ", or +" + shown + " or -" + shown + ", for degrees";
        return false;
    }
    // 5.40's own forms with a letter: 48:08N, 48N08, 11:30:15E.  5.40
    // carries 48:99N over into 49:39N; here it is a slip, said before the
    // degrees it would make (89:99N) are found beyond the pole.
    bool plain = true;
    for (char c : text) {
        char u = astrocalc::upper(c);
        bool allowed = (c >= '0' && c <= '9') || c == ':' || c == '.' || u == plus || u == minus;
        plain = plain && allowed;
    }
    if (const char* over = plain ? sixtieths_over(text) : nullptr) {
        error = std::string(what) + " " + word + ": " + over + " must be below 60";
        return false;
    }
    astrocalc::Failure failure;
    bool letter_seen = false;
    bool good = plus == 'N' ? astrocalc::parse_latitude(text, seconds, letter_seen, failure)
                            : astrocalc::parse_longitude(text, seconds, letter_seen, failure);
    if (!good) {
        error = failure.text;
        return false;
    }
    return true;
}

}  // namespace

bool parse_date(std::string_view text, Date& date, std::string& error)
{
    if (text.size() > longest_date) {
        error = "date " + quoted(text) + " is not written like 1992-10-05 or \"Oct 5 1992\"";
        return false;
    }
    // YYYY-MM-DD
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && digits(text.substr(0, 4), 4) &&
        digits(text.substr(5, 2), 2) && digits(text.substr(8, 2), 2)) {
        date = {number(text.substr(0, 4)), number(text.substr(5, 2)), number(text.substr(8, 2))};
        return real_day(date, text, error);
    }
    // "Aug 21 1978": month, day and year as Astrolog 5.40 reads them.
    std::string_view words[3];
    std::size_t count = 0;
    std::string_view rest = text;
    while (!rest.empty() && count <= 3) {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        if (rest.empty())
            break;
        std::size_t end = rest.find(' ');
        if (count == 3) {
            count = 4;
            break;
        }
        words[count++] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    astrocalc::Failure failure;
    if (count == 3 && astrocalc::parse_month(words[0], date.month, failure) &&
        astrocalc::parse_day(words[1], date.day, failure) &&
        astrocalc::parse_year(words[2], date.year, failure))
        return real_day(date, text, error);
    error = "date " + quoted(text) + " is not written like 1992-10-05 or \"Oct 5 1992\"";
    return false;
}

bool parse_time(std::string_view text, Time& time, std::string& error)
{
    const std::string word = quoted(text);
    std::string_view rest = text.size() > longest_time ? std::string_view() : text;
    char meridiem = ' ';
    if (rest.size() > 2) {
        char a = astrocalc::upper(rest[rest.size() - 2]);
        char m = astrocalc::upper(rest.back());
        if ((a == 'A' || a == 'P') && m == 'M') {
            meridiem = a;
            rest.remove_suffix(2);
        }
    }
    ClockParts parts;
    bool good = clock_parts(rest, parts) && parts.with_minutes;
    int h = parts.hours;
    if (good && meridiem != ' ')
        good = h >= 1 && h <= 12;
    if (good && (h > 23 || parts.minutes > 59 || parts.seconds > 59))
        good = false;
    if (!good) {
        error = "time " + word + " is not written like 06:30, 06:30:15 or 6:30am (hours 0 to "
                                 "23, or 1 to 12 with am or pm)";
        return false;
    }
    if (meridiem == 'A' && h == 12)
        h = 0;
    if (meridiem == 'P' && h < 12)
        h += 12;
    time.seconds = h * 3600 + parts.minutes * 60 + parts.seconds;
    time.with_seconds = parts.with_seconds;
    return true;
}

bool parse_latitude(std::string_view text, int& seconds, std::string& error, const char* field)
{
    return parse_angle(text, "latitude", field, 'N', 'S', 90, seconds, error);
}

bool parse_longitude(std::string_view text, int& seconds, std::string& error, const char* field)
{
    return parse_angle(text, "longitude", field, 'E', 'W', 180, seconds, error);
}

bool parse_zone(std::string_view text, Zone& zone, std::string& error)
{
    zone = Zone();
    if (text == "LMT") {
        zone.mean_time = true;
        zone.name = "LMT";
        return true;
    }
    if (text.size() > longest_zone) {
        error = "zone " + quoted(text) + " is no zone name of the tz database in " +
                astrocalc::zone_directory;
        return false;
    }
    if (text == "UT" || text == "UTC" || text == "GMT") {
        zone.fixed = true;
        return true;
    }
    if (text.size() > 3 && text.substr(0, 2) == "UT" && (text[2] == '+' || text[2] == '-')) {
        ClockParts parts;
        bool good = clock_parts(text.substr(3), parts) && parts.minutes < 60 && parts.seconds < 60;
        int value = parts.hours * 3600 + parts.minutes * 60 + parts.seconds;
        if (good && value <= 14 * 3600) {
            zone.fixed = true;
            zone.offset_east = text[2] == '-' ? -value : value;
            return true;
        }
        error = "zone " + quoted(text) + " is not written like UT+1:00 or UT-4:30 (at most 14 "
                                         "hours)";
        return false;
    }
    // Names of the database are Area/Location; the old abbreviations that
    // the database also holds (CET, EST) mean other things in 5.40.
    if (text.find('/') == std::string_view::npos) {
        error = "zone " + quoted(text) + " is not taken: give a name of the tz database such as "
                                         "Europe/London, UT, or an offset such as UT+1:00";
        return false;
    }
    zone.name = std::string(text);
    return true;
}

bool parse_dst(std::string_view text, Dst& dst, std::string& error)
{
    std::string word = text.size() > 3 ? std::string() : fold(text);
    if (word == "yes") {
        dst = Dst::yes;
        return true;
    }
    if (word == "no") {
        dst = Dst::no;
        return true;
    }
    error = "--dst " + quoted(text) + ": write yes or no";
    return false;
}

bool clean_text(std::string_view text, std::size_t limit, bool ascii, const char* what,
                std::string& out, std::string& error)
{
    const std::string too_long = std::string(what) + " " + quoted(text) + " is longer than the " +
                                 std::to_string(limit) + " bytes that Astrolog 5.40 keeps";
    // A longer text cannot become one that the file holds: its bytes are
    // kept, or with --ascii each character becomes a letter or two, from at
    // most 64 bytes (a letter and the 30 marks that Unicode's stream-safe
    // text allows it at most).
    if (text.size() > (ascii ? 64 * limit : limit)) {
        error = too_long;
        return false;
    }
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '@' || u < 0x20 || u == 0x7f) {
            error = std::string(what) + " " + quoted(text) +
                    " holds a double quote, an '@' or a control character, which a chart info "
                    "file cannot hold";
            return false;
        }
    }
    out = std::string(text);
    if (ascii && !ascii_only(text, out)) {
        error = std::string(what) + " " + quoted(text) +
                " holds a character that has no form without accents in ASCII; write it in "
                "ASCII or leave out --ascii";
        return false;
    }
    if (out.size() > limit) {
        error = too_long;
        return false;
    }
    return true;
}

}  // namespace chart
