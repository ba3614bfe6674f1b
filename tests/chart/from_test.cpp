// vemta-chart --from: the chart info files that Astrolog 7.00, 7.40 and
// 7.80 wrote, AAF files and chart lists made into chart info files of
// Astrolog 5.40, each refusal with its text, and nothing written that
// should not be.
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

#include "chart_support.h"

namespace {

namespace fs = std::filesystem;

// Standard error without the progress lines of a slow run.
RunResult run_from(const std::vector<std::string>& args, const fs::path& dir)
{
    // Only the err member is rewritten. Status and standard output reach the tests as run_chart
    // returned them, so a test can compare err exactly without depending on how long the run took.
    RunResult run = run_chart(args, dir);
    std::string err;
    std::istringstream lines(run.err);
    // getline drops the newline and each kept line gets one back, so a last line without a newline
    // would compare as if it had one. Empty standard error stays empty, which lets tests compare
    // it with "".
    for (std::string line; std::getline(lines, line);) {
        // The test looks at the end of the line, so the closing summary, "8 of 8 births written to
        // out, 0 failed", is kept although it speaks of births too.
        if (!line.ends_with(" births done"))
            err += line + "\n";
    }
    run.err = err;
    return run;
}

// The value of "key": "..." in the chart `chart` of charts.json.
std::string json_field(const std::string& json, const std::string& chart, const std::string& key)
{
    // The chart's own entry is found first and the key is searched from there on, so the key must
    // stand after "chart" in the text. Nothing stops the search at the end of that chart: a key it
    // lacked would be taken from a later one. The results of find are used unchecked, so both
    // chart and key must occur.
    std::size_t at = json.find("\"chart\": \"" + chart + "\"");
    at = json.find("\"" + key + "\": ", at);
    // The 4 stands for the two quotes, the colon and the blank: the key local is matched as
    // "local": with its blank, 5 + 4 = 9 characters, and `at` then stands on the first character
    // of the value.
    at += key.size() + 4;
    // A text value runs to the next quote, with no handling of escaped quotes inside it.
    if (json[at] == '"')
        return json.substr(at + 1, json.find('"', at + 1) - at - 1);
    // A bare number ends at a comma, or at the line's end when it is the last member of its
    // object.
    return json.substr(at, json.find_first_of(",\n", at) - at);
}

// "48:08:33N" of decimal degrees, to the arc second; "48:08N" for whole
// minutes, as the line on standard output shows them.
std::string angle(double degrees, char plus, char minus)
{
    // The whole angle is rounded to seconds before it is split, so a carry reaches minutes and
    // degrees and no field can show 60. 48.1425 degrees become 173313 seconds, which give 48, 08
    // and 33. The sign is taken off here and only chooses the letter at the end; zero takes the
    // plus letter.
    long seconds = std::lround(std::fabs(degrees) * 3600);
    char text[32];
    // A decimal fraction seldom gives a whole minute exactly, so the test is made on the rounded
    // seconds: 52.516667 degrees are 189060.0012 seconds, rounded to 189060, which 60 divides, and
    // the text is 52:31 without seconds.
    if (seconds % 60 == 0)
        std::snprintf(text, sizeof text, "%ld:%02ld%c", seconds / 3600, seconds / 60 % 60,
                      degrees < 0 ? minus : plus);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld%c", seconds / 3600, seconds / 60 % 60,
                      seconds % 60, degrees < 0 ? minus : plus);
    return text;
}

// Every chart info file of the three versions, with and without seconds:
// the calculator casts the file made from it as it casts the file itself,
// and the files with seconds give the moment and place of charts.json to
// the second.
TEST(FromChartFiles, EveryRealFileOfAstrolog7)
{
    // One directory serves all 72 runs (12 charts, 3 versions, 2 endings). The sources have
    // different names and stay side by side, while made.dat is replaced in each pass.
    Scratch scratch;
    const std::string json = fixture("astrolog-7/charts.json");
    for (int n = 1; n <= 12; ++n) {
        char chart[3];
        // Two digits with a leading zero, as the chart is named both in the fixture file names and
        // in charts.json; the array of 3 holds them and the terminating null.
        std::snprintf(chart, sizeof chart, "%02d", n);
        for (const char* version : {"700", "740", "780"}) {
            for (const char* ending : {".as", "-seconds.as"}) {
                const std::string name = std::string(chart) + "-" + version + ending;
                SCOPED_TRACE(name);
                scratch.write(name, fixture("astrolog-7/" + name));
                // From the second pass on made.dat exists already, and without --force an existing
                // file is refused.
                RunResult run = run_from({"--from", name, "--force", "made.dat"}, scratch.dir());
                // This must be an ASSERT: after a failed run, made.dat would still be the one of
                // the previous pass, and the comparison below would judge the wrong chart.
                ASSERT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "");
                RunResult original = run_astrolog({"-i", name}, scratch.dir());
                RunResult made = run_astrolog({"-i", "made.dat"}, scratch.dir());
                ASSERT_EQ(original.status, 0) << original.err;
                // The whole printed chart is compared, not the two files, since the made file is
                // written in another format than its source. The original's standard error is only
                // shown on failure and not compared, but the made file must be read without any
                // message.
                EXPECT_EQ(made.out, original.out);
                EXPECT_EQ(made.err, "");
                // The string_view makes this a comparison of characters; two const char pointers
                // would be compared by address. Files without seconds stop here because they can't
                // give the seconds of charts.json.
                if (std::string_view(ending) != "-seconds.as")
                    continue;
                std::string local = json_field(json, chart, "local");
                std::string ut = json_field(json, chart, "ut");
                // A date written as YYYY-MM-DD fills positions 0 to 9, so position 10 is the
                // separator before the time, where the output line has a blank.
                local[10] = ' ';
                // Whole minutes are shown without their seconds, in both.
                std::string ut_time = ut.substr(11, 8);
                // The seconds of the local time decide for both times. This fits charts whose
                // local time and UT fall on whole minutes together; a pair such as 06:54 local =
                // 12:36:56 UT in examples_out, where only one does, would not be matched by these
                // lines.
                if (local.ends_with(":00")) {
                    local.resize(local.size() - 3);
                    ut_time.resize(5);
                }
                // Latitude comes first here, as on standard output; the -qb line of a chart info
                // file has the longitude first.
                const std::string place =
                    angle(std::stod(json_field(json, chart, "lat_north_deg")), 'N', 'S') + " " +
                    angle(std::stod(json_field(json, chart, "lon_east_deg")), 'E', 'W');
                EXPECT_NE(run.out.find(place), std::string::npos) << run.out;
                // The leading "; " ties the match to the start of the date, right after the zone,
                // so a longer text that merely ends in the same digits does not pass.
                EXPECT_NE(run.out.find("; " + local + " local = "), std::string::npos) << run.out;
                // Only the time of UT is searched for, because the output puts a date before it
                // only when the UT day differs from the local one.
                EXPECT_NE(run.out.find(ut_time + " UT ("), std::string::npos) << run.out;
            }
        }
    }
}

