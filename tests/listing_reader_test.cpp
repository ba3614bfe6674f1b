// Tests of the fixed-column scan of chart listings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing_reader.h"

namespace {

// A cusp line with its label at column 57 and its position at column 72.
std::string cusp_line(const std::string& left, int cusp, const std::string& position)
{
    std::string line = left;
    line.resize(56, ' ');
    char label[32];
    std::snprintf(label, sizeof label, "House cusp %2d: ", cusp);
    return line + label + position + "\n";
}

ScanVariables vars_of(int degree, const char* sign, int minutes, int house)
{
    ScanVariables v;
    v.degree = degree;
    v.zodiac_sign = sign;
    v.minutes = minutes;
    v.house = house;
    return v;
}

void expect_vars(const ScanVariables& v, int degree, const char* sign, int minutes, int house,
                 const std::string& context)
{
    EXPECT_EQ(v.degree, degree) << context;
    EXPECT_EQ(v.zodiac_sign, sign) << context;
    EXPECT_EQ(v.minutes, minutes) << context;
    EXPECT_EQ(v.house, house) << context;
}

}  // namespace

TEST(ListingReader, BodyScan)
{
    // Each scan starts from the stale values 9, "Old", 99, 7: a field the
    // scan does not reach keeps them.
    const struct {
        const char* line;
        int degree;
        const char* sign;
        int minutes;
        int house;
    } cases[] = {
        {"Sun : 12Tau04   +12:34        3rd house]\n", 12, "Tau", 4, 3},
        {"Moon:  3Ari38 R -27:03       11th house]\n", 3, "Ari", 38, 11},
        {"Mars:  0Pis00                 -2\n", 0, "Pis", 0, -2},
        {"Mars: -5Leo-7                 +4\n", -5, "Leo", -7, 4},
        // The sign takes up to three characters up to a blank.
        {"Venu: 12Ta 04                 5\n", 12, "Ta", 4, 5},
        {"Venu: 12Ta04                  5\n", 12, "Ta0", 4, 5},
        // The house field is missing: the earlier house stays.
        {"Satu: 14Vir07   + 9:44\n", 14, "Vir", 7, 7},
        {"Satu: 14Vir07   + 9:44        xx\n", 14, "Vir", 7, 7},
        // The scan stops at the degrees.
        {"Uran: --\n", 9, "Old", 99, 7},
        {"Uran: \n", 9, "Old", 99, 7},
        {"Sun\n", 9, "Old", 99, 7},
        // Numbers beyond an int do not match.
        {"Nept: 2147483648Ari01         1\n", 9, "Old", 99, 7},
        {"Nept: 2147483647Ari-2147483648 1\n", 2147483647, "Ari", -2147483648, 7},
        {"Nept: 2147483647Ari-2147483649 1\n", 2147483647, "Ari", 99, 7},
        // Blanks of every kind are skipped before a number.
        {"Plut:\t\v 7Cap15\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n 12\n", 7, "Cap", 15, 12},
        {"Plut:\r\f 7Cap15xxxxxxxxxxxxxxxx\r12\n", 7, "Cap", 15, 12},
    };
    for (const auto& c : cases) {
        ScanVariables v = vars_of(9, "Old", 99, 7);
        scan_body_line(c.line, v);
        expect_vars(v, c.degree, c.sign, c.minutes, c.house, c.line);
    }
}

TEST(ListingReader, CuspScan)
{
    ScanVariables v = vars_of(9, "Old", 99, 7);
    scan_cusp_line(cusp_line("", 10, " 1Tau30"), v);
    expect_vars(v, 1, "Tau", 30, 7, "cusp 10");

    // A line of 71 characters or fewer is not scanned at all.
    v = vars_of(9, "Old", 99, 7);
    scan_cusp_line(std::string(70, ' ') + "\n", v);
    expect_vars(v, 9, "Old", 99, 7, "short line");

    // The position need not start at column 72 exactly: blanks are skipped.
    v = vars_of(9, "Old", 99, 7);
    scan_cusp_line(std::string(71, '#') + "   29Pis59\n", v);
    expect_vars(v, 29, "Pis", 59, 7, "blanks before the position");
}

