// The calculator's positions against swetest, for charts across centuries,
// both hemispheres, east and west zones, standard and daylight saving time,
// the spellings of the chart fields, the polar regions and the edges of the
// ephemeris files.  Each chart's universal time and place are worked out by
// hand from its fields, so a fault in reading the fields shows as well.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

struct ChartCase {
    const char* name;
    // The chart: lines of a chart info file after its first line, or, when
    // on_command_line is set, the words of the command line after the
    // settings file.
    std::vector<std::string> chart;
    bool on_command_line;
    // What the chart means, for swetest.
    const char* ut_date;  // D.M.YYYY
    const char* ut_time;  // H:MM:SS
    double longitude;     // degrees east
    double latitude;      // degrees north
    bool polar;           // beyond a polar circle: Porphyry houses
};

// Names the case in test output, which would otherwise show its bytes.
void PrintTo(const ChartCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<ChartCase> chart_cases = {
    {"Munich1978",
     {"/qb 8 21 1978  2:40:00 ST -1:00  11:30:00E 48:08:00N", "/zi \"Example\" \"Munich\""},
     false, "21.8.1978", "1:40:00", 11.5, 48 + 8 / 60.0, false},
    // Daylight saving time, a west zone with its letter, pm, a month name.
    {"NewYorkEveningDaylightTime", {"/qb Jul 4 1976 9:15pm DT 5:00W 74W00 40N43"},
     false, "5.7.1976", "1:15:00", -74.0, 40 + 43 / 60.0, false},
    // An east zone as "10E", am, the southern hemisphere.
    {"SydneyMorning", {"/qb 1 15 1932 10:30am ST 10E 151E12 33S52"},
     false, "15.1.1932", "0:30:00", 151.2, -(33 + 52 / 60.0), false},
    // An east zone as "-9:00" that takes universal time into the day before;
    // DST written as 0; seconds everywhere.
    {"TokyoBeforeDawn", {"/qb Mar 3 2011 3:05:30 0 -9:00 139:41:30E 35:41:22N"},
     false, "2.3.2011", "18:05:30", 139 + 41 / 60.0 + 30 / 3600.0, 35 + 41 / 60.0 + 22 / 3600.0,
     false},
    // A half-hour zone "5:30E", on the command line.
    {"KolkataOnCommandLine", {"-qb", "11", "19", "1917", "11:11", "ST", "5:30E", "88E22", "22N34"},
     true, "19.11.1917", "5:41:00", 88 + 22 / 60.0, 22 + 34 / 60.0, false},
    // A local mean time zone with seconds; a full month name in lower case.
    {"BuenosAiresMeanTime", {"/qb december 25 1890 8:00 0 3:53:48W 58:22:48W 34:36:00S"},
     false, "25.12.1890", "11:53:48", -(58 + 22 / 60.0 + 48 / 3600.0), -34.6, false},
    // Zone "0:00" with daylight saving time written as 1.
    {"LondonSummer2150", {"/qb 6 21 2150 12:00 1 0:00 0W07 51N30"},
     false, "21.6.2150", "11:00:00", -7 / 60.0, 51.5, false},
    // -qa, a zone as a bare number of hours, 12am, a Gregorian leap day.
    {"LosAngelesLeapDay", {"/qa Feb 29 2000 12:05am 8 118W15 34N03"},
     false, "29.2.2000", "8:05:00", -118.25, 34.05, false},
    // pm written with the time.
    {"CapeTown1820", {"/qb 5 1 1820 4:20pm ST -1:14 18E25 33S55"},
     false, "1.5.1820", "15:06:00", 18 + 25 / 60.0, -(33 + 55 / 60.0), false},
    // A leap day of the Julian calendar; no ephemeris files, no Chiron.
    {"RomeJulian1500", {"/qb 2 29 1500 9:30 ST -0:50 12E30 41N54"},
     false, "29.2.1500", "8:40:00", 12.5, 41.9, false},
    {"Paris1750", {"/qb 9 1 1750 22:00 ST 0:00 2E21 48N52"},
     false, "1.9.1750", "22:00:00", 2 + 21 / 60.0, 48 + 52 / 60.0, false},
    // On the equator and the prime meridian, beyond the ephemeris files.
    {"Equator2450", {"/qb 1 1 2450 0:00 ST 0 0E00 0N00"},
     false, "1.1.2450", "0:00:00", 0.0, 0.0, false},
    // A bare west zone "6:00" that takes universal time into the next month.
    {"ChicagoMidnight", {"-qb", "10", "31", "1962", "23:59:59", "ST", "6:00", "87W39", "41N51"},
     true, "1.11.1962", "5:59:59", -(87 + 39 / 60.0), 41 + 51 / 60.0, false},
    // The first day of the Chiron file, and the first day after it.
    {"ChironFileFirstDay", {"/qb 1 1 1800 12:00 ST 1:00E 13E24 52N31"},
     false, "1.1.1800", "11:00:00", 13.4, 52 + 31 / 60.0, false},
    {"ChironFileEnded", {"/qb 12 31 2399 23:30 ST 0:30W 7W30 0N01"},
     false, "1.1.2400", "0:00:00", -7.5, 1 / 60.0, false},
    // Beyond the polar circles.
    {"SvalbardPolarNight", {"/qb 12 21 1995 12:00 ST 1:00E 15E38 78N13"},
     false, "21.12.1995", "11:00:00", 15 + 38 / 60.0, 78 + 13 / 60.0, true},
    {"McMurdoSouth", {"/qb 6 21 2020 6:00 ST -12:00 166:40E 77:51S"},
     false, "20.6.2020", "18:00:00", 166 + 40 / 60.0, -77.85, true},
};

double forward(double from, double to)
{
    double d = std::fmod(to - from, 360.0);
    return d < 0 ? d + 360.0 : d;
}

constexpr double arc_second = 1 / 3600.0;

// A listed position is the exact one rounded to the nearest minute; it may
// be one minute off only where the exact value lies within an arc second of
// the half minute where the rounding turns.
void expect_minute(double exact_degrees, int sign, int minutes, const std::string& what)
{
    ASSERT_GE(sign, 1) << what << ": no sign read";
    long listed = (sign - 1) * 1800L + minutes;
    double exact = exact_degrees * 60.0;
    long truth = static_cast<long>(std::floor(exact + 0.5)) % 21600;
    long off = ((listed - truth) % 21600 + 21600) % 21600;
    bool near_boundary = std::fabs(exact + 0.5 - std::round(exact + 0.5)) < 1 / 60.0;
    EXPECT_TRUE(off == 0 || (near_boundary && (off == 1 || off == 21599)))
        << what << ": listed " << listed << "', exact " << exact << "'";
}

// The houses whose span from their cusp forward to the next cusp holds the
// longitude; within an arc second of a cusp both neighbours count.
std::set<int> houses_holding(double longitude, const double (&cusp)[13])
{
    std::set<int> houses;
    for (int h = 1; h <= 12; ++h) {
        int next = h % 12 + 1;
        double into = forward(cusp[h], longitude);
        if (into < forward(cusp[h], cusp[next]))
            houses.insert(h);
        if (into < arc_second || 360.0 - into < arc_second)
            houses.insert({h, h == 1 ? 12 : h - 1});
    }
    return houses;
}

const std::string* row_of(const std::vector<std::string>& lines, const std::string& label)
{
    for (const std::string& line : lines) {
        if (line.rfind(label + ": ", 0) == 0)
            return &line;
    }
    return nullptr;
}

class Positions : public testing::TestWithParam<ChartCase> {};

TEST_P(Positions, MatchSwetestToTheMinute)
{
    const ChartCase& c = GetParam();
    Scratch scratch;
    std::vector<std::string> args;
    if (c.on_command_line) {
        args = {"-i", std::string(ASTROLOG_DIR) + "/astrolog.dat", "-R0", "1", "2", "3", "4", "5",
                "6", "7", "8", "9", "10", "11", "_b0", "-c", "0"};
        args.insert(args.end(), c.chart.begin(), c.chart.end());
    } else {
        std::string file = "@0102  ; Astrolog 5.40 chart info.\n";
        for (const std::string& line : c.chart)
            file += line + "\n";
        scratch.write("chart.dat", file);
        args = vemta_arguments("chart.dat");
    }
    RunResult run = run_astrolog(args, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;

    SwetestChart truth = run_swetest(c.ut_date, c.ut_time, c.longitude, c.latitude,
                                     c.polar ? 'O' : 'P');
    VemtaView view = read_like_vemta(run.out);
    std::vector<std::string> lines = lines_of(run.out);

    EXPECT_EQ(view.placidus, !c.polar);
    EXPECT_EQ(run.out.find("Porphyry Houses.") != std::string::npos, c.polar);
    for (int h = 1; h <= 12; ++h)
        expect_minute(truth.cusp[h], view.cusp_sign[h], view.cusp_minutes[h],
                      "cusp " + std::to_string(h));

    const char* labels[12] = {"",     "Sun ", "Moon", "Merc", "Venu", "Mars",
                              "Jupi", "Satu", "Uran", "Nept", "Plut", "Chir"};
    for (int k = 1; k <= 11; ++k) {
        std::string what = labels[k];
        const std::string* row = row_of(lines, labels[k]);
        if (k == 11 && !truth.chiron) {
            EXPECT_EQ(row, nullptr) << "Chiron listed where swetest has none";
            EXPECT_EQ(view.body_house[11], 0);
            EXPECT_NE(run.err.find("Chiron is left out"), std::string::npos) << run.err;
            continue;
        }
        ASSERT_NE(row, nullptr) << what << " has no row";
        expect_minute(truth.longitude[k], view.body_sign[k], view.body_minutes[k], what);
        EXPECT_EQ(houses_holding(truth.longitude[k], truth.cusp).count(view.body_house[k]), 1u)
            << what << " listed in house " << view.body_house[k];

        // Columns 15 and 17-23: the retrograde mark and the ecliptic
        // latitude, rounded, its sign from the exact value.
        ASSERT_GE(row->size(), 78u);
        EXPECT_EQ((*row)[14] == 'R', truth.speed[k] < 0) << what << ": " << *row;
        int degrees = std::stoi(row->substr(17, 2));
        int minutes = std::stoi(row->substr(20, 2));
        double exact = std::fabs(truth.latitude[k]) * 60.0 + 0.5;
        int listed = degrees * 60 + minutes;
        bool near_boundary = std::fabs(exact - std::round(exact)) < 1 / 60.0;
        EXPECT_TRUE(listed == static_cast<int>(exact) ||
                    (near_boundary && std::abs(listed - static_cast<int>(exact)) == 1))
            << what << " latitude: " << *row;
        if (std::fabs(truth.latitude[k]) > 1 / 3600.0) {
            EXPECT_EQ((*row)[16], truth.latitude[k] < 0 ? '-' : '+') << what << ": " << *row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, Positions, testing::ValuesIn(chart_cases),
                         [](const testing::TestParamInfo<ChartCase>& info) {
                             return std::string(info.param.name);
                         });

// Every house system against swetest's cusps for it, at a temperate and
// a southern place; Placidus and Koch beyond the polar circle fall back to
// Porphyry and say so.
TEST(HouseSystems, CuspsMatchSwetestForEverySystem)
{
    // The calculator's numbers 0 to 14 and swetest's letters.
    const char letters[] = "PKECXROMTBDLWVN";
    struct Place {
        const char* lon;
        const char* lat;
        double longitude;
        double latitude;
    } places[] = {{"11E30", "48N08", 11.5, 48 + 8 / 60.0},
                  {"151E12", "33S52", 151.2, -(33 + 52 / 60.0)},
                  {"15E38", "78N13", 15 + 38 / 60.0, 78 + 13 / 60.0}};
    for (const Place& place : places) {
        for (int system = 0; system <= 14; ++system) {
            SCOPED_TRACE(std::string(place.lat) + " system " + std::to_string(system));
            bool polar = place.latitude > 66.6 && system <= 1;
            Scratch scratch;
            RunResult run = run_astrolog({"-qb", "8", "21", "1978", "2:40", "ST", "-1:00",
                                          place.lon, place.lat, "-c", std::to_string(system)},
                                         scratch.dir());
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err.find("Porphyry houses are used") != std::string::npos, polar)
                << run.err;
            SwetestChart truth = run_swetest("21.8.1978", "1:40:00", place.longitude,
                                             place.latitude, polar ? 'O' : letters[system]);
            VemtaView view = read_like_vemta(run.out);
            for (int h = 1; h <= 12; ++h)
                expect_minute(truth.cusp[h], view.cusp_sign[h], view.cusp_minutes[h],
                              "cusp " + std::to_string(h));
        }
    }
}

}  // namespace