// The lines stand in the order of the records. Seconds appear where an angle or time is not a
// whole minute, and the UT date only where it differs from the local date. In local mean time the
// offset is the longitude at 4 minutes a degree: 85:44W gives 342.933 minutes or 5:42:56, so 06:54
// local is 12:36:56 UT.
const std::string examples_out =
    "Errick_Miron.dat: San Diego, CA, US: 32:43N 117:09W, UT-8:00; 1977-05-21 13:57 local = "
    "20:57 UT (UT-7:00, daylight saving time)\n"
    "Abraham_Lincoln.dat: Hodgenville, KY, US: 37:34N 85:44W, UT-5:42:56; 1809-02-12 06:54 "
    "local = 12:36:56 UT (UT-5:42:56, local mean time)\n"
    "Peter_Niehenke.dat: Hamm, D: 51:41N 7:49E, UT+1:00; 1949-05-09 22:30 local = 20:30 UT "
    "(UT+2:00, daylight saving time)\n"
    "Paul_Cezanne.dat: Aix-En-Provence, F: 43:31N 5:27E, LMT; 1839-01-19 01:00 local = "
    "00:38:12 UT (UT+0:21:48, local mean time)\n"
    "Summer_Tokyo.dat: Tokyo, J: 35:41:22N 139:41:30E, UT+9:00; 1950-03-15 00:00:00 local = "
    "1950-03-14 15:00:00 UT (UT+9:00, standard time)\n"
    "Chart_Sydney.dat: Sydney, NSW, AUS: 33:52:15S 151:12:30E, UT+10:00; 1985-02-03 05:12 "
    "local = 1985-02-02 19:12 UT (UT+10:00, standard time)\n"
    "Half_Calcutta.dat: Calcutta, IND: 22:34N 88:22E, UT+5:30; 1990-01-05 04:05 local = "
    "1990-01-04 22:35 UT (UT+5:30, standard time)\n"
    "Old_Julian.dat: London, GB: 51:30N 0:07W, UT+0:00; 1700-01-11 12:00 local = 12:00 UT "
    "(UT+0:00, standard time)\n";

// The records of the format's definition and of real exports (CRLF,
// comments, other chunks running over lines, blanks around the fields),
// from a file and from standard input.
TEST(FromAaf, TheDefinitionsExamplesAndRealExports)
{
    Scratch scratch;
    fs::create_directory(scratch.path("out"));
    scratch.write("examples.aaf", fixture("chart/examples.aaf"));
    // No --force is given, so this also relies on the eight names made from the records being
    // different from one another.
    RunResult run = run_from({"--from", "examples.aaf", "--dir", "out"}, scratch.dir());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, examples_out);
    // Record 6 is the Sydney chart. When the JD wins, the zone is kept and the local time is
    // worked out again: 19:12 UT on 2 February plus 10 hours is the 05:12 on 3 February of
    // examples_out, not the 06:15 that the record's own 20:15 UT implies. It is a note and no
    // failure, so the status stays 0 and the birth counts as written.
    EXPECT_EQ(run.err, "vemta-chart: examples.aaf record 6: its JD gives 1985-02-02 19:12:00 UT, "
                       "its date, time and zone 1985-02-02 20:15:00 UT; the JD is taken\n"
                       "vemta-chart: 8 of 8 births written to out, 0 failed\n");
    // Zones in the file count hours west as positive, the reverse of the UT-8:00 on standard
    // output. The zone is the standard one and DT takes one hour off: 13:57 + 8:00 - 1:00 = 20:57
    // UT. The first and last names change places, both here and in the file name.
    EXPECT_EQ(scratch.read("out/Errick_Miron.dat"),
              "@0102  ; Astrolog chart info.\n-qb May 21 1977  1:57pm DT +8:00 117:09W 32:43N\n"
              "-zi \"Errick Miron\" \"San Diego, CA, US\"\n");
    // A value with seconds is written with a point, and the digits after it are minutes divided by
    // 100, not a decimal fraction of the hour. 5:42:56 is 5 hours and 42.9333 minutes, hence
    // 5.429333; true decimal hours would be 5.715556.
    EXPECT_EQ(scratch.read("out/Abraham_Lincoln.dat"),
              "@0102  ; Astrolog chart info.\n-qb Feb 12 1809  6:54am ST +5.429333  85:44W 37:34N\n"
              "-zi \"Abraham Lincoln\" \"Hodgenville, KY, US\"\n");
    // For this chart the zone is the word LMT and no number, so the offset of 0:21:48 follows from
    // the longitude 5:27E. Lincoln's chart above is also shown as local mean time but carries its
    // offset as a number.
    EXPECT_EQ(scratch.read("out/Paul_Cezanne.dat"),
              "@0102  ; Astrolog chart info.\n-qb Jan 19 1839  1:00am ST LMT   5:27E 43:31N\n"
              "-zi \"Paul Cezanne\" \"Aix-En-Provence, F\"\n");
    // Angles with seconds use the same point form as zones: 139:41:30 is 41.5 minutes, hence
    // 139.415000, and 35:41:22 is 41.36667 minutes, hence 35.413667. Midnight is 12:00am.
    EXPECT_EQ(scratch.read("out/Summer_Tokyo.dat"),
              "@0102  ; Astrolog chart info.\n-qb Mar 15 1950 12:00am ST -9:00 139.415000E "
              "35.413667N\n-zi \"Summer Tokyo\" \"Tokyo, J\"\n");
    EXPECT_EQ(scratch.read("out/Old_Julian.dat"),
              "@0102  ; Astrolog chart info.\n-qb Jan 11 1700 12:00pm ST +0:00   0:07W 51:30N\n"
              "-zi \"Old Julian\" \"London, GB\"\n");

    // One record from standard input into NEW, a byte order mark right
    // before it.
    RunOptions options;
    // The mark stands directly before the first chunk, so it must be passed over for #A93 to be
    // recognised at the start of the line. In the literal, the # also ends the last hexadecimal
    // escape, which would swallow a following digit or a letter from a to f.
    options.stdin_text = "\xEF\xBB\xBF#A93:Niehenke,Peter,m,9.5.1949,22:30,Hamm,D\n"
                         "#B93:2433046.354167,51n41,7e49,1he,1\n";
    // run_from can't pass standard input, so the program is run directly and its standard error is
    // compared unfiltered.
    RunResult one = run_program({CHART_BINARY, "--from", "-", "hamm.dat"}, scratch.dir(), options);
    EXPECT_EQ(one.status, 0) << one.err;
    // The JD agrees with the rest, so there is no note: .354167 of a day after noon is 20:30 UT,
    // and 22:30 less one hour of zone and one of daylight time is the same. With a single NEW file
    // there is no summary line either.
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, "Hamm, D: 51:41N 7:49E, UT+1:00; 1949-05-09 22:30 local = 20:30 UT "
                       "(UT+2:00, daylight saving time)\n");
    EXPECT_EQ(scratch.read("hamm.dat"),
              "@0102  ; Astrolog chart info.\n-qb May 9 1949 10:30pm DT -1:00   7:49E 51:41N\n"
              "-zi \"Peter Niehenke\" \"Hamm, D\"\n");

    // A record refused from standard input is named by where it came from.
    options.stdin_text = "#A93:Niehenke,Peter,m,9.5.1949,*,Hamm,D\n#B93:*,51n41,7e49,1he,1\n";
    // Both sources of the time are missing here: the time field and the JD are *. With only one of
    // them unknown the record could still be cast.
    RunResult refused = run_program({CHART_BINARY, "--from", "-", "late.dat"}, scratch.dir(), options);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "vemta-chart: standard input record 1: the time is unknown (*) and there "
                           "is no JD to take it from\n");
    EXPECT_FALSE(scratch.read("late.dat").has_value());
}

