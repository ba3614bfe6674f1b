// listing_format: the texts and columns of a chart listing in the layout of
// Astrolog 5.40, in one place for everything that writes or reads one: the
// calculator writes its listing with them, vemta reads a listing by them and
// the wheel takes the chart's name from its title.
//
// A body row, column by column (from 1):
//    1-6   label and ": "                "Sun : "
//    7-13  position                      "27Leo40"
//   14-16  " R " when retrograde, else three blanks
//   17-23  ecliptic latitude             "- 0:00'"
//   24-27  dignity in its sign           " (R)"
//   28-41  house                         " [ 2nd house] "
//   42-45  dignity in its house's sign   "[-] "
//   46-51  speed in degrees a day        "+0.963"
//   52-78  the cusp entry                "  -  House cusp  1: 28Can08"
// A reader finds a label anywhere in a line and reads the line from its
// first column: a body's position after six columns, its house sixteen
// columns after the position's minutes, a cusp's position after column 71.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace listing_format {

inline constexpr int body_count = 11;
inline constexpr int house_count = 12;

// Sign 1 (Aries) to 12 (Pisces), at index sign - 1.
inline constexpr std::array<std::string_view, 12> sign_abbreviations = {
    "Ari", "Tau", "Gem", "Can", "Leo", "Vir", "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

// Body 1 (Sun) to 11 (Chiron), at index body - 1: four characters each.
inline constexpr std::array<std::string_view, body_count> body_labels = {
    "Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi", "Satu", "Uran", "Nept", "Plut", "Chir"};

// Cusp 1 to 12, at index cusp - 1: "cusp" and the number in three columns.
inline constexpr std::array<std::string_view, house_count> cusp_labels = {
    "cusp  1", "cusp  2", "cusp  3", "cusp  4", "cusp  5", "cusp  6",
    "cusp  7", "cusp  8", "cusp  9", "cusp 10", "cusp 11", "cusp 12"};
inline constexpr std::string_view cusp_word = "cusp ";

// The columns of a body row, counted from 0.
inline constexpr std::size_t position_column = 6;
inline constexpr std::size_t position_width = 7;
inline constexpr std::size_t latitude_column = 16;
inline constexpr std::size_t latitude_width = 7;
inline constexpr std::size_t speed_column = 45;
inline constexpr std::size_t speed_width = 6;
// From the end of the position's minutes to the house number: " R ", the
// latitude, the dignity and " [".
inline constexpr std::size_t minutes_to_house = 16;
// The body part of a row, as wide in a row without a body.
inline constexpr std::size_t body_row_width = 51;

// The cusp entry after the body part: this text, the cusp's number in two
// columns and ": ", then the position.
inline constexpr std::string_view cusp_entry = "  -  House cusp ";
inline constexpr std::size_t cusp_position_column = body_row_width + cusp_entry.size() + 4;

// The house's number is written in columns 30 and 31.
static_assert(position_column + position_width + minutes_to_house == 29);
static_assert(speed_column + speed_width == body_row_width);
static_assert(cusp_position_column == 71);
static_assert(cusp_entry.ends_with(cusp_word));

// The first line of a listing that Astrolog 5.40 writes, before the name.
inline constexpr std::string_view title_540 = "Astrolog 5.40 chart for ";

// The first line of a listing of any version is "Astrolog N.NN chart for "
// and the name: the version's number, a point and two digits.
inline constexpr std::string_view title_start = "Astrolog ";
inline constexpr std::string_view title_end = " chart for";

// The version of a title that begins at `at`, as a number (5.40 is 540),
// or -1 when no title begins there.  The blank after "for" is not needed.
constexpr int title_version_at(std::string_view line, std::size_t at)
{
    auto digit = [&](std::size_t i) { return line[i] >= '0' && line[i] <= '9'; };
    std::size_t v = at + title_start.size();
    if (line.size() < v + 4 + title_end.size() || line.substr(at, title_start.size()) != title_start)
        return -1;
    if (!digit(v) || line[v + 1] != '.' || !digit(v + 2) || !digit(v + 3) ||
        line.substr(v + 4, title_end.size()) != title_end)
        return -1;
    return (line[v] - '0') * 100 + (line[v + 2] - '0') * 10 + (line[v + 3] - '0');
}

// The versions of the listings that came after 5.40 and are read here.
inline constexpr int first_later_version = 541;
inline constexpr int last_later_version = 799;

// The version of the first title of a later version (5.41 to 7.99) that
// `line` holds anywhere, or 0 when it holds none.
constexpr int later_title_version(std::string_view line)
{
    for (std::size_t at = line.find(title_start); at != std::string_view::npos;
         at = line.find(title_start, at + 1)) {
        int version = title_version_at(line, at);
        if (version >= first_later_version && version <= last_later_version)
            return version;
    }
    return 0;
}

// The chart's name in a listing's first line: what follows
// "Astrolog N.NN chart for " of any version at the line's start, or the
// whole line when it does not start so.
constexpr std::string_view name_in_title(std::string_view line)
{
    std::size_t after = title_start.size() + 4 + title_end.size();
    if (title_version_at(line, 0) < 0 || line.size() <= after || line[after] != ' ')
        return line;
    return line.substr(after + 1);
}

// The column header's end when the houses are Placidus houses, and what
// counts in a listing of a later version, which may leave out the period.
inline constexpr std::string_view placidus_marker = "  Placidus Houses.";
inline constexpr std::string_view placidus_marker_later =
    placidus_marker.substr(0, placidus_marker.size() - 1);

}  // namespace listing_format
