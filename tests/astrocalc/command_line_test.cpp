// The calculator's command line, switch files and listing layout: faults
// end with one line on standard error and no listing; the switches and
// the chart's name and place shape the listing only as they should.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

// A sound chart line, used wherever a test needs the chart itself to give no fault. The zone -1:00
// is an hour east of Greenwich, which the listing's header shows as +1:00.
const std::string munich = "/qb 8 21 1978  2:40:00 ST -1:00  11:30:00E 48:08:00N\n";

std::string chart_file(const std::string& body)
{
    return "@0102  ; Astrolog 5.40 chart info.\n" + body;
}

// Holds what a refusal has in common: status 1, nothing on standard output and one line on
// standard error with the given fragment. The checks are EXPECTs, so one failure does not hide the
// others.
void expect_refused(const RunResult& run, const std::string& fragment)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "") << "a listing after a fault";
    // rfind with position 0 can match only at the start, which makes it a test for a prefix. It
    // also catches an empty message, where it gives npos.
    EXPECT_EQ(run.err.rfind("astrolog: ", 0), 0u) << run.err;
    // The first line end must be the last byte. On an empty message both sides are npos, as size()
    // - 1 wraps around, so this check alone would pass; the prefix check above is needed with it.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
}

// One faulty chart file. The name also becomes part of the test's name, and the message is
// compared as a fragment, so the table need not repeat the file name.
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

// Some rows need a calculation. 1900 is divisible by 100 but not by 400, so it has no Feb 29. Oct
// 10, 1582 lies among the days dropped between Oct 4 and Oct 15. 89N75 is 90 degrees 15 minutes,
// so its minutes carry it past the pole. A chart split over two lines is too short, since a switch
// does not take words from the next line.
const std::vector<FaultCase> chart_faults = {
    {"MonthThirteen", "/qb 13 21 1978 2:40 ST -1:00 11E30 48N08\n", "month '13'"},
    {"MonthName", "/qb Foo 21 1978 2:40 ST -1:00 11E30 48N08\n", "month 'Foo'"},
    {"DayZero", "/qb 8 0 1978 2:40 ST -1:00 11E30 48N08\n", "day '0'"},
    {"NoGregorianLeapDay", "/qb 2 29 1900 2:40 ST -1:00 11E30 48N08\n", "Feb 29, 1900"},
    {"ThirtyFirstOfApril", "/qb 4 31 1978 2:40 ST -1:00 11E30 48N08\n", "Apr 31, 1978"},
    {"CalendarReformGap", "/qb 10 10 1582 2:40 ST -1:00 11E30 48N08\n", "Oct 10, 1582"},
    {"YearNotANumber", "/qb 8 21 19x8 2:40 ST -1:00 11E30 48N08\n", "year '19x8'"},
    {"HourTwentyFive", "/qb 8 21 1978 25:00 ST -1:00 11E30 48N08\n", "time '25:00'"},
    {"LettersAfterMeridiem", "/qb 8 21 1978 2:40pmx ST -1:00 11E30 48N08\n", "time '2:40pmx'"},
    {"SixtyMinutes", "/qb 8 21 1978 2:60 ST -1:00 11E30 48N08\n", "time '2:60'"},
    {"TimeNotANumber", "/qb 8 21 1978 x2:40 ST -1:00 11E30 48N08\n", "time 'x2:40'"},
    {"DaylightTimeWord", "/qb 8 21 1978 2:40 Q -1:00 11E30 48N08\n", "daylight saving time 'Q'"},
    {"LatitudeLetterZ", "/qb 8 21 1978 2:40 ST -1:00 11E30 48Z08\n", "latitude '48Z08' has a letter other than N or S"},
    {"DaylightTimeBeyondADay", "/qb 8 21 1978 2:40 25 -1:00 11E30 48N08\n", "more than 24 hours"},
    {"ZoneNeitherNameNorNumber", "/qb 8 21 1978 2:40 ST CEST 11E30 48N08\n", "zone 'CEST'"},
    {"ZoneNameAfterDaylightTime", "/qb 8 21 1978 2:40 ST Europe/Berlin 11E30 48N08\n", "goes with -qa"},
    {"ZoneNameUnknown", "/qa 8 21 1978 2:40 Europe/Nowhere 11E30 48N08\n", "no zone name of the tz database"},
    {"ZoneNameLeavingTheDatabase", "/qa 8 21 1978 2:40 ../../etc/passwd 11E30 48N08\n", "no zone name"},
    {"ZoneBeyondADay", "/qb 8 21 1978 2:40 ST 25:00 11E30 48N08\n", "zone '25:00'"},
    {"ZoneSignAndLetter", "/qb 8 21 1978 2:40 ST -1:00E 11E30 48N08\n", "zone '-1:00E'"},
    {"LongitudeBeyond180", "/qb 8 21 1978 2:40 ST -1:00 181E 48N08\n", "longitude '181E'"},
    {"LongitudeWrongLetter", "/qb 8 21 1978 2:40 ST -1:00 11N30 48N08\n", "letter other than E or W"},
    {"LatitudeNinetyOne", "/qb 8 21 1978 2:40 ST -1:00 11E30 91N\n", "latitude '91N'"},
    {"LatitudeWrongLetter", "/qb 8 21 1978 2:40 ST -1:00 11E30 48X08\n", "latitude '48X08'"},
    {"LatitudeBeyond90ByItsMinutes", "/qb 8 21 1978 2:40 ST -1:00 11E30 89N75\n", "beyond 90 degrees"},
    {"YearBeyond20000", "/qb 8 21 20001 2:40 ST -1:00 11E30 48N08\n", "year '20001'"},
    {"YearWithOtherLetters", "/qb 8 21 5AD 2:40 ST -1:00 11E30 48N08\n", "year '5AD'"},
    {"LatitudeMissing", "/qb 8 21 1978 2:40 ST -1:00 11E30\n", "/qb: too few words: it takes 8"},
    {"ChartOnTwoLines", "/qb 8 21 1978 2:40\nST -1:00 11E30 48N08\n", "too few words"},
    {"NameWithoutPlace", "/zi \"Name\n", "/zi: too few words"},
    {"UnknownSwitchInFile", "/qx 1\n", "/qx: unknown switch"},
    {"WordThatIsNoSwitch", "hello\n", "hello: unknown switch"},
    {"UnknownSwitchAfterTheMark", "@0102 -YU 1\n", "-YU: unknown switch"},
    {"HashIsNoComment", "# a note\n", "#: unknown switch"},
    {"SiderealZodiac", "=s\n", "tropical zodiac only"},
    {"ZodiacOffset", ":s 5\n", "tropical zodiac only"},
    {"AnotherChart", "-a\n", "not supported"},
    {"Graphics", "-g\n", "not supported"},
    {"MacroRun", "-M0 1 \"-c 3\" -M 1\n", "-M: not supported: macros"},
    {"ListingIntoAFile", "-os out.txt\n", "not supported"},
    {"SecondSlot", "-i2 other.dat\n", "not supported"},
    {"StrayDigitRotatesHouses", "1\n", "1: not supported"},
    {"SecondsWanted", "=b0\n", "second"},
    {"HouseSystemFifteen", "-c 15\n", "house system '15'"},
    {"HouseSystemNoName", "-c Foo\n", "house system 'Foo'"},
    {"RestrictionPastTheObjects", "-R0 1 88\n", "88: unknown switch"},
    {"RangeOutOfOrder", "-YR 10 1 0\n", "range '10 1'"},
};