// The forms of the fields, each in a record of its own: a byte order mark,
// chunk names in lower case, the calendar letters, a zone or a daylight
// time or both taken from the JD, double summer time, Astrolog's own zone
// form, a zone of minutes, a year BC in local mean time, the last Julian and
// the first Gregorian day of a date without a letter, the last day of
// February in a century year that is no leap year, the place at 0N 0E, a
// town of one letter with its country in parentheses, seconds of one digit.
TEST(FromAaf, EveryFormOfTheFields)
{
    Scratch scratch;
    fs::create_directory(scratch.path("out"));
    // Where the JD is * the moment must come from date, time and zone; where the zone or the
    // daylight time is *, the JD must supply it. The third record shows the sum: 2451726.916667 is
    // 22 hours after noon of 30 June, or 10:00 UT on 1 July; 12:00 local is two hours ahead, the
    // zone 1he accounts for one, and the other is daylight time.
    scratch.write("more.aaf",
                  "\xEF\xBB\xBF\n#: leading comment\n"
                  "#a93:Greg,Before,m,1.1.1500g,12:00,London,GB\n#b93:*,51n30,0w07,0hw00,0\n"
                  "#A93:Zone,FromJd,m,1.1.2000,12:00,Berlin,D\n#B93:2451544.958333,52n31,13e24,*,0\n"
                  "#A93:Dst,FromJd,m,1.7.2000,12:00,Berlin,D\n#B93:2451726.916667,52n31,13e24,1he,*\n"
                  "#A93:Double,Summer,m,10.7.1945,12:00,London,GB\n#B93:*,51n30,0w07,0hw00,D\n"
                  "#A93:Astrolog,Form,m,1.1.2000,12:00,Seattle,WA (US)\n#B93:*,47N36,122W20,8:00W,0\n"
                  "#A93:Zero,Zone,m,1.1.2000,12:00,London,*,GB\n#B93:*,51n30,0w07,00E00,0\n"
                  "#A93:Before,Christ,m,15.3.-43,12:00,Roma,I\n#B93:*,41n54,12e29,*,m\n"
                  "#A93:Zone,Minutes,m,1.1.2000,12:00,Kathmandu,NEP\n#B93:*,27n42,85e19,5hE45:00,0\n"
                  "#A93:Both,Unknown,m,1.1.2000,*,Berlin,D\n#B93:2451545.0,52n31,13e24,*,0\n"
                  "#A93:Julian,After,m,25.12.1700j,12:00,London,GB\n#B93:*,51n30,0w07,0hw00,0\n"
                  "#A93:Julian,Last,m,4.10.1582,12:00,Roma,I\n#B93:*,41n54,12e29,0he,0\n"
                  "#A93:Gregorian,First,m,15.10.1582,12:00,Roma,I\n#B93:*,41n54,12e29,0he,0\n"
                  "#A93:Julian,Skipped,m,10.10.1582j,12:00,Roma,I\n#B93:*,41n54,12e29,0he,0\n"
                  "#A93:Century,Day,m,28.2.2100,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Null,Island,m,1.1.2000,12:00,Sea\n#B93:*,0n00,0e00,0he,0\n"
                  "#A93:One,Letter,m,1.1.2000,12:00,Y (FR)\n#B93:*,49n48,2e59,1he,0\n"
                  "#A93:Second,One,m,1.1.2000,12:00:5,Berlin,D\n#B93:*,52n31,13e24,1he,0\n");
    RunResult run = run_from({"--from", "more.aaf", "--dir", "out"}, scratch.dir());
    EXPECT_EQ(run.status, 0);
    // The summary is the only line expected, so none of the JDs given may contradict its record,
    // and none of the unusual forms may cause a note.
    EXPECT_EQ(run.err, "vemta-chart: 17 of 17 births written to out, 0 failed\n");
    // Dates before 15 October 1582 are shown in the Julian calendar and later ones in the
    // Gregorian, whatever letter the record used. So 1.1.1500g goes back 9 days to 1499-12-23,
    // 10.10.1582j goes on 10 days to 20 October, and 25.12.1700j goes on 11 days to 1701-01-05. In
    // the record of London,*,GB the * is left out of the place.
    EXPECT_EQ(run.out,
              "Before_Greg.dat: London, GB: 51:30N 0:07W, UT+0:00; 1499-12-23 12:00 local = 12:00 "
              "UT (UT+0:00, standard time)\n"
              "FromJd_Zone.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00 local = 11:00 "
              "UT (UT+1:00, standard time)\n"
              "FromJd_Dst.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-07-01 12:00 local = 10:00 "
              "UT (UT+2:00, daylight saving time)\n"
              "Summer_Double.dat: London, GB: 51:30N 0:07W, UT+0:00; 1945-07-10 12:00 local = 10:00 "
              "UT (UT+2:00, daylight saving time)\n"
              "Form_Astrolog.dat: Seattle, WA, US: 47:36N 122:20W, UT-8:00; 2000-01-01 12:00 local "
              "= 20:00 UT (UT-8:00, standard time)\n"
              "Zone_Zero.dat: London, GB: 51:30N 0:07W, UT+0:00; 2000-01-01 12:00 local = 12:00 UT "
              "(UT+0:00, standard time)\n"
              "Christ_Before.dat: Roma, I: 41:54N 12:29E, LMT; -043-03-15 12:00 local = 11:10:04 "
              "UT (UT+0:49:56, local mean time)\n"
              "Minutes_Zone.dat: Kathmandu, NEP: 27:42N 85:19E, UT+5:45; 2000-01-01 12:00 local = "
              "06:15 UT (UT+5:45, standard time)\n"
              "Unknown_Both.dat: Berlin, D: 52:31N 13:24E, UT+0:00; 2000-01-01 12:00 local = 12:00 "
              "UT (UT+0:00, standard time)\n"
              "After_Julian.dat: London, GB: 51:30N 0:07W, UT+0:00; 1701-01-05 12:00 local = 12:00 "
              "UT (UT+0:00, standard time)\n"
              "Last_Julian.dat: Roma, I: 41:54N 12:29E, UT+0:00; 1582-10-04 12:00 local = 12:00 UT "
              "(UT+0:00, standard time)\n"
              "First_Gregorian.dat: Roma, I: 41:54N 12:29E, UT+0:00; 1582-10-15 12:00 local = "
              "12:00 UT (UT+0:00, standard time)\n"
              "Skipped_Julian.dat: Roma, I: 41:54N 12:29E, UT+0:00; 1582-10-20 12:00 local = "
              "12:00 UT (UT+0:00, standard time)\n"
              "Day_Century.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2100-02-28 12:00 local = 11:00 "
              "UT (UT+1:00, standard time)\n"
              "Island_Null.dat: Sea: 0:00N 0:00E, UT+0:00; 2000-01-01 12:00 local = 12:00 UT "
              "(UT+0:00, standard time)\n"
              "Letter_One.dat: Y, FR: 49:48N 2:59E, UT+1:00; 2000-01-01 12:00 local = 11:00 UT "
              "(UT+1:00, standard time)\n"
              "One_Second.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00:05 local = "
              "11:00:05 UT (UT+1:00, standard time)\n");
    // The year is written as -43 here but as -043 on standard output. The m in the daylight field
    // asks for local mean time, so the unknown zone of this record needs no JD: 12:29E gives
    // 0:49:56.
    EXPECT_EQ(scratch.read("out/Christ_Before.dat"),
              "@0102  ; Astrolog chart info.\n-qb Mar 15 -43 12:00pm ST LMT  12:29E 41:54N\n"
              "-zi \"Christ Before\" \"Roma, I\"\n");
}