TEST(ListingReader, LabelsFoundAsSubstrings)
{
    const struct {
        const char* line;
        std::uint32_t bodies;
        std::uint32_t cusps;
    } cases[] = {
        {"Sun : 1Ari00", 1u << 1, 0},
        {"Sun: 1Ari00", 0, 0},  // the label "Sun " needs its blank
        {"Sunday, Sun.", 0, 0},
        {"the Sun rises", 1u << 1, 0},
        {"Sun \n", 1u << 1, 0},
        {"a Moon, Merc and Venu line", (1u << 2) | (1u << 3) | (1u << 4), 0},
        {"MarsJupiSatuUranNeptPlutChir", 0xFE0u, 0},
        {"moon MOON Mon", 0, 0},
        {"House cusp  1: ", 0, 1u << 1},
        {"House cusp 10: ", 0, 1u << 10},  // "cusp  1" is not inside "cusp 10"
        {"cusp 11 cusp 12 cusp  9", 0, (1u << 11) | (1u << 12) | (1u << 9)},
        {"cusp 13 cusp 1 cusp  0 cusp   1 Cusp  2 cusp  ", 0, 0},
        {"cusp cusp  3", 0, 1u << 3},
    };
    for (const auto& c : cases) {
        LabelHits hits = find_labels(c.line);
        EXPECT_EQ(hits.bodies, c.bodies) << c.line;
        EXPECT_EQ(hits.cusps, c.cusps) << c.line;
    }
}

TEST(ListingReader, StoresIntoTables)
{
    ChartTables t;
    ScanVariables v;
    int placidus = 1;

    // A body and a cusp on one line: both scans, each stored in its column.
    read_listing_line(cusp_line("Sun : 12Tau04   +12:34        3rd house]", 1, "17Can45"), v, t,
                      placidus);
    EXPECT_EQ(t.planet_position[0][1], 2);
    EXPECT_EQ(t.planet_position[1][1], 12 * 60 + 4);
    EXPECT_EQ(t.planet_position[2][1], 3);
    EXPECT_EQ(t.house_position[0][1], 4);
    EXPECT_EQ(t.house_position[1][1], 17 * 60 + 45);
    EXPECT_EQ(placidus, 1);

    // A later line for the same body wins; its missing house field keeps
    // the house of the scan before.  An unknown sign stores 0.
    read_listing_line("Sun : 20Xyz10\n", v, t, placidus);
    EXPECT_EQ(t.planet_position[0][1], 0);
    EXPECT_EQ(t.planet_position[1][1], 20 * 60 + 10);
    EXPECT_EQ(t.planet_position[2][1], 3);

    // Two labels on one short line: both bodies get the values of the one
    // scan, and the cusp on it gets the stale values of the body scan.
    read_listing_line("Moon: 5Gem07 Mars cusp  2\n", v, t, placidus);
    for (int k : {2, 5}) {
        EXPECT_EQ(t.planet_position[0][k], 3);
        EXPECT_EQ(t.planet_position[1][k], 5 * 60 + 7);
        EXPECT_EQ(t.planet_position[2][k], 3);
    }
    EXPECT_EQ(t.house_position[0][2], 3);
    EXPECT_EQ(t.house_position[1][2], 5 * 60 + 7);

    // The marker needs its two blanks.
    read_listing_line("Koch Placidus Houses.\n", v, t, placidus);
    EXPECT_EQ(placidus, 1);
    read_listing_line("Body Locat.   Placidus Houses.\n", v, t, placidus);
    EXPECT_EQ(placidus, 0);

    // Nothing else was touched.
    for (int k = 3; k <= 11; ++k) {
        if (k != 5) {
            EXPECT_EQ(t.planet_position[2][k], 0) << k;
        }
    }
    for (int c = 3; c <= 14; ++c)
        EXPECT_EQ(t.house_position[0][c], 0) << c;
}