// The class adds nothing to its base; TEST_P needs a named suite that carries the parameter type,
// and the table is attached to it below.
class ChartFaults : public testing::TestWithParam<FaultCase> {};

// Runs once for each row of the table, with a scratch directory of its own, so that one case's
// chart.dat cannot be read by another.
TEST_P(ChartFaults, GiveOneLineAndNoListing)
{
    Scratch scratch;
    scratch.write("chart.dat", chart_file(GetParam().chart));
    RunResult run = run_astrolog(vemta_arguments("chart.dat"), scratch.dir());
    expect_refused(run, GetParam().message);
    // The message names the file where the fault is.
    EXPECT_NE(run.err.find("chart.dat"), std::string::npos) << run.err;
}

// googletest accepts just letters, digits and underscores in these names and wants them unique, so
// a new row needs a name that keeps to both.
INSTANTIATE_TEST_SUITE_P(Charts, ChartFaults, testing::ValuesIn(chart_faults),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SwitchFiles, FaultsOfTheFileItself)
{
    Scratch scratch;
    scratch.write("empty.dat", "");
    scratch.write("plain.txt", munich);
    // The file reads itself. A limit on the nesting ends this with a message instead of an endless
    // descent.
    scratch.write("self.dat", chart_file("-i self.dat\n"));
    // The chart before it is sound; the fault is the -i with no file name after it on its line.
    scratch.write("dangling.dat", chart_file(munich + "-i\n"));
    // The three bytes of a UTF-8 byte order mark come before the @, so the file fails the test of
    // the first byte although its text looks right in an editor.
    scratch.write("bom.dat", "\xef\xbb\xbf" + chart_file(munich));
    // The padding stands in a comment after a sound chart, so nothing but the length of over 65536
    // bytes can be at fault.
    scratch.write("long.dat", chart_file(munich + ";" + std::string(70000, 'x') + "\n"));
    // On Linux a directory can be opened for reading, so a check of the open call alone would not
    // catch it; the expected message is about the kind of file.
    std::filesystem::create_directory(scratch.path("folder.dat"));
    struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.dat", "missing.dat: cannot open"},
        {"empty.dat", "first byte is not @"},
        {"plain.txt", "first byte is not @"},
        {"folder.dat", "not a regular file"},
        {"long.dat", "longer than 65536 bytes"},
        {"self.dat", "nested more than"},
        {"dangling.dat", "-i: too few words"},
        {"bom.dat", "first byte is not @"},
        // A regular file whose bytes cannot be read.
        {"/proc/self/mem", "/proc/self/mem: cannot read: Input/output error"},
    };
    // The names are relative to the scratch directory, which is handed over with the run, except
    // for the absolute path under /proc.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expect_refused(run_astrolog(vemta_arguments(c.file), scratch.dir()), c.message);
    }
}