// A JD a second away from the record's date, time and zone agrees with
// them; three seconds away it wins.
TEST(FromAaf, TheJdWinsBeyondASecond)
{
    Scratch scratch;
    // 11:00 UT is .958333 of a day after noon. The first JD lies .0000117 of a day beyond it,
    // about 1.0 second, and the second .0000347, about 3.0 seconds.
    scratch.write("jd.aaf", "#A93:One,Second,m,1.1.2000,12:00,Berlin,D\n"
                            "#B93:2451544.958345,52n31,13e24,1he,0\n"
                            "#A93:Three,Seconds,m,1.1.2000,12:00,Berlin,D\n"
                            "#B93:2451544.958368,52n31,13e24,1he,0\n");
    RunResult run = run_from({"--from", "jd.aaf", "--dir", "."}, scratch.dir());
    EXPECT_EQ(run.status, 0);
    // Within the tolerance the record's own time is kept, so the first chart shows 12:00 and not
    // 12:00:01. The second takes its seconds from the JD, in local time as well as in UT.
    EXPECT_EQ(run.out, "Second_One.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00 local "
                       "= 11:00 UT (UT+1:00, standard time)\n"
                       "Seconds_Three.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00:03 "
                       "local = 11:00:03 UT (UT+1:00, standard time)\n");
    EXPECT_EQ(run.err, "vemta-chart: jd.aaf record 2: its JD gives 2000-01-01 11:00:03 UT, its "
                       "date, time and zone 2000-01-01 11:00:00 UT; the JD is taken\n"
                       "vemta-chart: 2 of 2 births written to ., 0 failed\n");
    // The time has the point form too: 3 seconds are 0.05 minutes, which divided by 100 and added
    // to the 12 hours give 12.000500.
    EXPECT_EQ(scratch.read("Seconds_Three.dat"),
              "@0102  ; Astrolog chart info.\n-qb Jan 1 2000 12.000500pm ST -1:00  13:24E 52:31N\n"
              "-zi \"Seconds Three\" \"Berlin, D\"\n");
}

// A zone taken from the JD is a zone only within 14 hours of UT, the 14
// hours included: a JD days away from the record's date is refused, not
// written as a zone of 240 hours that no calculator casts.
TEST(FromAaf, AZoneFromTheJdStaysAZone)
{
    Scratch scratch;
    // The first record's JD lies nearly ten days after its date. For the edges, .583333 after noon
    // of 1 January is 02:00 UT on the 2nd, 14 hours later than 12:00 local, and .416667 after noon
    // of 31 December is 22:00 UT, 14 hours earlier. The records beyond move another half hour. All
    // four have the same longitude, so the limit depends on the offset alone and not on the place.
    scratch.write("far.aaf", "#A93:Cezanne,Paul,m,9.1.1839,1:00,Aix-En-Provence,F\n"
                             "#B93:2392758.526528,43n31,5e27,*,1\n"
                             "#A93:Zone,FromJd,m,1.1.2000,12:00,Berlin,D\n"
                             "#B93:2451544.958333,52n31,13e24,*,0\n"
                             // 14 hours either way, and half an hour beyond.
                             "#A93:West,Edge,m,1.1.2000,12:00,Nowhere\n"
                             "#B93:2451545.583333,1n52,157w24,*,0\n"
                             "#A93:West,Beyond,m,1.1.2000,12:00,Nowhere\n"
                             "#B93:2451545.604167,1n52,157w24,*,0\n"
                             "#A93:East,Edge,m,1.1.2000,12:00,Kiritimati\n"
                             "#B93:2451544.416667,1n52,157w24,*,0\n"
                             "#A93:East,Beyond,m,1.1.2000,12:00,Kiritimati\n"
                             "#B93:2451544.395833,1n52,157w24,*,0\n");
    RunResult run = run_from({"--from", "far.aaf", "--dir", "."}, scratch.dir());
    // One refused record is enough for status 1, though the other three charts are written.
    EXPECT_EQ(run.status, 1);
    // JDs of six decimals are a little off the second: .583333 of a day is 50399.97 seconds. The
    // moment must be rounded, or this would show 01:59:59 instead of 02:00.
    EXPECT_EQ(run.out, "FromJd_Zone.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00 local "
                       "= 11:00 UT (UT+1:00, standard time)\n"
                       "Edge_West.dat: Nowhere: 1:52N 157:24W, UT-14:00; 2000-01-01 12:00 local = "
                       "2000-01-02 02:00 UT (UT-14:00, standard time)\n"
                       "Edge_East.dat: Kiritimati: 1:52N 157:24W, UT+14:00; 2000-01-01 12:00 local "
                       "= 1999-12-31 22:00 UT (UT+14:00, standard time)\n");
    // The numbers 1, 4 and 6 are places in the file, so records that succeed are counted too.
    EXPECT_EQ(run.err, "vemta-chart: far.aaf record 1: its JD gives 1839-01-19 00:38:12 UT, which "
                       "its date and time give with no zone (the zone is unknown, *)\n"
                       "vemta-chart: far.aaf record 4: its JD gives 2000-01-02 02:30:00 UT, which "
                       "its date and time give with no zone (the zone is unknown, *)\n"
                       "vemta-chart: far.aaf record 6: its JD gives 1999-12-31 21:30:00 UT, which "
                       "its date and time give with no zone (the zone is unknown, *)\n"
                       "vemta-chart: 3 of 6 births written to ., 3 failed\n");
    // The signs are reversed here as well: UT-14:00 on standard output is +14:00 in the file.
    EXPECT_EQ(scratch.read("Edge_West.dat"),
              "@0102  ; Astrolog chart info.\n-qb Jan 1 2000 12:00pm ST +14:00 157:24W  1:52N\n"
              "-zi \"Edge West\" \"Nowhere\"\n");
    EXPECT_FALSE(scratch.read("Paul_Cezanne.dat").has_value());
}

