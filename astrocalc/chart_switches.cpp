// chart_switches: the switches that make the chart (-q..., -n..., -z...),
// its name and place (-zi), and -o, which writes the chart as a chart info
// file; with the notes on fields that Astrolog 5.40 reads otherwise.
#include "switch_reading.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include <swephexp.h>

#include "fields.h"
#include "later_fields.h"
#include "names.h"
#include "zones.h"

namespace astrocalc::reading {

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

namespace {

// Field faults are values out of range to Astrolog 5.40.
bool field_fault(Failure& failure)
{
    failure.skippable = true;
    return false;
}

// A refusal that names the file itself and the word, not the switch:
// "natal.as: LAT: ...".
bool refuse_in_file(Call& call)
{
    call.run.located = true;
    return false;
}

// The fields by the rules of the file they stand in: Astrolog 7's in a
// chart file of 6 or 7, 5.40's everywhere else.
bool time_field(Call& call, std::string_view word, int& seconds)
{
    return call.source.later ? parse_time_later(word, seconds, call.run.failure)
                             : parse_time(word, seconds, call.run.failure);
}

bool year_field(Call& call, std::string_view word, int& year)
{
    return call.source.later ? parse_year_later(word, year, call.run.failure)
                             : parse_year(word, year, call.run.failure);
}

bool zone_field(Call& call, std::string_view word, ZoneReading& zone)
{
    if (!call.source.later)
        return parse_zone(word, zone, call.run.failure) || field_fault(call.run.failure);
    if (!parse_zone_later(word, zone, call.run.failure))
        return field_fault(call.run.failure);
    if (zone.apparent) {
        fail(call.run.failure,
             "%s: LAT: local apparent time is not supported; give the zone in hours or LMT",
             shown(call.source.where).text);
        return refuse_in_file(call);
    }
    return true;
}

// Daylight saving time; `autodetect` for 7.x's Autodetect, which only a
// reader of chart files takes (as a chart whose DST the file does not
// give): the calculator refuses it.
bool dst_field(Call& call, std::string_view word, int& seconds, bool& autodetect)
{
    autodetect = false;
    if (!call.source.later)
        return parse_dst(word, seconds, call.run.failure) || field_fault(call.run.failure);
    DstReading dst;
    if (!parse_dst_later(word, dst, call.run.failure))
        return field_fault(call.run.failure);
    if (dst.autodetect && call.run.gathering == nullptr) {
        const Shown where = shown(call.source.where);
        fail(call.run.failure,
             "%s: Autodetect: this file does not say whether daylight saving time was in force; "
             "vemta-chart --from %s NEW.dat looks it up for the place",
             where.text, where.text);
        return refuse_in_file(call);
    }
    autodetect = dst.autodetect;
    seconds = dst.seconds;
    return true;
}

bool place_fields(Call& call, std::string_view lon, std::string_view lat, int& longitude,
                  int& latitude, bool& lon_lettered, bool& lat_lettered)
{
    Failure& failure = call.run.failure;
    if (call.source.later)
        return parse_longitude_later(lon, longitude, lon_lettered, failure) &&
               parse_latitude_later(lat, latitude, lat_lettered, failure);
    return parse_longitude(lon, longitude, lon_lettered, failure) &&
           parse_latitude(lat, latitude, lat_lettered, failure);
}

// The zone file of a tz name counts among the files the run read.
void remember_zone_file(Call& call, std::string_view name)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s/%.*s", zone_directory, static_cast<int>(name.size()),
                  name.data());
    call.run.request.files.add(path);
}

// What a reader of chart files keeps of the current chart's DST and zone.
void gather_clock(Call& call, bool dst_unknown, bool east_letter)
{
    if (call.run.gathering == nullptr)
        return;
    call.run.gathering->dst_unknown = dst_unknown;
    call.run.gathering->east_letter = east_letter && !call.source.later;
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
         shown(call.source.where).text, shown(call.word).text, what, shown(word).text, value);
}