TEST(CommandLine, FaultsOnTheCommandLine)
{
    Scratch scratch;
    // Here the message begins with "command line" where a file's fault would name the file. In the
    // -zd row, Feb 28 is a real date until the day is replaced by 30. In the row with -z -24:00,
    // the bare -z moves the zone one more hour east and so past the limit. The last row gives no
    // arguments at all.
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-Wq"}, "command line: -Wq: unknown switch"},
        {{"-x"}, "command line: -x: not supported"},
        {{"-qb", "8", "21", "1978", "2:40", "ST"}, "command line: -qb: too few words"},
        {{"-c"}, "-c: too few words"},
        {{"-zi", "Name"}, "-zi: too few words"},
        {{"-qb", "2", "28", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-zd", "30"},
         "Feb 30, 1978 does not exist"},
        // Before Christ is B, BC or B.C.: a C alone is no such year.
        {{"-qb", "3", "1", "44C", "12:00", "ST", "0:00", "12E30", "41N54"}, "-qb: year '44C'"},
        {{"-qb", "3", "1", "44BX", "12:00", "ST", "0:00", "12E30", "41N54"}, "-qb: year '44BX'"},
        {{"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-o"},
         "-o: too few words"},
        // Control characters are shown, once.
        {{"-q\x1b[31m\tx"}, "command line: -q\\x1B[31m\\x09x: unknown switch"},
        {{"-qb", "8", "21", "1978", "0:00pm\x7f", "ST", "-1:00", "11E30", "48N08"},
         "-qb: time '0:00pm\\x7F' is not written like"},
        {{"-z", "Europe/Berlin"}, "goes only with -qa"},
        {{"-z", "-24:00", "-z"}, "-z: the zone would be more than 24 hours east of Greenwich"},
        {{}, "no chart given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expect_refused(run_astrolog(c.args, scratch.dir()), c.message);
    }
}

// --help and -H on the command line print the usage and nothing else; a
// file asks for no action.
TEST(CommandLine, UsageOnTheCommandLineOnly)
{
    Scratch scratch;
    // The chart is complete before the -H, so a listing could be made; the refusal must still
    // leave standard output empty.
    scratch.write("chart.dat", chart_file(munich + "-H\n"));
    scratch.write("astrolog.dat", chart_file("-c 3\n-H\n"));
    // The usage goes ahead of faults in the other words. "-qb 8 21" is too short to be a chart,
    // and in the last row -H stands where -M0 expects the text of its macro and is followed by -M,
    // which is refused elsewhere; both still print the usage.
    const std::vector<std::string> asks[] = {
        {"--help"}, {"-H"}, {"/H"}, {"-c", "3", "-H", "-qb", "8", "21"}, {"-M0", "1", "-H", "-M", "1"}};
    for (const auto& args : asks) {
        SCOPED_TRACE(args.front());
        RunResult run = run_astrolog(args, scratch.dir());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, fixture("astrocalc/usage.txt"));
        EXPECT_EQ(run.err, "");
    }
    // These messages are compared in full, up to the line end, so that the file name and the
    // reason are both fixed.
    struct {
        const char* file;
        const char* message;
    } refused[] = {
        {"chart.dat", "astrolog: chart.dat: -H: not supported: it asks for another chart or action than the listing\n"},
        {"astrolog.dat", "astrolog: astrolog.dat: -H: not supported: it asks for another chart or action than the listing\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        RunResult run = run_astrolog({"-i", c.file}, scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
    }
    // Writing to /dev/full fails with "No space left on device". The usage is short enough to sit
    // in a buffer, so the fault may show only when the output is flushed, and it must still end in
    // status 1.
    RunResult full = run_astrolog({"--help"}, scratch.dir(), "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "astrolog: cannot write the usage: No space left on device\n");
}

// A zone name that is not in the database is answered with the nearest
// names, a -qa or -qb whose words do not fit with its form and the field a
// word was taken for.
TEST(CommandLine, ChartFaultsSayWhatWasMeant)
{
    // The form and its example end several of the expected messages below. A change of the wording
    // in the calculator has to be made here too.
    const std::string qa_form = "-qa MONTH DAY YEAR TIME ZONE LONGITUDE LATITUDE, as in -qa Jul 14 "
                                "1985 3:45pm Europe/Berlin 9:59E 53:33N";
    const std::string qb_form = "-qb MONTH DAY YEAR TIME DST ZONE LONGITUDE LATITUDE, as in -qb Aug "
                                "21 1978 2:40am ST -1:00 11E30 48N08";
    // Starts with the closing quote, so that a row opens the quote, adds the name as given and
    // then appends this.
    const std::string no_zone = "' is no zone name of the tz database in /usr/share/zoneinfo";
    // The rows for Berlim, new_york and Tokio cover a wrong letter and wrong case. Etc/GMT+12 is
    // as near to Etc/GMT+13 as the three names offered, so the list stops at three. A name with
    // nothing near it, such as Europe/Nowhere, gets the plain message with no question. The word
    // numbers count from the word after the switch: in "8 21 1978 6:30 am" the am is word 5.
    struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-qa", "8", "21", "1978", "2:40", "Europe/Berlim", "13E24", "52N31"},
         "-qa: zone 'Europe/Berlim" + no_zone + "; did you mean Europe/Berlin?"},
        {{"-qa", "8", "21", "1978", "2:40", "america/new_york", "74W00", "40N43"},
         "-qa: zone 'america/new_york" + no_zone + "; did you mean America/New_York?"},
        {{"-qa", "8", "21", "1978", "2:40", "Asia/Tokio", "139E45", "35N41"},
         "-qa: zone 'Asia/Tokio" + no_zone + "; did you mean Asia/Tokyo?"},
        {{"-qa", "8", "21", "1978", "2:40", "Etc/GMT+13", "13E24", "52N31"},
         "-qa: zone 'Etc/GMT+13" + no_zone + "; did you mean Etc/GMT+1, Etc/GMT+10 or Etc/GMT+11?"},
        // A name with an empty part between its slashes is none of the database's.
        {{"-qa", "8", "21", "1978", "2:40", "Europe//Berlin", "13E24", "52N31"},
         "-qa: zone 'Europe//Berlin" + no_zone + "; did you mean Europe/Berlin?"},
        {{"-qa", "8", "21", "1978", "2:40", "Europe/Nowhere", "13E24", "52N31"},
         "-qa: zone 'Europe/Nowhere" + no_zone},
        // Not under posix/ and right/, which copy the others.
        {{"-qa", "8", "21", "1978", "2:40", "posix/Europe/Berlim", "13E24", "52N31"},
         "-qa: zone 'posix/Europe/Berlim" + no_zone},
        {{"-qa", "8", "21", "1978", "6:30", "am", "-1:00", "11E30", "48N08"},
         "-qa: zone 'am' is not a zone name or written like 5:00, -1:00 or 1:00E; word 5 after -qa, "
         "taken for the zone, reads as the am or pm of the time, which goes in one word with it "
         "(6:30am): " + qa_form},
        {{"-qa", "8", "21", "1978", "6:30", "ST", "-1:00", "11E30", "48N08"},
         "-qa: zone 'ST' is not a zone name or written like 5:00, -1:00 or 1:00E; word 5 after -qa, "
         "taken for the zone, reads as a daylight saving time: " + qa_form},
        {{"-qb", "8", "21", "1978", "6:30", "p.m.", "ST", "-1:00", "11E30", "48N08"},
         "-qb: daylight saving time 'p.m.' is not ST, DT or hours like 1:00; word 5 after -qb, "
         "taken for the daylight saving time, reads as the am or pm of the time, which goes in one "
         "word with it (6:30am): " + qb_form},
        {{"-qb", "8", "21", "1978", "6:30", "ST", "-1:00", "48N08", "11E30"},
         "-qb: longitude '48N08' has a letter other than E or W; word 7 after -qb, taken for the "
         "longitude, reads as a latitude: " + qb_form},
        {{"-qb", "8", "21", "1978", "6:30", "ST", "-1:00", "11E30"},
         "-qb: too few words: it takes 8: " + qb_form},
        {{"qa", "Aug", "21", "6:30", "-1:00", "11E30"}, "qa: too few words: it takes 7: " + qa_form},
        // A number reads as almost any field: no guess.
        {{"-qb", "8", "21", "1978", "6:30", "ST", "-1:00", "11E30", "91"},
         "-qb: latitude '91' is beyond 90 degrees"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Scratch scratch;
        RunResult run = run_astrolog(c.args, scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // The whole text is compared, not a fragment. That is what proves the rows without a hint:
        // for latitude '91' an added guess or form would fail the test.
        EXPECT_EQ(run.err, "astrolog: command line: " + c.message + "\n");
    }
}

// The chart is sound and the calculation succeeds; only the output fails. A status of 0 here would
// let a caller take a cut listing for a whole one.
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
    // The order of the words is the subject of the test: the file's own -R0 1, then -R0 1 2, then
    // the second file with a new chart, name and place.
    RunResult run = run_astrolog({"-i", "settings.dat", "-R0", "1", "2", "-i", "chart.dat"},
                                 scratch.dir());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_GE(lines.size(), 2u);
    // Neither "Default" nor the chart of 2000 is left; the second file has replaced both.
    EXPECT_EQ(lines[0], "Astrolog 5.40 chart for Example");
    EXPECT_EQ(lines[1], "Mon Aug 21, 1978  2:40am (ST +1:00 GMT) Munich  11:30E 48:08N");
    // A house of 0 in the view stands for a body with no row. Body 2 has one because the later -R0
    // 1 2 replaced -R0 1, and chart.dat, which has no restriction, did not undo it. Body 3 shows
    // that the rest stay out.
    VemtaView view = read_like_vemta(run.out);
    EXPECT_NE(view.body_house[1], 0);
    EXPECT_NE(view.body_house[2], 0);
    EXPECT_EQ(view.body_house[3], 0);
}

// Restricted bodies have no row: the listed ones move up, the cusps stay
// in rows 1 to 12.
TEST(Listing, RestrictedBodiesHaveNoRows)
{
    // All but the bodies named left out, or a flag for each body from the
    // first to the last, 0 for the three listed.
    const std::vector<std::string> restrictions[] = {
        {"-R0", "1", "3", "11"},
        {"-YR", "1", "11", "0", "1", "0", "1", "1", "1", "1", "1", "1", "1", "0"},
    };
    // Both ways must give the same listing. -R0 names the bodies to keep; -YR 1 11 is followed by
    // eleven flags, with 0 at places 1, 3 and 11 and 1 elsewhere.
    for (const std::vector<std::string>& restriction : restrictions) {
        SCOPED_TRACE(restriction.front());
        Scratch scratch;
        scratch.write("chart.dat", chart_file(munich));
        std::vector<std::string> args = restriction;
        // The chart file comes after the restriction, which has to outlast it.
        args.insert(args.end(), {"-i", "chart.dat"});
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 23u) << run.out;
        // The three labels in the order of the rows: the bodies close up, so Chiron, the eleventh,
        // stands in row 3.
        const char* labels[] = {"Sun : ", "Merc: ", "Chir: "};
        for (int row = 1; row <= 12; ++row) {
            // Without a name and place the listing has one header line, the column header and an
            // empty line, so row 1 is lines[3].
            const std::string& line = lines[2 + row];
            SCOPED_TRACE(line);
            // The cusp part starts at column 51 whether or not a body stands to its left.
            EXPECT_EQ(line.find("  -  House cusp "), 51u);
            if (row <= 3) {
                EXPECT_EQ(line.rfind(labels[row - 1], 0), 0u);
            } else {
                // With no body the line is blank up to the dash, which is at 53: column 51 plus
                // the two blanks that open the cusp part.
                EXPECT_EQ(line.find_first_not_of(' '), 53u);
            }
        }
        // The counts are over the three bodies alone.
        EXPECT_EQ(lines[21].substr(51), "  TOT  0   3   0   3   D: 0");
        VemtaView view = read_like_vemta(run.out);
        // The reader's view must agree with the rows: bodies 1, 3 and 11 have a house, and the
        // other eight have 0.
        for (int k = 1; k <= 11; ++k)
            EXPECT_EQ(view.body_house[k] != 0, k == 1 || k == 3 || k == 11) << k;
    }
    // One body left out: a flag of 1 for the first object, and only it;
    // -R alone turns the minor objects off, Chiron among them; -R with
    // objects turns those over; -R1 lists all again.
    const struct {
        std::vector<std::string> args;
        // The number of the body that should have no row. 0 matches no k in the loop below, which
        // starts at 1, so with it the eleven must all be there.
        int left_out;  // 0: none
    } single[] = {
        {{"-YR", "1", "1", "1"}, 1},
        {{"-R"}, 11},
        {{"-R", "Moon"}, 2},
        {{"-R", "-R"}, 0},
        {{"-R", "-R1"}, 0},
    };
    for (const auto& c : single) {
        SCOPED_TRACE(c.args.front() + " " + std::to_string(c.args.size()));
        Scratch scratch;
        scratch.write("chart.dat", chart_file(munich));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-i", "chart.dat"});
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        VemtaView view = read_like_vemta(run.out);
        // Checks the bodies that should be there as well as the one that should not, so a switch
        // that removes too much fails too.
        for (int k = 1; k <= 11; ++k)
            EXPECT_EQ(view.body_house[k] != 0, k != c.left_out) << k;
    }
}