// Each record that cannot be written says why, naming its field; the
// others are written; status 1 at the end.
TEST(FromAaf, EachBadRecordWithItsReason)
{
    Scratch scratch;
    fs::create_directory(scratch.path("out"));
    // This is the name that the record "Here,Kept" leads to. The file stands there before the run,
    // which has no --force, so that record must be refused and these bytes must survive.
    scratch.write("out/Kept_Here.dat", "somebody's chart\n");
    // The expected messages name records by their position, so a record added anywhere but at the
    // end shifts the numbers after it. Some records are meant to succeed beside a similar one that
    // fails: zone 1 without a letter is refused in record 5 and accepted in record 14, where the
    // JD gives 11:00 UT for 12:00 local and so shows that it is east.
    scratch.write("bad.aaf",
                  "#A93:Good,One,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:No,Time,m,1.1.2000,*,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:No,Zone,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,*,0\n"
                  "#A93:Bad,Dst,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,2\n"
                  "#A93:No,Letter,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1,0\n"
                  "#A93:Minute,Sixty,m,1.1.2000,12:60,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Second,Sixty,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31:60,13e24,1he,0\n"
                  "#A93:Zone,Minutes,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he75,0\n"
                  "#A93:No,B93,m,1.1.2000,12:00,Berlin,D\n"
                  "#A93:Unknown,Town,m,1.1.2000,12:00,Xyzzyville,D\n#B93:*,*,*,1he,0\n"
                  "#A93:Far,Away,m,1.7.2000,12:00,Sea,D\n#B93:*,40n00,30w00,1he,*\n"
                  "#A93:Wrong,Zone,m,1.7.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,2he,*\n"
                  "#A93:No,Day,m,30.2.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:With,Letter,m,1.1.2000,12:00,Berlin,D\n#B93:2451544.958333,52n31,13e24,1,0\n"
                  "#A93:Time,From JD,m,1.1.2000,*,Berlin,D\n#B93:2451545.5,52n31,13e24,1he,0\n"
                  "#A93:Here,Kept,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Two,Lines,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,\n1he,0\n"
                  "#A93:Short,Chunk,m,1.1.2000\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Look,Up,m,1.1.2000,12:00,Cairo,ET\n#B93:*,*,*,2he,0\n"
                  "#A93:Zone,Sixty,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he60,0\n"
                  "#A93:Lat,Sixty,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n60,13e24,1he,0\n"
                  "#A93:Time,Sixty,m,1.1.2000,12:00:60,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Zone,Seconds,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he00:60,0\n"
                  // Places to look up of 62 bytes, as many as the file keeps, and of 63.
                  "#A93:Place,Long,m,1.1.2000,12:00,Chak Two Hundred Forty-nine Thal Development "
                  "Authority,Punjab\n#B93:*,*,*,5he,0\n"
                  "#A93:Place,Longer,m,1.1.2000,12:00,Santo Domingo de los Colorados,Santo Domingo "
                  "de los Tsáchilas\n#B93:*,*,*,5hw,0\n"
                  // No place at all, its coordinates given.
                  "#A93:No,Place,m,1.1.2000,12:00\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Lat,Bare,m,1.1.2000,12:00,Berlin,D\n#B93:*,52,13e24,1he,0\n"
                  // The days that the calendar in use then skipped.
                  "#A93:Gap,First,m,5.10.1582,12:00,Roma,I\n#B93:*,41n54,12e29,0he,0\n"
                  "#A93:Gap,Last,m,14.10.1582,12:00,Roma,I\n#B93:*,41n54,12e29,0he,0\n"
                  // The second line has a colon but is no chunk.
                  "#A93:Wrapped,Zone,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,\n1he00:00,0\n"
                  "#A93:Lat,Minutes,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n3x,13e24,1he,0\n"
                  "#A93:Zone,NoMinutes,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he:30,0\n"
                  // Its date is said, though a second later is the next day.
                  "#A93:Late,Wrong,m,1.7.2000,23:59:59,Berlin,D\n#B93:*,52n31,13e24,2he,*\n"
                  "#A93:Time,Letter,m,1.1.2000,12:3x,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  // The nearest town just within 100 km and just beyond.
                  "#A93:Sea,Near,m,1.7.2000,12:00,Sea\n#B93:*,36n50:38,25w40:07,1hw,*\n"
                  "#A93:Sea,Beyond,m,1.7.2000,12:00,Sea\n#B93:*,36n50,25w40:07,1hw,*\n"
                  "#A93:Hour,TwentyFour,m,1.1.2000,24:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                  "#A93:Lat,Letter,m,1.1.2000,12:00,Berlin,D\n#B93:*,52e31,13e24,1he,0\n"
                  // The first fault found is said.
                  "#A93:Lat,SixtyAlone,m,1.1.2000,12:00,Berlin,D\n#B93:*,52n60,*,1he,0\n"
                  // Beyond 100 km by less than half a kilometre: never said to be 100 km.
                  "#A93:Sea,Just,m,1.7.2000,12:00,Sea\n#B93:*,36n50:20,25w40:07,1hw,*\n");
    RunResult run = run_from({"--from", "bad.aaf", "--dir", "out"}, scratch.dir());
    EXPECT_EQ(run.status, 1);
    // Messages come in record order, and each bad record gives one. Record 35 has a line but is
    // written: it only names the source of its daylight time, so 34 records are named and 33 fail.
    // Record 25 has 62 characters but 63 bytes, because the á takes two bytes in UTF-8. Records 36
    // and 40 lie only just beyond the limit, so their distance is shown as 101 km, which keeps the
    // sentence "is more than 100 km away" true.
    EXPECT_EQ(run.err,
              "vemta-chart: bad.aaf record 2: the time is unknown (*) and there is no JD to take it from\n"
              "vemta-chart: bad.aaf record 3: the zone is unknown (*) and there is no JD to take it from\n"
              "vemta-chart: bad.aaf record 4: DST '2' is none of 0, 1, D (two hours), L or m (local "
              "mean time) and * (unknown)\n"
              "vemta-chart: bad.aaf record 5: zone '1' has no e or w, and there is no JD to tell "
              "whether it is east or west\n"
              "vemta-chart: bad.aaf record 6: time '12:60': minutes must be below 60\n"
              "vemta-chart: bad.aaf record 7: latitude '52n31:60': seconds must be below 60\n"
              "vemta-chart: bad.aaf record 8: zone '1he75': minutes must be below 60\n"
              "vemta-chart: bad.aaf record 9: it has no #B93 chunk (JD,LAT,LON,ZONE,DST)\n"
              "vemta-chart: bad.aaf record 10: it has no coordinates, and no town Xyzzyville, DE in "
              "the atlas; the nearest names: Brazzaville, Maryville, Bayville\n"
              "For a smaller town: give the record its coordinates and zone\n"
              "vemta-chart: bad.aaf record 11: daylight time unknown; the nearest town, Ponta "
              "Delgada, PT (451 km), is more than 100 km away; give --zone (a tz name) or --dst "
              "yes|no\n"
              "vemta-chart: bad.aaf record 12: daylight time unknown; the nearest town, Berlin, DE "
              "(1 km), keeps Europe/Berlin, whose standard offset on 2000-07-01 is UT+1:00, not "
              "the file's UT+2:00; give --zone (a tz name) or --dst yes|no\n"
              "vemta-chart: bad.aaf record 13: date '30.2.2000': no such day\n"
              "vemta-chart: bad.aaf record 16: out/Kept_Here.dat exists; give --force to replace it\n"
              "vemta-chart: bad.aaf record 17: its #B93 chunk goes on over a second line\n"
              "vemta-chart: bad.aaf record 18: its #A93 chunk has 4 fields; it needs "
              "SURNAME,FIRST,TYPE,D.M.Y,TIME and the place\n"
              "vemta-chart: bad.aaf record 20: zone '1he60': minutes must be below 60\n"
              "vemta-chart: bad.aaf record 21: latitude '52n60': minutes must be below 60\n"
              "vemta-chart: bad.aaf record 22: time '12:00:60': seconds must be below 60\n"
              "vemta-chart: bad.aaf record 23: zone '1he00:60': seconds must be below 60\n"
              "vemta-chart: bad.aaf record 25: the place is 63 bytes long, longer than the 62 "
              "bytes that Astrolog 5.40 keeps\n"
              "vemta-chart: bad.aaf record 27: latitude '52' is not written like 48n08 or "
              "33s52:15\n"
              "vemta-chart: bad.aaf record 28: date '5.10.1582': no such day: the Gregorian "
              "calendar follows 4 October 1582 with 15 October; a j after the year reads it in "
              "the Julian calendar\n"
              "vemta-chart: bad.aaf record 29: date '14.10.1582': no such day: the Gregorian "
              "calendar follows 4 October 1582 with 15 October; a j after the year reads it in "
              "the Julian calendar\n"
              "vemta-chart: bad.aaf record 30: its #B93 chunk goes on over a second line\n"
              "vemta-chart: bad.aaf record 31: latitude '52n3x' is not written like 48n08 or "
              "33s52:15\n"
              "vemta-chart: bad.aaf record 32: zone '1he:30' is not written like 1he, 5hw30 or "
              "5hw42:56 (hours, h, e or w, minutes)\n"
              "vemta-chart: bad.aaf record 33: daylight time unknown; the nearest town, Berlin, DE "
              "(1 km), keeps Europe/Berlin, whose standard offset on 2000-07-01 is UT+1:00, not "
              "the file's UT+2:00; give --zone (a tz name) or --dst yes|no\n"
              "vemta-chart: bad.aaf record 34: time '12:3x' is not written like 13:57 or 13:57:30 "
              "(hours 0 to 23)\n"
              "vemta-chart: bad.aaf record 35: daylight time taken from Atlantic/Azores (Ponta "
              "Delgada, PT, 100 km)\n"
              "vemta-chart: bad.aaf record 36: daylight time unknown; the nearest town, Ponta "
              "Delgada, PT (101 km), is more than 100 km away; give --zone (a tz name) or --dst "
              "yes|no\n"
              "vemta-chart: bad.aaf record 37: time '24:00' is not written like 13:57 or 13:57:30 "
              "(hours 0 to 23)\n"
              "vemta-chart: bad.aaf record 38: latitude '52e31' is not written like 48n08 or "
              "33s52:15\n"
              "vemta-chart: bad.aaf record 39: latitude '52n60': minutes must be below 60\n"
              "vemta-chart: bad.aaf record 40: daylight time unknown; the nearest town, Ponta "
              "Delgada, PT (101 km), is more than 100 km away; give --zone (a tz name) or --dst "
              "yes|no\n"
              "vemta-chart: 7 of 40 births written to out, 33 failed\n");
    // Record 15 has no time, and its JD replaces the date as well: 2451545.5 is 00:00 UT on 2
    // January, so the chart is for 01:00 local that day and not for the 1.1.2000 of the record.
    // Record 26 has no place, so its line begins with the coordinates. Cairo has none in the file;
    // they come from the atlas.
    EXPECT_EQ(run.out,
              "One_Good.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00 local = 11:00 UT "
              "(UT+1:00, standard time)\n"
              "Letter_With.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00 local = 11:00 "
              "UT (UT+1:00, standard time)\n"
              "From_JD_Time.dat: Berlin, D: 52:31N 13:24E, UT+1:00; 2000-01-02 01:00 local = "
              "00:00 UT (UT+1:00, standard time)\n"
              // ET is Egypt's vehicle code (Ethiopia's ISO code).
              "Up_Look.dat: Cairo, ET: 30:04N 31:15E, UT+2:00; 2000-01-01 12:00 local = 10:00 UT "
              "(UT+2:00, standard time)\n"
              "Long_Place.dat: Chak Two Hundred Forty-nine Thal Development Authority, Punjab: "
              "31:11N 71:12E, UT+5:00; 2000-01-01 12:00 local = 07:00 UT (UT+5:00, standard "
              "time)\n"
              "Place_No.dat: 52:31N 13:24E, UT+1:00; 2000-01-01 12:00 local = 11:00 UT (UT+1:00, "
              "standard time)\n"
              "Near_Sea.dat: Sea: 36:50:38N 25:40:07W, UT-1:00; 2000-07-01 12:00 local = 12:00 UT "
              "(UT+0:00, daylight saving time)\n");
    // The seven charts written and the file that was there before: a refused record must leave
    // nothing behind, not even an empty or partial file.
    EXPECT_EQ(files_in(scratch.path("out")),
              (std::vector<std::string>{"From_JD_Time.dat", "Kept_Here.dat", "Letter_With.dat",
                                        "Long_Place.dat", "Near_Sea.dat", "One_Good.dat",
                                        "Place_No.dat", "Up_Look.dat"}));
    EXPECT_EQ(scratch.read("out/Kept_Here.dat"), "somebody's chart\n");
    // The longest place that is accepted must arrive uncut, all 62 bytes of it.
    EXPECT_EQ(scratch.read("out/Long_Place.dat"),
              "@0102  ; Astrolog chart info.\n"
              "-qb Jan 1 2000 12:00pm ST -5:00  71:12E 31:11N\n"
              "-zi \"Long Place\" \"Chak Two Hundred Forty-nine Thal Development Authority, "
              "Punjab\"\n");
}

