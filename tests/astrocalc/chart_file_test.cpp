// Chart info files that the calculator writes with -o give back their
// chart: a time, zone, daylight saving time or place with seconds is
// written in the decimal form that carries them, local mean time as LMT,
// and the calculator reads the decimal form to the second.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct RoundTrip {
    const char* name;
    std::vector<std::string> settings;  // given to both runs: =Yt
    std::vector<std::string> chart;     // the chart's switch and its words
    const char* written;                // line 2 of the file
};

// Names the case in test output.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<RoundTrip> round_trips = {
    // Amsterdam kept the mean time of its meridian, +0:19:32, from 1909 to
    // 1937, in summer with an hour of daylight saving time.
    {"AmsterdamSummer1920", {}, {"-qa", "Jun", "1", "1920", "12:00", "Europe/Amsterdam", "4:54E", "52:22N"},
     "-qb Jun 1 1920 12:00pm DT -0.195333   4:54E 52:22N"},
    {"AmsterdamWinter1930", {}, {"-qa", "Jan", "15", "1930", "8:30pm", "Europe/Amsterdam", "4:54E", "52:22N"},
     "-qb Jan 15 1930  8:30pm ST -0.195333   4:54E 52:22N"},
    {"AmsterdamSummer1937", {}, {"-qa", "Jun", "15", "1937", "9:00", "Europe/Amsterdam", "4:54E", "52:22N"},
     "-qb Jun 15 1937  9:00am DT -0.195333   4:54E 52:22N"},
    // Before a zone's first standard time, the birthplace's own mean time
    // (not the mean time of the zone's city); a legal mean time such as
    // Madras time as the tz database has it.
    {"NewYorkBeforeStandardTime", {}, {"-qa", "Jan", "1", "1880", "12:00", "America/New_York", "74W00", "40N43"},
     "-qb Jan 1 1880 12:00pm ST LMT  74:00W 40:43N"},
    {"KolkataBeforeStandardTime", {}, {"-qa", "Jan", "1", "1900", "12:00", "Asia/Kolkata", "88:22E", "22:34N"},
     "-qb Jan 1 1900 12:00pm ST -5.211667  88:22E 22:34N"},
    // A zone of the database whose name holds digits.
    {"ZoneNameWithDigits", {}, {"-qa", "Jan", "1", "2000", "12:00", "Etc/GMT-10", "150E00", "34S00"},
     "-qb Jan 1 2000 12:00pm ST -10:00 150:00E 34:00S"},
    // The birthplace's own mean time, whole minutes or not.
    {"LocalMeanTime", {}, {"-qb", "8", "21", "1978", "2:40", "ST", "LMT", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am ST LMT  11:30E 48:08N"},
    {"LocalMeanTimeWithSeconds", {}, {"-qb", "8", "21", "1978", "2:40", "ST", "LMT", "11:31:07E", "48N08"},
     "-qb Aug 21 1978  2:40am ST LMT  11.311167E 48:08N"},
    {"LocalMeanTimeWestWithDaylight", {}, {"-qb", "7", "4", "1976", "9:15pm", "DT", "L", "74:00:30W", "40:43:10N"},
     "-qb Jul 4 1976  9:15pm DT LMT  74.005000W 40.431667N"},
    {"LocalMeanTimeFromTheDefaults", {}, {"-z", "24", "-zl", "122:20:20W", "47:36N", "-qd", "11", "19", "1971"},
     "-qb Nov 19 1971 12:00pm ST LMT 122.203333W 47:36N"},
    // Daylight saving time with seconds, either sign.
    {"DaylightWithSeconds", {}, {"-qb", "8", "21", "1978", "2:40", "0:30:15", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am +0.302500 -1:00  11:30E 48:08N"},
    {"NegativeDaylightWithSeconds", {}, {"-qb", "8", "21", "1978", "2:40", "-0:20:10", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am -0.201667 -1:00  11:30E 48:08N"},
    // Times with seconds on either clock, at its ends.
    {"AfternoonWithSeconds", {}, {"-qb", "8", "21", "1978", "14:40:20", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2.403333pm ST -1:00  11:30E 48:08N"},
    {"FirstSecondAfterMidnight", {}, {"-qb", "8", "21", "1978", "0:00:01", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 12.000167am ST -1:00  11:30E 48:08N"},
    {"FirstSecondAfterNoon", {}, {"-qb", "8", "21", "1978", "12:00:01", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 12.000167pm ST -1:00  11:30E 48:08N"},
    {"LastSecondOfTheDay", {}, {"-qb", "8", "21", "1978", "23:59:59", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 11.599833pm ST -1:00  11:30E 48:08N"},
    {"TwentyFourHourClock", {"=Yt"}, {"-qb", "8", "21", "1978", "14:40:20", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 14.403333 ST -1:00  11:30E 48:08N"},
    {"TwentyFourHourClockEarly", {"=Yt"}, {"-qb", "8", "21", "1978", "0:00:01", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  0.000167 ST -1:00  11:30E 48:08N"},
    {"JulianDayWithSeconds", {}, {"-zl", "0W00", "51N30", "-qj", "2443741.51234"},
     "-qb Aug 21 1978 12.177667am ST +0:00   0:00W 51:30N"},
    // Zones with seconds east (negative) and west, and a place with seconds
    // of arc on every side.
    {"ZoneEastWithSeconds", {}, {"-qb", "8", "21", "1978", "2:40", "ST", "-5:30:10", "88:22E", "22:34N"},
     "-qb Aug 21 1978  2:40am ST -5.301667  88:22E 22:34N"},
    {"ZoneWestWithSeconds", {}, {"-qb", "8", "21", "1978", "2:40", "DT", "3:30:45", "52W40", "47N34"},
     "-qb Aug 21 1978  2:40am DT +3.307500  52:40W 47:34N"},
    {"PlaceWithSecondsSouthEast", {}, {"-qb", "1", "15", "2000", "10:30", "DT", "-10:00", "151:12:36E", "33:52:04S"},
     "-qb Jan 15 2000 10:30am DT -10:00 151.126000E 33.520667S"},
};

class ChartFileRoundTrip : public testing::TestWithParam<RoundTrip> {};

// The file read back lists the same chart byte for byte, and written again
// it is the same file: nothing of the chart was cut on the way.
TEST_P(ChartFileRoundTrip, GivesBackItsChart)
{
    const RoundTrip& c = GetParam();
    Scratch scratch;
    RunResult first = run_astrolog(joined(joined(c.settings, c.chart), {"-o", "out.dat"}),
                                   scratch.dir());
    ASSERT_EQ(first.status, 0) << first.err;
    std::optional<std::string> file = scratch.read("out.dat");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, std::string("@0102  ; Astrolog chart info.\n") + c.written +
                         "\n-zi \"\" \"\"\n");

    RunResult again = run_astrolog(joined(c.settings, {"-i", "out.dat", "-o", "again.dat"}),
                                   scratch.dir());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(scratch.read("again.dat"), file);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartFileRoundTrip, testing::ValuesIn(round_trips),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                             return std::string(info.param.name);
                         });

// The decimal form is read as hours (or degrees) plus its fraction times
// 100/60, to the nearest second: each word gives the very chart of the
// word beside it, listing and written file alike.
TEST(DecimalForm, IsReadToTheSecond)
{
    struct {
        int field;  // the word's place after -qb
        const char* decimal;
        const char* sexagesimal;
    } cases[] = {
        {3, "2.403333pm", "14:40:20"},
        {3, "2.403333", "2:40:20"},
        {3, "2:403333", "2:40:20"},       // a colon is a separator like the dot
        {3, "2.403", "2:40:18"},          // three digits are a fraction too
        {3, "2.40333333333333333333", "2:40:20"},
        {3, "02.403333P.M.", "14:40:20"},
        {3, "12.000167am", "0:00:01"},
        {3, "23.599833", "23:59:59"},
        {3, "2.599999", "3:00:00"},       // 2:59:59.994 rounds up
        {4, "0.302500", "0:30:15"},
        {4, "-0.201667", "-0:20:10"},
        {5, "-0.195333", "-0:19:32"},
        {5, "+4.560333", "4:56:02"},
        {5, "1.753333", "1:75:20"},       // minutes past 60 carried, as in H:MM
        {5, "0.195333E", "-0:19:32"},
        {6, "11.311167E", "11:31:07E"},
        {6, "-11.311167", "11:31:07E"},
        {6, "151.126000E", "151E12:36"},
        {7, "33.520667S", "33S52:04"},
        {7, "48.089833", "48:08:59N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.decimal) + " against " + c.sexagesimal);
        std::vector<std::string> chart = {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00",
                                          "11E30", "48N08"};
        Scratch scratch;
        chart[static_cast<std::size_t>(c.field) + 1] = c.decimal;
        RunResult decimal = run_astrolog(joined(chart, {"-o", "decimal.dat"}), scratch.dir());
        chart[static_cast<std::size_t>(c.field) + 1] = c.sexagesimal;
        RunResult sexagesimal =
            run_astrolog(joined(chart, {"-o", "sexagesimal.dat"}), scratch.dir());
        ASSERT_EQ(decimal.status, 0) << decimal.err;
        ASSERT_EQ(sexagesimal.status, 0) << sexagesimal.err;
        EXPECT_EQ(decimal.out, sexagesimal.out);
        EXPECT_EQ(scratch.read("decimal.dat"), scratch.read("sexagesimal.dat"));
    }
}

// Written by hand in a chart info file, the decimal form reads as 5.40
// reads it.
TEST(DecimalForm, ChartInfoFileOfTheExample)
{
    Scratch scratch;
    scratch.write("chart.dat", "@0102  ; Astrolog chart info.\n"
                               "-qb Jun 1 1920 2.403333pm DT -0.195333 4:54E 52:22N\n"
                               "-zi \"Amsterdam\" \"\"\n");
    RunResult run = run_astrolog({"-i", "chart.dat", "-o", "out.dat"}, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.read("out.dat"),
              "@0102  ; Astrolog chart info.\n"
              "-qb Jun 1 1920  2.403333pm DT -0.195333   4:54E 52:22N\n"
              "-zi \"Amsterdam\" \"\"\n");
    EXPECT_EQ(lines_of(run.out)[1], "Tue Jun  1, 1920  2:40pm (DT +0:19 GMT)   4:54E 52:22N");
}

// Names and places come back with their bytes, whatever they hold: a
// text that does not end in a whole character is cut only where it is too
// long, so that a file read and written again is the same file.
TEST(ChartFileWriter, NameAndPlaceComeBackByteForByte)
{
    struct {
        std::string given;
        std::string kept;
    } cases[] = {
        {"M\xc3\xbcller", "M\xc3\xbcller"},
        {"Caf\xc3", "Caf\xc3"},                           // ends in the first byte of a character
        {"Examp" + std::string(80, '\xef') + "le", "Examp" + std::string(74, '\xef')},
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(79, 'x') + "\xc3\xa9", std::string(79, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Scratch scratch;
        RunResult run = run_astrolog({"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30",
                                      "48N08", "-zi", c.given, c.given, "-o", "out.dat"},
                                     scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        std::string file = "@0102  ; Astrolog chart info.\n"
                           "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N\n-zi \"" +
                           c.kept + "\" \"" + c.kept + "\"\n";
        EXPECT_EQ(scratch.read("out.dat"), file);
        RunResult again = run_astrolog({"-i", "out.dat", "-o", "again.dat"}, scratch.dir());
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.out, run.out);
        EXPECT_EQ(scratch.read("again.dat"), file);
    }
}

// A zone of a whole day, which -z reaches an hour at a time, means local
// mean time in a chart info file: the chart is not written as another one.
TEST(ChartFileWriter, ZoneOfADayIsNotWrittenAsLocalMeanTime)
{
    Scratch scratch;
    scratch.write("day.dat", "@0102\n-z -23:00\n-z\n-zl 11E30 48N08\n-q 8 21 1978 2:40\n");
    RunResult run = run_astrolog({"-i", "day.dat", "-o", "out.dat"}, scratch.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "astrolog: -o: a zone of 24 hours cannot be written: a chart info file "
                       "reads it as the local mean time of the longitude\n");
    EXPECT_FALSE(scratch.exists("out.dat"));
}

}  // namespace
