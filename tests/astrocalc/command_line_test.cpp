// The calculator's command line, switch files and listing layout: faults
// end with one line on standard error and no listing; the switches and
// the chart's name and place shape the listing only as they should.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

const std::string munich = "/qb 8 21 1978  2:40:00 ST -1:00  11:30:00E 48:08:00N\n";

std::string chart_file(const std::string& body)
{
    return "@0102  ; Astrolog 5.40 chart info.\n" + body;
}

void expect_refused(const RunResult& run, const std::string& fragment)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "") << "a listing after a fault";
    EXPECT_EQ(run.err.rfind("astrolog: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
}

struct FaultCase {
    const char* name;
    const char* chart;    // the chart info file's lines after the first
    const char* message;  // a part of the expected message
};

// Names the case in test output, which would otherwise show its bytes.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<FaultCase> chart_faults = {
    {"MonthThirteen", "/qb 13 21 1978 2:40 ST -1:00 11E30 48N08\n", "month '13'"},
    {"MonthName", "/qb Foo 21 1978 2:40 ST -1:00 11E30 48N08\n", "month 'Foo'"},
    {"DayZero", "/qb 8 0 1978 2:40 ST -1:00 11E30 48N08\n", "day '0'"},
    {"NoGregorianLeapDay", "/qb 2 29 1900 2:40 ST -1:00 11E30 48N08\n", "Feb 29, 1900"},
    {"ThirtyFirstOfApril", "/qb 4 31 1978 2:40 ST -1:00 11E30 48N08\n", "Apr 31, 1978"},
    {"CalendarReformGap", "/qb 10 10 1582 2:40 ST -1:00 11E30 48N08\n", "Oct 10, 1582"},
    {"YearNotANumber", "/qb 8 21 19x8 2:40 ST -1:00 11E30 48N08\n", "year '19x8'"},
    {"HourTwentyFive", "/qb 8 21 1978 25:00 ST -1:00 11E30 48N08\n", "time '25:00'"},
    {"ThirteenPm", "/qb 8 21 1978 13:00pm ST -1:00 11E30 48N08\n", "1 to 12"},
    {"SixtyMinutes", "/qb 8 21 1978 2:60 ST -1:00 11E30 48N08\n", "time '2:60'"},
    {"TimeWithoutMinutes", "/qb 8 21 1978 2 ST -1:00 11E30 48N08\n", "time '2'"},
    {"DaylightTimeTwo", "/qb 8 21 1978 2:40 2 -1:00 11E30 48N08\n", "daylight saving time '2'"},
    {"ZoneBeyondADay", "/qb 8 21 1978 2:40 ST 25:00 11E30 48N08\n", "zone '25:00'"},
    {"ZoneSignAndLetter", "/qb 8 21 1978 2:40 ST -1:00E 11E30 48N08\n", "zone '-1:00E'"},
    {"LongitudeBeyond180", "/qb 8 21 1978 2:40 ST -1:00 181E 48N08\n", "longitude '181E'"},
    {"LongitudeWithoutLetter", "/qb 8 21 1978 2:40 ST -1:00 11:30 48N08\n", "needs its letter"},
    {"LatitudeNinetyOne", "/qb 8 21 1978 2:40 ST -1:00 11E30 91N\n", "latitude '91N'"},
    {"LatitudeWrongLetter", "/qb 8 21 1978 2:40 ST -1:00 11E30 48X08\n", "latitude '48X08'"},
    {"MinutesOfArcSixty", "/qb 8 21 1978 2:40 ST -1:00 11E60 48N08\n", "60 or more"},
    {"LatitudeMissing", "/qb 8 21 1978 2:40 ST -1:00 11E30\n", "latitude is missing"},
    {"UnclosedQuote", "/zi \"Name\" \"Place\n", "not closed"},
    {"UnknownSwitchInFile", "/qx 1\n", "/qx: unknown switch"},
    {"WordThatIsNoSwitch", "hello\n", "'hello' is not a switch"},
    {"SecondsWanted", "=b0\n", "second"},
    {"OtherHouseSystem", "-c 3\n", "house system '3'"},
    {"BodyTwelve", "-R0 1 12\n", "body '12'"},
};

class ChartFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ChartFaults, GiveOneLineAndNoListing)
{
    Scratch scratch;
    scratch.write("chart.dat", chart_file(GetParam().chart));
    RunResult run = run_astrolog(vemta_arguments("chart.dat"), scratch.dir());
    expect_refused(run, GetParam().message);
    // The message names the file where the fault is.
    EXPECT_NE(run.err.find("chart.dat"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartFaults, testing::ValuesIn(chart_faults),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SwitchFiles, FaultsOfTheFileItself)
{
    Scratch scratch;
    scratch.write("empty.dat", "");
    scratch.write("plain.txt", munich);
    scratch.write("self.dat", chart_file("-i self.dat\n"));
    scratch.write("dangling.dat", chart_file(munich + "-i\n"));
    scratch.write("long.dat", chart_file(munich + ";" + std::string(70000, 'x') + "\n"));
    std::filesystem::create_directory(scratch.path("folder.dat"));
    struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.dat", "missing.dat: cannot open"},
        {"empty.dat", "lacks @0102"},
        {"plain.txt", "lacks @0102"},
        {"folder.dat", "not a regular file"},
        {"long.dat", "longer than 65536 bytes"},
        {"self.dat", "nested more than"},
        {"dangling.dat", "file name is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expect_refused(run_astrolog(vemta_arguments(c.file), scratch.dir()), c.message);
    }
}

TEST(CommandLine, FaultsOnTheCommandLine)
{
    Scratch scratch;
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-x"}, "command line: -x: unknown switch"},
        {{"-qb", "8", "21", "1978", "2:40", "ST"}, "zone is missing"},
        {{"-c"}, "house system number is missing"},
        {{"-zi", "Name"}, "name and place are missing"},
        {{}, "no chart given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expect_refused(run_astrolog(c.args, scratch.dir()), c.message);
    }
}

TEST(CommandLine, ListingThatCannotBeWrittenIsAFault)
{
    Scratch scratch;
    scratch.write("chart.dat", chart_file(munich));
    RunResult run = run_astrolog(vemta_arguments("chart.dat"), scratch.dir(), "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write the listing"), std::string::npos) << run.err;
}

TEST(CommandLine, LaterSwitchesWinOverEarlierOnes)
{
    Scratch scratch;
    // A settings file with a chart, a name and a restriction of its own.
    scratch.write("settings.dat", chart_file("-qb 1 1 2000 12:00 ST 0 0E 0N\n"
                                             "-zi \"Default\" \"Nowhere\"\n-R0 1\n"));
    scratch.write("chart.dat", chart_file(munich + "/zi \"Example\" \"Munich\"\n"));
    RunResult run = run_astrolog({"-i", "settings.dat", "-R0", "1", "2", "-i", "chart.dat"},
                                 scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Astrolog 5.40 chart for Example");
    EXPECT_EQ(lines[1], "Mon Aug 21, 1978  2:40:00 (ST Zone 1:00E) 11:30:00E 48:08:00N Munich");
    VemtaView view = read_like_vemta(run.out);
    EXPECT_NE(view.body_house[1], 0);
    EXPECT_NE(view.body_house[2], 0);
    EXPECT_EQ(view.body_house[3], 0);
}

TEST(Listing, RestrictedBodiesLeaveTheirRowsBlank)
{
    Scratch scratch;
    scratch.write("chart.dat", chart_file(munich));
    RunResult run = run_astrolog({"-R0", "1", "3", "11", "-i", "chart.dat"}, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> rows;
    for (const std::string& line : lines_of(run.out)) {
        if (line.find("House cusp") != std::string::npos)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 1; i <= 12; ++i) {
        const std::string& row = rows[i - 1];
        SCOPED_TRACE(row);
        EXPECT_EQ(row.find("House cusp"), 56u);
        bool listed = i == 1 || i == 3 || i == 11;
        EXPECT_EQ(row.find_first_not_of(' ') == 56, !listed);
    }
    VemtaView view = read_like_vemta(run.out);
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(view.body_house[k] != 0, k == 1 || k == 3 || k == 11) << k;
}

TEST(Listing, ChartWithoutNameIsTitledByItsDate)
{
    Scratch scratch;
    RunResult run = run_astrolog({"-qb", "3", "5", "2001", "9:07", "ST", "5:00", "74W00", "40N43"},
                                 scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Astrolog 5.40 chart for Mar 5, 2001  9:07:00");
    EXPECT_EQ(lines[1], "Mon Mar 5, 2001  9:07:00 (ST Zone 5:00W) 74:00:00W 40:43:00N");
    // The marker stands over the cusp column.
    EXPECT_EQ(lines[3].find("  Placidus Houses."), 54u);
}

// A name or place that holds body labels, cusp labels, the house system
// marker, the mark of a switch file or control characters must leave what
// vemta reads as it is without them.
TEST(Listing, NamesAndPlacesCannotMisleadAReader)
{
    const std::string hostile_name =
        "Sun Moon Merc Venu Mars Jupi Satu Uran Nept Plut Chir cusp  1 cusp 12 @0102 "
        "Sun : 1Ari01   +0:00   9th house]\nMars\x1a\r\t  Placidus Houses. 12Ari12 12Ari12 "
        "12Ari12 12Ari12 12Ari12 12Ari12 12Ari12 12Ari12 12Ari12";
    const std::string hostile_place = "Sun City  Placidus Houses. Mars Lab cusp  7";
    const std::vector<std::string> charts[] = {
        {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08"},
        // Polar and without Chiron: the marker and Chiron must stay absent.
        {"-qb", "12", "21", "1750", "12:00", "ST", "1:00E", "15E38", "78N13"},
    };
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart[3]);
        Scratch scratch;
        RunResult plain = run_astrolog(chart, scratch.dir());
        std::vector<std::string> args = chart;
        args.insert(args.end(), {"-zi", hostile_name, hostile_place});
        RunResult named = run_astrolog(args, scratch.dir());
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_EQ(named.status, 0) << named.err;

        VemtaView a = read_like_vemta(plain.out);
        VemtaView b = read_like_vemta(named.out);
        for (int k = 1; k <= 11; ++k) {
            EXPECT_EQ(a.body_sign[k], b.body_sign[k]) << k;
            EXPECT_EQ(a.body_minutes[k], b.body_minutes[k]) << k;
            EXPECT_EQ(a.body_house[k], b.body_house[k]) << k;
        }
        for (int c = 1; c <= 12; ++c) {
            EXPECT_EQ(a.cusp_sign[c], b.cusp_sign[c]) << c;
            EXPECT_EQ(a.cusp_minutes[c], b.cusp_minutes[c]) << c;
        }
        EXPECT_EQ(a.placidus, b.placidus);

        std::vector<std::string> lines = lines_of(named.out);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("Astrolog 5.40 chart for Sun Moon", 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].find("@0102"), std::string::npos) << lines[0];
        EXPECT_LE(lines[0].size(), 254u);
        EXPECT_NE(lines[1].find("Sun City Placidus Houses. Mars Lab cusp 7"), std::string::npos)
            << lines[1];
        EXPECT_EQ(named.out.find('\x1a'), std::string::npos);
        EXPECT_EQ(named.out.find('\r'), std::string::npos);
        EXPECT_EQ(lines_of(named.out).size(), lines_of(plain.out).size());
    }
}

TEST(Listing, LongNameIsCutAtACharacterBoundary)
{
    Scratch scratch;
    // 79 bytes of ASCII and then two-byte characters: the cut at 80 bytes
    // falls inside the first of them, which must go whole.
    std::string name = std::string(79, 'x') + "\xc3\xa9\xc3\xa9";
    RunResult run = run_astrolog(
        {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-zi", name, "P"},
        scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines_of(run.out)[0], "Astrolog 5.40 chart for " + std::string(79, 'x'));
}

TEST(Notes, BuiltInPositionsAndMissingChironAreSaid)
{
    Scratch scratch;
    RunResult old = run_astrolog({"-qb", "9", "1", "1750", "22:00", "ST", "0", "2E21", "48N52"},
                                 scratch.dir());
    ASSERT_EQ(old.status, 0) << old.err;
    EXPECT_NE(old.err.find("astrolog: note: the ephemeris files do not cover this date"),
              std::string::npos)
        << old.err;
    EXPECT_NE(old.err.find("astrolog: note: Chiron is left out"), std::string::npos) << old.err;
    EXPECT_EQ(old.out.find("Chir"), std::string::npos);

    RunResult covered = run_astrolog({"-qb", "9", "1", "1950", "22:00", "ST", "0", "2E21", "48N52"},
                                     scratch.dir());
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(covered.err, "");
}

}  // namespace
