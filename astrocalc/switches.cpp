// switches: reading switches from the command line and from switch files.
//
// Every switch that a settings file or a chart info file of Astrolog 5.40
// may hold is in the table `switches` below, with the words it takes and
// what it does here: it shapes the chart or the listing, it is read and has
// no effect on the listing, or it asks for something other than the
// listing and is refused.
#include "switches.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <swephexp.h>

#include "fields.h"
#include "zones.h"

namespace astrocalc {

namespace {

// Bounds on the switch files of one run, all files together: a settings
// file is a few kilobytes, a chart info file a few hundred bytes.
constexpr std::size_t file_limit = 64 * 1024;
constexpr std::size_t total_limit = 1024 * 1024;
constexpr int nesting_limit = 4;

// Where the words of a line come from.
struct Source {
    const char* where = "";  // "command line" or the file's name
    bool outer = false;      // the command line itself
    bool settings = false;   // a settings file: unknown switches are skipped
    int depth = 0;           // 0 command line, 1 a file it names, ...
};

struct Budget {
    std::size_t bytes = 0;
};

// The words of one line, read from the front.
struct Cursor {
    const std::string_view* words = nullptr;
    std::size_t count = 0;
    std::size_t next = 0;
    std::size_t left() const { return count - next; }
    std::string_view peek(std::size_t ahead = 0) const { return words[next + ahead]; }
};

struct Run {
    Request& request;
    Budget& budget;
    Failure& failure;
    bool located = false;  // the failure names its file or the command line
};

// One switch with its words.
struct Call {
    char prefix;              // '-' (also for '/' and none), '=', '_' or ':'
    std::string_view word;    // as written
    const std::string_view* args;
    std::size_t count;
    const Source& source;
    Run& run;
    const char* reason;       // the table's word on a refused switch
};

using Handler = bool (*)(Call&);

// How many words a switch takes.
enum class Take {
    none,       // no words
    fixed,      // `count` words
    range,      // A B and then B - A + 1 values, A and B from `low` to `high`
    zone,       // a zone if the next word reads as one
    number,     // a value if the next word reads as a number or zone name
    sidereal,   // a value if the next word is a number that is not 0
    nonzero,    // a value if the next word is a non-zero number
    objects,    // the following object numbers or names
    output,     // a file name; on the command line also the words up to a switch
    window,     // a width, and a height if the next word is a number
};

struct Entry {
    const char* name;  // the switch without its prefix
    Take take;
    int count;
    int low;
    int high;
    Handler handler;
    const char* reason;  // for a refused switch: why
};

// Flags ---------------------------------------------------------------

bool flag_after(char prefix, bool current)
{
    switch (prefix) {
    case '=':
        return true;
    case '_':
        return false;
    case ':':
        return current;
    default:
        return !current;
    }
}

// Object numbers as Astrolog counts them (1 to 87), or the first three
// letters of the name of one of the eleven bodies.
bool object_number(std::string_view word, int& object)
{
    static constexpr const char* names[body_count + 1] = {
        "", "Sun", "Moo", "Mer", "Ven", "Mar", "Jup", "Sat", "Ura", "Nep", "Plu", "Chi"};
    if (whole_number(word, object))
        return true;
    if (word.size() < 3)
        return false;
    for (int k = 1; k <= body_count; ++k) {
        bool same = true;
        for (int i = 0; i < 3; ++i)
            same = same && upper(word[static_cast<std::size_t>(i)]) == upper(names[k][i]);
        if (same) {
            object = k;
            return true;
        }
    }
    return false;
}

bool reads_as_number(std::string_view word)
{
    if (word.empty())
        return false;
    char c = word.front();
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool is_nonzero_number(std::string_view word)
{
    char* end = nullptr;
    char text[48];
    if (word.empty() || word.size() >= sizeof text)
        return false;
    std::memcpy(text, word.data(), word.size());
    text[word.size()] = '\0';
    double value = std::strtod(text, &end);
    return end != text && value != 0;
}

bool reads_as_zone(std::string_view word)
{
    if (reads_as_number(word))
        return true;
    ZoneReading zone;
    Failure ignored;
    return parse_zone(word, zone, ignored);
}

bool begins_switch(std::string_view word)
{
    return !word.empty() && std::strchr("-/_=:", word.front()) != nullptr;
}

// The words that `entry` takes from `cursor`.
bool words_taken(const Entry& entry, const Cursor& cursor, const Source& source,
                 std::size_t& taken, Failure& failure)
{
    std::size_t left = cursor.left();
    taken = 0;
    switch (entry.take) {
    case Take::none:
        return true;
    case Take::fixed:
        taken = static_cast<std::size_t>(entry.count);
        break;
    case Take::range: {
        int a = 0;
        int b = 0;
        if (left < 2)
            return fail(failure, "too few words: it takes a range A B and its values");
        if (!object_number(cursor.peek(0), a) || !object_number(cursor.peek(1), b) ||
            a < entry.low || b > entry.high || b < a)
            return fail_skippable(failure, "range '%s %s' is not within %d to %d",
                                  shown(cursor.peek(0)).text, shown(cursor.peek(1)).text,
                                  entry.low, entry.high);
        taken = 2 + static_cast<std::size_t>(b - a + 1);
        break;
    }
    case Take::zone:
        taken = left > 0 && reads_as_zone(cursor.peek()) ? 1 : 0;
        return true;
    case Take::number:
        taken = left > 0 && reads_as_zone(cursor.peek()) ? 1 : 0;
        return true;
    case Take::sidereal:
        taken = left > 0 && (is_nonzero_number(cursor.peek()) ||
                             (!cursor.peek().empty() && cursor.peek()[0] >= '0' &&
                              cursor.peek()[0] <= '9'))
                    ? 1
                    : 0;
        return true;
    case Take::nonzero:
        taken = left > 0 && is_nonzero_number(cursor.peek()) ? 1 : 0;
        return true;
    case Take::objects: {
        int object = 0;
        while (taken < left && object_number(cursor.peek(taken), object) && object >= 1 &&
               object <= 87)
            ++taken;
        return true;
    }
    case Take::output:
        taken = 1;
        if (source.outer) {
            while (taken < left && !begins_switch(cursor.peek(taken)))
                ++taken;
        }
        break;
    case Take::window:
        taken = 1;
        if (left > 1 && (is_nonzero_number(cursor.peek(1)) ||
                         (!cursor.peek(1).empty() && cursor.peek(1).front() == '0')))
            taken = 2;
        break;
    }
    if (taken > left)
        return fail(failure, "too few words: it takes %zu", taken);
    return true;
}

// Names and places ------------------------------------------------------

// Keeps a chart's name or place for the listing.  Control characters and
// '@' (the mark of a switch file) become blanks, runs of blanks shrink to
// one, blanks at both ends go, and the text is cut to text_limit bytes
// without splitting a UTF-8 character.  So the title line of a saved
// listing is always taken for a listing, and a name never holds the two
// blanks of the house system marker.
void keep_text(std::string_view text, char (&kept)[text_limit + 1])
{
    std::size_t length = 0;
    bool blank_pending = false;
    bool cut = false;
    for (char raw : text) {
        unsigned char u = static_cast<unsigned char>(raw);
        bool blank = u < 0x20 || u == 0x7f || raw == ' ' || raw == '@';
        if (blank) {
            blank_pending = length > 0;
            continue;
        }
        std::size_t needed = blank_pending ? 2 : 1;
        cut = length + needed > text_limit;
        if (cut)
            break;
        if (blank_pending)
            kept[length++] = ' ';
        blank_pending = false;
        kept[length++] = raw;
    }
    // A cut may have left the first bytes of a character: drop them.  An
    // uncut text keeps its bytes, so that a name read again stays the same.
    std::size_t end = length;
    while (cut && end > 0 && (static_cast<unsigned char>(kept[end - 1]) & 0xC0) == 0x80)
        --end;
    if (cut && end > 0 && static_cast<unsigned char>(kept[end - 1]) >= 0xC0) {
        unsigned char lead = static_cast<unsigned char>(kept[end - 1]);
        std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (length - (end - 1) < size)
            length = end - 1;
    }
    while (length > 0 && kept[length - 1] == ' ')
        --length;
    kept[length] = '\0';
}

// Handlers -------------------------------------------------------------

bool accept(Call&)
{
    return true;
}

bool refuse(Call& call)
{
    return fail(call.run.failure, "not supported: %s", call.reason);
}

// Field faults are values out of range to Astrolog 5.40.
bool field_fault(Failure& failure)
{
    failure.skippable = true;
    return false;
}

// "H:MM" of a number of seconds, its sign left off.
struct Amount {
    char text[16];
};
Amount amount(int seconds)
{
    Amount result;
    int value = seconds < 0 ? -seconds : seconds;
    std::snprintf(result.text, sizeof result.text, "%d:%02d", value / 3600, value / 60 % 60);
    return result;
}

// Notes on a chart's fields that Astrolog 5.40 reads otherwise, or that
// look like the usual slip of an east zone written as positive.
void note_place(Call& call, std::string_view word, bool lettered, const char* what,
                int seconds, char plus, char minus)
{
    if (lettered)
        return;
    char value[24];
    std::snprintf(value, sizeof value, "%s%c", amount(seconds).text, seconds < 0 ? minus : plus);
    note(call.run.request.notes, "%s: %s: %s '%s' has no letter: read as %s, as Astrolog 5.40 reads it",
         call.source.where, shown(call.word).text, what, shown(word).text, value);
}

void note_zone(Call& call, std::string_view word, const ZoneReading& zone)
{
    if (!zone.east_letter)
        return;
    const Amount hours = amount(zone.seconds_west);
    note(call.run.request.notes,
         "%s: %s: zone '%s' is read as %s east of Greenwich (UT+%s); Astrolog 5.40 would read "
         "it as %s west",
         call.source.where, shown(call.word).text, shown(word).text, hours.text, hours.text,
         hours.text);
}

void note_distance(Call& call, const Moment& chart)
{
    if (chart.mean_time)
        return;
    int mean = chart.longitude_seconds / 15;  // seconds east
    int off = -chart.zone_seconds - mean;
    if (off <= 2 * 3600 && off >= -2 * 3600)
        return;
    char zone[24];
    std::snprintf(zone, sizeof zone, "%c%s", chart.zone_seconds < 0 ? '-' : '+',
                  amount(chart.zone_seconds).text);
    note(call.run.request.notes,
         "%s: %s: zone %s is more than two hours from the local mean time of the longitude; "
         "zones count hours west of Greenwich (UT+1 is -1:00)",
         call.source.where, shown(call.word).text, zone);
}

bool read_date(Call& call, std::size_t& at, Moment& chart, bool month, bool day)
{
    Failure& failure = call.run.failure;
    if (month && !parse_month(call.args[at++], chart.month, failure))
        return field_fault(failure);
    if (day && !parse_day(call.args[at++], chart.day, failure))
        return field_fault(failure);
    if (!parse_year(call.args[at++], chart.year, failure))
        return field_fault(failure);
    if (!check_date(chart.year, chart.month, chart.day, failure))
        return field_fault(failure);
    return true;
}

bool read_place(Call& call, std::string_view lon, std::string_view lat, int& longitude,
                int& latitude)
{
    Failure& failure = call.run.failure;
    bool lon_lettered = false;
    bool lat_lettered = false;
    if (!parse_longitude(lon, longitude, lon_lettered, failure) ||
        !parse_latitude(lat, latitude, lat_lettered, failure))
        return field_fault(failure);
    note_place(call, lon, lon_lettered, "longitude", longitude, 'E', 'W');
    note_place(call, lat, lat_lettered, "latitude", latitude, 'N', 'S');
    return true;
}

// The chart takes the defaults for what its switch does not give.
Moment default_moment(const Request& request)
{
    Moment chart = request.chart;
    chart.dst_seconds = request.defaults.dst_seconds;
    chart.zone_seconds = request.defaults.zone_seconds;
    chart.mean_time = request.defaults.mean_time;
    chart.longitude_seconds = request.defaults.longitude_seconds;
    chart.latitude_seconds = request.defaults.latitude_seconds;
    return chart;
}

// -q, -qd, -qm, -qy: a date (and time) at the defaults.
bool chart_q(Call& call)
{
    Moment chart = default_moment(call.run.request);
    std::size_t at = 0;
    bool with_month = call.count >= 2;
    bool with_day = call.count >= 3;
    chart.month = 1;
    chart.day = 1;
    chart.local_seconds = call.count == 3 ? 12 * 3600 : 0;
    if (!read_date(call, at, chart, with_month, with_day))
        return false;
    if (call.count == 4 && !parse_time(call.args[at], chart.local_seconds, call.run.failure))
        return field_fault(call.run.failure);
    call.run.request.chart = chart;
    call.run.request.chart_given = true;
    return true;
}

// -qa and -qb: the whole chart.
bool chart_full(Call& call)
{
    bool with_dst = call.count == 8;
    Moment chart = call.run.request.chart;
    Failure& failure = call.run.failure;
    std::size_t at = 0;
    if (!read_date(call, at, chart, true, true))
        return false;
    if (!parse_time(call.args[at++], chart.local_seconds, failure))
        return field_fault(failure);
    chart.dst_seconds = 0;
    if (with_dst && !parse_dst(call.args[at++], chart.dst_seconds, failure))
        return field_fault(failure);
    std::string_view zone_word = call.args[at++];
    ZoneReading zone;
    if (!parse_zone(zone_word, zone, failure))
        return field_fault(failure);
    if (!read_place(call, call.args[at], call.args[at + 1], chart.longitude_seconds,
                    chart.latitude_seconds))
        return false;
    if (zone.named && with_dst)
        return fail(failure, "zone '%s': a time-zone name goes with -qa, which leaves the "
                             "daylight saving time to it",
                    shown(zone_word).text);
    if (zone.named) {
        if (!resolve_zone_name(zone_word, chart, failure))
            return false;
    } else {
        chart.zone_seconds = zone.seconds_west;
        chart.mean_time = zone.mean_time;
        note_zone(call, zone_word, zone);
        note_distance(call, chart);
    }
    call.run.request.chart = chart;
    call.run.request.chart_given = true;
    return true;
}

// -qj JD: a Julian day in universal time, at the default place.
bool chart_julian(Call& call)
{
    char text[48];
    std::string_view word = call.args[0];
    char* end = nullptr;
    double jd = 0;
    if (word.size() < sizeof text) {
        std::memcpy(text, word.data(), word.size());
        text[word.size()] = '\0';
        jd = std::strtod(text, &end);
    }
    // Julian days from 20000 BC to 20000 AD.
    if (end == nullptr || end == text || *end != '\0' || !(jd > -5583000 && jd < 9026000)) {
        fail(call.run.failure, "Julian day '%s' is not a number of days", shown(word).text);
        return field_fault(call.run.failure);
    }
    Moment chart = default_moment(call.run.request);
    int year = 0;
    int month = 0;
    int day = 0;
    double hour = 0;
    swe_revjul(jd, jd < 2299160.5 ? SE_JUL_CAL : SE_GREG_CAL, &year, &month, &day, &hour);
    int seconds = static_cast<int>(hour * 3600.0 + 0.5);
    if (seconds >= 24 * 3600)
        seconds = 24 * 3600 - 1;
    chart.year = year;
    chart.month = month;
    chart.day = day;
    chart.local_seconds = seconds;
    chart.zone_seconds = 0;
    chart.dst_seconds = 0;
    chart.mean_time = false;
    call.run.request.chart = chart;
    call.run.request.chart_given = true;
    return true;
}

// -n, -nd, -nm, -ny: now, or the start of this day, month or year, at the
// defaults; the name and place are emptied.
bool chart_now(Call& call)
{
    Request& request = call.run.request;
    Moment chart = default_moment(request);
    long long now = static_cast<long long>(std::time(nullptr)) +
                    request.defaults.clock_offset_minutes * 60LL;
    long long east = chart.mean_time ? chart.longitude_seconds / 15 : -chart.zone_seconds;
    std::time_t local = static_cast<std::time_t>(now + east + chart.dst_seconds);
    std::tm tm {};
    if (::gmtime_r(&local, &tm) == nullptr)
        return fail(call.run.failure, "the clock gives no date");
    chart.year = tm.tm_year + 1900;
    chart.month = tm.tm_mon + 1;
    chart.day = tm.tm_mday;
    chart.local_seconds = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    std::string_view kind = call.word.substr(call.word.find('n') + 1);
    if (!kind.empty())
        chart.local_seconds = 0;
    if (kind == "m" || kind == "y")
        chart.day = 1;
    if (kind == "y")
        chart.month = 1;
    request.chart = chart;
    request.chart_given = true;
    request.name[0] = '\0';
    request.place[0] = '\0';
    return true;
}

// -z [ZONE]: the default and current zone; without a zone, one hour east.
bool set_zone(Call& call)
{
    Request& request = call.run.request;
    if (call.count == 0) {
        if (request.defaults.zone_seconds - 3600 < -24 * 3600)
            return fail_skippable(call.run.failure,
                                  "the zone would be more than 24 hours east of Greenwich");
        request.defaults.zone_seconds -= 3600;
        request.chart.zone_seconds = request.defaults.zone_seconds;
        return true;
    }
    ZoneReading zone;
    if (!parse_zone(call.args[0], zone, call.run.failure))
        return field_fault(call.run.failure);
    if (zone.named)
        return fail(call.run.failure, "zone '%s': a time-zone name goes only with -qa",
                    shown(call.args[0]).text);
    note_zone(call, call.args[0], zone);
    request.defaults.zone_seconds = zone.seconds_west;
    request.defaults.mean_time = zone.mean_time;
    request.chart.zone_seconds = zone.seconds_west;
    request.chart.mean_time = zone.mean_time;
    return true;
}

// -z0 [DST]: the default and current daylight saving time; without a
// value, it turns on or off.
bool set_dst(Call& call)
{
    Request& request = call.run.request;
    int dst = request.defaults.dst_seconds == 0 ? 3600 : 0;
    if (call.count == 1 && !parse_dst(call.args[0], dst, call.run.failure))
        return field_fault(call.run.failure);
    request.defaults.dst_seconds = dst;
    request.chart.dst_seconds = dst;
    return true;
}

// -zl LONGITUDE LATITUDE: the default and current place.
bool set_place(Call& call)
{
    Request& request = call.run.request;
    int longitude = 0;
    int latitude = 0;
    if (!read_place(call, call.args[0], call.args[1], longitude, latitude))
        return false;
    request.defaults.longitude_seconds = longitude;
    request.defaults.latitude_seconds = latitude;
    request.chart.longitude_seconds = longitude;
    request.chart.latitude_seconds = latitude;
    return true;
}

// -zt, -zd, -zm, -zy: one field of the current chart.
bool set_field(Call& call)
{
    Moment& chart = call.run.request.chart;
    Failure& failure = call.run.failure;
    bool good = true;
    switch (call.word.back()) {
    case 't':
        good = parse_time(call.args[0], chart.local_seconds, failure);
        break;
    case 'd':
        good = parse_day(call.args[0], chart.day, failure);
        break;
    case 'm':
        good = parse_month(call.args[0], chart.month, failure);
        break;
    default:
        good = parse_year(call.args[0], chart.year, failure);
        break;
    }
    return good || field_fault(failure);
}

bool set_names(Call& call)
{
    keep_text(call.args[0], call.run.request.name);
    keep_text(call.args[1], call.run.request.place);
    return true;
}

bool set_clock_offset(Call& call)
{
    int minutes = 0;
    if (!whole_number(call.args[0], minutes) || minutes < -1440 * 366 || minutes > 1440 * 366)
        return fail_skippable(call.run.failure, "minutes '%s' are not a whole number",
                              shown(call.args[0]).text);
    call.run.request.defaults.clock_offset_minutes = minutes;
    return true;
}

// -c N: the house system by number or by the first three letters of its
// name.
bool set_house_system(Call& call)
{
    static constexpr const char* names[15] = {
        "Placidus",   "Koch",         "Equal", "Campanus", "Meridian", "Regiomontanus",
        "Porphyry",   "Morinus",      "Topocentric", "Alcabitius", "Equal (MC)",
        "Neo-Porphyry", "Whole", "Vedic", "Null"};
    std::string_view word = call.args[0];
    int number = -1;
    int written = 0;
    if (whole_number(word, written))
        number = written;
    else if (word.size() >= 3) {
        for (int n = 1; n <= 14 && number < 0; ++n) {
            bool same = true;
            for (std::size_t i = 0; i < 3; ++i)
                same = same && upper(word[i]) == upper(names[n][i]);
            if (same)
                number = n;
        }
        bool placidus = upper(word[0]) == 'P' && upper(word[1]) == 'L' && upper(word[2]) == 'A';
        if (number < 0 && placidus)
            number = 0;
    }
    if (number < 0 || number > 14)
        return fail_skippable(call.run.failure,
                              "house system '%s' is not 0 to 14 or the name of one",
                              shown(word).text);
    call.run.request.house_system = number;
    return true;
}

// _s and :s 0 are tropical; anything else would move every position.
bool set_zodiac(Call& call)
{
    bool offset = call.count == 1 && is_nonzero_number(call.args[0]);
    if (call.prefix == '_' && !offset)
        return true;
    if (call.prefix == ':' && !offset)
        return true;
    return fail(call.run.failure,
                "not supported: the calculator casts charts in the tropical zodiac only");
}

// _b0 is the listing to the minute; the other forms ask for seconds.
bool set_seconds(Call& call)
{
    if (call.prefix == '_')
        return true;
    return fail(call.run.failure, "not supported: positions to the second; _b0 gives minutes");
}

// The restrictions of the eleven bodies; objects past Chiron are not listed.
void toggle_objects(Call& call)
{
    for (std::size_t i = 0; i < call.count; ++i) {
        int object = 0;
        if (object_number(call.args[i], object) && object >= 1 && object <= body_count)
            call.run.request.listed[object] = !call.run.request.listed[object];
    }
}

bool restrict_objects(Call& call)
{
    bool* listed = call.run.request.listed;
    std::string_view name = call.word.substr(call.word.find('R') + 1);
    if (name == "0" || name == "1") {
        for (int k = 1; k <= body_count; ++k)
            listed[k] = name == "1";
    } else if (call.count == 0) {
        // Alone, -R turns the minor objects on or off; Chiron is one.
        listed[body_count] = !listed[body_count];
        return true;
    }
    toggle_objects(call);
    return true;
}

// -YR A B f...: a restriction flag for each object from A to B.
bool restriction_flags(Call& call)
{
    int first = 0;
    object_number(call.args[0], first);
    for (std::size_t i = 2; i < call.count; ++i) {
        int object = first + static_cast<int>(i) - 2;
        int flag = 0;
        if (!whole_number(call.args[i], flag))
            return fail_skippable(call.run.failure, "flag '%s' is not a number",
                                  shown(call.args[i]).text);
        if (object >= 1 && object <= body_count)
            call.run.request.listed[object] = flag == 0;
    }
    return true;
}

bool sign_number(std::string_view word, int low, int& sign)
{
    static constexpr const char* signs[13] = {"",    "Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                              "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
    if (whole_number(word, sign))
        return sign >= low && sign <= 12;
    if (word.size() < 3)
        return false;
    for (int s = 1; s <= 12; ++s) {
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i)
            same = same && upper(word[i]) == upper(signs[s][i]);
        if (same) {
            sign = s;
            return true;
        }
    }
    return false;
}

// -YJ OBJ SIGN COSIGN: the signs a body rules; -YJ0 OBJ SIGN: its
// exaltation.
bool set_dignity(Call& call)
{
    int object = 0;
    int sign = 0;
    int cosign = 0;
    bool exaltation = call.count == 2;
    bool good = object_number(call.args[0], object) && object >= 1 && object <= 87 &&
                sign_number(call.args[1], 1, sign) &&
                (exaltation || sign_number(call.args[2], 0, cosign));
    if (!good)
        return fail_skippable(call.run.failure, "object or sign out of range");
    if (object > body_count)
        return true;
    if (exaltation) {
        call.run.request.exalted[object] = sign;
    } else {
        call.run.request.rules[object][0] = sign;
        call.run.request.rules[object][1] = cosign;
    }
    return true;
}

bool set_date_format(Call& call)
{
    call.run.request.day_first = flag_after(call.prefix, call.run.request.day_first);
    return true;
}

bool set_clock_format(Call& call)
{
    call.run.request.clock24 = flag_after(call.prefix, call.run.request.clock24);
    return true;
}

// :d, :w, :I set values; -d, -w, -I ask for another chart.
bool values_only(Call& call)
{
    if (call.prefix == ':')
        return true;
    return refuse(call);
}

// -o FILE [WORDS...]: the chart info file to write.
bool set_output(Call& call)
{
    Request& request = call.run.request;
    std::string_view path = call.args[0];
    if (path.empty() || path.size() >= sizeof request.chart_path ||
        path.find('\0') != std::string_view::npos)
        return fail(call.run.failure, "'%s' is no usable file name", shown(path).text);
    if (call.count - 1 > static_cast<std::size_t>(comment_limit))
        return fail(call.run.failure, "more than %d words after the file name", comment_limit);
    std::memcpy(request.chart_path, path.data(), path.size());
    request.chart_path[path.size()] = '\0';
    request.write_chart = true;
    request.comment_count = static_cast<int>(call.count - 1);
    for (std::size_t i = 1; i < call.count; ++i)
        keep_text(call.args[i], request.comments[i - 1]);
    return true;
}

bool read_file(Call& call);

constexpr const char* other_chart = "it asks for another chart or action than the listing";

// Every switch, with the words it takes and its handler.
constexpr Entry switches[] = {
    // The chart.
    {"q", Take::fixed, 4, 0, 0, chart_q, nullptr},
    {"qd", Take::fixed, 3, 0, 0, chart_q, nullptr},
    {"qm", Take::fixed, 2, 0, 0, chart_q, nullptr},
    {"qy", Take::fixed, 1, 0, 0, chart_q, nullptr},
    {"qa", Take::fixed, 7, 0, 0, chart_full, nullptr},
    {"qb", Take::fixed, 8, 0, 0, chart_full, nullptr},
    {"qj", Take::fixed, 1, 0, 0, chart_julian, nullptr},
    {"z", Take::zone, 0, 0, 0, set_zone, nullptr},
    {"z0", Take::number, 0, 0, 0, set_dst, nullptr},
    {"zl", Take::fixed, 2, 0, 0, set_place, nullptr},
    {"zi", Take::fixed, 2, 0, 0, set_names, nullptr},
    {"zt", Take::fixed, 1, 0, 0, set_field, nullptr},
    {"zd", Take::fixed, 1, 0, 0, set_field, nullptr},
    {"zm", Take::fixed, 1, 0, 0, set_field, nullptr},
    {"zy", Take::fixed, 1, 0, 0, set_field, nullptr},
    {"n", Take::none, 0, 0, 0, chart_now, nullptr},
    {"nd", Take::none, 0, 0, 0, chart_now, nullptr},
    {"nm", Take::none, 0, 0, 0, chart_now, nullptr},
    {"ny", Take::none, 0, 0, 0, chart_now, nullptr},
    {"Yz", Take::fixed, 1, 0, 0, set_clock_offset, nullptr},
    // The listing.
    {"c", Take::fixed, 1, 0, 0, set_house_system, nullptr},
    {"s", Take::sidereal, 0, 0, 0, set_zodiac, nullptr},
    {"sr", Take::sidereal, 0, 0, 0, refuse, "equatorial positions"},
    {"sh", Take::sidereal, 0, 0, 0, refuse, "positions in hours"},
    {"sd", Take::sidereal, 0, 0, 0, refuse, "positions in decimal degrees"},
    {"sz", Take::sidereal, 0, 0, 0, accept, nullptr},
    {"b0", Take::none, 0, 0, 0, set_seconds, nullptr},
    {"b", Take::none, 0, 0, 0, accept, nullptr},
    {"ba", Take::none, 0, 0, 0, accept, nullptr},
    {"k", Take::none, 0, 0, 0, accept, nullptr},
    {"k0", Take::none, 0, 0, 0, accept, nullptr},
    {"k1", Take::none, 0, 0, 0, accept, nullptr},
    {"R", Take::objects, 0, 0, 0, restrict_objects, nullptr},
    {"R0", Take::objects, 0, 0, 0, restrict_objects, nullptr},
    {"R1", Take::objects, 0, 0, 0, restrict_objects, nullptr},
    {"RC", Take::objects, 0, 0, 0, accept, nullptr},
    {"Ru", Take::objects, 0, 0, 0, accept, nullptr},
    {"RU", Take::objects, 0, 0, 0, accept, nullptr},
    {"RA", Take::objects, 0, 0, 0, accept, nullptr},
    {"RT", Take::objects, 0, 0, 0, accept, nullptr},
    {"YR", Take::range, 0, 0, 87, restriction_flags, nullptr},
    {"YRT", Take::range, 0, 0, 87, accept, nullptr},
    {"YR0", Take::fixed, 2, 0, 0, accept, nullptr},
    {"YRZ", Take::fixed, 4, 0, 0, accept, nullptr},
    {"YJ", Take::fixed, 3, 0, 0, set_dignity, nullptr},
    {"YJ0", Take::fixed, 2, 0, 0, set_dignity, nullptr},
    {"Yd", Take::none, 0, 0, 0, set_date_format, nullptr},
    {"Yt", Take::none, 0, 0, 0, set_clock_format, nullptr},
    // Read, without effect on the listing.
    {"YA", Take::range, 0, 1, 18, accept, nullptr},
    {"YAo", Take::range, 0, 1, 18, accept, nullptr},
    {"YAa", Take::range, 0, 1, 18, accept, nullptr},
    {"YAm", Take::range, 0, 1, 87, accept, nullptr},
    {"YAd", Take::range, 0, 1, 87, accept, nullptr},
    {"Yj", Take::range, 0, 1, 87, accept, nullptr},
    {"YjT", Take::range, 0, 1, 87, accept, nullptr},
    {"YjC", Take::range, 0, 1, 12, accept, nullptr},
    {"YjA", Take::range, 0, 1, 18, accept, nullptr},
    {"Yj0", Take::fixed, 4, 0, 0, accept, nullptr},
    {"YkC", Take::fixed, 4, 0, 0, accept, nullptr},
    {"YkA", Take::range, 0, 1, 18, accept, nullptr},
    {"Yk0", Take::range, 0, 1, 7, accept, nullptr},
    {"Yk", Take::range, 0, 0, 8, accept, nullptr},
    {"A", Take::fixed, 1, 0, 0, accept, nullptr},
    {"Ao", Take::fixed, 2, 0, 0, accept, nullptr},
    {"Am", Take::fixed, 2, 0, 0, accept, nullptr},
    {"Ad", Take::fixed, 2, 0, 0, accept, nullptr},
    {"Aa", Take::fixed, 2, 0, 0, accept, nullptr},
    {"YP", Take::fixed, 1, 0, 0, accept, nullptr},
    {"Yl", Take::fixed, 1, 0, 0, accept, nullptr},
    {"Yb", Take::fixed, 1, 0, 0, accept, nullptr},
    {"YC", Take::none, 0, 0, 0, accept, nullptr},
    {"Yn", Take::none, 0, 0, 0, accept, nullptr},
    {"Yc", Take::none, 0, 0, 0, accept, nullptr},
    {"C", Take::none, 0, 0, 0, accept, nullptr},
    {"u", Take::none, 0, 0, 0, accept, nullptr},
    {"YXG", Take::fixed, 1, 0, 0, accept, nullptr},
    {"YXg", Take::fixed, 1, 0, 0, accept, nullptr},
    {"YXf", Take::fixed, 1, 0, 0, accept, nullptr},
    {"YXp", Take::fixed, 1, 0, 0, accept, nullptr},
    {"YXp0", Take::fixed, 2, 0, 0, accept, nullptr},
    {"YX", Take::fixed, 2, 0, 0, accept, nullptr},
    {"d", Take::nonzero, 0, 0, 0, values_only, "a search through the day"},
    {"w", Take::nonzero, 0, 0, 0, values_only, "a wheel chart"},
    {"I", Take::nonzero, 0, 0, 0, values_only, "an interpretation"},
    {"YQ", Take::fixed, 1, 0, 0, accept, nullptr},
    {"Y8", Take::none, 0, 0, 0, accept, nullptr},
    {"X", Take::none, 0, 0, 0, accept, nullptr},
    {"Xw", Take::window, 0, 0, 0, accept, nullptr},
    {"v", Take::none, 0, 0, 0, accept, nullptr},
    {"@", Take::none, 0, 0, 0, accept, nullptr},
    // Files.
    {"i", Take::fixed, 1, 0, 0, read_file, nullptr},
    {"o", Take::output, 0, 0, 0, set_output, nullptr},
    {"o0", Take::none, 0, 0, 0, refuse, "position files"},
    {"os", Take::none, 0, 0, 0, refuse, "a listing into a file; redirect standard output"},
    {"i2", Take::none, 0, 0, 0, refuse, "charts in other slots"},
    {"i3", Take::none, 0, 0, 0, refuse, "charts in other slots"},
    {"i4", Take::none, 0, 0, 0, refuse, "charts in other slots"},
    {"Yo", Take::none, 0, 0, 0, refuse, "chart info files of the old style"},
    // Asked for in place of the listing.
    {"v0", Take::none, 0, 0, 0, refuse, "speeds relative to the average"},
    {"YF", Take::none, 0, 0, 0, refuse, "positions set by hand"},
    {"YE", Take::none, 0, 0, 0, refuse, "orbital elements of a body"},
    {"M0", Take::none, 0, 0, 0, refuse, "macros"},
    {"M", Take::none, 0, 0, 0, refuse, "macros"},
    {"B", Take::none, 0, 0, 0, refuse, other_chart},
    {".", Take::none, 0, 0, 0, refuse, other_chart},
    {"Q", Take::none, 0, 0, 0, refuse, other_chart},
    {"Q0", Take::none, 0, 0, 0, refuse, other_chart},
    {"0i", Take::none, 0, 0, 0, refuse, other_chart},
    {"0o", Take::none, 0, 0, 0, refuse, other_chart},
    {"0q", Take::none, 0, 0, 0, refuse, other_chart},
    {"0X", Take::none, 0, 0, 0, refuse, other_chart},
};

// Families of switches named by their first letters: -YR with another
// letter is -YR, -U... the stars, -YI... texts, :X... graphics settings,
// -RT... transit restrictions; and the chart types.
constexpr Entry yr_family = {"YR?", Take::range, 0, 0, 87, restriction_flags, nullptr};
constexpr Entry stars = {"U", Take::none, 0, 0, 0, accept, nullptr};
constexpr Entry texts = {"YI", Take::fixed, 2, 0, 0, accept, nullptr};
constexpr Entry graphics = {"X?", Take::none, 0, 0, 0, accept, nullptr};
constexpr Entry transits = {"RT?", Take::objects, 0, 0, 0, accept, nullptr};
constexpr Entry chart_type = {"?", Take::none, 0, 0, 0, refuse, other_chart};

bool starts(std::string_view name, std::string_view start)
{
    return name.size() > start.size() && name.substr(0, start.size()) == start;
}

const Entry* find_switch(std::string_view name)
{
    for (const Entry& entry : switches) {
        if (name == entry.name)
            return &entry;
    }
    if (starts(name, "YR"))
        return &yr_family;
    if (starts(name, "RT"))
        return &transits;
    if (starts(name, "YI"))
        return &texts;
    if (!name.empty() && name.front() == 'U')
        return &stars;
    if (starts(name, "X"))
        return &graphics;
    if (starts(name, "H") || starts(name, "r") || starts(name, "y"))
        return &chart_type;
    static constexpr std::string_view chart_types[] = {
        "g", "a", "m", "Z", "S", "l", "j", "L", "K", "D", "E", "e", "t", "T", "P", "H", "Y",
        "h", "p", "x", "1", "2", "3", "9", "f", "G", "F", "+", "-", "r", "y"};
    for (std::string_view type : chart_types) {
        if (name == type)
            return &chart_type;
    }
    return nullptr;
}

// Files -----------------------------------------------------------------

bool process_line(const std::vector<std::string_view>& words, const Source& source, Run& run);

bool is_settings_name(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    constexpr std::string_view settings = "astrolog.dat";
    if (base.size() != settings.size())
        return false;
    for (std::size_t i = 0; i < base.size(); ++i) {
        char c = base[i] >= 'A' && base[i] <= 'Z' ? static_cast<char>(base[i] - 'A' + 'a')
                                                  : base[i];
        if (c != settings[i])
            return false;
    }
    return true;
}

// Splits a line into words: blanks and tabs separate them; a word that
// begins with '"' runs to the next '"' or the end of the line.
void split_line(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        char c = line[pos];
        if (c == ' ' || c == '\t') {
            ++pos;
        } else if (c == '"') {
            std::size_t end = line.find('"', pos + 1);
            if (end == std::string_view::npos)
                end = line.size();
            words.push_back(line.substr(pos + 1, end - pos - 1));
            pos = end + 1;
        } else {
            std::size_t start = pos;
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
                ++pos;
            words.push_back(line.substr(start, pos - start));
        }
    }
}

// Bytes that end a line: every control character but the tab.
bool ends_line(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 && c != '\t';
}

bool read_switch_file(std::string_view name, const Source& outer, Run& run)
{
    Failure& failure = run.failure;
    Request& request = run.request;
    if (name.empty() || name.size() >= path_limit || name.find('\0') != std::string_view::npos)
        return fail(failure, "%s: -i: '%s' is no usable file name", outer.where,
                    shown(name).text);
    auto path = std::make_unique<char[]>(name.size() + 1);
    std::memcpy(path.get(), name.data(), name.size());
    path[name.size()] = '\0';
    const char* where = path.get();
    if (outer.depth >= nesting_limit)
        return fail(failure, "%s: switch files nested more than %d deep", shown(name).text,
                    nesting_limit);
    if (request.files.count == FilesRead::limit)
        return fail(failure, "%s: more than %d switch files in one run", shown(name).text,
                    FilesRead::limit);

    // O_NONBLOCK keeps a FIFO from stalling the open; it is refused below.
    int fd = ::open(where, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(failure, "%s: cannot open: %s", shown(name).text, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(failure, "%s: not a regular file", shown(name).text);
    }
    request.files.device[request.files.count] = info.st_dev;
    request.files.inode[request.files.count] = info.st_ino;
    ++request.files.count;

    auto text = std::make_unique<char[]>(file_limit + 1);
    std::size_t length = 0;
    while (length <= file_limit) {
        ssize_t got = ::read(fd, text.get() + length, file_limit + 1 - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            return fail(failure, "%s: cannot read: %s", shown(name).text, std::strerror(error));
        }
        if (got == 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > file_limit)
        return fail(failure, "%s: longer than %zu bytes", shown(name).text, file_limit);
    run.budget.bytes += length;
    if (run.budget.bytes > total_limit)
        return fail(failure, "%s: the switch files of this run hold more than %zu bytes",
                    shown(name).text, total_limit);
    if (length == 0 || text[0] != '@')
        return fail(failure, "%s: not a switch file: its first byte is not @", shown(name).text);

    Source source;
    source.where = where;
    source.settings = outer.settings || is_settings_name(name);
    source.depth = outer.depth + 1;
    std::vector<std::string_view> words;
    std::string_view whole(text.get(), length);
    std::size_t pos = 0;
    while (pos < whole.size()) {
        std::size_t end = pos;
        while (end < whole.size() && !ends_line(whole[end]))
            ++end;
        split_line(whole.substr(pos, end - pos), words);
        if (!process_line(words, source, run))
            return false;
        pos = end + 1;
    }
    return true;
}

bool read_file(Call& call)
{
    if (read_switch_file(call.args[0], call.source, call.run))
        return true;
    call.run.located = true;
    return false;
}

// Lines -----------------------------------------------------------------

// One switch and the words it takes.
bool run_switch(std::string_view word, Cursor& cursor, const Source& source, Run& run)
{
    char prefix = '-';
    std::string_view name = word;
    if (!word.empty() && std::strchr("-/=_:", word.front()) != nullptr) {
        prefix = word.front() == '/' ? '-' : word.front();
        name.remove_prefix(1);
    }
    // '@' marks a switch file and is a no-op, as is a stray number that
    // begins with 0; any other stray number is the switch of its first
    // digit.
    if (!name.empty() && name.front() == '@')
        return true;
    bool digit = word.front() >= '0' && word.front() <= '9';
    if (digit && word.front() == '0' &&
        word.find_first_not_of("0123456789.") == std::string_view::npos)
        return true;
    if (digit && word.front() != '0')
        name = name.substr(0, 1);
    const Entry* entry = find_switch(name);
    if (entry == nullptr)
        return fail_skippable(run.failure, "%s: unknown switch", shown(word).text);
    std::size_t taken = 0;
    if (!words_taken(*entry, cursor, source, taken, run.failure))
        return fail_at(run.failure, shown(word).text);
    Call call{prefix, word, cursor.words + cursor.next, taken, source, run, entry->reason};
    cursor.next += taken;
    if (entry->handler(call))
        return true;
    if (!run.located)
        fail_at(run.failure, shown(word).text);
    return false;
}

// The switches of one line; inside a settings file a skippable fault ends
// the line with a note.
bool process_line(const std::vector<std::string_view>& words, const Source& source, Run& run)
{
    Cursor cursor{words.data(), words.size(), 0};
    while (cursor.left() > 0) {
        std::string_view word = cursor.peek();
        ++cursor.next;
        bool comment = !word.empty() &&
                       (word.front() == ';' ||
                        (word.size() > 1 && (word[0] == '-' || word[0] == '/') && word[1] == ';'));
        if (comment)
            return true;
        if (word.empty())
            continue;
        if (run_switch(word, cursor, source, run))
            continue;
        // A fault inside a file that this one names was placed there.
        if (run.located)
            return false;
        if (source.settings && run.failure.skippable) {
            note(run.request.notes, "%s: %s; the rest of its line is skipped",
                 shown(source.where).text, run.failure.text);
            run.failure = {};
            return true;
        }
        run.located = true;
        return fail_at(run.failure, source.depth == 0 ? "command line" : shown(source.where).text);
    }
    return true;
}

}  // namespace

bool read_command_line(int count, const char* const* args, Request& request, Failure& failure)
{
    std::vector<std::string_view> words;
    words.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        words.emplace_back(args[i]);
    Budget budget;
    Run run{request, budget, failure};
    Source source;
    source.where = "command line";
    source.outer = true;
    if (!process_line(words, source, run))
        return false;
    // -zd, -zm and -zy change one field at a time; the date they leave
    // must exist.
    const Moment& chart = request.chart;
    return !request.chart_given || check_date(chart.year, chart.month, chart.day, failure);
}

}  // namespace astrocalc