// Refusals of the whole run: nothing is written, the file is left alone.
TEST(FromRefused, NothingWritten)
{
    // The second record has * for its names, so the refusal has to call it "record 2" where the
    // first is called Jane Doe.
    const std::string two = "#A93:Doe,Jane,f,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n"
                            "#A93:*,*,*,2.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n";
    // The 0 at the end states the daylight time, which is what makes --zone and --dst useless for
    // this chart and has them refused.
    const std::string fixed = "#A93:Doe,Jane,f,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n";
    // Each row holds a label for the trace, the text of in.aaf, the arguments and the full
    // standard error. The text is used twice: it is written before the run and compared after it.
    struct {
        const char* name;
        std::string text;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"several into NEW", two, {"--from", "in.aaf", "new.dat"},
         "vemta-chart: in.aaf holds 2 charts; give --dir DIR (they are: Jane Doe, record 2)\n"},
        {"--zone for a chart with its daylight time", fixed,
         {"--from", "in.aaf", "--zone", "Europe/Berlin", "new.dat"},
         "vemta-chart: in.aaf: --zone is used only for a chart without its daylight time\n"},
        {"--dst for a chart with its daylight time", fixed,
         {"--from", "in.aaf", "--dst", "no", "new.dat"},
         "vemta-chart: in.aaf: --dst is used only for a chart without its daylight time\n"},
        {"neither kind", "name,date\n", {"--from", "in.aaf", "new.dat"},
         "vemta-chart: in.aaf: it is neither a chart info file (@0102, @0103, @AI780), a chart "
         "list (@AL780) nor an AAF file (#A93:)\n"},
        {"NEW and DIR", fixed, {"--from", "in.aaf", "--dir", "sub", "new.dat"},
         "vemta-chart: --from FILE writes into NEW or into --dir DIR, not both\n"},
        {"a field of a birth", fixed, {"--from", "in.aaf", "--date", "2000-01-01", "new.dat"},
         "vemta-chart: --from takes the charts from FILE: give none of --name, --date, --time, "
         "--place, --place-id, --lat, --lon and --place-name with it\n"},
        {"over the file read", fixed, {"--from", "in.aaf", "--force", "in.aaf"},
         "vemta-chart: in.aaf record 1: in.aaf is read in this run and is not written over\n"},
        {"a directory that is a link", two, {"--from", "in.aaf", "--dir", "link"},
         "vemta-chart: link is a symbolic link; give the directory it points to\n"},
        {"a directory that is a link, with a slash", two, {"--from", "in.aaf", "--dir", "link/"},
         "vemta-chart: link/ is a symbolic link; give the directory it points to\n"},
    };
    // Each case gets a directory of its own, so a file wrongly left by one can't hide or cause a
    // failure in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        scratch.write("in.aaf", c.text);
        fs::create_directory(scratch.path("sub"));
        // The target "sub" is relative and is resolved from the directory that holds the link, so
        // the link works whatever the current directory is. The link leads to a real, empty
        // directory: the two link cases must fail because it is a link and not because nothing is
        // there.
        fs::create_directory_symlink("sub", scratch.path("link"));
        RunResult run = run_from(c.args, scratch.dir());
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 1);
        // The full listing catches new.dat and any other file left over from the run.
        EXPECT_EQ(files_in(scratch.dir()), (std::vector<std::string>{"in.aaf", "link", "sub"}));
        // A chart written through the link would appear in sub and not in the listing above, so
        // sub is looked at by itself.
        EXPECT_TRUE(fs::is_empty(scratch.path("sub")));
        // This matters most for the case that names in.aaf as its own target with --force: the
        // option allows replacing a file, but not the one being read.
        EXPECT_EQ(scratch.read("in.aaf"), c.text);
    }
}

