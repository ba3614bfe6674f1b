// A table checked by hand: for each birth the whole line on standard
// output and the whole chart info file.  The clocks: winter in Dublin,
// Amsterdam's legal mean time, Berlin before standard time, an hour
// skipped and one shown twice, Lord Howe's half hour of daylight saving
// time, Britain's double summer time, Moscow's two standard times.
#include <gtest/gtest.h>

#include "chart_support.h"

namespace {

// Each row pairs the arguments of one vemta-chart run with the exact text it must produce, and
// googletest turns each row into a test of its own. The test body runs the program in a fresh
// scratch directory and compares standard error, exit status, standard output and the written file
// byte for byte. It then has the calculator cast that file and checks that both programs agree on
// what the ephemeris files do not cover. Tests share only the constant table, so rows can run
// alone or in any order.
struct TableCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // ASCII letters, digits and underscores: googletest rejects other names when it registers the
    // tests.
    const char* name;
    // One element per argument, without the program's name and without FILE, which the test
    // appends. Values with spaces, such as "Brooklyn, New York, US", stay one element.
    std::vector<std::string> args;  // before FILE
    // Ends in a newline, which is compared too. The universal time carries a date only where the
    // day differs from the local one, and seconds only where there are some. Berlin in 1890 shows
    // both the sum and the seconds: 13:25 E at four minutes of time per degree is 0:53:40, and
    // 12:00 less that is 11:06:20 UT.
    const char* line;               // standard output
    // Written without its newline. The zone here is positive to the west and leaves daylight
    // saving time out: Brooklyn at UT-4:00 is "DT +5:00", and 6:30 + 5:00 - 1:00 gives 10:30 UT.
    // Daylight time other than one hour takes the place of DT, as in "+0:30 -10:30" for Lord
    // Howe's UT+11:00. Where there are seconds, the digits after the point are two of minutes and
    // then the seconds as a fraction of a minute: 2:40:20 has 20/60 = 0.3333, hence 2.403333, not
    // 2.672222.
    const char* qb;                 // the file's second line
    // Also without its newline. It holds the person's name and the place's name, each in quotes
    // that stay as an empty pair when nothing was given. A town from the atlas appears under the
    // atlas's name and without its region, so "Koeln, Deutschland" is expected as "Cologne".
    const char* zi;                 // its third
    // Compared exactly, so a row that leaves it out asserts that the run prints nothing on
    // standard error. The note has two independent halves, the built-in formulas and the loss of
    // Chiron, and the rows cover both together and each alone.
    std::string err = "";           // standard error: the note of a date beyond the files
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase. Without it a failure would show the parameter as raw bytes instead of the row's name.
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Several rows only make sense beside a neighbour. For 02:30 in Berlin, skipped in March and shown
// twice in October, --dst picks the offset: yes gives UT+2:00 and 00:30 UT, no gives UT+1:00 and
// 01:30 UT. Moscow's repeated hour has standard time on both sides, so that row names the offset
// with --zone instead. On 1800-01-01, 05:45 still draws the note and 05:47 does not, which pins
// the limit to within two minutes.
const std::vector<TableCase> table = {
    {"BrooklynAsInTheFirstSteps",
     {"--name", "Jane Doe", "--date", "1992-10-05", "--time", "06:30", "--place",
      "Brooklyn, New York, US"},
     "Brooklyn, New York, United States of America: 40:39N 73:57W, America/New_York; "
     "1992-10-05 06:30 local = 10:30 UT (UT-4:00, daylight saving time)\n",
     "-qb Oct 5 1992  6:30am DT +5:00  73:57W 40:39N", "-zi \"Jane Doe\" \"Brooklyn\""},
    // The atlas's first town, by its id.
    {"FirstTownById", {"--date", "2000-01-01", "--time", "12:00", "--place-id", "3040051"},
     "Escaldes-Engordany, Andorra: 42:30N 1:32E, Europe/Andorra; 2000-01-01 12:00 local = 11:00 "
     "UT (UT+1:00, standard time)\n",
     "-qb Jan 1 2000 12:00pm ST -1:00   1:32E 42:30N", "-zi \"\" \"Escaldes-Engordany\""},
    {"DublinInJanuary", {"--date", "2020-01-15", "--time", "12:00", "--place", "Dublin, IE"},
     "Dublin, Leinster, Ireland: 53:20N 6:15W, Europe/Dublin; 2020-01-15 12:00 local = 12:00 UT "
     "(UT+0:00, standard time)\n",
     "-qb Jan 15 2020 12:00pm ST +0:00   6:15W 53:20N", "-zi \"\" \"Dublin\""},
    {"Amsterdam1920", {"--date", "1920-07-01", "--time", "12:00", "--place", "Amsterdam, NL"},
     "Amsterdam, North Holland, Netherlands: 52:22N 4:53E, Europe/Amsterdam; 1920-07-01 12:00 "
     "local = 10:40:28 UT (UT+1:19:32, daylight saving time)\n",
     "-qb Jul 1 1920 12:00pm DT -0.195333   4:53E 52:22N", "-zi \"\" \"Amsterdam\""},
    {"Berlin1890", {"--date", "1890-06-01", "--time", "12:00", "--place", "Berlin, DE"},
     "Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 1890-06-01 12:00 local = 11:06:20 UT "
     "(UT+0:53:40, local mean time)\n",
     "-qb Jun 1 1890 12:00pm ST LMT  13:25E 52:31N", "-zi \"\" \"Berlin\""},
    {"SkippedHourAsDaylightTime",
     {"--date", "2021-03-28", "--time", "02:30", "--place", "Berlin, DE", "--dst", "yes"},
     "Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 2021-03-28 02:30 local = 00:30 UT "
     "(UT+2:00, daylight saving time)\n",
     "-qb Mar 28 2021  2:30am DT -1:00  13:25E 52:31N", "-zi \"\" \"Berlin\""},
    {"SkippedHourAsStandardTime",
     {"--date", "2021-03-28", "--time", "02:30", "--place", "Berlin, DE", "--dst", "no"},
     "Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 2021-03-28 02:30 local = 01:30 UT "
     "(UT+1:00, standard time)\n",
     "-qb Mar 28 2021  2:30am ST -1:00  13:25E 52:31N", "-zi \"\" \"Berlin\""},
    {"RepeatedHourAsStandardTime",
     {"--date", "2021-10-31", "--time", "02:30", "--place", "Berlin, DE", "--dst", "no"},
     "Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 2021-10-31 02:30 local = 01:30 UT "
     "(UT+1:00, standard time)\n",
     "-qb Oct 31 2021  2:30am ST -1:00  13:25E 52:31N", "-zi \"\" \"Berlin\""},
    {"RepeatedHourAsDaylightTime",
     {"--date", "2021-10-31", "--time", "02:30", "--place", "Berlin, DE", "--dst", "yes"},
     "Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 2021-10-31 02:30 local = 00:30 UT "
     "(UT+2:00, daylight saving time)\n",
     "-qb Oct 31 2021  2:30am DT -1:00  13:25E 52:31N", "-zi \"\" \"Berlin\""},
    {"LordHoweHalfHour",
     {"--date", "2021-01-10", "--time", "12:00", "--lat", "31:33S", "--lon", "159:05E", "--zone",
      "Australia/Lord_Howe", "--place-name", "Lord Howe Island"},
     "Lord Howe Island: 31:33S 159:05E, Australia/Lord_Howe; 2021-01-10 12:00 local = 01:00 UT "
     "(UT+11:00, daylight saving time)\n",
     "-qb Jan 10 2021 12:00pm +0:30 -10:30 159:05E 31:33S", "-zi \"\" \"Lord Howe Island\""},
    {"BritishDoubleSummerTime1941",
     {"--date", "1941-06-01", "--time", "12:00", "--place", "London, England, GB"},
     "London, England, United Kingdom: 51:31N 0:08W, Europe/London; 1941-06-01 12:00 local = "
     "10:00 UT (UT+2:00, daylight saving time)\n",
     "-qb Jun 1 1941 12:00pm +2:00 +0:00   0:08W 51:31N", "-zi \"\" \"London\""},
    {"MoscowTwoStandardTimes",
     {"--date", "2014-10-26", "--time", "01:30", "--place", "Moscow, RU", "--zone", "UT+4:00"},
     "Moscow, Russia: 55:45N 37:37E, UT+4:00; 2014-10-26 01:30 local = 2014-10-25 21:30 UT "
     "(UT+4:00, standard time)\n",
     "-qb Oct 26 2014  1:30am ST -4:00  37:37E 55:45N", "-zi \"\" \"Moscow\""},
    {"SecondsAndFiveFortyForms",
     {"--name", "Zoë", "--date", "Aug 21 1978", "--time", "2:40:20am", "--lat", "48N08",
      "--lon", "11:35E", "--zone", "UT+1:00", "--place-name", "München"},
     "München: 48:08N 11:35E, UT+1:00; 1978-08-21 02:40:20 local = 01:40:20 UT "
     "(UT+1:00, standard time)\n",
     "-qb Aug 21 1978  2.403333am ST -1:00  11:35E 48:08N", "-zi \"Zoë\" \"München\""},
    {"AsciiAndAFixedZoneWithDaylightTime",
     {"--name", "Zoë", "--date", "1978-08-21", "--time", "14:40", "--place", "München",
      "--zone", "UT+1:00", "--dst", "yes", "--ascii"},
     "Munich, Bavaria, Germany: 48:08N 11:35E, UT+1:00; 1978-08-21 14:40 local = 12:40 UT "
     "(UT+2:00, daylight saving time)\n",
     "-qb Aug 21 1978  2:40pm DT -1:00  11:35E 48:08N", "-zi \"Zoe\" \"Munich\""},
    {"DecimalDegreesAsOnMaps",
     {"--date", "2000-01-01", "--time", "00:00", "--lat", "-33.8679", "--lon", "151.2073E",
      "--zone", "Australia/Sydney"},
     "33:52:04S 151:12:26E, Australia/Sydney; 2000-01-01 00:00 local = 1999-12-31 13:00 UT "
     "(UT+11:00, daylight saving time)\n",
     "-qb Jan 1 2000 12:00am DT -10:00 151.124333E 33.520667S", "-zi \"\" \"\""},
    // Seconds of arc kept in 5.40's decimal form, in either place of the
    // letter; whole minutes stay H:MM.
    {"SecondsOfArcKept",
     {"--date", "1978-08-21", "--time", "14:40", "--lat", "48N08:13", "--lon", "11:34:56E",
      "--zone", "UT+1:00"},
     "48:08:13N 11:34:56E, UT+1:00; 1978-08-21 14:40 local = 13:40 UT (UT+1:00, standard time)\n",
     "-qb Aug 21 1978  2:40pm ST -1:00  11.349333E 48.082167N", "-zi \"\" \"\""},
    {"SecondsOfArcOnOneSide",
     {"--date", "1978-08-21", "--time", "14:40", "--lat", "48:08S", "--lon", "0:00:01W",
      "--zone", "UT+1:00"},
     "48:08S 0:00:01W, UT+1:00; 1978-08-21 14:40 local = 13:40 UT (UT+1:00, standard time)\n",
     "-qb Aug 21 1978  2:40pm ST -1:00   0.000167W 48:08S", "-zi \"\" \"\""},
    {"NoLatitudeNorLongitude",
     {"--date", "2000-01-01", "--time", "12:00", "--lat", "0N", "--lon", "0E", "--zone", "UT"},
     "0:00N 0:00E, UT+0:00; 2000-01-01 12:00 local = 12:00 UT (UT+0:00, standard time)\n",
     "-qb Jan 1 2000 12:00pm ST +0:00   0:00W  0:00N", "-zi \"\" \"\""},
    {"OnTheEquatorWithSecondsOfLongitude",
     {"--date", "2000-01-01", "--time", "12:00", "--lat", "0N", "--lon", "0:00:01E", "--zone",
      "UT"},
     "0:00N 0:00:01E, UT+0:00; 2000-01-01 12:00 local = 12:00 UT (UT+0:00, standard time)\n",
     "-qb Jan 1 2000 12:00pm ST +0:00   0.000167E  0:00N", "-zi \"\" \"\""},
    // The place's own mean time at any date, for a town the atlas lacks.
    {"LocalMeanTimeToday",
     {"--date", "2020-06-01", "--time", "12:00", "--lat", "49:38N", "--lon", "18:09E", "--zone",
      "LMT", "--place-name", "Příbor"},
     "Příbor: 49:38N 18:09E, LMT; 2020-06-01 12:00 local = 10:47:24 UT (UT+1:12:36, local mean "
     "time)\n",
     "-qb Jun 1 2020 12:00pm ST LMT  18:09E 49:38N", "-zi \"\" \"Příbor\""},
    // A state code that is also a country's, a country in German.
    {"SpringfieldIllinois", {"--date", "1978-08-21", "--time", "14:40", "--place", "Springfield, IL"},
     "Springfield, Illinois, United States of America: 39:48N 89:39W, America/Chicago; "
     "1978-08-21 14:40 local = 19:40 UT (UT-5:00, daylight saving time)\n",
     "-qb Aug 21 1978  2:40pm DT +6:00  89:39W 39:48N", "-zi \"\" \"Springfield\""},
    {"KoelnDeutschland",
     {"--date", "1978-08-21", "--time", "14:40", "--place", "Koeln, Deutschland", "--zone", "LMT"},
     "Cologne, North Rhine-Westphalia, Germany: 50:56N 6:57E, LMT; 1978-08-21 14:40 local = "
     "14:12:12 UT (UT+0:27:48, local mean time)\n",
     "-qb Aug 21 1978  2:40pm ST LMT   6:57E 50:56N", "-zi \"\" \"Cologne\""},
    // Universal time in the month before.
    {"MonthBackAcrossMidnight",
     {"--date", "2000-02-01", "--time", "00:30", "--lat", "48N", "--lon", "11E", "--zone", "UT+1:00"},
     "48:00N 11:00E, UT+1:00; 2000-02-01 00:30 local = 2000-01-31 23:30 UT (UT+1:00, standard "
     "time)\n",
     "-qb Feb 1 2000 12:30am ST -1:00  11:00E 48:00N", "-zi \"\" \"\""},
    // A year of five characters: the date is still said once, also where
    // the day changes.  Such a year is cast with the built-in formulas.
    {"YearOfFiveCharacters",
     {"--date", "Jan 1 -2999", "--time", "12:00", "--lat", "48N", "--lon", "11E", "--zone", "UT+1:00"},
     "48:00N 11:00E, UT+1:00; -2999-01-01 12:00 local = 11:00 UT (UT+1:00, standard time)\n",
     "-qb Jan 1 -2999 12:00pm ST -1:00  11:00E 48:00N", "-zi \"\" \"\"",
     "vemta-chart: note: -2999-01-01 lies outside the installed ephemeris files (1800 to 2399): "
     "the positions come from the built-in formulas and Chiron will be left out\n"},
    {"YearOfFiveCharactersAcrossMidnight",
     {"--date", "Jan 1 -3000", "--time", "00:30", "--lat", "48N", "--lon", "11E", "--zone", "UT+1:00"},
     "48:00N 11:00E, UT+1:00; -3000-01-01 00:30 local = -3001-12-31 23:30 UT (UT+1:00, "
     "standard time)\n",
     "-qb Jan 1 -3000 12:30am ST -1:00  11:00E 48:00N", "-zi \"\" \"\"",
     "vemta-chart: note: -3000-01-01 lies outside the installed ephemeris files (1800 to 2399): "
     "the positions come from the built-in formulas and Chiron will be left out\n"},
    // The files' limits, to the minute, on either side: the first and the
    // last day of the files hold hours without them.
    {"LastDayBuiltInFormulasAndNoChiron",
     {"--date", "3003-04-28", "--time", "12:00", "--lat", "48N", "--lon", "11E", "--zone", "UT"},
     "48:00N 11:00E, UT+0:00; 3003-04-28 12:00 local = 12:00 UT (UT+0:00, standard time)\n",
     "-qb Apr 28 3003 12:00pm ST +0:00  11:00E 48:00N", "-zi \"\" \"\"",
     "vemta-chart: note: 3003-04-28 lies outside the installed ephemeris files (1800 to 2399): "
     "the positions come from the built-in formulas and Chiron will be left out\n"},
    {"FilesFirstHoursWithoutChiron",
     {"--date", "1800-01-01", "--time", "01:19", "--lat", "48N", "--lon", "11E", "--zone", "UT"},
     "48:00N 11:00E, UT+0:00; 1800-01-01 01:19 local = 01:19 UT (UT+0:00, standard time)\n",
     "-qb Jan 1 1800  1:19am ST +0:00  11:00E 48:00N", "-zi \"\" \"\"",
     "vemta-chart: note: 1800-01-01 lies outside the installed ephemeris files (1800 to 2399): "
     "the positions come from the built-in formulas and Chiron will be left out\n"},
    {"FilesFirstHoursWithChiron",
     {"--date", "1800-01-01", "--time", "05:45", "--lat", "48N", "--lon", "11E", "--zone", "UT"},
     "48:00N 11:00E, UT+0:00; 1800-01-01 05:45 local = 05:45 UT (UT+0:00, standard time)\n",
     "-qb Jan 1 1800  5:45am ST +0:00  11:00E 48:00N", "-zi \"\" \"\"",
     "vemta-chart: note: 1800-01-01 lies outside the installed ephemeris files (1800 to 2399): "
     "the positions come from the built-in formulas\n"},
    {"FilesFirstMinute",
     {"--date", "1800-01-01", "--time", "05:47", "--lat", "48N", "--lon", "11E", "--zone", "UT"},
     "48:00N 11:00E, UT+0:00; 1800-01-01 05:47 local = 05:47 UT (UT+0:00, standard time)\n",
     "-qb Jan 1 1800  5:47am ST +0:00  11:00E 48:00N", "-zi \"\" \"\""},
    {"FilesLastMinute",
     {"--date", "2399-12-31", "--time", "23:51", "--lat", "48N", "--lon", "11E", "--zone", "UT"},
     "48:00N 11:00E, UT+0:00; 2399-12-31 23:51 local = 23:51 UT (UT+0:00, standard time)\n",
     "-qb Dec 31 2399 11:51pm ST +0:00  11:00E 48:00N", "-zi \"\" \"\""},
    // In the zone's local time the day before.
    {"ChironsFileEndsFirst",
     {"--date", "2399-12-31", "--time", "19:00", "--lat", "40:43N", "--lon", "74:00W", "--zone",
      "UT-5:00"},
     "40:43N 74:00W, UT-5:00; 2399-12-31 19:00 local = 2400-01-01 00:00 UT (UT-5:00, standard "
     "time)\n",
     "-qb Dec 31 2399  7:00pm ST +5:00  74:00W 40:43N", "-zi \"\" \"\"",
     "vemta-chart: note: 2399-12-31 lies outside the installed ephemeris files (1800 to 2399): "
     "Chiron will be left out\n"},
};

// Empty because a row needs no common set-up: the base class supplies GetParam(), and each test
// makes its own Scratch.
class HandChecked : public testing::TestWithParam<TableCase> {};

// The checks are EXPECT and not ASSERT, so one run reports each part that differs, and a wrong
// line on standard output does not hide a wrong file.
TEST_P(HandChecked, LineAndFileAreExact)
{
    const TableCase& c = GetParam();
    Scratch scratch;
    // A copy, since the row is const and FILE still has to be added at the end.
    std::vector<std::string> args = c.args;
    args.push_back("chart.dat");
    RunResult run = run_chart(args, scratch.dir());
    // Compared before the status and the output, so that when a run is refused its own message
    // heads the failure report.
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.line);
    // A file that was not written reads as "(none)", which can't equal the expected text, so the
    // test fails with a readable difference. The first line is the same for each row and is
    // therefore kept here and not in the table.
    EXPECT_EQ(scratch.read("chart.dat").value_or("(none)"),
              std::string("@0102  ; Astrolog chart info.\n") + c.qb + "\n" + c.zi + "\n");
    // Checked before the calculator runs, so the listing shows only what vemta-chart left behind:
    // the chart and no temporary file.
    EXPECT_EQ(files_in(scratch.dir()), std::vector<std::string>{"chart.dat"});
    // The calculator casts the file, and its notes are those said here.
    RunResult listing = run_astrolog(vemta_arguments("chart.dat"), scratch.dir());
    EXPECT_EQ(listing.status, 0) << listing.err;
    // The two programs word the note differently, so only its presence is compared, and in both
    // directions: a note missing from either side fails. For 1800-01-01 05:45 both must speak of
    // built-in positions, for 2399-12-31 19:00 at UT-5:00 neither may.
    EXPECT_EQ(listing.err.find("built-in positions") != std::string::npos,
              c.err.find("built-in formulas") != std::string::npos)
        << listing.err;
    // Kept apart from the check above because Chiron can be lost on its own: at 2400-01-01 00:00
    // UT it is left out while the other positions still come from the files.
    EXPECT_EQ(listing.err.find("Chiron is left out") != std::string::npos,
              c.err.find("Chiron will be left out") != std::string::npos)
        << listing.err;
}

// Tests are listed as Births/HandChecked.LineAndFileAreExact/DublinInJanuary, which is the form a
// --gtest_filter has to match. A new row needs no change here.
INSTANTIATE_TEST_SUITE_P(Births, HandChecked, testing::ValuesIn(table),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             // Without this function the tests would be numbered by position, and
                             // a row put in the middle would rename those after it.
                             return std::string(info.param.name);
                         });

}  // namespace