// The header in its four variants: with and without name and place.
TEST(Listing, HeaderWithAndWithoutNameAndPlace)
{
    // The base of the four cases. -zi is appended to it even when both words are empty, so an
    // empty word has to count as no name or no place.
    const std::vector<std::string> chart = {"-qb", "3", "5", "2001", "9:07", "ST", "5:00",
                                            "74W00", "40N43"};
    struct {
        const char* name;
        const char* place;
        // The lines before the column header, one or two. With a name, the date goes to the second
        // line; with a place alone, the date moves up into the first and the place takes the
        // second.
        std::vector<std::string> header;
    } cases[] = {
        {"Ann", "New York",
         {"Astrolog 5.40 chart for Ann",
          "Mon Mar  5, 2001  9:07am (ST -5:00 GMT) New York  74:00W 40:43N"}},
        {"Ann", "",
         {"Astrolog 5.40 chart for Ann", "Mon Mar  5, 2001  9:07am (ST -5:00 GMT)  74:00W 40:43N"}},
        {"", "New York",
         {"Astrolog 5.40 chart for Mon Mar  5, 2001  9:07am (ST -5:00 GMT)",
          "New York  74:00W 40:43N"}},
        {"", "",
         {"Astrolog 5.40 chart for Mon Mar  5, 2001  9:07am (ST -5:00 GMT)  74:00W 40:43N"}},
        // A name and a place of one character each.
        {"A", "X",
         {"Astrolog 5.40 chart for A", "Mon Mar  5, 2001  9:07am (ST -5:00 GMT) X  74:00W 40:43N"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.place);
        Scratch scratch;
        std::vector<std::string> args = chart;
        args.insert(args.end(), {"-zi", c.name, c.place});
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = lines_of(run.out);
        // The total is 23 for the four variants, so the rows below the header do not shift when a
        // name is given.
        ASSERT_EQ(lines.size(), 23u) << run.out;
        for (std::size_t i = 0; i < c.header.size(); ++i)
            EXPECT_EQ(lines[i], c.header[i]);
        // The column header follows directly, at index 1 or 2 depending on how many header lines
        // the case has.
        std::size_t column_header = c.header.size();
        EXPECT_EQ(lines[column_header],
                  "Body  Locat. Ret. Lati. Rul.      House  Rul. Veloc.    Placidus Houses.");
        // Without name and place an empty line keeps the listing at 23 lines.
        EXPECT_EQ(lines[column_header + 1].empty(), c.header.size() == 1);
    }
}

// The place in the header: degrees and minutes, the seconds cut off, whole
// degrees and 0 included.
TEST(Listing, PlaceInTheHeader)
{
    // Seconds are cut, not rounded: 11:30:59E shows as 11:30E, and 179W59:59 stays at 179:59W
    // instead of reaching 180. Degrees of longitude are padded to three places and those of
    // latitude to two, which accounts for the leading blanks.
    const struct {
        const char* longitude;
        const char* latitude;
        const char* shown;
    } cases[] = {
        {"11E30", "48N00", " 11:30E 48:00N"},         {"0E00", "0N00", "  0:00W  0:00N"},
        {"11:30:59E", "33:52:04S", " 11:30E 33:52S"}, {"179W59:59", "89S59", "179:59W 89:59S"},
        {"122W20", "47N36", "122:20W 47:36N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Scratch scratch;
        // The name "Ann" with an empty place puts the date and the coordinates together on the
        // second line, which is the one compared.
        RunResult run = run_astrolog({"-qb", "3", "5", "2001", "9:07", "ST", "5:00", c.longitude,
                                      c.latitude, "-zi", "Ann", ""},
                                     scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines_of(run.out)[1],
                  std::string("Mon Mar  5, 2001  9:07am (ST -5:00 GMT) ") + c.shown);
    }
}

// The date and time formats of the header, and the house systems it names.
TEST(Listing, DateTimeFormatsAndHouseSystemNames)
{
    // An equals sign sets a switch, an underscore clears it and a dash turns it over, so "-Yt -Yt"
    // is back at the 12-hour clock and "=Yd ... _Yd" at the month's name. -c takes a number, or
    // the start of a system's name or of a sign's in either case: "Ari" gives the same Koch houses
    // as 1.
    struct {
        std::vector<std::string> switches;
        const char* text;  // expected in the header line with the date, or
                           // for -c in the column header
    } cases[] = {
        {{}, "Wed Nov  1, 1995  2:30pm (ST +0:00 GMT)   0:07W 51:30N"},
        {{"=Yd"}, "Wed  1-11-1995  2:30pm (ST +0:00 GMT)   0:07W 51:30N"},
        {{"=Yt"}, "Wed Nov  1, 1995 14:30 (ST +0:00 GMT)   0:07W 51:30N"},
        {{"=Yd", "=Yt", "_Yd"}, "Wed Nov  1, 1995 14:30 (ST +0:00 GMT)   0:07W 51:30N"},
        {{"-Yt", "-Yt"}, "Wed Nov  1, 1995  2:30pm (ST +0:00 GMT)"},
        // The hours of midnight and noon on the 12-hour clock.
        {{"-zt", "0:05"}, "Wed Nov  1, 1995 12:05am (ST +0:00 GMT)"},
        {{"-zt", "11:59"}, "Wed Nov  1, 1995 11:59am (ST +0:00 GMT)"},
        {{"-zt", "12:00"}, "Wed Nov  1, 1995 12:00pm (ST +0:00 GMT)"},
        {{"-zt", "0:05", "=Yt"}, "Wed Nov  1, 1995  0:05 (ST +0:00 GMT)"},
        {{"-zt", "12:00", "=Yt"}, "Wed Nov  1, 1995 12:00 (ST +0:00 GMT)"},
        {{"-c", "1"}, "    Koch Houses."},
        {{"-c", "Equ"}, "    Equal Houses."},
        {{"-c", "10"}, "    Equal (MC) Houses."},
        {{"-c", "neo"}, "    Neo-Porphyry Houses."},
        {{"-c", "14"}, "    Null Houses."},
        {{"-c", "Ari"}, "    Koch Houses."},
        {{"-c", "scorpio"}, "    Topocentric Houses."},
        {{"-c", "Pis"}, "    Whole Houses."},
        {{"-c", "RED"}, "    Alcabitius Houses."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Scratch scratch;
        std::vector<std::string> args = {"-qb", "11", "1", "1995", "14:30", "ST", "0", "0W07",
                                         "51N30", "-zi", "Someone", ""};
        // The switches follow the chart so that -zt can replace its 14:30; placed before it, they
        // would be overwritten by the time in -qb.
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        RunResult run = run_astrolog(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = lines_of(run.out);
        ASSERT_GE(lines.size(), 3u);
        // The name gives two header lines, so the date is on lines[1] and the column header, which
        // names the house system, on lines[2]. The -c rows are told apart by their first word.
        bool system = !c.switches.empty() && c.switches[0] == "-c";
        const std::string& seen = system ? lines[2] : lines[1];
        EXPECT_NE(seen.find(c.text), std::string::npos) << seen;
    }
}

// The place in the header: degrees and minutes, seconds cut off; a second
// east or south is enough for E or S, a longitude of 0 is west and a
// latitude of 0 north.
TEST(Listing, PlaceLettersAtZero)
{
    // The letter comes from the value, not from the letter typed: 0E00 is shown as 0:00W, while
    // 0:00:01E keeps its E although its seconds are cut off and the digits are the same.
    struct {
        const char* longitude;
        const char* latitude;
        const char* shown;  // the header line's end
    } cases[] = {
        {"0:00:01E", "0:00:01S", "GMT)   0:00E  0:00S"},
        {"0E00", "0N00", "GMT)   0:00W  0:00N"},
        {"0:00:01W", "0:00:01N", "GMT)   0:00W  0:00N"},
        {"179:59:59W", "89:59:59S", "GMT) 179:59W 89:59S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Scratch scratch;
        RunResult run = run_astrolog(
            {"-qb", "11", "1", "1995", "14:30", "ST", "0", c.longitude, c.latitude},
            scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        // With no name and no place the whole header is on the first line, and it ends with the
        // coordinates.
        std::string first = lines_of(run.out)[0];
        EXPECT_TRUE(first.ends_with(c.shown)) << first;
    }
}

// A name or place that holds body labels, cusp labels, the house system
// marker, the mark of a switch file or control characters must leave what
// vemta reads as it is without them.
TEST(Listing, NamesAndPlacesCannotMisleadAReader)
{
    // Packs in what a reader of the listing searches for: body and cusp labels, a row that looks
    // like the Sun's, a line end followed by another label, the house system's heading and a
    // series of positions. It is also far longer than 80 bytes, so the cut is at work as well.
    const std::string hostile_name =
        "Sun Moon Merc Venu Mars Jupi Satu Uran Nept Plut Chir cusp  1 cusp 12 @0102 "
        "Sun : 1Ari01   +0:00   9th house]\nMars\x1a\r\t  Placidus Houses. 12Ari12 12Ari12 "
        "12Ari12 12Ari12 12Ari12 12Ari12 12Ari12 12Ari12 12Ari12";
    const std::string hostile_place = "Sun City  Placidus Houses. Mars Lab cusp  7";
    // The first chart has Placidus houses and Chiron; there the text could put false values in
    // place of true ones. In the second, nothing of the kind is in the listing, so text taken for
    // a marker would show at once.
    const std::vector<std::string> charts[] = {
        {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08"},
        // Polar and without Chiron: the marker and Chiron must stay absent.
        {"-qb", "12", "21", "1750", "12:00", "ST", "1:00E", "15E38", "78N13"},
    };
    for (const auto& chart : charts) {
        SCOPED_TRACE(chart[3]);
        Scratch scratch;
        // The same chart without a name is the measure; the named run must read the same, so no
        // positions have to be written into the test.
        RunResult plain = run_astrolog(chart, scratch.dir());
        std::vector<std::string> args = chart;
        args.insert(args.end(), {"-zi", hostile_name, hostile_place});
        RunResult named = run_astrolog(args, scratch.dir());
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_EQ(named.status, 0) << named.err;

        // Compared value by value: signs, minutes and houses of the eleven bodies, then the twelve
        // cusps and the house system marker.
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
        // The mark of a switch file is in the name given, but must not be in the listing's first
        // line, where it would make the listing look like one.
        EXPECT_EQ(lines[0].find("@0102"), std::string::npos) << lines[0];
        EXPECT_LE(lines[0].size(), 254u);
        // Double blanks in the place have become single. The column header has its house system
        // name after several blanks, and a place can no longer imitate that.
        EXPECT_NE(lines[1].find("Sun City Placidus Houses. Mars Lab cusp 7"), std::string::npos)
            << lines[1];
        EXPECT_EQ(named.out.find('\x1a'), std::string::npos);
        EXPECT_EQ(named.out.find('\r'), std::string::npos);
        // The line end inside the name must not add a line. The counts can be equal because the
        // plain listing has an empty line where the named one has its second header line.
        EXPECT_EQ(lines_of(named.out).size(), lines_of(plain.out).size());
    }
}

TEST(Listing, LongNameIsCutAtACharacterBoundary)
{
    Scratch scratch;
    // The cut at 80 bytes falls inside a two-byte character, which goes
    // whole, and with it the blank before it.
    const struct {
        // In the first case the bytes are 79 and then two characters of two bytes, so byte 80 is
        // the first half of the first one and 79 are kept. In the second, 78 letters and a blank
        // make 79; the character is dropped, and the blank that is then at the end goes too,
        // leaving 78.
        std::string name;
        std::string kept;
    } cases[] = {
        {std::string(79, 'x') + "\xc3\xa9\xc3\xa9", std::string(79, 'x')},
        {std::string(78, 'x') + " \xc3\xa9", std::string(78, 'x')},
    };
    for (const auto& c : cases) {
        RunResult run = run_astrolog(
            {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-zi", c.name, "P"},
            scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        // Compares the whole first line, so half a character or a blank left at the end would
        // fail.
        EXPECT_EQ(lines_of(run.out)[0], "Astrolog 5.40 chart for " + c.kept);
    }
}

TEST(Notes, BuiltInPositionsAndMissingChironAreSaid)
{
    Scratch scratch;
    // A date outside the ephemeris files is no fault: the status is 0 and the listing is written.
    // What is different about it is said in notes on standard error.
    RunResult old = run_astrolog({"-qb", "9", "1", "1750", "22:00", "ST", "0", "2E21", "48N52"},
                                 scratch.dir());
    ASSERT_EQ(old.status, 0) << old.err;
    EXPECT_NE(old.err.find("astrolog: note: the ephemeris files do not cover this date"),
              std::string::npos)
        << old.err;
    EXPECT_NE(old.err.find("astrolog: note: Chiron is left out"), std::string::npos) << old.err;
    // The note about Chiron must match the listing, which has no row for it.
    EXPECT_EQ(old.out.find("Chir"), std::string::npos);

    // The same day and place 200 years later, within the files. An empty standard error shows that
    // the notes depend on the date and are not printed with each chart.
    RunResult covered = run_astrolog({"-qb", "9", "1", "1950", "22:00", "ST", "0", "2E21", "48N52"},
                                     scratch.dir());
    ASSERT_EQ(covered.status, 0) << covered.err;
    EXPECT_EQ(covered.err, "");
}

// A file that gives no size ahead (the files of /proc say 0) is read to its
// end all the same, up to the same limit.  The calculator's own
// environment, read as /proc/self/environ, is such a file, each variable a
// line of it.
TEST(SwitchFiles, AFileThatGivesNoSizeIsReadToItsEnd)
{
    Scratch scratch;
    // The same chart given as plain arguments, as the measure for the listing read through the
    // environment.
    RunResult plain = run_astrolog({"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08"},
                                   scratch.dir());
    ASSERT_EQ(plain.status, 0) << plain.err;
    // env -i empties the environment and sets two variables, which become the two lines of the
    // file. A variable needs an equals sign: the first carries it after the mark, and in the
    // second the semicolon before it turns it into a comment, so that -qb gets its eight words and
    // nothing more. The mark has to be the first variable, since the file's first byte must be @.
    auto through_environment = [&](const std::string& first_line) {
        return run_program({"/usr/bin/env", "-i", "--", first_line,
                            "-qb 8 21 1978 2:40 ST -1:00 11E30 48N08 ;=", ASTROLOG_BINARY, "-i",
                            "/proc/self/environ"},
                           scratch.dir());
    };
    // An empty value is enough: the first line is then "@0102=", and what follows the mark does
    // not disturb it.
    RunResult read = through_environment("@0102=");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(read.out, plain.out);
    // The size is reported as 0, so the limit cannot be tested beforehand; it has to be noticed
    // while reading, here at a first variable of 70006 bytes.
    expect_refused(through_environment("@0102=" + std::string(70000, 'x')),
                   "astrolog: /proc/self/environ: longer than 65536 bytes");
}

}  // namespace
