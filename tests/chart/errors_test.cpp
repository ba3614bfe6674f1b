// Every refusal of a single birth: its whole message, status 1, nothing
// on standard output, and the directory as it was (an existing file keeps
// its bytes).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "chart_support.h"

namespace {

// Runs the built vemta-chart in scratch directories and compares its text, exit status and
// remaining files with fixed expectations. A table of argument lists and messages drives one
// parameterised test for the refusals of a single birth. Separate tests then cover replacing with
// --force, the listings of --find, files that the run itself reads, and the messages for rows of a
// CSV file. The expected towns, populations and zones are those of the installed atlas and tz
// data, and have to follow when these change.
struct ErrorCase {
    // Becomes part of the generated test's name, where GoogleTest accepts letters, digits and
    // underscores, and no name twice.
    const char* name;
    // One element stands for one argument: "Köln, Deutschlnd" is a single value, and the empty
    // last element of EmptyFileName is a file name of no bytes.
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
};

// GoogleTest finds this by the type's namespace and prints the case's name in a failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

// Written with "=", while the table gives its other options and values as two arguments, so both
// spellings are used. It has to stand before the table, which copies it: objects at namespace
// scope in one source file are initialised in the order of their definitions.
const std::string birth = "--date=1992-10-05";

// The lengths in the table are chosen at the limits. "Munich, " is 8 bytes, and with 99992 more
// the place has the 100000 that its message names. A name of 75 bytes is one over the 74 kept. A
// long name is quoted up to 60 bytes: after 59 letters the two bytes of "é" would end at 61 and
// are left out, while after 56 letters a character of four bytes ends at 60 and stays. OptionTwice
// needs just one --date of its own, since `birth` is the other.
const std::vector<ErrorCase> errors = {
    {"Ambiguous", {birth, "--time", "06:30", "--place", "London", "out.dat"},
     "vemta-chart: 2 towns match London; name one of them:\n"
     "  London, GB  population 8961989, 51:31N 0:08W, Europe/London\n"
     "  London, CA  population 346765, 42:59N 81:14W, America/Toronto\n"},
    {"SameTownTwiceInOneState", {birth, "--time", "06:30", "--place", "Ashford, England, GB", "out.dat"},
     "vemta-chart: 2 towns match Ashford, England, GB; name one of them:\n"
     "  --place-id 2656955  population 62787, 51:09N 0:52E, Europe/London\n"
     "  --place-id 2656954  population 27382, 51:26N 0:27W, Europe/London\n"},
    {"Unknown", {birth, "--time", "06:30", "--place", "Londn", "out.dat"},
     "vemta-chart: no town Londn in the atlas; the nearest names: London, Lodz, Loudi\n"
     "For a smaller town: --lat LAT --lon LON --zone ZONE (a tz name such as Europe/Prague, or "
     "LMT for the place's own mean time)\n"},
    {"UnknownOnlyBegun", {birth, "--time", "06:30", "--place", "Pervomays", "out.dat"},
     "vemta-chart: no town is named Pervomays; towns whose names begin so:\n"
     "  Pervomaysk, Mykolayiv Oblast, UA  population 64909, 48:03N 30:51E, Europe/Kiev\n"
     "  Pervomaysk, Luhansk, UA  population 36311, 48:38N 38:34E, Europe/Zaporozhye\n"
     "  Pervomays'kyy  population 28986, 49:23N 36:13E, Europe/Kiev\n"},
    {"OnlyBegunOneTown", {birth, "--time", "06:30", "--place", "Frankfurt am M", "out.dat"},
     "vemta-chart: no town is named Frankfurt am M; towns whose names begin so:\n"
     "  Frankfurt am Main  population 650000, 50:07N 8:41E, Europe/Berlin\n"},
    {"SaintOrSt", {birth, "--time", "06:30", "--place", "St. Petersburg", "out.dat"},
     "vemta-chart: 2 towns match St. Petersburg; name one of them:\n"
     "  Saint Petersburg, RU  population 5028000, 59:56N 30:19E, Europe/Moscow\n"
     "  St. Petersburg, US  population 257083, 27:46N 82:41W, America/New_York\n"},
    {"CountryNotUnderstood", {birth, "--time", "06:30", "--place", "Köln, Deutschlnd", "out.dat"},
     "vemta-chart: no country or state is named Deutschlnd; name the country in English, in "
     "another language or by its ISO code (Germany, Deutschland or DE)\n"},
    {"CountryNotUnderstoodNamedWithoutItsBlanks",
     {birth, "--time", "06:30", "--place", "Köln,  Deutschlnd  ", "out.dat"},
     "vemta-chart: no country or state is named Deutschlnd; name the country in English, in "
     "another language or by its ISO code (Germany, Deutschland or DE)\n"},
    {"PlaceLongerThanAnyTown",
     {birth, "--time", "06:30", "--place", "Munich, " + std::string(99992, 'x'), "out.dat"},
     "vemta-chart: the place is 100000 bytes long; no town, state and country are longer than "
     "504\n"},
    {"FindLongerThanAnyTown", {"--find", std::string(100000, 'x')},
     "vemta-chart: the place is 100000 bytes long; no town, state and country are longer than "
     "504\n"},
    {"FindNothing", {"--find", "Frankfrut"},
     "vemta-chart: no town Frankfrut in the atlas; the nearest names: Frankfort, Franklin, "
     "Ankara\n"
     "For a smaller town: --lat LAT --lon LON --zone ZONE (a tz name such as Europe/Prague, or "
     "LMT for the place's own mean time)\n"},
    {"MeanTimeWithDaylightTime",
     {birth, "--time", "06:30", "--place", "Berlin, DE", "--zone", "LMT", "--dst", "yes", "out.dat"},
     "vemta-chart: --dst yes does not go with --zone LMT: the place's own mean time has no "
     "daylight saving time\n"},
    {"UnknownId", {birth, "--time", "06:30", "--place-id", "12", "out.dat"},
     "vemta-chart: no town with the GeoNames id '12' in the atlas\n"},
    {"BareDecimalLatitude",
     {birth, "--time", "06:30", "--lat", "48.5", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '48.5' has no letter and Astrolog 5.40 would read its decimals as "
     "minutes: write 48.5N or 48.5S, or +48.5 or -48.5, for degrees\n"},
    // Decimal degrees have digits on both sides of their point.
    {"DecimalPointFirst",
     {birth, "--time", "06:30", "--lat", "+.5", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '+.5': a sign goes only with decimal degrees (-73.95); with degrees "
     "and minutes write the letter, as in 73:57S, since Astrolog 5.40 reads the sign the other "
     "way\n"},
    {"DecimalPointLast",
     {birth, "--time", "06:30", "--lat", "5.N", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '5.N' is not written like 11:30N, 11N30 or 122S20\n"},
    {"EscapeInLatitude",
     {birth, "--time", "06:30", "--lat", "\x1B[2J48", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '\\x1B[2J48' has no letter: write \\x1B[2J48N or \\x1B[2J48S, or "
     "+\\x1B[2J48 or -\\x1B[2J48, for degrees\n"},
    {"LineBreakInLongitude",
     {birth, "--time", "06:30", "--lat", "48N08", "--lon", "11\n30", "--zone", "UT", "out.dat"},
     "vemta-chart: longitude '11\\x0A30' has no letter: write 11\\x0A30E or 11\\x0A30W, or "
     "+11\\x0A30 or -11\\x0A30, for degrees\n"},
    {"SignedColonLongitude",
     {birth, "--time", "06:30", "--lat", "40:39N", "--lon", "-73:57", "--zone", "UT", "out.dat"},
     "vemta-chart: longitude '-73:57': a sign goes only with decimal degrees (-73.95); with "
     "degrees and minutes write the letter, as in 73:57W, since Astrolog 5.40 reads the sign "
     "the other way\n"},
    {"QuoteInName", {"--name", "Jane \"JD\" Doe", birth, "--time", "06:30", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: the name 'Jane \"JD\" Doe' holds a double quote, an '@' or a control "
     "character, which a chart info file cannot hold\n"},
    {"NewlineInPlaceName",
     {birth, "--time", "06:30", "--lat", "40:39N", "--lon", "73:57W", "--zone", "UT",
      "--place-name", "two\nlines", "out.dat"},
     "vemta-chart: the place 'two\\x0Alines' holds a double quote, an '@' or a control "
     "character, which a chart info file cannot hold\n"},
    {"NameTooLong", {"--name", std::string(75, 'n'), birth, "--time", "06:30", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: the name '" + std::string(60, 'n') + "...' is longer than the 74 bytes that "
     "Astrolog 5.40 keeps\n"},
    // Cut between two characters: the 60th byte is the first of "é".
    {"NameCutBetweenCharacters",
     {"--name", std::string(59, 'n') + "\xC3\xA9" + std::string(20, 'n'), birth, "--time", "06:30",
      "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: the name '" + std::string(59, 'n') + "...' is longer than the 74 bytes that "
     "Astrolog 5.40 keeps\n"},
    {"NameCutAfterAFourByteCharacter",
     {"--name", std::string(56, 'n') + "\xF0\x9F\x8C\x99" + std::string(20, 'n'), birth, "--time",
      "06:30", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: the name '" + std::string(56, 'n') + "\xF0\x9F\x8C\x99...' is longer than the "
     "74 bytes that Astrolog 5.40 keeps\n"},
    // Minutes and seconds of 60 or more, which 5.40 would carry over.
    {"MinutesOfSixty",
     {birth, "--time", "06:30", "--lat", "48:99N", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '48:99N': minutes must be below 60\n"},
    {"SecondsOfSixty",
     {birth, "--time", "06:30", "--lat", "48:08:99N", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '48:08:99N': seconds must be below 60\n"},
    {"MinutesOfSixtyAtThePole",
     {birth, "--time", "06:30", "--lat", "89:60N", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: latitude '89:60N': minutes must be below 60\n"},
    {"LongitudeMinutesAfterTheLetter",
     {birth, "--time", "06:30", "--lat", "48N", "--lon", "11E60", "--zone", "UT", "out.dat"},
     "vemta-chart: longitude '11E60': minutes must be below 60\n"},
    {"LongitudeSecondsAfterTheLetter",
     {birth, "--time", "06:30", "--lat", "48N", "--lon", "11E30:75", "--zone", "UT", "out.dat"},
     "vemta-chart: longitude '11E30:75': seconds must be below 60\n"},
    {"LongitudesLetterInLatitude",
     {birth, "--time", "06:30", "--lat", "12:30E", "--lon", "11E30", "--zone", "UT", "out.dat"},
     "vemta-chart: --lat: 12:30E has a longitude's letter\n"},
    {"LatitudesLetterInLongitude",
     {birth, "--time", "06:30", "--lat", "48N", "--lon", "48:08n", "--zone", "UT", "out.dat"},
     "vemta-chart: --lon: 48:08n has a latitude's letter\n"},
    // What the calculator can cast, from the library's built-in formulas.
    {"DateTheCalculatorCannotCast",
     {"--date", "3003-04-30", "--time", "12:00", "--lat", "48N", "--lon", "11E", "--zone", "UT", "out.dat"},
     "vemta-chart: 3003-04-30: the calculator can cast charts from -3000 to 3002\n"},
    {"DateTheCalculatorCannotCastBefore",
     {"--date", "Jan 1 -3001", "--time", "12:00", "--lat", "48N", "--lon", "11E", "--zone", "UT", "out.dat"},
     "vemta-chart: -3001-01-01: the calculator can cast charts from -3000 to 3002\n"},
    {"EmptyFileName", {birth, "--time", "06:30", "--place", "Berlin, DE", ""},
     "vemta-chart: the file name is empty\n"},
    {"FindWithoutAPlace", {"--find", ""}, "vemta-chart: --find needs a place\n"},
    {"FindWithAPlaceNotQuoted", {"--find", "Salt", "Lake"},
     "vemta-chart: --find lists the towns of one place and writes no file: 'Lake' is left over; "
     "a place of several words goes in quotes (--find \"Frankfurt am Main\")\n"},
    {"FindWithAPlaceOfThreeWordsNotQuoted", {"--find", "Frankfurt", "am", "Main"},
     "vemta-chart: --find lists the towns of one place and writes no file: 'am' is left over; "
     "a place of several words goes in quotes (--find \"Frankfurt am Main\")\n"},
    {"FindAfterAFile", {"out.dat", "--find", "Berlin"},
     "vemta-chart: --find lists the towns of one place and writes no file: 'out.dat' is left "
     "over; a place of several words goes in quotes (--find \"Frankfurt am Main\")\n"},
    {"OptionsEndOnce", {birth, "--time", "06:30", "--place", "Berlin, DE", "--", "-a.dat", "-b.dat"},
     "vemta-chart: one FILE only: '-b.dat' follows '-a.dat'\n"},
    {"OptionTwice", {birth, "--time", "02:30", "--date", "2021-03-28", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: --date is given twice\n"},
    {"SkippedHourWithoutDst", {"--date", "2021-03-28", "--time", "02:30", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: 2021-03-28 02:30 did not exist in Europe/Berlin (the clocks went from UT+1:00 "
     "to UT+2:00): as UT+1:00 (standard time, 01:30 UT) or as UT+2:00 (daylight saving time, "
     "00:30 UT); say which with --dst yes or --dst no\n"},
    {"RepeatedHourOfTwoStandardTimes",
     {"--date", "2014-10-26", "--time", "01:30", "--place", "Moscow, RU", "--dst", "no", "out.dat"},
     "vemta-chart: 2014-10-26 01:30 happened twice in Europe/Moscow: as UT+4:00 (standard time, "
     "21:30 UT) or as UT+3:00 (standard time, 22:30 UT); say which with --zone UT+4:00 or --zone "
     "UT+3:00\n"},
    {"DstThatWasNot", {birth, "--time", "06:30", "--place", "Berlin, DE", "--dst", "yes", "out.dat"},
     "vemta-chart: 1992-10-05 06:30 was standard time in Europe/Berlin (UT+1:00); --dst "
     "only chooses in an hour the clocks skipped or showed twice\n"},
    {"ZoneAbbreviation", {birth, "--time", "06:30", "--place", "London, GB", "--zone", "BST", "out.dat"},
     "vemta-chart: zone 'BST' is not taken: give a name of the tz database such as "
     "Europe/London, UT, or an offset such as UT+1:00\n"},
    {"OffsetWithoutHours", {birth, "--time", "06:30", "--place", "London, GB", "--zone", "UT+", "out.dat"},
     "vemta-chart: zone 'UT+' is not written like UT+1:00 or UT-4:30 (at most 14 hours)\n"},
    {"UnknownZoneName", {birth, "--time", "06:30", "--place", "London, GB", "--zone", "Europe/Nowhere", "out.dat"},
     "vemta-chart: zone 'Europe/Nowhere' is no zone name of the tz database in "
     "/usr/share/zoneinfo\n"},
    {"CoordinatesWithoutZone", {birth, "--time", "06:30", "--lat", "40:39N", "--lon", "73:57W", "out.dat"},
     "vemta-chart: the zone is missing: with --lat and --lon give --zone (a tz name such as "
     "Europe/Berlin, UT or UT+1:00)\n"},
    {"LatitudeWithoutLongitude", {birth, "--time", "06:30", "--lat", "40:39N", "--zone", "UT", "out.dat"},
     "vemta-chart: the longitude is missing (--lon)\n"},
    {"TownAndCoordinates", {birth, "--time", "06:30", "--place", "Berlin, DE", "--lat", "40:39N", "out.dat"},
     "vemta-chart: give the place either as a town (--place, --place-id) or as coordinates "
     "(--lat, --lon), not both\n"},
    {"TownByNameAndById", {birth, "--time", "06:30", "--place", "Berlin, DE", "--place-id", "2950159", "out.dat"},
     "vemta-chart: give --place or --place-id, not both\n"},
    {"NoSuchDay", {"--date", "1992-13-05", "--time", "06:30", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: date '1992-13-05': no such day\n"},
    {"NoSuchTime", {birth, "--time", "26:30", "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: time '26:30' is not written like 06:30, 06:30:15 or 6:30am (hours 0 to 23, or "
     "1 to 12 with am or pm)\n"},
    {"NoTime", {birth, "--place", "Berlin, DE", "out.dat"},
     "vemta-chart: the time is missing (--time 06:30)\n"},
    {"NoFile", {birth, "--time", "06:30", "--place", "Berlin, DE"},
     "vemta-chart: no FILE to write the chart into; see vemta-chart --help\n"},
    {"TwoFiles", {birth, "--time", "06:30", "--place", "Berlin, DE", "a.dat", "b.dat"},
     "vemta-chart: one FILE only: 'b.dat' follows 'a.dat'\n"},
    {"OptionWithoutItsValue", {birth, "--time", "06:30", "--place"},
     "vemta-chart: --place needs a value\n"},
    {"UnknownOption", {birth, "--time", "06:30", "--town", "Berlin", "out.dat"},
     "vemta-chart: unknown option '--town'; see vemta-chart --help\n"},
    {"ExistingFile", {birth, "--time", "06:30", "--place", "Berlin, DE", "kept.dat"},
     "vemta-chart: kept.dat exists; give --force to replace it\n"},
    {"ExistingDirectoryEvenWithForce", {birth, "--time", "06:30", "--place", "Berlin, DE", "--force", "sub"},
     "vemta-chart: sub is not a regular file and is not replaced\n"},
};

// Has no members of its own; it ties the tests named after it to ErrorCase as their parameter.
class Refused : public testing::TestWithParam<ErrorCase> {};

TEST_P(Refused, WithItsMessageAndNothingLost)
{
    const ErrorCase& c = GetParam();
    Scratch scratch;
    // Both entries are the targets of a case: kept.dat of ExistingFile, sub of
    // ExistingDirectoryEvenWithForce. In the other cases they are bystanders that must come
    // through unchanged. A case that names either of them relies on their being made here.
    scratch.write("kept.dat", "somebody's chart\n");
    std::filesystem::create_directory(scratch.path("sub"));
    // The run starts in the scratch directory, so a relative name such as out.dat would appear
    // there and be found by the listing below.
    RunResult run = run_chart(c.args, scratch.dir());
    // Compared whole, not searched: a second message, a missing line end or a changed word fails.
    // The checks from here on are EXPECT, so that a wrong message does not hide what happened to
    // the files.
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 1);
    // The names come sorted, which fixes the order expected here. An out.dat begun before the
    // refusal, or a temporary file left behind, would be a third name.
    EXPECT_EQ(files_in(scratch.dir()), (std::vector<std::string>{"kept.dat", "sub"}));
    EXPECT_EQ(scratch.read("kept.dat"), "somebody's chart\n");
    // The listing above does not look into directories, so a chart written inside sub would show
    // up here alone.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path("sub")));
}

// A case runs as Births/Refused.WithItsMessageAndNothingLost/Ambiguous, with its own name last,
// and can be chosen by that name in a filter.
INSTANTIATE_TEST_SUITE_P(Births, Refused, testing::ValuesIn(errors),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.name);
                         });

// The counterpart of the table's ExistingFile: the same birth and the same file, now with --force,
// must succeed.
TEST(Replacing, ForceReplacesAnExistingFileWhole)
{
    Scratch scratch;
    scratch.write("kept.dat", "somebody's chart\n");
    RunResult run = run_chart({"--date", "1992-10-05", "--time", "06:30", "--place", "Berlin, DE",
                               "--force", "kept.dat"},
                              scratch.dir());
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole file is compared, so old text left before or after the chart would show. The zone
    // is written with its sign turned: Berlin's UT+1:00 stands as -1:00, and the time 06:30 as
    // 6:30am with ST for standard time. The longitude comes before the latitude, and the name is
    // an empty pair of quotes because no --name was given.
    EXPECT_EQ(scratch.read("kept.dat"),
              "@0102  ; Astrolog chart info.\n-qb Oct 5 1992  6:30am ST -1:00  13:25E 52:31N\n"
              "-zi \"\" \"Berlin\"\n");
    // Nothing may lie beside the chart afterwards, such as a temporary file used for the
    // replacement.
    EXPECT_EQ(files_in(scratch.dir()), std::vector<std::string>{"kept.dat"});
}

// The towns of the whole name come first, the largest first, then those
// whose names begin so.
TEST(Finding, WholeNamesFirstThenNamesBegunSo)
{
    Scratch scratch;
    RunResult find = run_chart({"--find", "York"}, scratch.dir());
    // The two groups are each in order of population: 153717 before 43992 for the towns called
    // York, then 18451 before 16343 for the longer names. Had the four been sorted by population
    // alone, the order would be the same here, so the grouping needs a look at the names when
    // these towns change.
    EXPECT_EQ(find.out, "  York, GB  population 153717, 53:57N 1:05W, Europe/London\n"
                        "  York, US  population 43992, 39:58N 76:44W, America/New_York\n"
                        "  Yorkville  population 18451, 41:38N 88:27W, America/Chicago\n"
                        "  Yorkton  population 16343, 51:13N 102:28W, America/Regina\n");
    // A list that was asked for is a result: it goes to standard output with status 0. The same
    // kind of list for an ambiguous --place, as in the table's first case, goes to standard error
    // with status 1.
    EXPECT_EQ(find.err, "");
    EXPECT_EQ(find.status, 0);
    EXPECT_EQ(files_in(scratch.dir()), std::vector<std::string>{});
}

// Takes the listing at its word: what a line prints before the population is given back as the
// place of a new birth, which must be accepted without another question and get that line's
// coordinates and zone.
TEST(Finding, CandidatesFedBackSelectTheirTown)
{
    Scratch scratch;
    RunResult find = run_chart({"--find", "Springfield"}, scratch.dir());
    ASSERT_EQ(find.status, 0) << find.err;
    std::vector<std::string> lines = lines_of(find.out);
    // Stops here if the list is short: the next check reads the first line, and the loop below
    // would have little or nothing to try.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "  Springfield, Missouri, US  population 166810, 37:13N 93:18W, "
                        "America/Chicago");
    // Two towns of one name in one state: each by its id.
    RunResult twice = run_chart({"--find", "Ashford, England, GB"}, scratch.dir());
    ASSERT_EQ(twice.status, 0) << twice.err;
    // Added to the same list, so that the loop meets both forms of a line, a town's name and a
    // --place-id.
    for (const std::string& line : lines_of(twice.out))
        lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Leaves out the two blanks at the start and stops at the two before "population". In "
        // York, GB  population 153717" the search finds position 10, and the 8 bytes from position
        // 2 are "York, GB".
        std::string text = lines[i].substr(2, lines[i].find("  population") - 2);
        SCOPED_TRACE(text);
        std::vector<std::string> args = {"--date", "2000-01-01", "--time", "12:00"};
        // Such a line prints an option with its value. The option and its blank are 11 bytes, so
        // "--place-id 2656955" leaves 2656955, and the two go on as separate arguments.
        if (text.rfind("--place-id ", 0) == 0) {
            args.insert(args.end(), {"--place-id", text.substr(11)});
        } else {
            // The name with its state and country stays one argument, commas and blanks included.
            args.insert(args.end(), {"--place", text});
        }
        // The charts share one directory and an existing file is refused without --force, so the
        // index gives each town a file of its own.
        args.push_back(std::string("f") + std::to_string(i) + ".dat");
        RunResult run = run_chart(args, scratch.dir());
        ASSERT_EQ(run.status, 0) << run.err;
        // The coordinates and zone of the line are those of the chart made.
        std::string numbers = lines[i].substr(lines[i].find("population"));
        // Counted from "population", the first comma is the one after the number, whatever commas
        // the town's name holds.
        numbers = numbers.substr(numbers.find(", ") + 2);  // "37:13N 93:18W, America/Chicago"
        // The colon and the semicolon are the marks around these values in the program's report,
        // as in "c.dat: 48:00N 11:00E, UT+0:00;". Searching with them keeps a match from beginning
        // or ending in the middle of a longer value.
        EXPECT_NE(run.out.find(": " + numbers + ";"), std::string::npos) << run.out;
    }
}

}  // namespace

// The files the run reads are never written over, even with --force and
// under another name: hard links in the scratch directory to the zone's
// file, the atlas's library and a catalog (a link that the run replaced
// would leave the system's file as it is).
TEST(Replacing, NeverAFileTheRunReads)
{
    Scratch scratch;
    // The link's name, which is given to the program, and the system file behind it. The paths are
    // those of one kind of installation, so a change of the library's version or of the platform
    // has to be followed here.
    const std::vector<std::pair<std::string, std::string>> read = {
        {"zone.dat", "/usr/share/zoneinfo/Europe/Berlin"},
        {"library.dat", "/usr/lib/x86_64-linux-gnu/libgeonames.so.0.3.0"},
        {"catalog.dat", "/usr/share/locale/de/LC_MESSAGES/geonames.mo"},
    };
    for (const auto& [name, target] : read) {
        SCOPED_TRACE(target);
        std::error_code error;
        // With an error_code the call does not throw. A link fails if the target is missing, lies
        // on another file system or may not be linked to by this user; the test is then skipped
        // from that target on, the later ones included.
        std::filesystem::create_hard_link(target, scratch.path(name), error);
        if (error)
            GTEST_SKIP() << "no hard link to " << target << ": " << error.message();
        // The file itself as it was; its count of links is no measure, as
        // other tests link to the same system files meanwhile.
        struct stat before {};
        // Looks at the file by its system path, not through the link, because that is the file
        // which must stay as it was.
        ASSERT_EQ(::stat(target.c_str(), &before), 0);
        // Without --force the refusal could come from the file's mere existence. With it, the
        // remaining reason is that the run reads the file.
        RunResult run = run_chart({"--date", "1992-10-05", "--time", "06:30", "--place", "Berlin, DE",
                                   "--force", name},
                                  scratch.dir());
        // The message gives the link's name as typed, although the run knows the file by another
        // path. The two have to be recognised as one file, which a comparison of the names could
        // not do.
        EXPECT_EQ(run.err, "vemta-chart: " + name + " is read in this run and is not written over\n");
        EXPECT_EQ(run.status, 1);
        struct stat after {};
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        // Another inode would mean that a new file had taken the path; a changed size or
        // modification time would mean writing into the old one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        // Covers the case the checks above cannot see: a new file put in place of the link, which
        // would leave the system's file untouched.
        EXPECT_TRUE(std::filesystem::equivalent(target, scratch.path(name)));
    }
}

// In a CSV file a row's message names the column, not the option; a note
// of a date beyond the ephemeris files goes with the row's file, which is
// written.
TEST(Refusals, InACsvRowNameTheColumn)
{
    Scratch scratch;
    std::filesystem::create_directory(scratch.path("out"));
    // The header is row 1, so the births a to d are rows 2 to 5. Three of them fail, a and b by a
    // letter of the wrong axis and d by its town, with the good row c between them to show that a
    // failure does not end the run.
    scratch.write("births.csv", "name,date,time,place,lat,lon,zone\n"
                                "a,1992-10-05,06:30,,12:30E,11E,UT\n"
                                "b,1992-10-05,06:30,,48N,48:08S,UT\n"
                                "c,1700-06-01,12:00,,48N,11E,UT\n"
                                // An option's name begun in the row's own text stays.
                                "d,1992-10-05,06:30,Lyon --dates,,,\n");
    RunResult run = run_chart({"--csv", "births.csv", "--dir", "out"}, scratch.dir());
    // The messages come in the order of the rows, with the count last. In the first two, "lat:"
    // and "lon:" stand where a single birth has "--lat:" and "--lon:", and the advice after row 5
    // speaks of columns where the table's Unknown case lists options. "Lyon --dates" keeps its
    // dashes although it contains "--date", so the change of wording must not touch text that came
    // from the row.
    EXPECT_EQ(run.err, "vemta-chart: births.csv row 2: lat: 12:30E has a longitude's letter\n"
                       "vemta-chart: births.csv row 3: lon: 48:08S has a latitude's letter\n"
                       "vemta-chart: note: 1700-06-01 lies outside the installed ephemeris files "
                       "(1800 to 2399): the positions come from the built-in formulas and Chiron "
                       "will be left out\n"
                       "vemta-chart: births.csv row 5: no town Lyon --dates in the atlas; the "
                       "nearest names: Los Gatos, Lynn Haven, Chon Daen\n"
                       "For a smaller town: fill the columns lat, lon and zone (a tz name such as "
                       "Europe/Prague, or LMT for the place's own mean time)\n"
                       "vemta-chart: 1 of 4 births written to out, 3 failed\n");
    // The written birth alone is reported on standard output. The cells 48N and 11E appear with
    // their minutes filled in, and the offset 0 of UT leaves 12:00 local as 12:00 UT.
    EXPECT_EQ(run.out, "c.dat: 48:00N 11:00E, UT+0:00; 1700-06-01 12:00 local = 12:00 UT "
                       "(UT+0:00, standard time)\n");
    // One failed row is enough for status 1, even though a chart was written.
    EXPECT_EQ(run.status, 1);
    // The file takes its name from the birth's name, c. The three failed rows leave nothing
    // behind, not even an empty file.
    EXPECT_EQ(files_in(scratch.path("out")), std::vector<std::string>{"c.dat"});
}