// Every field of a birth is refused beside --from, each alone.
TEST(FromRefused, EachFieldOfABirth)
{
    Scratch scratch;
    scratch.write("in.aaf", "#A93:Doe,Jane,f,1.1.2000,12:00,Berlin,D\n#B93:*,52n31,13e24,1he,0\n");
    // The list must hold every option that the message names, so a new field of a birth has to be
    // added here and in the text.
    for (const char* option : {"--name", "--date", "--time", "--place", "--place-id", "--lat",
                               "--lon", "--place-name"}) {
        SCOPED_TRACE(option);
        // The value x is no date, time or coordinate, yet each option gets the same message: the
        // refusal must come before the value is looked at.
        RunResult run = run_from({"--from", "in.aaf", option, "x", "new.dat"}, scratch.dir());
        EXPECT_EQ(run.err, "vemta-chart: --from takes the charts from FILE: give none of --name, "
                           "--date, --time, --place, --place-id, --lat, --lon and --place-name "
                           "with it\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(scratch.exists("new.dat"));
    }
}

// A 7.x chart whose daylight time is Autodetect: looked up for the place,
// or given by --zone or --dst; what the file holds beyond the chart is
// named as left out.
TEST(FromChartFiles, AutodetectAndWhatIsLeftOut)
{
    Scratch scratch;
    // In this format the zone 1E is an hour east. The last two lines are settings beyond the
    // chart, there to be reported as left out.
    scratch.write("auto.as", "@AI780  ; Astrolog chart info.\n"
                             "-qb Jul 1 2000 12:00pm Autodetect 1E 13:24E 52:31N\n"
                             "-zi \"Auto\" \"Berlin, DE\"\n-c 1\n=b0\n");
    // Every run in this test reads auto.as, so each expects this line first, before any word on
    // the daylight time and even when the run then fails.
    const std::string left_out = "vemta-chart: auto.as: left out: -c 1, =b0 (a chart info file "
                                 "made here holds only the chart)\n";
    RunResult looked_up = run_from({"--from", "auto.as", "a.dat"}, scratch.dir());
    EXPECT_EQ(looked_up.status, 0);
    // The lookup names both the zone and the town it was taken from, so a user can judge a choice
    // that the source file does not state.
    EXPECT_EQ(looked_up.err, left_out + "vemta-chart: auto.as: daylight time taken from "
                                        "Europe/Berlin (Berlin, DE, 1 km)\n");
    EXPECT_EQ(looked_up.out, "Berlin, DE: 52:31N 13:24E, UT+1:00; 2000-07-01 12:00 local = 10:00 "
                             "UT (UT+2:00, daylight saving time)\n");
    // Autodetect is gone from the result: it is settled as DT with the standard zone -1:00. So
    // 12:00 less one hour of zone and one of daylight time is the 10:00 UT shown.
    EXPECT_EQ(scratch.read("a.dat"), "@0102  ; Astrolog chart info.\n-qb Jul 1 2000 12:00pm DT "
                                     "-1:00  13:24E 52:31N\n-zi \"Auto\" \"Berlin, DE\"\n");

    // With --dst the answer is given, so no town is looked up and no line names one. The same
    // 12:00 is now 11:00 UT, only the zone's hour being taken off.
    RunResult told = run_from({"--from", "auto.as", "--dst", "no", "b.dat"}, scratch.dir());
    EXPECT_EQ(told.status, 0);
    EXPECT_EQ(told.err, left_out);
    EXPECT_EQ(told.out, "Berlin, DE: 52:31N 13:24E, UT+1:00; 2000-07-01 12:00 local = 11:00 UT "
                        "(UT+1:00, standard time)\n");

    // A zone named by the user must agree with the offset in the file. The standard offsets are
    // compared: in July London's clocks show UT+1:00 and would seem to match the file's 1E, but
    // its standard offset is UT+0:00.
    RunResult zone = run_from({"--from", "auto.as", "--zone", "Europe/London", "c.dat"},
                              scratch.dir());
    EXPECT_EQ(zone.status, 1);
    EXPECT_EQ(zone.err, left_out + "vemta-chart: auto.as: --zone Europe/London keeps UT+0:00 as "
                                   "its standard offset on 2000-07-01, not the file's UT+1:00\n");
    EXPECT_FALSE(scratch.exists("c.dat"));
    // This run uses the name c.dat again without --force, which works only because the refused run
    // before it made no such file.
    RunResult paris = run_from({"--from", "auto.as", "--zone", "Europe/Paris", "c.dat"},
                               scratch.dir());
    EXPECT_EQ(paris.status, 0) << paris.err;
    // Paris has the same standard offset and keeps daylight time on that day too, so the files
    // must be equal byte for byte; the name of the zone leaves no trace. Two missing files would
    // also compare equal, but a.dat was compared with its full text above.
    EXPECT_EQ(scratch.read("c.dat"), scratch.read("a.dat"));

    // The zone's file that gave the daylight time is never written over.
    std::error_code error;
    // A hard link is the same file under another name, so comparing paths would not find it out.
    // It can't be made across file systems, and a system may forbid it, hence the overload that
    // reports an error instead of throwing. The checks above have run by the time the test is
    // skipped.
    fs::create_hard_link("/usr/share/zoneinfo/Europe/Berlin", scratch.path("zone.dat"), error);
    if (error)
        GTEST_SKIP() << "no hard link to the zone's file: " << error.message();
    // With --force an existing target is no longer a reason to refuse, so only the rule about
    // files read in this run is left to stop it.
    RunResult over = run_from({"--from", "auto.as", "--force", "zone.dat"}, scratch.dir());
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, left_out + "vemta-chart: auto.as: daylight time taken from Europe/Berlin "
                                   "(Berlin, DE, 1 km)\n"
                                   "vemta-chart: auto.as: zone.dat is read in this run and is "
                                   "not written over\n");
    // If zone.dat had been replaced by a new file, the two names would no longer lead to the same
    // one.
    EXPECT_TRUE(fs::equivalent("/usr/share/zoneinfo/Europe/Berlin", scratch.path("zone.dat")));
}

