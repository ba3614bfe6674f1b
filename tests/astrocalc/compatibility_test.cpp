// The calculator with the files of an Astrolog 5.40 user: the stock
// settings file, chart info files written by 5.40's -o, the chart fields in
// every form 5.40 reads, time-zone names, and the listing set beside 5.40's
// own example.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

std::string data(const std::string& name)
{
    return fixture("astrocalc/" + name);
}

// A scratch directory with the stock 5.40 settings file as astrolog.dat.
void stock_settings(const Scratch& scratch)
{
    scratch.write("astrolog.dat", data("stock-settings.dat"));
}

std::vector<std::string> stock_arguments(const std::string& chart)
{
    return {"-i", "astrolog.dat", "-R0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
            "11", "_b0", "-c", "0", "-i", chart};
}

// Columns of a line, counted from 1.
std::string columns(const std::string& line, std::size_t first, std::size_t last)
{
    return line.size() < first ? std::string() : line.substr(first - 1, last - first + 1);
}

// "27Leo40" as arc minutes from 0 Aries.
int minutes_of(const std::string& position)
{
    static const std::string signs = "AriTauGemCanLeoVirLibScoSagCapAquPis";
    int sign = static_cast<int>(signs.find(position.substr(2, 3))) / 3;
    return sign * 1800 + std::stoi(position.substr(0, 2)) * 60 + std::stoi(position.substr(5, 2));
}

int apart(int a, int b)
{
    int d = ((a - b) % 21600 + 21600) % 21600;
    return d > 10800 ? 21600 - d : d;
}

TEST(StockSettings, ExampleChartFilesReadBackToTheSameBytes)
{
    for (const char* name : {"munich.dat", "berlin.dat"}) {
        SCOPED_TRACE(name);
        Scratch scratch;
        stock_settings(scratch);
        scratch.write(name, data(name));
        std::vector<std::string> args = stock_arguments(name);
        args.insert(args.end(), {"-o", "again.dat"});
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(scratch.read("again.dat"), data(name));
    }
}