void note_zone(Call& call, std::string_view word, const ZoneReading& zone)
{
    // In a file of 6 or 7 the letter means what it says there.
    if (!zone.east_letter || call.source.later)
        return;
    const Amount hours = amount(zone.seconds_west);
    note(call.run.request.notes,
         "%s: %s: zone '%s' is read as %s east of Greenwich (UT+%s); Astrolog 5.40 would read "
         "it as %s west",
         shown(call.source.where).text, shown(call.word).text, shown(word).text, hours.text,
         hours.text, hours.text);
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
    if (call.source.later)
        std::snprintf(zone, sizeof zone, "%s%c", amount(chart.zone_seconds).text,
                      chart.zone_seconds < 0 ? 'E' : 'W');
    else
        std::snprintf(zone, sizeof zone, "%c%s", chart.zone_seconds < 0 ? '-' : '+',
                      amount(chart.zone_seconds).text);
    // The way a zone is written differs: 5.40's sign counts west, a file
    // of 6 or 7 names the side with a letter.
    if (call.source.later)
        note(call.run.request.notes,
             "%s: %s: zone %s is more than two hours from the local mean time of the longitude; "
             "in this file a zone is hours with the letter of its side (UT+1 is 1E)",
             shown(call.source.where).text, shown(call.word).text, zone);
    else
        note(call.run.request.notes,
             "%s: %s: zone %s is more than two hours from the local mean time of the longitude; "
             "zones count hours west of Greenwich (UT+1 is -1:00)",
             shown(call.source.where).text, shown(call.word).text, zone);
}

bool read_date(Call& call, std::size_t& at, Moment& chart, bool month, bool day)
{
    Failure& failure = call.run.failure;
    if (month && !parse_month(call.args[at++], chart.month, failure))
        return field_fault(failure);
    if (day && !parse_day(call.args[at++], chart.day, failure))
        return field_fault(failure);
    if (!year_field(call, call.args[at++], chart.year))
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
    if (!place_fields(call, lon, lat, longitude, latitude, lon_lettered, lat_lettered))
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

}  // namespace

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
    if (call.count == 4 && !time_field(call, call.args[at], chart.local_seconds))
        return field_fault(call.run.failure);
    call.run.request.chart = chart;
    call.run.request.chart_given = true;
    gather_clock(call, false, false);
    return true;
}

// The form of -qa and -qb with an example, for a chart whose words do not
// fit it.
const char* chart_form(bool with_dst)
{
    return with_dst ? "-qb MONTH DAY YEAR TIME DST ZONE LONGITUDE LATITUDE, as in "
                      "-qb Aug 21 1978 2:40am ST -1:00 11E30 48N08"
                    : "-qa MONTH DAY YEAR TIME ZONE LONGITUDE LATITUDE, as in "
                      "-qa Jul 14 1985 3:45pm Europe/Berlin 9:59E 53:33N";
}

