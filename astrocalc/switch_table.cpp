// switch_table: every switch that a settings file or a chart info file of
// Astrolog 5.40 may hold, with the words it takes and what it does here: it
// makes the chart, shapes the listing, is read without effect on the
// listing, or asks for something other than the listing and is refused.
// The table follows 5.40's own list of switches, their words and their
// effect on the listing.
#include "switch_reading.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "fields.h"
#include "later_fields.h"
#include "names.h"

namespace astrocalc::reading {

namespace {

bool reads_as_number(std::string_view word)
{
    if (word.empty())
        return false;
    char c = word.front();
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// A zone in the file's own forms: Astrolog 7's names (UTC) and LAT in a
// file of 6 or 7.
bool reads_as_zone(std::string_view word, bool later)
{
    if (reads_as_number(word))
        return true;
    ZoneReading zone;
    Failure ignored;
    return later ? parse_zone_later(word, zone, ignored) : parse_zone(word, zone, ignored);
}

// Astrolog 7's words for daylight saving time: ST, DT, Autodetect and
// the other words of letters that begin as they do.
bool reads_as_dst_word(std::string_view word)
{
    if (word.empty() || std::strchr("DYTSNFAdytsnfa", word.front()) == nullptr)
        return false;
    for (char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

bool begins_switch(std::string_view word)
{
    return !word.empty() && std::strchr("-/_=:", word.front()) != nullptr;
}

}  // namespace

// Object numbers as Astrolog counts them (1 to 87), or the first three
// letters of the name of one of the eleven bodies.
bool object_number(std::string_view word, int& object)
{
    if (whole_number(word, object))
        return true;
    int named = match_first_three(word, body_names, 1, body_count);
    if (named < 0)
        return false;
    object = named;
    return true;
}

bool is_nonzero_number(std::string_view word)
{
    // A word of any length is read whole, as 5.40 reads it: a long run of
    // zeros before a digit is still that digit.
    const std::string text(word);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && value != 0;
}

// The words that `entry` takes from `cursor`.
bool words_taken(const Entry& entry, const Cursor& cursor, bool later, std::size_t& taken,
                 Failure& failure)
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
            return fail_skippable(failure, "too few words: it takes a range A B and its values");
        if (!object_number(cursor.peek(0), a) || !object_number(cursor.peek(1), b) ||
            a < entry.low || b > entry.high || b < a)
            return fail_skippable(failure, "range '%s %s' is not within %d to %d",
                                  shown(cursor.peek(0)).text, shown(cursor.peek(1)).text,
                                  entry.low, entry.high);
        taken = 2 + static_cast<std::size_t>(b - a + 1);
        break;
    }
    case Take::zone:
        taken = reads_as_zone(cursor.peek(), later) ? 1 : 0;
        return true;
    case Take::number:
        taken = reads_as_zone(cursor.peek(), later) || (later && reads_as_dst_word(cursor.peek()))
                    ? 1
                    : 0;
        return true;
    case Take::sidereal: {
        std::string_view word = cursor.peek();
        taken = is_nonzero_number(word) || (!word.empty() && word[0] >= '0' && word[0] <= '9')
                    ? 1
                    : 0;
        return true;
    }
    case Take::nonzero:
        taken = is_nonzero_number(cursor.peek()) ? 1 : 0;
        return true;
    case Take::objects: {
        int object = 0;
        while (object_number(cursor.peek(taken), object) && object >= 1 && object <= 87)
            ++taken;
        return true;
    }
    case Take::output:
        // Only the command line reaches here (see run_switch).
        taken = 1;
        while (taken < left && !begins_switch(cursor.peek(taken)))
            ++taken;
        break;
    case Take::window:
        taken = 1;
        if (is_nonzero_number(cursor.peek(1)) ||
            (!cursor.peek(1).empty() && cursor.peek(1).front() == '0'))
            taken = 2;
        break;
    }
    if (taken > left && entry.handler == chart_full)
        return fail_skippable(failure, "too few words: it takes %zu: %s", taken,
                              chart_form(taken == 8));
    if (taken > left)
        return fail_skippable(failure, "too few words: it takes %zu", taken);
    return true;
}

namespace {

constexpr const char* other_chart = "it asks for another chart or action than the listing";

// The rows of the table: a switch that takes words of the kind `take`, no
// words, a fixed number of them, or a range of objects between `low` and
// `high` with a value for each.
constexpr Entry takes(std::string_view name, Take take, Handler handler,
                      const char* reason = nullptr)
{
    Entry entry{};
    entry.name = name;
    entry.take = take;
    entry.handler = handler;
    entry.reason = reason;
    return entry;
}

constexpr Entry none(std::string_view name, Handler handler, const char* reason = nullptr)
{
    return takes(name, Take::none, handler, reason);
}

constexpr Entry fixed(std::string_view name, int count, Handler handler)
{
    Entry entry = takes(name, Take::fixed, handler);
    entry.count = count;
    return entry;
}

constexpr Entry range(std::string_view name, int low, int high, Handler handler)
{
    Entry entry = takes(name, Take::range, handler);
    entry.low = low;
    entry.high = high;
    return entry;
}

// Every switch, with the words it takes and its handler.
constexpr Entry switches[] = {
    // The chart.
    fixed("q", 4, chart_q),
    fixed("qd", 3, chart_q),
    fixed("qm", 2, chart_q),
    fixed("qy", 1, chart_q),
    fixed("qa", 7, chart_full),
    fixed("qb", 8, chart_full),
    fixed("qj", 1, chart_julian),
    takes("z", Take::zone, set_zone),
    takes("z0", Take::number, set_dst),
    fixed("zl", 2, set_place),
    fixed("zi", 2, set_names),
    fixed("zt", 1, set_field),
    fixed("zd", 1, set_field),
    fixed("zm", 1, set_field),
    fixed("zy", 1, set_field),
    none("n", chart_now),
    none("nd", chart_now),
    none("nm", chart_now),
    none("ny", chart_now),
    fixed("Yz", 1, set_clock_offset),
    // The listing.
    fixed("c", 1, set_house_system),
    takes("s", Take::sidereal, set_zodiac),
    takes("sr", Take::sidereal, set_position_form),
    takes("sh", Take::sidereal, set_position_form),
    takes("sd", Take::sidereal, set_position_form),
    takes("sz", Take::sidereal, set_position_form),
    none("b0", set_seconds),
    none("b", accept),
    none("ba", accept),
    none("k", accept),
    none("k0", accept),
    none("k1", accept),
    takes("R", Take::objects, restrict_objects),
    takes("R0", Take::objects, restrict_objects),
    takes("R1", Take::objects, restrict_objects),
    takes("RC", Take::objects, accept),
    takes("Ru", Take::objects, accept),
    takes("RU", Take::objects, accept),
    takes("RA", Take::objects, accept),
    takes("RT", Take::objects, accept),
    range("YR", 0, 87, restriction_flags),
    range("YRT", 0, 87, accept),
    fixed("YR0", 2, accept),
    fixed("YRZ", 4, accept),
    fixed("YJ", 3, set_dignity),
    fixed("YJ0", 2, set_dignity),
    none("Yd", set_date_format),
    none("Yt", set_clock_format),
    // Read, without effect on the listing.
    range("YA", 1, 18, accept),
    range("YAo", 1, 18, accept),
    range("YAa", 1, 18, accept),
    range("YAm", 1, 87, accept),
    range("YAd", 1, 87, accept),
    range("Yj", 1, 87, accept),
    range("YjT", 1, 87, accept),
    range("YjC", 1, 12, accept),
    range("YjA", 1, 18, accept),
    fixed("Yj0", 4, accept),
    fixed("YkC", 4, accept),
    range("YkA", 1, 18, accept),
    range("Yk0", 1, 7, accept),
    range("Yk", 0, 8, accept),
    fixed("A", 1, accept),
    fixed("Ao", 2, accept),
    fixed("Am", 2, accept),
    fixed("Ad", 2, accept),
    fixed("Aa", 2, accept),
    fixed("YP", 1, accept),
    fixed("Yl", 1, accept),
    fixed("Yb", 1, accept),
    none("YC", accept),
    none("Yn", accept),
    none("Yc", accept),
    none("C", accept),
    none("u", accept),
    fixed("YXG", 1, accept),
    fixed("YXg", 1, accept),
    fixed("YXf", 1, accept),
    fixed("YXp", 1, accept),
    fixed("YXp0", 2, accept),
    fixed("YX", 2, accept),
    takes("d", Take::nonzero, set_chart_kind, "a search through the day"),
    takes("w", Take::nonzero, set_chart_kind, "a wheel chart"),
    takes("I", Take::nonzero, set_chart_kind, "an interpretation"),
    fixed("YQ", 1, accept),
    none("Y8", accept),
    none("X", accept),
    takes("Xw", Take::window, accept),
    none("v", accept),
    none("@", accept),
    none("H", ask_usage, other_chart),
    // Files.
    fixed("i", 1, read_file),
    takes("o", Take::output, set_output),
    none("o0", refuse, "position files"),
    none("os", refuse, "a listing into a file; redirect standard output"),
    none("i2", refuse, "charts in other slots"),
    none("i3", refuse, "charts in other slots"),
    none("i4", refuse, "charts in other slots"),
    none("Yo", refuse, "chart info files of the old style"),
    // Asked for in place of the listing.
    none("v0", set_relative_speed),
    none("YF", refuse, "positions set by hand"),
    none("YE", refuse, "orbital elements of a body"),
    fixed("M0", 2, define_macro),
    fixed("M", 1, run_macro),
    none("B", refuse, other_chart),
    none(".", refuse, other_chart),
    none("Q", refuse, other_chart),
    none("Q0", refuse, other_chart),
    none("0i", refuse, other_chart),
    none("0o", refuse, other_chart),
    none("0q", refuse, other_chart),
    none("0X", refuse, other_chart),
};

// Families of switches named by their first letters: -YR with another
// letter is -YR, -U... the stars, -YI... texts, :X... graphics settings,
// -RT... transit restrictions; and the chart types.
constexpr Entry yr_family = range("YR?", 0, 87, restriction_flags);

constexpr Entry stars = none("U", accept);

constexpr Entry texts = fixed("YI", 2, accept);

constexpr Entry graphics = none("X?", accept);

constexpr Entry transits = takes("RT?", Take::objects, accept);

constexpr Entry chart_type = none("?", refuse, other_chart);

bool starts(std::string_view name, std::string_view start)
{
    return name.size() > start.size() && name.substr(0, start.size()) == start;
}

}  // namespace

namespace {

// Astrolog 7's chart with its name and place: -qc, and -qcl, one chart of
// a chart list.  5.40 has neither; only a chart file of 6 or 7 may hold it.
constexpr Entry later_switches[] = {
    fixed("qc", 10, chart_named),
    fixed("qcl", 10, chart_named),
};

}  // namespace

const Entry* find_later_switch(std::string_view name)
{
    for (const Entry& entry : later_switches) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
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

}  // namespace astrocalc::reading