// 5.40's example listing came from its built-in formulas (no ephemeris
// files under _b0): Sun to Pluto agree to a minute, the Moon's latitude to
// a minute, Chiron's position not at all, and 5.40 prints no Moon speed.
TEST(StockSettings, ListingMatchesTheExampleOfAstrolog540)
{
    Scratch scratch;
    stock_settings(scratch);
    scratch.write("munich.dat", data("munich.dat"));
    RunResult run = run_astrolog(stock_arguments("munich.dat"), scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> ours = lines_of(run.out);
    std::vector<std::string> theirs = lines_of(data("munich.listing"));
    ASSERT_EQ(ours.size(), 23u) << run.out;
    ASSERT_EQ(theirs.size(), 23u);
    EXPECT_EQ(run.out.back(), '\n');
    for (std::size_t i = 0; i < 23; ++i) {
        SCOPED_TRACE(theirs[i]);
        bool body_row = i >= 3 && i <= 13;
        if (!body_row) {
            EXPECT_EQ(ours[i], theirs[i]);
            continue;
        }
        ASSERT_EQ(ours[i].size(), 78u);
        bool moon = i == 4;
        bool chiron = i == 13;
        EXPECT_EQ(columns(ours[i], 1, 6), columns(theirs[i], 1, 6));
        if (!chiron) {
            EXPECT_LE(apart(minutes_of(columns(ours[i], 7, 13)),
                            minutes_of(columns(theirs[i], 7, 13))),
                      1);
            EXPECT_EQ(columns(ours[i], 14, 16), columns(theirs[i], 14, 16));
            EXPECT_LE(std::abs(std::stoi(columns(ours[i], 21, 22)) -
                               std::stoi(columns(theirs[i], 21, 22))),
                      1);
            EXPECT_EQ(columns(ours[i], 17, 20), columns(theirs[i], 17, 20));
            EXPECT_EQ(columns(ours[i], 23, 45), columns(theirs[i], 23, 45));
        }
        if (!moon && !chiron) {
            EXPECT_EQ(columns(ours[i], 21, 51), columns(theirs[i], 21, 51));
        }
        if (moon) {
            EXPECT_EQ(columns(ours[i], 46, 48), "+14");
        }
        EXPECT_EQ(columns(ours[i], 52, 78), columns(theirs[i], 52, 78));
    }
}

// vemta with the stock settings file gives the report that it gives with
// the calculator's own, for the example chart files.
TEST(StockSettings, VemtaReportsEachExampleChart)
{
    std::string dir = std::string(ASTROLOG_DIR) + "/";
    for (const char* name : {"munich.dat", "berlin.dat", "natal.dat"}) {
        SCOPED_TRACE(name);
        std::string chart = std::string(name) == "natal.dat" ? fixture("../../examples/natal.dat")
                                                             : data(name);
        Scratch stock;
        stock_settings(stock);
        stock.write(name, chart);
        stock.write("vemta.sys",
                    "astrolog_path " + dir + "\nastrolog_dat_path ./\ntempdir ./\n");
        Scratch own;
        own.write(name, chart);
        own.write("vemta.sys",
                  "astrolog_path " + dir + "\nastrolog_dat_path " + dir + "\ntempdir ./\n");
        RunResult with_stock = stock.vemta({name});
        RunResult with_own = own.vemta({name});
        EXPECT_EQ(with_stock.status, 0) << with_stock.out;
        EXPECT_EQ(with_stock.out, with_own.out);
        EXPECT_EQ(with_stock.out.find("WARNING"), std::string::npos) << with_stock.out;
        EXPECT_EQ(lines_of(with_stock.out).size(), 4u + 11u) << with_stock.out;
        if (std::string(name) != "berlin.dat") {
            std::string expected = data("natal.report");
            std::string named = "(file: natal.dat,";
            expected.replace(expected.find(named), named.size(), "(file: " + std::string(name) + ",");
            EXPECT_EQ(with_stock.out, expected);
        }
    }
}

// A field in one of its forms, and the chart info file line that -o
// writes for it, which shows how it was read.
struct FieldCase {
    const char* name;
    std::vector<std::string> chart;  // the words after -qb or -qa
    const char* written;             // line 2 of the -o file
    const char* note;                // a part of the note, or "" for none
};

// Names the case in test output, which would otherwise show its bytes.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<FieldCase> field_cases = {
    {"MonthNameAndOrdinalDay", {"-qb", "AUGUST", "21st", "1978", "2:40", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N", ""},
    {"TimeWithDotsAndDecimalMinutes", {"-qb", "8", "21", "1978", "2.4", "ST", "-1.00", "11.30E", "48.08N"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N", ""},
    {"Noon", {"-qb", "8", "21", "1978", "Noon", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 12:00pm ST -1:00  11:30E 48:08N", ""},
    {"Midnight", {"-qb", "8", "21", "1978", "midnight", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 12:00am ST -1:00  11:30E 48:08N", ""},
    {"TwelveTenAm", {"-qb", "8", "21", "1978", "12:10am", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 12:10am ST -1:00  11:30E 48:08N", ""},
    {"PmWithDots", {"-qb", "8", "21", "1978", "2:40p.m.", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40pm ST -1:00  11:30E 48:08N", ""},
    {"PmInOneLetter", {"-qb", "8", "21", "1978", "2:40p", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40pm ST -1:00  11:30E 48:08N", ""},
    {"SecondsKeptAsDecimals", {"-qb", "8", "21", "1978", "2:40:59", "ST", "-1:00", "11:30:59E", "48:08:59N"},
     "-qb Aug 21 1978  2.409833am ST -1:00  11.309833E 48.089833N", ""},
    {"YearBeforeChrist", {"-qb", "3", "7", "5b.c.", "12:00", "ST", "-1:00", "11E30", "48N08"},
     "-qb Mar 7 -4 12:00pm ST -1:00  11:30E 48:08N", ""},
    {"DaylightWordsAndHalfHour", {"-qb", "8", "21", "1978", "2:40", "Yes", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am DT -1:00  11:30E 48:08N", ""},
    {"DaylightHalfHour", {"-qb", "8", "21", "1978", "2:40", "0:30", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am +0:30 -1:00  11:30E 48:08N", ""},
    {"ZoneAbbreviation", {"-qb", "8", "21", "1978", "2:40", "ST", "cet", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N", ""},
    {"ZoneBstIsThreeWest", {"-qa", "8", "21", "1978", "2:40", "BST", "45W00", "48N08"},
     "-qb Aug 21 1978  2:40am ST +3:00  45:00W 48:08N", ""},
    {"ZoneWithEastLetter", {"-qb", "8", "21", "1978", "2:40", "ST", "1:00E", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N", "would read it as 1:00 west"},
    {"ZoneWithWestLetter", {"-qa", "7", "4", "1976", "9:15pm", "5W", "74W00", "40N43"},
     "-qb Jul 4 1976  9:15pm ST +5:00  74:00W 40:43N", ""},
    {"LocalMeanTime", {"-qb", "8", "21", "1978", "2:40", "ST", "LMT", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am ST LMT  11:30E 48:08N", ""},
    {"ZoneFarFromItsLongitude", {"-qb", "8", "21", "1978", "2:40", "ST", "2:00", "11E30", "48N08"},
     "-qb Aug 21 1978  2:40am ST +2:00  11:30E 48:08N", "more than two hours"},
    {"GreenwichFarFromItsLongitude", {"-qb", "8", "21", "1978", "2:40", "ST", "0:00", "45E00", "48N08"},
     "-qb Aug 21 1978  2:40am ST +0:00  45:00E 48:08N", "zone +0:00 is more than two hours"},
    {"LetterAtTheStart", {"-qb", "8", "21", "1978", "2:40", "ST", "0", "E11", "N48"},
     "-qb Aug 21 1978  2:40am ST +0:00   0:11E  0:48N", ""},
    {"MinutesOfSixtyAndMore", {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11:75E", "48N08"},
     "-qb Aug 21 1978  2:40am ST -1:00  12:15E 48:08N", ""},
    {"LongitudeWithoutLetter", {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "-11:30", "48N08"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N", "longitude '-11:30' has no letter: read as 11:30E"},
    {"LatitudeWithoutLetter", {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48.5"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:50N", "latitude '48.5' has no letter: read as 48:50N"},
    {"SouthernLatitudeWithoutLetter", {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "-48.5"},
     "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:50S", "latitude '-48.5' has no letter: read as 48:50S"},
    {"OnlyTheDateAtTheDefaults", {"-z", "-1:00", "-zl", "11E30", "48N08", "-qd", "8", "21", "1978"},
     "-qb Aug 21 1978 12:00pm ST -1:00  11:30E 48:08N", ""},
    {"OnlyTheMonthAtTheDefaults", {"-z", "-1:00", "-zl", "11E30", "48N08", "-qm", "8", "1978"},
     "-qb Aug 1 1978 12:00am ST -1:00  11:30E 48:08N", ""},
    {"OnlyTheYearAtTheDefaults", {"-z", "-1:00", "-zl", "11E30", "48N08", "-qy", "1978"},
     "-qb Jan 1 1978 12:00am ST -1:00  11:30E 48:08N", ""},
    // -z0 without a value turns daylight saving time on, and off again.
    {"DaylightTurnedOn", {"-z", "-1:00", "-zl", "11E30", "48N08", "-z0", "=Yd", "-qd", "8", "21", "1978"},
     "-qb Aug 21 1978 12:00pm DT -1:00  11:30E 48:08N", ""},
    {"DaylightTurnedOnAndOff", {"-z", "-1:00", "-zl", "11E30", "48N08", "-z0", "=z0", "=Yd", "-qd", "8", "21", "1978"},
     "-qb Aug 21 1978 12:00pm ST -1:00  11:30E 48:08N", ""},
    // -z without a zone moves local mean time, 24 hours, an hour east.
    {"LocalMeanTimeMovedAnHourEast", {"-z", "LMT", "-zl", "11E30", "48N08", "-z", "=Yd", "-qd", "8", "21", "1978"},
     "-qb Aug 21 1978 12:00pm ST +23:00  11:30E 48:08N", ""},
    {"OneFieldChanged", {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-zy", "1980", "-zt", "14:00"},
     "-qb Aug 21 1980  2:00pm ST -1:00  11:30E 48:08N", ""},
    {"JulianDay", {"-zl", "0W00", "51N30", "-qj", "2443741.5"},
     "-qb Aug 21 1978 12:00am ST +0:00   0:00W 51:30N", ""},
    // A hundredth of a second before midnight stays on its day, at its last
    // second.
    {"JulianDayAtTheEndOfADay", {"-zl", "0W00", "51N30", "-qj", "2443741.4999999"},
     "-qb Aug 20 1978 11.599833pm ST +0:00   0:00W 51:30N", ""},
    {"TwentyFourHourClock", {"=Yt", "-qb", "8", "21", "1978", "14:05", "ST", "-1:00", "11E30", "48N08"},
     "-qb Aug 21 1978 14:05 ST -1:00  11:30E 48:08N", ""},
    // Time-zone names: summer and winter, local mean time before standard
    // time, double summer time, and zones of another hemisphere.
    {"BerlinSummer", {"-qa", "Jul", "14", "1985", "3:45pm", "Europe/Berlin", "9:59E", "53:33N"},
     "-qb Jul 14 1985  3:45pm DT -1:00   9:59E 53:33N", ""},
    {"BerlinWinter", {"-qa", "Jan", "14", "1985", "3:45pm", "Europe/Berlin", "9:59E", "53:33N"},
     "-qb Jan 14 1985  3:45pm ST -1:00   9:59E 53:33N", ""},
    {"BerlinBeforeStandardTime", {"-qa", "Jun", "1", "1880", "12:00", "Europe/Berlin", "13:24E", "52:31N"},
     "-qb Jun 1 1880 12:00pm ST LMT  13:24E 52:31N", ""},
    {"LondonDoubleSummerTime", {"-qa", "Jun", "1", "1943", "12:00", "Europe/London", "0:07W", "51:30N"},
     "-qb Jun 1 1943 12:00pm +2:00 +0:00   0:07W 51:30N", ""},
    {"NewYorkSummer", {"-qa", "Jul", "4", "1976", "9:15pm", "America/New_York", "74W00", "40N43"},
     "-qb Jul 4 1976  9:15pm DT +5:00  74:00W 40:43N", ""},
    {"SydneySummerInJanuary", {"-qa", "Jan", "15", "2000", "10:30", "Australia/Sydney", "151E12", "33S52"},
     "-qb Jan 15 2000 10:30am DT -10:00 151:12E 33:52S", ""},
};

class FieldForms : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldForms, AreReadAsAstrolog540ReadsThemOrSaySo)
{
    const FieldCase& c = GetParam();
    Scratch scratch;
    std::vector<std::string> args = c.chart;
    args.insert(args.end(), {"-o", "out.dat"});
    RunResult run = run_astrolog(args, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> file = lines_of(scratch.read("out.dat").value_or(""));
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[1], c.written);
    // Notes on the fields name the command line (others may follow: the
    // ephemeris of an old date).
    int field_notes = 0;
    for (const std::string& line : lines_of(run.err))
        field_notes += line.rfind("astrolog: note: command line: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(field_notes, std::string(c.note).empty() ? 0 : 1) << run.err;
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    // The file gives the same listing as the fields it came from.
    RunResult again = run_astrolog({"-i", "out.dat"}, scratch.dir());
    ASSERT_EQ(again.status, 0) << again.err;
    std::vector<std::string> before = lines_of(run.out);
    std::vector<std::string> after = lines_of(again.out);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 2; i < before.size(); ++i)
        EXPECT_EQ(before[i], after[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Charts, FieldForms, testing::ValuesIn(field_cases),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ZoneNames, HourOfAClockChangeIsRefused)
{
    struct {
        const char* time;
        const char* month;
        const char* day;
        const char* message;
    } cases[] = {
        {"2:30", "Mar", "31", "Mar 31, 1985 2:30 does not exist in Europe/Berlin: the clocks went "
                              "from UT+1:00 to UT+2:00"},
        {"2:30", "Sep", "29", "Sep 29, 1985 2:30 exists twice in Europe/Berlin: as UT+2:00 "
                              "(daylight saving time) and as UT+1:00 (standard time); give the zone and "
                              "daylight saving time with -qb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Scratch scratch;
        RunResult run = run_astrolog(
            {"-qa", c.month, c.day, "1985", c.time, "Europe/Berlin", "13E24", "52N31"},
            scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("astrolog: command line: -qa: ") + c.message + "\n");
    }
}

// What a settings file may hold that a chart info file may not, and the
// reading of lines and words that both share.
TEST(SwitchFiles, SettingsFileSkipsWhatItDoesNotKnow)
{
    const std::string chart = "@0102\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08\n";
    const std::string later = "@0309  ; settings of a later version\n"
                              "-YU 1 2 3 ; unknown to 5.40\n"
                              "=YTC\n"
                              "-YPa 10\n"
                              "-c 3 -YR 1 200 0\n"
                              "-zi \"Kept\" \"Here\"\n";
    Scratch scratch;
    scratch.write("astrolog.dat", later);
    scratch.write("later.dat", later);
    scratch.write("chart.dat", chart);
    RunResult run = run_astrolog({"-i", "astrolog.dat", "-i", "chart.dat"}, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              "astrolog: note: astrolog.dat: -YU: unknown switch; the rest of its line is skipped\n"
              "astrolog: note: astrolog.dat: =YTC: unknown switch; the rest of its line is skipped\n"
              "astrolog: note: astrolog.dat: -YPa: unknown switch; the rest of its line is skipped\n"
              "astrolog: note: astrolog.dat: -YR: range '1 200' is not within 0 to 87; the rest "
              "of its line is skipped\n");
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 3u);
    // -c 3 before the bad -YR on its line took effect, the name too.
    EXPECT_EQ(lines[0], "Astrolog 5.40 chart for Kept");
    EXPECT_NE(lines[2].find("Campanus Houses."), std::string::npos) << lines[2];

    // The same lines in a chart info file are a fault.
    RunResult strict = run_astrolog({"-i", "later.dat", "-i", "chart.dat"}, scratch.dir());
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, "astrolog: later.dat: -YU: unknown switch\n");
}

// Lines that settings files of later versions hold, written into the
// stock settings file: each costs the rest of its line and one note, and
// the listing is the one made with the line cut where its offending
// switch begins (=Yd before it keeps its effect, =Yt after it has none).
TEST(LaterSettings, LineIsCutWhereItsOffendingSwitchBegins)
{
    const std::string macro = "-M0 1 \"=Yt\"\r\n";
    struct {
        const char* kind;
        std::string line;
        std::string cut;
        const char* note;
    } cases[] = {
        {"unknown switch", "=Yd -YU 1 2 =Yt", "=Yd", "-YU: unknown switch; the rest of its line is skipped"},
        {"unknown switch of 7.x", "=Yd -YPo 1.0 =Yt", "=Yd", "-YPo: unknown switch; the rest of its line is skipped"},
        {"value out of range", "=Yd -c 15 =Yt", "=Yd",
         "-c: house system '15' is not 0 to 14 or the name of one; the rest of its line is skipped"},
        {"object out of range", "=Yd -YR 1 200 0 =Yt", "=Yd",
         "-YR: range '1 200' is not within 0 to 87; the rest of its line is skipped"},
        {"too few words", "=Yd -YRZ 1 2", "=Yd", "-YRZ: too few words: it takes 4; the rest of its line is skipped"},
        {"another meaning, a word over", "=Yd -YR7 0 1 1 0 1 =Yt", "=Yd",
         "-YR7: Astrolog 5.40 takes 4 words after it and runs '1' as a switch; the rest of its line is skipped"},
        {"another meaning, a number over", "=Yd :Xs 200", "=Yd",
         ":Xs: Astrolog 5.40 takes 0 words after it and runs '200' as a switch; the rest of its line is skipped"},
        {"a macro run", macro + "=Yd -M 1 =Yt", macro + "=Yd",
         "-M: macros run from the command line only; the rest of its line is skipped"},
        {"a file written", "=Yd -o written.dat =Yt", "=Yd",
         "-o: only the command line may ask for a file to be written; the rest of the line is skipped"},
    };
    const std::string stock = data("stock-settings.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Scratch cut;
        cut.write("astrolog.dat", stock + c.cut + "\r\n");
        cut.write("munich.dat", data("munich.dat"));
        RunResult expected = run_astrolog(stock_arguments("munich.dat"), cut.dir());
        ASSERT_EQ(expected.status, 0) << expected.err;
        ASSERT_EQ(expected.err, "");
        ASSERT_NE(lines_of(expected.out)[1].find("21- 8-1978  2:40am"), std::string::npos)
            << expected.out;

        Scratch scratch;
        scratch.write("astrolog.dat", stock + c.line + "\r\n");
        scratch.write("munich.dat", data("munich.dat"));
        RunResult run = run_astrolog(stock_arguments("munich.dat"), scratch.dir());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, std::string("astrolog: note: astrolog.dat: ") + c.note + "\n");
        EXPECT_EQ(run.out, expected.out);
        EXPECT_FALSE(scratch.exists("written.dat"));
    }
}

// vemta with a settings file of a later version reports the chart as with
// the stock one; the calculator's notes go to standard error.
TEST(LaterSettings, VemtaReportsTheChartAsWithTheStockSettings)
{
    const std::string dir = std::string(ASTROLOG_DIR) + "/";
    const std::string later = "=b0\r\n_v0\r\n-YR7 0 1 1 0 1\r\n:Xs 200\r\n:XS 100\r\n:Xv 1\r\n";
    RunResult runs[2];
    for (int i = 0; i < 2; ++i) {
        Scratch scratch;
        scratch.write("astrolog.dat", data("stock-settings.dat") + (i == 1 ? later : ""));
        scratch.write("munich.dat", data("munich.dat"));
        scratch.write("vemta.sys", "astrolog_path " + dir + "\nastrolog_dat_path ./\ntempdir ./\n");
        runs[i] = scratch.vemta({"munich.dat"});
        EXPECT_FALSE(scratch.exists("vemta.tmp"));
    }
    EXPECT_EQ(runs[0].status, 0);
    EXPECT_EQ(runs[0].err, "");
    EXPECT_EQ(runs[1].status, 0);
    EXPECT_EQ(runs[1].out, runs[0].out);
    EXPECT_EQ(runs[1].err,
              "astrolog: note: ./astrolog.dat: -YR7: Astrolog 5.40 takes 4 words after it and runs '1' "
              "as a switch; the rest of its line is skipped\n"
              "astrolog: note: ./astrolog.dat: :Xs: Astrolog 5.40 takes 0 words after it and runs '200' "
              "as a switch; the rest of its line is skipped\n"
              "astrolog: note: ./astrolog.dat: :XS: Astrolog 5.40 takes 0 words after it and runs '100' "
              "as a switch; the rest of its line is skipped\n"
              "astrolog: note: ./astrolog.dat: :Xv: Astrolog 5.40 takes 0 words after it and runs '1' "
              "as a switch; the rest of its line is skipped\n");
}

// Switches are read in order: a setting that the calculator cannot make
// counts only when it is still in effect after the last switch.
TEST(LaterSettings, TogglesCountByTheirFinalState)
{
    const std::string stock = data("stock-settings.dat");
    Scratch plain;
    plain.write("astrolog.dat", stock);
    plain.write("munich.dat", data("munich.dat"));
    RunResult expected = run_astrolog(stock_arguments("munich.dat"), plain.dir());
    ASSERT_EQ(expected.status, 0) << expected.err;

    // Turned on, and off again later; vemta's own _b0 follows the settings.
    const char* turned_off[] = {"=b0", "=b0 -b0", "=s\r\n_s", "-s 5 -s :s 0", "-v0 -v0", "_v0",
                                "-sh -sz", "-sd\r\n-sz", "-sr -sr", "-d -d", "=w _w", "=I\r\n_I"};
    for (const char* lines : turned_off) {
        SCOPED_TRACE(lines);
        Scratch scratch;
        scratch.write("astrolog.dat", stock + lines + "\r\n");
        scratch.write("munich.dat", data("munich.dat"));
        RunResult run = run_astrolog(stock_arguments("munich.dat"), scratch.dir());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected.out);
    }
    // Still on at the end: one line naming the file and the switch that
    // left it on.
    struct {
        const char* settings;  // lines added to the settings file
        const char* chart;     // lines added to the chart file
        const char* message;
    } still_on[] = {
        {"=s", "", "astrolog.dat: =s: not supported: the calculator casts charts in the tropical zodiac only"},
        {"-s -s\r\n:s 30", "", "astrolog.dat: :s: not supported: the calculator casts charts in the tropical zodiac only"},
        {"", "=b0\n", "munich.dat: =b0: not supported: positions to the second; _b0 gives minutes"},
        {"-v0 -v0 -v0", "", "astrolog.dat: -v0: not supported: speeds relative to the average"},
        {"-sz -sh", "", "astrolog.dat: -sh: not supported: positions in hours"},
        {"=w", "-w\n-w\n", "munich.dat: -w: not supported: a wheel chart"},
        // A wheel is refused before an interpretation, whichever came first.
        {"=I", "-w\n", "munich.dat: -w: not supported: a wheel chart"},
    };
    for (const auto& c : still_on) {
        SCOPED_TRACE(c.message);
        Scratch scratch;
        scratch.write("astrolog.dat", stock + c.settings + "\r\n");
        scratch.write("munich.dat", data("munich.dat") + c.chart);
        RunResult run = run_astrolog(stock_arguments("munich.dat"), scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("astrolog: ") + c.message + "\n");
    }
}

// A macro is kept with its words where it is defined and runs from the
// command line, its switches counting as coming from where it was defined.
TEST(LaterSettings, MacrosRunFromTheCommandLineAsWhereTheyWereDefined)
{
    const std::string stock = data("stock-settings.dat");
    struct {
        const char* name;
        std::string settings;            // lines added to the settings file
        std::string chart;               // lines added to the chart file
        std::vector<std::string> after;  // command line after the chart
        std::vector<std::string> same;   // ... that gives the same listing
        const char* err;
        int status;
    } cases[] = {
        {"defined in the settings file", "-M0 7 \"=Yt -YU =Yd\"", "", {"-M", "7"}, {"=Yt"},
         "astrolog: note: astrolog.dat: -YU: unknown switch; the rest of its line is skipped\n", 0},
        {"defined in the chart file", "", "-M0 48 \"-c 3 =Yd\"\n", {"-M", "48"}, {"-c", "3", "=Yd"}, "", 0},
        {"defined on the command line", "", "", {"-M0", "1", "-M0 2 =Yd", "-M", "1", "-M", "2"},
         {"=Yd"}, "", 0},
        {"a file written from the settings file", "-M0 1 \"=Yd -o out.dat =Yt\"", "", {"-M", "1"},
         {"=Yd"},
         "astrolog: note: astrolog.dat: -o: only the command line may ask for a file to be "
         "written; the rest of the line is skipped\n",
         0},
        {"a file written from the chart file", "", "-M0 1 \"-o out.dat\"\n", {"-M", "1"}, {},
         "astrolog: munich.dat: -o: only the command line may ask for a file to be written\n", 1},
        {"run in the chart file", "", "-M0 1 \"=Yd\" -M 1\n", {}, {},
         "astrolog: munich.dat: -M: not supported: macros\n", 1},
        {"not defined", "", "", {"-M", "5"}, {},
         "astrolog: command line: -M: macro 5 is not defined: define it with -M0 5 \"SWITCHES\"\n", 1},
        {"number out of range", "", "", {"-M0", "49", "=Yd"}, {},
         "astrolog: command line: -M0: macro number '49' is not 1 to 48\n", 1},
        {"text longer than a line of 5.40", "", "", {"-M0", "1", std::string(256, ' ')}, {},
         "astrolog: command line: -M0: the text of a macro is longer than 255 bytes\n", 1},
        {"text as long as a line of 5.40", "", "", {"-M0", "1", std::string(252, ' ') + "=Yd", "-M", "1"},
         {"=Yd"}, "", 0},
        {"running itself", "", "", {"-M0", "1", "-M 1", "-M", "1"}, {},
         "astrolog: command line: -M: macros run each other more than 4 deep\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        scratch.write("astrolog.dat", stock + c.settings + "\r\n");
        scratch.write("munich.dat", data("munich.dat") + c.chart);
        std::vector<std::string> args = stock_arguments("munich.dat");
        std::vector<std::string> same = args;
        args.insert(args.end(), c.after.begin(), c.after.end());
        same.insert(same.end(), c.same.begin(), c.same.end());
        RunResult run = run_astrolog(args, scratch.dir());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(scratch.exists("out.dat"));
        if (c.status != 0) {
            EXPECT_EQ(run.out, "");
            continue;
        }
        Scratch plain;
        plain.write("astrolog.dat", stock);
        plain.write("munich.dat", data("munich.dat"));
        RunResult expected = run_astrolog(same, plain.dir());
        ASSERT_EQ(expected.status, 0) << expected.err;
        EXPECT_EQ(run.out, expected.out);
        EXPECT_NE(run.out, run_astrolog(stock_arguments("munich.dat"), plain.dir()).out);
    }
}

TEST(SwitchFiles, LinesWordsAndPrefixesAsAstrolog540ReadsThem)
{
    struct {
        const char* name;
        std::string file;
        const char* title;  // line 1 of the listing
    } cases[] = {
        {"switches on the first line", "@0102 -qb 8 21 1978 2:40 ST -1:00 11E30 48N08 -zi A B\n",
         "Astrolog 5.40 chart for A"},
        {"no prefix, tabs, CR LF", "@0102\r\nqb\t8 21 1978\t2:40 ST -1:00 11E30 48N08\r\nzi A B\r\n",
         "Astrolog 5.40 chart for A"},
        {"quote to the end of the line",
         "@\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08\n-zi \"Anna Maria\"\"M\xc3\xbcnchen\n",
         "Astrolog 5.40 chart for Anna Maria"},
        {"comment only where a switch is expected",
         "@0102\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08 ; -zi No No\n-zi ;x Y /; -zi Z Z\n",
         "Astrolog 5.40 chart for ;x"},
        {"later switches win", "@\n-zi A B\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08 -zi C D\n",
         "Astrolog 5.40 chart for C"},
        {"a stray 0 and @ are no-ops", "@0102\n0 @ -qb 8 21 1978 2:40 ST -1:00 11E30 48N08 -zi E F\n",
         "Astrolog 5.40 chart for E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        scratch.write("chart.dat", c.file);
        RunResult run = run_astrolog({"-i", "chart.dat"}, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(lines_of(run.out)[0], c.title);
    }
    // A byte from 0x80 up is a character like any other, and -o writes it
    // back as it was read.
    Scratch scratch;
    scratch.write("chart.dat", "@\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08\n-zi \"J\xc3\xbcrgen M\xfcller\" \"K\xc3\xb6ln\"\n");
    RunResult run = run_astrolog({"-i", "chart.dat", "-o", "out.dat", "first", "second word"},
                                 scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(lines_of(run.out)[1].find(") K\xc3\xb6ln  11:30E"), std::string::npos) << run.out;
    EXPECT_EQ(scratch.read("out.dat"),
              "@0102  ; Astrolog chart info.\n-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N\n"
              "-zi \"J\xc3\xbcrgen M\xfcller\" \"K\xc3\xb6ln\"\n; first\n; second word\n");
}

// Switches that 5.40 uses for colour, graphics, the screen and other
// charts' settings leave the listing as it is; those behind the dignity
// letters and the restrictions change it where they should.
TEST(SwitchFiles, SwitchesChangeTheListingOnlyWhereTheyShould)
{
    const std::vector<std::string> chart = {"-qb", "8",     "21",    "1978", "2:40",
                                            "ST",  "-1:00", "11E30", "48N08"};
    Scratch scratch;
    RunResult plain = run_astrolog(chart, scratch.dir());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::vector<std::string> without_effect[] = {
        {"=k"}, {"-k0"}, {"=X"}, {":Xw", "480", "480"}, {"-YQ", "5"}, {":I", "40", "=Y8"},
        {"-A", "5"}, {":d", "12"}, {"=C"}, {"_s"}, {":s", "0"}, {"=b"}, {"-v"},
        {"-YAo", "1", "5", "7.0", "7.0", "7.0", "7.0", "6.0"}, {"-YkC", "9", "11", "10", "12"},
        {"-Yj0", "20", "10", "15", "5"}, {"-YRT", "1", "2", "0", "1"}, {"-RC", "21", "22"}};
    for (const auto& switches : without_effect) {
        SCOPED_TRACE(switches[0]);
        std::vector<std::string> args = switches;
        args.insert(args.end(), chart.begin(), chart.end());
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, "");
    }
    struct {
        std::vector<std::string> switches;
        std::size_t line;      // 0-based line of the listing
        const char* expected;  // the line's start
    } changed[] = {
        // The Sun made ruler of Aries only: in Leo it has no dignity.
        {{"-YJ", "1", "1", "0"}, 3, "Sun : 27Leo40   - 0:00' (-)"},
        // The Moon made ruler of Aries, the first sign, rules where it is.
        {{"-YJ", "2", "1", "0"}, 4, "Moon:  3Ari38   - 0:37' (R)"},
        // Jupiter exalted in Aries, no longer in Cancer; ruling comes
        // before exaltation, so Mars in Libra stays F when exalted there.
        {{"-YJ0", "6", "Ari"}, 8, "Jupi: 26Can57   + 0:13' (-)"},
        {{"-YJ0", "5", "Lib"}, 7, "Mars: 10Lib29   + 0:18' (F)"},
        // -YR restricts the Moon and Mercury: Venus comes second.
        {{"-YR", "2", "3", "1", "1"}, 4, "Venu: 13Lib31"},
        // -R0 and names of bodies.
        {{"-R0", "Plu", "Chi"}, 3, "Plut: 14Lib47"},
    };
    for (const auto& c : changed) {
        SCOPED_TRACE(c.expected);
        std::vector<std::string> args = chart;
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = lines_of(run.out);
        ASSERT_GT(lines.size(), c.line);
        EXPECT_EQ(lines[c.line].rfind(c.expected, 0), 0u) << lines[c.line];
    }
}

TEST(SwitchFiles, StockSettingsChartForNowWithoutAChartFile)
{
    Scratch scratch;
    stock_settings(scratch);
    RunResult run = run_astrolog({"-i", "astrolog.dat"}, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 23u);
    // -n with the default zone of 8 hours west and the default place.
    EXPECT_NE(lines[0].find("(ST -8:00 GMT) 122:20W 47:36N"), std::string::npos) << lines[0];
}

TEST(ChartFiles, WrittenAtomicallyAndNeverOverAFileBeingRead)
{
    Scratch scratch;
    scratch.write("munich.dat", data("munich.dat"));
    std::filesystem::create_directory(scratch.path("sub"));
    scratch.write("sub/old.dat", "old\n");
    RunResult over_input = run_astrolog({"-i", "munich.dat", "-o", "munich.dat"}, scratch.dir());
    EXPECT_EQ(over_input.status, 1);
    EXPECT_EQ(over_input.out, "");
    EXPECT_EQ(over_input.err, "astrolog: -o: munich.dat is read in this run and is not written over\n");
    EXPECT_EQ(scratch.read("munich.dat"), data("munich.dat"));

    RunResult replaced = run_astrolog({"-i", "munich.dat", "-o", "sub/old.dat"}, scratch.dir());
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(scratch.read("sub/old.dat"), data("munich.dat"));

    RunResult nowhere = run_astrolog({"-i", "munich.dat", "-o", "missing/new.dat"}, scratch.dir());
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_NE(nowhere.err.find("cannot create a file beside missing/new.dat"), std::string::npos)
        << nowhere.err;
    // A symbolic link under the name, even to a file of the user's, is
    // neither followed nor replaced; nor is a hard link to a file read.
    std::filesystem::create_symlink("old.dat", scratch.path("sub/link.dat"));
    RunResult linked = run_astrolog({"-i", "munich.dat", "-o", "sub/link.dat"}, scratch.dir());
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.err, "astrolog: -o: sub/link.dat is not a regular file\n");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.path("sub/link.dat")));
    std::filesystem::create_hard_link(scratch.path("munich.dat"), scratch.path("hard.dat"));
    RunResult hard = run_astrolog({"-i", "munich.dat", "-o", "hard.dat"}, scratch.dir());
    EXPECT_EQ(hard.err, "astrolog: -o: hard.dat is read in this run and is not written over\n");
    EXPECT_EQ(scratch.read("munich.dat"), data("munich.dat"));
    std::filesystem::remove(scratch.path("sub/link.dat"));
    std::filesystem::remove(scratch.path("hard.dat"));
    // Nothing is left beside the files but the files.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path("sub")))
        ++entries;
    EXPECT_EQ(entries, 1);
    RunResult quote = run_astrolog({"-i", "munich.dat", "-zi", "A \"B\"", "C", "-o", "q.dat"},
                                   scratch.dir());
    EXPECT_EQ(quote.status, 1);
    EXPECT_NE(quote.err.find("double quote"), std::string::npos) << quote.err;
    EXPECT_FALSE(scratch.exists("q.dat"));
}

// A chart file that replaces the user's own file keeps its permission bits
// without set-user-ID and set-group-ID; one that replaces another user's
// file, which may have been planted for root to write over, gets the
// usual ones and belongs to the user who wrote it.
TEST(ChartFiles, PermissionsOnlyFromTheUsersOwnFile)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    Scratch scratch;
    scratch.write("munich.dat", data("munich.dat"));
    for (const ReplacedFile& file : replaced_files(".dat")) {
        SCOPED_TRACE(file.name);
        if (!plant(scratch, file, "old\n"))
            continue;
        RunResult run = run_astrolog({"-i", "munich.dat", "-o", file.name}, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(scratch.read(file.name), data("munich.dat"));
        struct stat st {};
        ASSERT_EQ(::stat(scratch.path(file.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, expected_mode(file, mask));
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

// Switch files that name each other over and over end quickly, and a
// chain of four runs on a small stack.
TEST(SwitchFiles, WorkOfARunIsBounded)
{
    Scratch scratch;
    std::string padding = ";" + std::string(60000, 'x') + "\n";
    // Each of a, b and c names the next 120 times; d is a leaf.
    for (char name : std::string("abcd")) {
        std::string file = "@0102\n" + padding;
        char next = static_cast<char>(name + 1);
        for (int i = 0; i < 120 && name != 'd'; ++i)
            file += "-i " + std::string(1, next) + ".dat\n";
        scratch.write(std::string(1, name) + ".dat", file);
    }
    auto start = std::chrono::steady_clock::now();
    RunResult run = run_astrolog({"-i", "a.dat"}, scratch.dir());
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("hold more than 1048576 bytes"), std::string::npos) << run.err;
    EXPECT_LT(took, std::chrono::seconds(5));

    scratch.write("l4.dat", "@0102\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08 -zi \"Deep Chain\" Here\n");
    const char* chain_files[] = {"l1.dat", "l2.dat", "l3.dat", "l4.dat"};
    for (int level = 0; level < 3; ++level) {
        std::string file = "@0102\n" + padding;
        file.append("-i ").append(chain_files[level + 1]).append("\n");
        scratch.write(chain_files[level], file);
    }
    RunResult chain = run_program(
        {"/bin/sh", "-c", std::string("ulimit -s 256 && exec ") + ASTROLOG_BINARY + " -i l1.dat"},
        scratch.dir());
    ASSERT_EQ(chain.status, 0) << chain.err;
    EXPECT_EQ(lines_of(chain.out)[0], "Astrolog 5.40 chart for Deep Chain");
}

// Chiron is left out only beyond its file; a file that is there but cannot
// be opened (here for want of descriptors: the first four or five are
// taken by the standard ones and the planets' and the Moon's files) is a
// fault that gives the system's reason, whatever the bodies asked for.
TEST(Ephemeris, FileThatCannotBeOpenedIsAFaultWithItsReason)
{
    struct {
        const char* limit;
        const char* bodies;
    } cases[] = {{"4", "-R0 11"}, {"4", ""}, {"5", "-R0 11"}, {"5", "-R0 1 2 11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("ulimit -n ") + c.limit + " " + c.bodies);
        Scratch scratch;
        RunResult run = run_program(
            {"/bin/sh", "-c",
             std::string("ulimit -n ") + c.limit + " && exec " + ASTROLOG_BINARY +
                 " -qb 8 21 1978 2:40 ST -1:00 11E30 48N08 " + c.bodies + " -o out.dat"},
            scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // One line from the calculator (a leak checker that needs
        // descriptors of its own may add its complaint after it).
        std::vector<std::string> lines = lines_of(run.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], std::string("astrolog: cannot open the ephemeris file ") + EPHE_DIR +
                                "/seas_18.se1: Too many open files");
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind("astrolog", 0), std::string::npos) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(scratch.dir())) << "nothing is written";
    }
}

}  // namespace