// A file of 5.40 is read by the calculator's rules: its own file comes
// back byte for byte, a zone with the letter E is read as east with the
// calculator's note, and a file that asks for a file to be written is
// refused whole.
TEST(FromChartFiles, AFileOf540AsTheCalculatorReadsIt)
{
    Scratch scratch;
    // The text must be laid out exactly as the program writes it, down to the comment on the first
    // line and the two blanks before the longitude, because it is compared byte for byte. It is
    // also the expected result of the second file below.
    const std::string munich = "@0102  ; Astrolog chart info.\n"
                               "-qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N\n"
                               "-zi \"Example\" \"Munich\"\n";
    scratch.write("munich.dat", munich);
    RunResult same = run_from({"--from", "munich.dat", "again.dat"}, scratch.dir());
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.err, "");
    EXPECT_EQ(same.out, "Munich: 48:08N 11:30E, UT+1:00; 1978-08-21 02:40 local = 01:40 UT "
                        "(UT+1:00, standard time)\n");
    EXPECT_EQ(scratch.read("again.dat"), munich);

    // The same chart in a looser layout: no comment on the first line, single blanks, and the zone
    // as 1:00E. The result must equal munich, which shows that the E is turned into the sign -1:00
    // and the layout is made anew.
    scratch.write("east.dat", "@0102\n-qb Aug 21 1978 2:40am ST 1:00E 11:30E 48:08N\n"
                              "-zi \"Example\" \"Munich\"\n");
    RunResult east = run_from({"--from", "east.dat", "east2.dat"}, scratch.dir());
    EXPECT_EQ(east.status, 0);
    // The reading differs from what the calculator 5.40 itself would do, so it is announced, but
    // as a note: the status is 0 and the file is written.
    EXPECT_EQ(east.err, "vemta-chart: note: east.dat: -qb: zone '1:00E' is read as 1:00 east of "
                        "Greenwich (UT+1:00); Astrolog 5.40 would read it as 1:00 west\n");
    EXPECT_EQ(scratch.read("east2.dat"), munich);

    // The chart in this file is the good one from above, so the added -o line alone can be the
    // cause of the refusal.
    scratch.write("writes.dat", munich + "-o planted.dat\n");
    RunResult writes = run_from({"--from", "writes.dat", "w.dat"}, scratch.dir());
    EXPECT_EQ(writes.status, 1);
    EXPECT_EQ(writes.err,
              "vemta-chart: writes.dat: -o: only the command line may ask for a file to be written\n");
    EXPECT_FALSE(scratch.exists("w.dat"));
    // The file that -o names must not appear either: reading a chart must not carry out what else
    // its file asks for.
    EXPECT_FALSE(scratch.exists("planted.dat"));
}

// A chart list: one chart a line, a bad line refused alone, blank lines,
// comments and CRLF passed over.
TEST(FromChartList, OneFileForEachLine)
{
    Scratch scratch;
    fs::create_directory(scratch.path("out"));
    // Each format of the list has something of its own to be read: minutes and seconds parted by a
    // quote (151:12'30E), a daylight time of two hours written as 2W, and zones with a letter.
    // Only the last line ends in CRLF, and the carriage return must not get into the place.
    scratch.write("list.al",
                  "@AL780  ; Astrolog chart list.\n"
                  "-qcl Feb  3 1985  6:15:00am ST 10:00E 151:12'30E 33:52'15S \"Sydney Chart\" "
                  "\"Sydney, NSW, Australia\"\n\n; a comment\n"
                  "-qcl Jul 10 1945 12:00:00pm 2W 0W 0:07'39W 51:30'26N \"London\" \"London, GB\"\n"
                  "-qcl Foo 10 1945 12:00:00pm 2W 0W 0:07W 51:30N \"Bad\" \"Bad\"\n"
                  "-qcl Jan 5 1990  4:05:00am ST 5:30E 88:22E 22:34N \"Calcutta\" \"Calcutta, IN\"\r\n");
    RunResult run = run_from({"--from", "list.al", "--dir", "out"}, scratch.dir());
    EXPECT_EQ(run.status, 1);
    // The charts on both sides of the bad line are written, in the order of the list. London's
    // 12:00 less two hours of daylight time and a zone of zero is 10:00 UT.
    EXPECT_EQ(run.out,
              "Sydney_Chart.dat: Sydney, NSW, Australia: 33:52:15S 151:12:30E, UT+10:00; "
              "1985-02-03 06:15 local = 1985-02-02 20:15 UT (UT+10:00, standard time)\n"
              "London.dat: London, GB: 51:30:26N 0:07:39W, UT+0:00; 1945-07-10 12:00 local = "
              "10:00 UT (UT+2:00, daylight saving time)\n"
              "Calcutta.dat: Calcutta, IN: 22:34N 88:22E, UT+5:30; 1990-01-05 04:05 local = "
              "1990-01-04 22:35 UT (UT+5:30, standard time)\n");
    EXPECT_EQ(run.err,
              "vemta-chart: list.al line 6: -qcl: month 'Foo' is not 1 to 12 or Jan to Dec; word "
              "1 after -qcl, taken for the month, reads as a daylight saving time: -qb MONTH DAY "
              "YEAR TIME DST ZONE LONGITUDE LATITUDE, as in -qb Aug 21 1978 2:40am ST -1:00 11E30 "
              "48N08\n"
              "vemta-chart: 3 of 4 births written to out, 1 failed\n");
    // Daylight time of two hours can't be said with DT, so it is written as the number +2:00
    // before the zone. The angles are in the point form: 0:07:39 is 7.65 minutes, hence 0.076500,
    // and 51:30:26 is 30.4333 minutes, hence 51.304333.
    EXPECT_EQ(scratch.read("out/London.dat"),
              "@0102  ; Astrolog chart info.\n-qb Jul 10 1945 12:00pm +2:00 +0:00   0.076500W "
              "51.304333N\n-zi \"London\" \"London, GB\"\n");
}

}  // namespace