namespace {

// The fields of -qb in their order; -qa has no daylight saving time.
enum class Field { month, day, year, time, dst, zone, longitude, latitude };

const char* field_name(Field field)
{
    static constexpr const char* names[] = {"month", "day",  "year",      "time",
                                            "daylight saving time", "zone", "longitude",
                                            "latitude"};
    return names[static_cast<int>(field)];
}

bool reads_as(Field field, std::string_view word)
{
    Failure ignored;
    int value = 0;
    bool lettered = false;
    ZoneReading zone;
    switch (field) {
    case Field::month:
        return parse_month(word, value, ignored);
    case Field::day:
        return parse_day(word, value, ignored);
    case Field::year:
        return parse_year(word, value, ignored);
    case Field::time:
        return parse_time(word, value, ignored);
    case Field::dst:
        return parse_dst(word, value, ignored);
    case Field::zone:
        return parse_zone(word, zone, ignored);
    case Field::longitude:
        return parse_longitude(word, value, lettered, ignored) && lettered;
    case Field::latitude:
        return parse_latitude(word, value, lettered, ignored) && lettered;
    }
    return false;
}

// What a word that does not read as the field it was taken for reads as;
// nothing for a plain number, which reads as almost any field.
const char* meant_as(std::string_view word, Field taken)
{
    std::string_view letters = word;
    while (!letters.empty() && letters.back() == '.')
        letters.remove_suffix(1);
    for (std::string_view meridiem : {"am", "pm", "a.m", "p.m"}) {
        if (same_letters(letters, meridiem))
            return "the am or pm of the time, which goes in one word with it (6:30am)";
    }
    if (word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz/") ==
        std::string_view::npos)
        return nullptr;
    static constexpr struct {
        Field field;
        const char* text;
    } others[] = {
        {Field::dst, "a daylight saving time"}, {Field::zone, "a zone"},
        {Field::longitude, "a longitude"},      {Field::latitude, "a latitude"},
        {Field::month, "a month"},              {Field::time, "a time"},
    };
    // Any word that begins with N or M reads as a time (noon, midnight):
    // only one that begins with a digit is taken for one here.
    bool digit = word.front() >= '0' && word.front() <= '9';
    for (const auto& other : others) {
        if (other.field == Field::time && !digit)
            continue;
        if (other.field != taken && reads_as(other.field, word))
            return other.text;
    }
    return nullptr;
}

// After a fault of -qa or -qb: the first word that does not read as its
// field, when it reads as another, is named with the form of the switch.
void hint_chart_words(Call& call, bool with_dst)
{
    static constexpr Field qb[] = {Field::month, Field::day,  Field::year,      Field::time,
                                   Field::dst,   Field::zone, Field::longitude, Field::latitude};
    static constexpr Field qa[] = {Field::month, Field::day,       Field::year,    Field::time,
                                   Field::zone,  Field::longitude, Field::latitude};
    const Field* fields = with_dst ? qb : qa;
    std::size_t count = with_dst ? std::size(qb) : std::size(qa);
    for (std::size_t i = 0; i < call.count && i < count; ++i) {
        if (reads_as(fields[i], call.args[i]))
            continue;
        // A zone of 7.x's files is written with the letter of its side, as
        // a longitude is: that it reads as one tells nothing.
        if (call.source.later && fields[i] == Field::zone)
            return;
        const char* other = meant_as(call.args[i], fields[i]);
        if (other == nullptr)
            return;
        Failure& failure = call.run.failure;
        const Failure inner = failure;
        fail(failure, "%s; word %zu after %s, taken for the %s, reads as %s: %s", inner.text,
             i + 1, shown(call.word).text, field_name(fields[i]), other, chart_form(with_dst));
        failure.skippable = inner.skippable;
        return;
    }
}

// The fields of -qa and -qb (and of -qc before its name and place) into
// the chart.
bool read_chart_full(Call& call, bool with_dst)
{
    Moment chart = call.run.request.chart;
    Failure& failure = call.run.failure;
    std::size_t at = 0;
    if (!read_date(call, at, chart, true, true))
        return false;
    if (!time_field(call, call.args[at++], chart.local_seconds))
        return field_fault(failure);
    chart.dst_seconds = 0;
    bool autodetect = false;
    if (with_dst && !dst_field(call, call.args[at++], chart.dst_seconds, autodetect))
        return false;
    std::string_view zone_word = call.args[at++];
    ZoneReading zone;
    if (!zone_field(call, zone_word, zone))
        return false;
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
        remember_zone_file(call, zone_word);
    } else {
        chart.zone_seconds = zone.seconds_west;
        chart.mean_time = zone.mean_time;
        note_zone(call, zone_word, zone);
        note_distance(call, chart);
    }
    call.run.request.chart = chart;
    call.run.request.chart_given = true;
    gather_clock(call, autodetect, zone.east_letter);
    return true;
}

}  // namespace

// -qa and -qb: the whole chart.
bool chart_full(Call& call)
{
    bool with_dst = call.count == 8;
    if (read_chart_full(call, with_dst))
        return true;
    if (!call.run.located)
        hint_chart_words(call, with_dst);
    return false;
}