// Where a listing seems cut short, from its reads in order.
TEST(ListingReader, CutShortEntry)
{
    const std::string sun = cusp_line("Sun : 27Leo40   - 0:00' (R) [ 2nd house]", 1, "28Can08");
    const std::string jupiter = cusp_line("Jupi: 26Can56   + 0:13' (e) [12th house]", 6, "25Sag10");
    const std::string chiron = cusp_line("Chir:  9Tau47 R - 0:56' (-) [10th house]", 11, "14Tau16");
    const std::string twelfth = cusp_line("", 12, "25Gem10");
    auto without_end = [](const std::string& line, std::size_t cut_off) {
        return line.substr(0, line.size() - 1 - cut_off);
    };
    const struct {
        const char* name;
        std::vector<std::string> reads;
        const char* entry;
    } cases[] = {
        {"nothing read", {}, ""},
        {"the twelfth cusp whole", {sun, chiron, twelfth}, ""},
        {"the twelfth cusp whole without a line end", {sun, chiron, without_end(twelfth, 0)}, ""},
        {"the twelfth cusp's minutes cut", {sun, chiron, without_end(twelfth, 1)}, "house cusp 12"},
        {"its sign cut", {sun, chiron, without_end(twelfth, 4)}, "house cusp 12"},
        {"a damaged twelfth cusp followed by a line", {sun, chiron, without_end(twelfth, 1) + "\n", "\n"}, ""},
        // The lowest cusp not read whole is named: here the second.
        {"at the line end after Chiron", {sun, chiron}, "house cusp  2"},
        {"after Chiron, a row begun", {sun, chiron, "         "}, "house cusp  2"},
        {"after Chiron, the cusps between read", {sun, jupiter, chiron}, "house cusp  2"},
        {"after Chiron, a line and more", {sun, chiron, "\n", "    "}, ""},
        // A body entry is cut while its house number is the last thing read.
        {"a house number", {sun, "Jupi: 26Can56   + 0:13' (e) [12"}, "Jupi"},
        {"a house number's ordinal begun", {sun, "Jupi: 26Can56   + 0:13' (e) [12t"}, "house cusp  2"},
        {"a cusp's minutes cut", {sun, without_end(jupiter, 1)}, "house cusp  6"},
        {"body and cusp both cut: the body first", {"Sun : 27Leo40 House cusp  1"}, "Sun"},
        {"a body's minutes", {sun, "Jupi: 26Can5"}, "Jupi"},
        {"the first cusp cut", {without_end(sun, 1)}, "house cusp  1"},
        {"the first cusp never whole", {"Sun : 2"}, "Sun"},
        {"before any cusp", {"Su"}, ""},
        // A carriage return that is not before a line end is part of the read.
        {"a carriage return after the minutes", {sun, chiron, without_end(twelfth, 0) + "\r"}, ""},
    };
    for (const auto& c : cases) {
        ListingEnd end;
        ScanVariables vars;
        ChartTables tables;
        int placidus = 1;
        for (const std::string& read : c.reads)
            read_listing_line(read, vars, tables, placidus, &end);
        EXPECT_EQ(end.cut_entry(), c.entry) << c.name;
    }
}

