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
        taken = left > 0 && reads_as_zone(cursor.peek(), later) ? 1 : 0;
        return true;
    case Take::number:
        taken = left > 0 && (reads_as_zone(cursor.peek(), later) ||
                             (later && reads_as_dst_word(cursor.peek())))
                    ? 1
                    : 0;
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
        // Only the command line reaches here (see run_switch).
        taken = 1;
        while (taken < left && !begins_switch(cursor.peek(taken)))
            ++taken;
        break;
    case Take::window:
        taken = 1;
        if (left > 1 && (is_nonzero_number(cursor.peek(1)) ||
                         (!cursor.peek(1).empty() && cursor.peek(1).front() == '0')))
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
    {"sr", Take::sidereal, 0, 0, 0, set_position_form, nullptr},
    {"sh", Take::sidereal, 0, 0, 0, set_position_form, nullptr},
    {"sd", Take::sidereal, 0, 0, 0, set_position_form, nullptr},
    {"sz", Take::sidereal, 0, 0, 0, set_position_form, nullptr},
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
    {"d", Take::nonzero, 0, 0, 0, set_chart_kind, "a search through the day"},
    {"w", Take::nonzero, 0, 0, 0, set_chart_kind, "a wheel chart"},
    {"I", Take::nonzero, 0, 0, 0, set_chart_kind, "an interpretation"},
    {"YQ", Take::fixed, 1, 0, 0, accept, nullptr},
    {"Y8", Take::none, 0, 0, 0, accept, nullptr},
    {"X", Take::none, 0, 0, 0, accept, nullptr},
    {"Xw", Take::window, 0, 0, 0, accept, nullptr},
    {"v", Take::none, 0, 0, 0, accept, nullptr},
    {"@", Take::none, 0, 0, 0, accept, nullptr},
    {"H", Take::none, 0, 0, 0, ask_usage, other_chart},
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
    {"v0", Take::none, 0, 0, 0, set_relative_speed, nullptr},
    {"YF", Take::none, 0, 0, 0, refuse, "positions set by hand"},
    {"YE", Take::none, 0, 0, 0, refuse, "orbital elements of a body"},
    {"M0", Take::fixed, 2, 0, 0, define_macro, nullptr},
    {"M", Take::fixed, 1, 0, 0, run_macro, nullptr},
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

}  // namespace

namespace {

// Astrolog 7's chart with its name and place: -qc, and -qcl, one chart of
// a chart list.  5.40 has neither; only a chart file of 6 or 7 may hold it.
constexpr Entry later_switches[] = {
    {"qc", Take::fixed, 10, 0, 0, chart_named, nullptr},
    {"qcl", Take::fixed, 10, 0, 0, chart_named, nullptr},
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