// -qc MONTH DAY YEAR TIME DST ZONE LONGITUDE LATITUDE NAME PLACE: the
// whole chart with its name and place; in a chart list (-qcl) one chart of
// the list.
bool chart_named(Call& call)
{
    if (!read_chart_full(call, true)) {
        if (!call.run.located)
            hint_chart_words(call, true);
        return false;
    }
    Request& request = call.run.request;
    keep_text(call.args[8], request.name);
    keep_text(call.args[9], request.place);
    Gathering* gathering = call.run.gathering;
    if (gathering == nullptr)
        return true;
    gathering->name = call.args[8];
    gathering->place = call.args[9];
    if (gathering->list) {
        ReadChart chart;
        chart.moment = request.chart;
        chart.dst_in_file = !gathering->dst_unknown;
        chart.name = gathering->name;
        chart.place = gathering->place;
        gathering->reading.charts.push_back(chart);
    }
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
    gather_clock(call, false, false);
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
    if (call.run.gathering != nullptr) {
        call.run.gathering->name.clear();
        call.run.gathering->place.clear();
    }
    gather_clock(call, false, false);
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
        // Local mean time is a zone of 24 hours to this move: an hour east
        // of it is 23 hours west, a zone like any other.
        request.defaults.zone_seconds -= 3600;
        request.defaults.mean_time = false;
        request.chart.zone_seconds = request.defaults.zone_seconds;
        request.chart.mean_time = false;
        return true;
    }
    ZoneReading zone;
    if (!zone_field(call, call.args[0], zone))
        return false;
    if (zone.named)
        return fail(call.run.failure, "zone '%s': a time-zone name goes only with -qa",
                    shown(call.args[0]).text);
    note_zone(call, call.args[0], zone);
    request.defaults.zone_seconds = zone.seconds_west;
    request.defaults.mean_time = zone.mean_time;
    request.chart.zone_seconds = zone.seconds_west;
    request.chart.mean_time = zone.mean_time;
    if (call.run.gathering != nullptr)
        call.run.gathering->east_letter = zone.east_letter && !call.source.later;
    return true;
}

// -z0 [DST]: the default and current daylight saving time; without a
// value, it turns on or off.
bool set_dst(Call& call)
{
    Request& request = call.run.request;
    int dst = request.defaults.dst_seconds == 0 ? 3600 : 0;
    bool autodetect = false;
    if (call.count == 1 && !dst_field(call, call.args[0], dst, autodetect))
        return false;
    request.defaults.dst_seconds = dst;
    request.chart.dst_seconds = dst;
    if (call.run.gathering != nullptr)
        call.run.gathering->dst_unknown = autodetect;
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
        good = time_field(call, call.args[0], chart.local_seconds);
        break;
    case 'd':
        good = parse_day(call.args[0], chart.day, failure);
        break;
    case 'm':
        good = parse_month(call.args[0], chart.month, failure);
        break;
    default:
        good = year_field(call, call.args[0], chart.year);
        break;
    }
    return good || field_fault(failure);
}

bool set_names(Call& call)
{
    keep_text(call.args[0], call.run.request.name);
    keep_text(call.args[1], call.run.request.place);
    if (call.run.gathering != nullptr) {
        call.run.gathering->name = call.args[0];
        call.run.gathering->place = call.args[1];
    }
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

// -o FILE [WORDS...]: the chart info file to write.
bool set_output(Call& call)
{
    Request& request = call.run.request;
    std::string_view path = call.args[0];
    if (path.empty() || path.size() >= path_limit ||
        path.find('\0') != std::string_view::npos)
        return fail(call.run.failure, "'%s' is no usable file name", shown(path).text);
    if (call.count - 1 > static_cast<std::size_t>(comment_limit))
        return fail(call.run.failure, "more than %d words after the file name", comment_limit);
    request.chart_path.assign(path);
    request.write_chart = true;
    request.comment_count = static_cast<int>(call.count - 1);
    for (std::size_t i = 1; i < call.count; ++i)
        keep_text(call.args[i], request.comments[i - 1]);
    return true;
}

}  // namespace astrocalc::reading