// The first line decides: 5.40's title wins, later versions from 5.41 to
// 7.99, Chiron's placeholder from 6.00.
TEST(ListingReader, RulesOfLaterListings)
{
    const struct {
        const char* first;
        bool placidus;
        bool chiron;
    } cases[] = {
        {"Astrolog 5.40 chart for x\n", false, false},
        {"Astrolog 7.80 chart for x Astrolog 5.40 chart for y\n", false, false},
        {"Astrolog 5.41 chart for x\n", true, false},
        {"Astrolog 5.99 chart for x\n", true, false},
        {"Astrolog 6.00 chart for x\n", true, true},
        {"Astrolog 7.99 chart for\n", true, true},
        {"notes: Astrolog 8.00 chart for x, Astrolog 7.40 chart for y\n", true, true},
        {"Astrolog 8.00 chart for x\n", false, false},
        {"Astrolog 5.39 chart for x\n", false, false},
        {"Astrolog 7.8 chart for x\n", false, false},
        {"Astrolog 7.80 chart fo", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        ListingRules rules = listing_rules(c.first);
        EXPECT_EQ(rules.placidus_without_period, c.placidus) << c.first;
        EXPECT_EQ(rules.chiron_not_computed, c.chiron) << c.first;
    }
}

TEST(ListingReader, PlacidusMarkerAndChironOfLaterListings)
{
    const ListingRules later{true, true};
    const ListingRules old{};
    const std::string long_start(40, 'x');
    const struct {
        std::string line;
        bool later_marker;  // found by a later listing's rules
        bool old_marker;    // by 5.40's
    } markers[] = {
        {"  Placidus Houses.\n", true, true},
        {"  Placidus Houses\n", true, false},
        {"  Placidus Houses", true, false},
        {long_start + "  Placidus Houses", true, false},
        {long_start + "  Placidus Houses.", true, true},
        {long_start + "  Placidus Houses" + long_start, true, false},
        {" Placidus Houses\n", false, false},
        {"  Placidus House\n", false, false},
        {"  Koch Houses\n", false, false},
    };
    for (const auto& c : markers) {
        for (bool is_later : {true, false}) {
            ScanVariables v;
            ChartTables t;
            int placidus = 1;
            read_listing_line(c.line, v, t, placidus, nullptr, is_later ? later : old);
            EXPECT_EQ(placidus == 0, is_later ? c.later_marker : c.old_marker) << c.line << is_later;
        }
    }

    // Chiron's placeholder stores nothing for Chiron, but for every other
    // label on its line as always.
    const std::string placeholder = "Chir:  0Ari00   + 0:00' (-) [ 9th house] [-] +0.000";
    const struct {
        std::string line;
        bool stored;
    } chirons[] = {
        {placeholder + "  -  House cusp 11: 14Tau20\n", false},
        {placeholder, false},
        {placeholder.substr(0, 50), true},
        {"Chir:  0Ari00   + 0:00' (-) [ 9th house] [-] -0.000\n", false},
        {"Chir:  0Ari00   + 0:00' (-) [ 9th house] [-] +0.001\n", true},
        {"Chir:  0Ari00   - 0:00' (-) [ 9th house] [-] +0.000\n", true},
        {"Chir:  0Ari01   + 0:00' (-) [ 9th house] [-] +0.000\n", true},
        {"Chir:  0Tau00   + 0:00' (-) [ 9th house] [-] +0.000\n", true},
        {"Chir: 0Ari00   + 0:00' (-) [ 9th house] [-] +0.000\n", true},
    };
    for (const auto& c : chirons) {
        for (bool is_later : {true, false}) {
            ScanVariables v;
            ChartTables t;
            int placidus = 1;
            read_listing_line(c.line, v, t, placidus, nullptr, is_later ? later : old);
            EXPECT_EQ(t.planet_position[row_house][chiron] != 0, c.stored || !is_later)
                << c.line << is_later;
        }
    }
    ScanVariables v;
    ChartTables t;
    int placidus = 1;
    read_listing_line(placeholder + "  -  House cusp 11: 14Tau20 Sun \n", v, t, placidus, nullptr, later);
    EXPECT_EQ(t.planet_position[row_house][chiron], 0);
    EXPECT_EQ(t.planet_position[row_house][1], 9);
    EXPECT_EQ(t.planet_position[row_sign][1], 1);
    EXPECT_EQ(t.house_position[0][11], 2);
    EXPECT_EQ(t.house_position[1][11], 14 * 60 + 20);
}
