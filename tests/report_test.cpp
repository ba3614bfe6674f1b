// Tests of the timing and the report lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "report.h"

// Checks the way from a body's place in its house to a printed report line: the months of a
// distance, the percentages as text, the whole report, and the check that refuses tables which
// cannot be timed. The number tests compare results with fixed values or with printf. The report
// tests fill a ChartTables through report_tables and pass it to printed_report, which times the
// bodies and captures what is printed. The refusal test captures the message of check_bodies
// instead. A capture of standard output must be ended before the next one starts.
TEST(Report, TotalMonths)
{
    // The months are rhythm * 12 * d / hs, rounded with halves away from zero: 7 * 12 * 900 / 1500
    // = 50.4 gives 50, and 84 * 35 / 392 = 7.5 gives 8. The sign follows from d and hs together,
    // so two negatives give a positive total. The last row needs a result of about 3.8e13, far
    // beyond 32 bits.
    const struct {
        int rhythm;
        std::int64_t d, hs, months;
    } cases[] = {
        {7, 900, 1500, 50},     // 50.4
        {5, 1020, 1890, 32},    // 32.38
        {7, 35, 392, 8},        // exactly 7.5
        {7, -35, 392, -8},      // -7.5
        {7, 35, -392, -8},
        {7, -35, -392, 8},
        {24, 1800, 1800, 288},
        {1, 0, 1800, 0},
        {7, -300, 1800, -14},
        {7, 149, 1800, 7},      // 6.953
        {1, 1, 3, 4},           // exactly 4
        {1, 1, 24, 1},          // exactly 0.5
        {1, 1, 25, 0},          // 0.48
        {24, 2147483647LL * 60 + 2147483647LL + 3600, 1, 288 * (2147483647LL * 61 + 3600)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(total_months(c.rhythm, c.d, c.hs), c.months)
            << c.rhythm << ' ' << c.d << ' ' << c.hs;
}

TEST(Report, Percentages)
{
    // Ties that a double holds exactly go to the even digit, so 0.25 gives 0.2 and 0.75 gives 0.8.
    // The double nearest to 0.05 lies slightly above the half, which is why -0.05 becomes -0.1.
    // Short results are padded on the left to four characters, longer ones grow.
    const std::pair<double, const char*> cases[] = {
        {60.0, "60.0"}, {0.0, " 0.0"}, {100.0, "100.0"}, {0.25, " 0.2"}, {0.75, " 0.8"},
        {12.25, "12.2"}, {12.35, "12.3"},  // 12.35 lies just below the half
        {-0.0, " 0.0"}, {-0.04, " 0.0"}, {-0.05, "-0.1"}, {-12.5, "-12.5"},
        {2.0 / 3.0 * 100.0, "66.7"}, {1e20, "100000000000000000000.0"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(format_percent(value), text) << value;
}

namespace {

// A percentage as printf writes it with "%4.1f", without a sign on a zero.
std::string printf_percent(double value)
{
    // 1e300 takes 301 digits before the point, so with sign, fraction and end the text needs over
    // 300 bytes.
    char text[400];
    std::snprintf(text, sizeof text, "%4.1f", value);
    std::string s = text;
    // signbit also sees the sign of -0.0, which a comparison with zero would miss. -0.04 prints as
    // "-0.0", has no digit from 1 to 9 and becomes " 0.0", while -0.05 gives "-0.1" and keeps its
    // sign.
    if (std::signbit(value) && s.find_first_of("123456789") == std::string::npos)
        s = " 0.0";
    return s;
}

}  // namespace

// The percentages are rounded from the double's exact binary value, as
// printf rounds: every share of arcs a house can give, halves of tenths that
// a double holds exactly, the values on either side of them, and the edges
// of the range written without printf.
TEST(Report, PercentagesAsPrintfRoundsThem)
{
    std::vector<double> values;
    // Multiplying by 100 while still in integers leaves the division as the one step that rounds.
    for (std::int64_t d = -300; d <= 21600; d += 7)
        for (std::int64_t hs = 1; hs <= 21600; hs += 97)
            values.push_back(static_cast<double>(d * 100) / static_cast<double>(hs));
    for (int k = -4000; k <= 4000; ++k) {
        // For k = 0 this is 0.05, which a double can hold only approximately; for k = 2 it is
        // 0.25, an exact tie.
        double tie = (k + 0.5) / 10.0 * 1.0;  // near a half of a tenth
        double exact = k / 4.0;                // x.25, x.5, x.75: exact in binary
        for (double v : {tie, exact}) {
            values.push_back(v);
            // One step away from a tie the result must follow the value: 0.25 rounds to 0.2, but
            // the next double above it to 0.3.
            values.push_back(std::nextafter(v, 1e300));
            values.push_back(std::nextafter(v, -1e300));
        }
    }
    // Doubles just below 1e15 are 0.125 apart, so 1e15 - 0.125 is its direct lower neighbour.
    // 1e-320 and 4.9e-324 are subnormal.
    for (double v : {0.05, 0.15, 0.95, 9.95, 99.95, 999.95, 1e-320, 4.9e-324, 0.049999999999999996,
                     0x1p-12, 0x1.fffffffffffffp-12, 0x1p-11, 0x1.8p-4,
                     999999999999999.9, 1e15, 9e15, 1e15 - 0.125, 123456789012345.6, 1e300,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()})
        for (double sign : {1.0, -1.0})
            values.push_back(sign * v);
    // Comparing texts lets NaN take part, which would not equal itself as a number. The hexfloat
    // output shows the exact bits of the first value that fails.
    for (double v : values)
        ASSERT_EQ(format_percent(v), printf_percent(v)) << std::hexfloat << v;
}

namespace {

// Tables in which every house has the given size and each body k sits in
// house `houses[k-1]` at distance `distances[k-1]`.
ChartTables report_tables(std::int64_t size, const std::array<int, 11>& houses,
                          const std::array<std::int64_t, 11>& distances)
{
    ChartTables t;
    for (int h = 1; h <= 12; ++h)
        t.house_size[h] = size;
    for (int k = 1; k <= 11; ++k) {
        // The tables count houses and bodies from 1, the arrays from 0.
        t.planet_position[2][k] = houses[k - 1];
        t.planet_position[3][k] = distances[k - 1];
    }
    return t;
}

std::string printed_report(const ChartTables& t, int rhythm, int chiron_missing)
{
    testing::internal::CaptureStdout();
    print_report(time_bodies(t, rhythm, chiron_missing), "natal.dat", rhythm, chiron_missing);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Report, WorkedExampleLines)
{
    ChartTables t = report_tables(1500, {4, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4},
                                  {900, 1020, 0, 1500, -168, 0, 0, 0, 0, 0, 0});
    // The Moon is the one body in house 1, so this size changes its line alone.
    t.house_size[1] = 1890;
    std::string out = printed_report(t, 7, 0);
    const std::string header =
        "\nVemtarascope 1.1\n"
        "-----------------------------------------------------------------------------\n"
        "(file: natal.dat, rhythm: 7 years)\n";
    // This must stop the test on a mismatch: substr below throws if the report is shorter than the
    // header.
    ASSERT_EQ(out.substr(0, header.size()), header);
    std::istringstream lines(out.substr(header.size()));
    std::string line;
    std::getline(lines, line);
    // 50 months are 4 years and 2 months, and the second arc is the rest of the house, 1500 - 900
    // = 600.
    EXPECT_EQ(line, "Sun :  4Y 2M  H 4 1500': [ 4]  <- 900'(60.0%)->  Sun   <- 600'(40.0%)->  [ 3]");
    std::getline(lines, line);
    // The house before the first is the twelfth, so the number on the right wraps round.
    EXPECT_EQ(line, "Moon:  3Y 9M  H 1 1890': [ 1]  <-1020'(54.0%)->  Moon  <- 870'(46.0%)->  [12]");
    std::getline(lines, line);
    EXPECT_EQ(line, "Merc:  0Y 0M  H 4 1500': [ 4]  <-   0'( 0.0%)->  Merc  <-1500'(100.0%)->  [ 3]");
    std::getline(lines, line);
    EXPECT_EQ(line, "Venu:  7Y 0M  H 4 1500': [ 4]  <-1500'(100.0%)->  Venu  <-   0'( 0.0%)->  [ 3]");
    std::getline(lines, line);
    // -168 arc minutes of 1500 at 7 years: -9.408 months.
    EXPECT_EQ(line, "Mars:  0Y 9M  H 4 1500': [ 4]  <--168'(-11.2%)->  Mars  <-1668'(111.2%)->  [ 3]");
    int count = 0;
    while (std::getline(lines, line))
        ++count;
    EXPECT_EQ(count, 6);  // Jupiter to Chiron

    // The second worked example, at rhythm 5.
    out = printed_report(t, 5, 0);
    // A new rhythm changes the time alone: 60 * 1020 / 1890 = 32.38 gives 32 months, with the arcs
    // and shares as before.
    EXPECT_NE(out.find("Moon:  2Y 8M  H 1 1890': [ 1]  <-1020'(54.0%)->  Moon  <- 870'(46.0%)->  [12]\n"),
              std::string::npos);
}

TEST(Report, NegativeTotals)
{
    // -14 months print as -1 years and 2 months, -4 as 0 years and 4.
    ChartTables t = report_tables(84, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
                                  {-14, -4, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // At rhythm 7 a house spans 84 months, so in a house of 84 arc minutes one minute is one
    // month.
    std::string out = printed_report(t, 7, 0);
    EXPECT_NE(out.find("Sun : -1Y 2M  H 2   84': [ 2]  <- -14'(-16.7%)->  Sun   <-  98'(116.7%)->  [ 1]\n"),
              std::string::npos);
    // With 0 years the sign is lost from the time, but the arc and its share still show it.
    EXPECT_NE(out.find("Moon:  0Y 4M  H 2   84': [ 2]  <-  -4'(-4.8%)->  Moon  <-  88'(104.8%)->  [ 1]\n"),
              std::string::npos);
}

TEST(Report, ChironMissing)
{
    ChartTables t = report_tables(1800, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}, {});
    int chiron_missing = 0;
    // A Chiron in house 0 is no failure: the check succeeds and reports it through the flag, which
    // the report then needs.
    ASSERT_TRUE(check_bodies(t, chiron_missing));
    EXPECT_EQ(chiron_missing, 1);
    std::string out = printed_report(t, 7, chiron_missing);
    EXPECT_EQ(out.find("Chir:"), std::string::npos);
    const std::string tail =
        "Plut:  0Y 0M  H10 1800': [10]  <-   0'( 0.0%)->  Plut  <-1800'(100.0%)->  [ 9]\n"
        "\aChiron was not found!\n";
    // Without this, a short report would make the unsigned subtraction below wrap round and substr
    // throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(Report, BodiesThatCannotBeTimed)
{
    // House 0 stands for a missing body. With several faults the message names the lowest-numbered
    // body: Venu in house -2 is reported, not the missing Mars after it. A house of size 0 matters
    // through Plut, which sits in it.
    const struct {
        const char* name;
        std::array<int, 11> houses;
        std::int64_t size_of_house_3;
        const char* message;
    } cases[] = {
        {"Sun missing", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1800,
         "vemta: Error: Could not determine house position of Sun \n"
         "       Hint: Maybe Sun  is missing in an Astrolog output or text file?\a\n"},
        {"Moon missing, Chiron present", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1800,
         "vemta: Error: Could not determine house position of Moon\n"
         "       Hint: Maybe Moon is missing in an Astrolog output or text file?\a\n"},
        {"house 13", {1, 1, 13, 1, 1, 1, 1, 1, 1, 1, 1}, 1800,
         "vemta error: House position 13 of Merc is out of range.\n"},
        {"negative house before a missing body", {1, 1, 1, -2, 0, 1, 1, 1, 1, 1, 1}, 1800,
         "vemta error: House position -2 of Venu is out of range.\n"},
        {"house of size 0", {1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1}, 0,
         "vemta error: House size of house 3 is 0, so the time of Plut cannot be calculated.\n"},
        {"Chiron out of range", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2147483647}, 1800,
         "vemta error: House position 2147483647 of Chir is out of range.\n"},
    };
    for (const auto& c : cases) {
        ChartTables t = report_tables(1800, c.houses, {});
        t.house_size[3] = c.size_of_house_3;
        int chiron_missing = 0;
        testing::internal::CaptureStdout();
        // An EXPECT rather than an ASSERT, since leaving the test here would keep the capture
        // open.
        EXPECT_FALSE(check_bodies(t, chiron_missing)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
    }
}
