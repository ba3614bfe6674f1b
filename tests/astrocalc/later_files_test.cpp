// Chart info files of Astrolog 6 and 7 through the calculator: the real
// files that Astrolog 7.00, 7.40 and 7.80 wrote for twelve charts
// (tests/data/astrolog-7, with charts.json, the charts as they
// were typed in), fixtures in 6.x's forms, the refusals of LAT and
// Autodetect, and the rules that keep the command line and 5.40's files
// as they were.
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

// One chart of charts.json.
struct TypedChart {
    std::string number;  // "01"
    std::string name;
    std::string place;
    int year = 0, month = 0, day = 0;
    int local_seconds = 0;
    int zone_west_seconds = 0;
    int dst_seconds = 0;
    int longitude_seconds = 0;  // east positive
    int latitude_seconds = 0;
};

// The value after "KEY": in `object`, a string without its quotes or a
// number as written.
std::string json_value(const std::string& object, const std::string& key)
{
    std::size_t at = object.find("\"" + key + "\":");
    if (at == std::string::npos)
        return "";
    at = object.find_first_not_of(' ', at + key.size() + 3);
    if (object[at] == '"')
        return object.substr(at + 1, object.find('"', at + 1) - at - 1);
    return object.substr(at, object.find_first_of(",\n}", at) - at);
}

int rounded_seconds(double hours_or_degrees)
{
    return static_cast<int>(std::lround(hours_or_degrees * 3600));
}

std::vector<TypedChart> typed_charts()
{
    const std::string json = fixture("astrolog-7/charts.json");
    std::vector<TypedChart> charts;
    for (std::size_t at = json.find("\"chart\":"); at != std::string::npos;) {
        std::size_t next = json.find("\"chart\":", at + 1);
        const std::string object = json.substr(at, next == std::string::npos ? next : next - at);
        TypedChart c;
        c.number = json_value(object, "chart");
        c.name = json_value(object, "name");
        c.place = json_value(object, "place");
        const std::string local = json_value(object, "local");  // 1978-08-21T02:40:17
        c.year = std::stoi(local.substr(0, 4));
        c.month = std::stoi(local.substr(5, 2));
        c.day = std::stoi(local.substr(8, 2));
        c.local_seconds = std::stoi(local.substr(11, 2)) * 3600 +
                          std::stoi(local.substr(14, 2)) * 60 + std::stoi(local.substr(17, 2));
        c.zone_west_seconds = -rounded_seconds(std::stod(json_value(object, "zone_east_h")));
        c.dst_seconds = rounded_seconds(std::stod(json_value(object, "dst_h")));
        c.longitude_seconds = rounded_seconds(std::stod(json_value(object, "lon_east_deg")));
        c.latitude_seconds = rounded_seconds(std::stod(json_value(object, "lat_north_deg")));
        charts.push_back(c);
        at = next;
    }
    return charts;
}

// A value of a chart info file as Astrolog 5.40 reads it: H:MM, or the
// decimal H.MMmmmm whose fraction counts hundredths of the unit, so that
// 2.402833 is 2:40:17; a letter of the side at the end (W, S negative
// here, as `negative` names it).  In seconds, rounded.
int read_540(std::string text, char negative = '\0')
{
    int sign = 1;
    if (!text.empty() && (text.back() == negative)) {
        sign = -1;
        text.pop_back();
    } else if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign *= text.front() == '-' ? -1 : 1;
        text.erase(0, 1);
    }
    std::size_t colon = text.find(':');
    if (colon != std::string::npos)
        return sign * (std::stoi(text.substr(0, colon)) * 3600 + std::stoi(text.substr(colon + 1)) * 60);
    std::size_t dot = text.find('.');
    double fraction = std::stod(text.substr(dot));
    return sign * static_cast<int>(std::lround(std::stoi(text.substr(0, dot)) * 3600 +
                                               fraction * 100 * 60));
}

// Line 2 of a chart info file that -o wrote, read back.
struct Written {
    std::string month;
    int day = 0, year = 0;
    int local_seconds = 0, dst_seconds = 0, zone_west_seconds = 0;
    int longitude_seconds = 0, latitude_seconds = 0;
};

Written read_written(const std::string& line)
{
    std::istringstream in(line);
    std::string qb, time, dst, zone, lon, lat;
    Written w;
    in >> qb >> w.month >> w.day >> w.year >> time >> dst >> zone >> lon >> lat;
    EXPECT_EQ(qb, "-qb");
    bool pm = time.size() > 2 && time.substr(time.size() - 2) == "pm";
    time.erase(time.size() - 2);
    w.local_seconds = read_540(time) % (12 * 3600) + (pm ? 12 * 3600 : 0);
    w.dst_seconds = dst == "ST" ? 0 : dst == "DT" ? 3600 : read_540(dst);
    w.zone_west_seconds = read_540(zone);
    w.longitude_seconds = read_540(lon, 'W');
    w.latitude_seconds = read_540(lat, 'S');
    return w;
}

constexpr const char* month_names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// What a chart info file that 7.x wrote without seconds holds: the clock
// time and the place cut to the minute.
int cut_to_minute(int seconds)
{
    return seconds < 0 ? -(-seconds / 60 * 60) : seconds / 60 * 60;
}

// Runs the calculator on the real file with -o and reads back what it wrote.
struct Converted {
    RunResult run;
    std::vector<std::string> lines;
};

Converted convert(const std::string& file)
{
    Scratch scratch;
    scratch.write(file, fixture("astrolog-7/" + file));
    Converted c;
    std::vector<std::string> args = vemta_arguments(file);
    args.insert(args.end(), {"-o", "out.dat"});
    c.run = run_astrolog(args, scratch.dir());
    c.lines = lines_of(scratch.read("out.dat").value_or(""));
    return c;
}

void expect_chart(const std::string& file, const TypedChart& typed, bool seconds_kept)
{
    SCOPED_TRACE(file);
    const Converted c = convert(file);
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    EXPECT_EQ(c.run.err, "");
    EXPECT_EQ(c.run.out.substr(0, c.run.out.find('\n')), "Astrolog 5.40 chart for " + typed.name);
    ASSERT_EQ(c.lines.size(), 3u);
    EXPECT_EQ(c.lines[0], "@0102  ; Astrolog chart info.");
    const Written w = read_written(c.lines[1]);
    EXPECT_EQ(w.month, month_names[typed.month - 1]);
    EXPECT_EQ(w.day, typed.day);
    EXPECT_EQ(w.year, typed.year);
    auto kept = [seconds_kept](int value) { return seconds_kept ? value : cut_to_minute(value); };
    EXPECT_EQ(w.local_seconds, kept(typed.local_seconds)) << c.lines[1];
    EXPECT_EQ(w.zone_west_seconds, typed.zone_west_seconds) << c.lines[1];
    EXPECT_EQ(w.dst_seconds, typed.dst_seconds) << c.lines[1];
    EXPECT_EQ(w.longitude_seconds, kept(typed.longitude_seconds)) << c.lines[1];
    EXPECT_EQ(w.latitude_seconds, kept(typed.latitude_seconds)) << c.lines[1];
    EXPECT_EQ(c.lines[2], "-zi \"" + typed.name + "\" \"" + typed.place + "\"");
}

TEST(LaterFiles, EveryRealFileGivesItsChart)
{
    const std::vector<TypedChart> charts = typed_charts();
    ASSERT_EQ(charts.size(), 12u);
    for (const TypedChart& chart : charts) {
        for (const char* version : {"700", "740", "780"}) {
            const std::string stem = chart.number + "-" + version;
            expect_chart(stem + "-seconds.as", chart, true);
            expect_chart(stem + ".as", chart, false);
        }
    }
}

// The whole line the calculator writes for one real file of each form of
// seconds (7.00's 11:34:56E, 7.40's 11:34'56E), in 5.40's decimal form.
TEST(LaterFiles, SecondsInTheDecimalForm)
{
    for (const char* file : {"01-700-seconds.as", "01-780-seconds.as"}) {
        const Converted c = convert(file);
        ASSERT_EQ(c.lines.size(), 3u) << file;
        EXPECT_EQ(c.lines[1], "-qb Aug 21 1978  2.402833am ST -1:00  11.349333E 48.085500N");
    }
    const Converted london = convert("06-740-seconds.as");
    ASSERT_EQ(london.lines.size(), 3u);
    EXPECT_EQ(london.lines[1], "-qb Jul 10 1945 12:00pm +2:00 +0:00   0.076500W 51.304333N");
}

// Line 2 of the file that -o writes for a switch file of `text`, or the
// calculator's standard error when it fails.
struct Outcome {
    int status;
    std::string err;
    std::string written;  // line 2, empty when no file was written
    std::string out;
};

Outcome through_calculator(const std::string& text, const std::vector<std::string>& more = {})
{
    Scratch scratch;
    scratch.write("chart.as", text);
    std::vector<std::string> args = {"-i", "chart.as"};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {"-o", "out.dat"});
    RunResult run = run_astrolog(args, scratch.dir());
    std::vector<std::string> lines = lines_of(scratch.read("out.dat").value_or(""));
    return {run.status, run.err, lines.size() > 1 ? lines[1] : "", run.out};
}

struct FormCase {
    const char* name;
    const char* text;     // the switch file
    const char* written;  // line 2 of what -o writes
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

class Forms : public testing::TestWithParam<FormCase> {};

TEST_P(Forms, WrittenAs540ReadsThem)
{
    const FormCase& c = GetParam();
    const Outcome o = through_calculator(c.text);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.written, c.written);
}

const FormCase forms[] = {
    // 6.x: times H.MM as 5.40 writes them, zones with their letter.
    {"SixEast", "@0103  ; Astrolog chart info.\n-qb Aug 21 1978  2.40am ST 1:00E  11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11:34E 48:08N"},
    {"SixWestSummer", "@0103\n-qb Jul 20 1969 10.56pm DT 5:00W 73:57W 40:45N\n",
     "-qb Jul 20 1969 10:56pm DT +5:00  73:57W 40:45N"},
    {"SixGreenwich", "@0103\n-qb Jul 10 1945 12:00pm 2:00W 0:00 0:07W 51:30N\n",
     "-qb Jul 10 1945 12:00pm +2:00 +0:00   0:07W 51:30N"},
    {"SixOneDigitMinutes", "@0103\n-qb Aug 21 1978 2.4am ST 1:00E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11:34E 48:08N"},
    {"SixHalfHourEast", "@0103\n-qb Jan 5 1990 4.05am ST 5:30E 88:22E 22:34N\n",
     "-qb Jan 5 1990  4:05am ST -5:30  88:22E 22:34N"},
    // 7.x's zones: 5.40's signed form, H and M prefixes, LMT.
    {"SignedZone", "@AI780\n-qb Aug 21 1978 2:40am ST -1:00 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11:34E 48:08N"},
    {"HoursPrefix", "@AI780\n-qb Jul 20 1969 10:56pm DT H5W 73:57W 40:45N\n",
     "-qb Jul 20 1969 10:56pm DT +5:00  73:57W 40:45N"},
    {"Meridian", "@AI780\n-qb Feb 12 1809 6:54am ST M85W44 85:44W 37:34N\n",
     "-qb Feb 12 1809  6:54am ST +5.429333  85:44W 37:34N"},
    // A meridian's arc seconds are a fifteenth of a second of time each,
    // rounded to the nearest: 7 down, 8 up, on either side.
    {"MeridianSecondsWestDown", "@AI780\n-qb Feb 12 1809 6:54am ST M85:44:07W 85:44W 37:34N\n",
     "-qb Feb 12 1809  6:54am ST +5.429333  85:44W 37:34N"},
    {"MeridianSecondsWestUp", "@AI780\n-qb Feb 12 1809 6:54am ST M85:44:08W 85:44W 37:34N\n",
     "-qb Feb 12 1809  6:54am ST +5.429500  85:44W 37:34N"},
    {"MeridianSecondsEastDown", "@AI780\n-qb Aug 21 1978 2:40am ST M11:34:07E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST -0.462667  11:34E 48:08N"},
    {"MeridianSecondsEastUp", "@AI780\n-qb Aug 21 1978 2:40am ST M11:34:08E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST -0.462833  11:34E 48:08N"},
    {"LocalMeanTime", "@AI780\n-qb Aug 21 1978 2:40am ST LMT 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST LMT  11:34E 48:08N"},
    {"TwentyFourHoursIsMeanTime", "@AI780\n-qb Aug 21 1978 2:40am ST 24:00W 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST LMT  11:34E 48:08N"},
    {"SignedWest", "@AI780\n-qb Jul 20 1969 10:56pm DT +5:00 73:57W 40:45N\n",
     "-qb Jul 20 1969 10:56pm DT +5:00  73:57W 40:45N"},
    {"ZoneWithSeconds", "@AI780\n-qb Feb 12 1809 6:54am ST 5:42:56W 85:44W 37:34N\n",
     "-qb Feb 12 1809  6:54am ST +5.429333  85:44W 37:34N"},
    {"DstHalfHourBehind", "@AI780\n-qb Aug 21 1978 2:40am -0:30 1E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am -0:30 -1:00  11:34E 48:08N"},
    // Daylight saving time in the zone's form: W ahead, E behind.
    {"DstOneHourBehind", "@AI780\n-qb Aug 21 1978 2:40am 1E 1E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am -1:00 -1:00  11:34E 48:08N"},
    {"DstTwoHoursAhead", "@AI780\n-qb Jul 10 1945 12:00pm 2W 0W 0:07W 51:30N\n",
     "-qb Jul 10 1945 12:00pm +2:00 +0:00   0:07W 51:30N"},
    {"DstLetters", "@AI780\n-qb Aug 21 1978 2:40am Y 1E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am DT -1:00  11:34E 48:08N"},
    {"DstNo", "@AI780\n-qb Aug 21 1978 2:40am N 1E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11:34E 48:08N"},
    // Times: 24-hour with milliseconds, rounded; noon and midnight; the
    // last half second of a day stays in it.
    {"Milliseconds", "@AI780\n-qb Jul 20 1969 22:56:15.250 DT 5W 73:57W 40:45N\n",
     "-qb Jul 20 1969 10.562500pm DT +5:00  73:57W 40:45N"},
    {"MillisecondsUp", "@AI780\n-qb Jul 20 1969 22:56:15.500 DT 5W 73:57W 40:45N\n",
     "-qb Jul 20 1969 10.562667pm DT +5:00  73:57W 40:45N"},
    {"FractionAtTheEnd", "@AI780\n-qb Jul 20 1969 22:56:15.5 DT 5W 73:57:30.5W 40:45:10.4N\n",
     "-qb Jul 20 1969 10.562667pm DT +5:00  73.575167W 40.451667N"},
    {"DecimalLastSecondOfTheHour", "@AI780\n-qb Aug 21 1978 2.599833am ST 1E 11:34E 48:08N\n",
     "-qb Aug 21 1978  2.599833am ST -1:00  11:34E 48:08N"},
    {"LastHalfSecond", "@AI780\n-qb Dec 24 2001 11:59:59.9pm ST 0W 21:53W 64:08N\n",
     "-qb Dec 24 2001 11.599833pm ST +0:00  21:53W 64:08N"},
    {"Noon", "@AI780\n-qb Aug 21 1978 N ST 1E 11:34E 48:08N\n",
     "-qb Aug 21 1978 12:00pm ST -1:00  11:34E 48:08N"},
    {"HalfMinuteAfterMidnight", "@AI780\n-qb Jan 1 2000 12:00:30am DT 9:30E 138:36E 34:55S\n",
     "-qb Jan 1 2000 12.005000am DT -9:30 138:36E 34:55S"},
    // Places: seconds after ' or :, milliseconds, four digits after the
    // letter, 5.40's forms.
    {"PlaceMilliseconds", "@AI780\n-qb Aug 21 1978 2:40am ST 1E 11:34'56.600E 48:08'33.400N\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11.349500E 48.085500N"},
    {"PlaceFourDigits", "@AI780\n-qb Aug 21 1978 2:40am ST 1E 11e3456 48n0833\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11.349333E 48.085500N"},
    {"Place540", "@AI780\n-qb Aug 21 1978 2:40am ST 1E 11E34 48N08\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11:34E 48:08N"},
    // 5.40's decimal form, seconds in the fraction, as the calculator's
    // -o writes it.
    {"Decimal540", "@AI780\n-qb Aug 21 1978 2.403333pm -0.195333 1.345667E 11.349333E 48.085500N\n",
     "-qb Aug 21 1978  2.403333pm -0.195333 -1.345667  11.349333E 48.085500N"},
    // Without a letter west and north count positive, as in 5.40's files.
    {"PlaceWithoutLetters", "@AI780\n-qb Aug 21 1978 2:40am ST 1E -11:34'56 48:08\n",
     "-qb Aug 21 1978  2:40am ST -1:00  11.349333E 48:08N"},
    // Years before Christ.
    {"YearBCE", "@AI780\n-qb Mar 1 44BCE 12:00pm ST 0W 12:30E 41:54N\n",
     "-qb Mar 1 -43 12:00pm ST +0:00  12:30E 41:54N"},
    {"YearBCWithDots", "@AI780\n-qb Mar 1 44B.C. 12:00pm ST 0W 12:30E 41:54N\n",
     "-qb Mar 1 -43 12:00pm ST +0:00  12:30E 41:54N"},
    {"YearOfOneDigitBC", "@AI780\n-qb Mar 1 5BC 12:00pm ST 0W 12:30E 41:54N\n",
     "-qb Mar 1 -4 12:00pm ST +0:00  12:30E 41:54N"},
};
INSTANTIATE_TEST_SUITE_P(LaterFiles, Forms, testing::ValuesIn(forms),
                         [](const auto& info) { return std::string(info.param.name); });

// The zone names whose values 7.x's table changes, in a file of each kind:
// 7.x's values in a file of 6 or 7, 5.40's everywhere else.
TEST(LaterFiles, ZoneTableByTheFilesKind)
{
    struct Case {
        const char* zone;
        const char* in_later;  // the zone field written
        const char* in_540;    // or the fault's tail
    };
    const Case cases[] = {
        {"HST", "+10:00", "+10:30"}, {"HT", "+10:00", "+10:30"}, {"H", "+10:00", "+10:30"},
        {"HDT", "+9:00", "+9:30"},   {"NZT", "-12:00", "-11:30"}, {"Z", "-12:00", "-11:30"},
        {"ZT", "-12:00", "-11:30"},  {"IDL", "-12:00", "-12:00"},     {"EST", "+5:00", "+5:00"},
        {"CET", "-1:00", "-1:00"},       {"UTC", "+0:00", nullptr},       {"UT", "+0:00", nullptr},
        {"U", "+0:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const std::string chart = std::string("-qb Aug 4 1961 7:24pm ST ") + c.zone + " 157:51W 21:18N\n";
        for (const char* header : {"@0103\n", "@AI700  ; Astrolog chart info.\n", "@@AI780\n"}) {
            const Outcome later = through_calculator(header + chart);
            EXPECT_EQ(later.status, 0) << later.err;
            EXPECT_EQ(later.written, std::string("-qb Aug 4 1961  7:24pm ST ") + c.in_later + " 157:51W 21:18N")
                << header;
        }
        for (const char* header : {"@0102\n", "@0102 @AI780\n", "@AI78\n", "@AL780\n", "@0203\n"}) {
            const Outcome old = through_calculator(header + chart);
            if (c.in_540 == nullptr) {
                EXPECT_EQ(old.status, 1) << header;
                EXPECT_EQ(old.err, std::string("astrolog: chart.as: -qb: zone '") + c.zone +
                                       "' is not a zone name or written like 5:00, -1:00 or 1:00E\n");
                continue;
            }
            EXPECT_EQ(old.written,
                      std::string("-qb Aug 4 1961  7:24pm ST ") + c.in_540 + " 157:51W 21:18N")
                << header;
        }
    }
}

// The command line, and a 5.40 file named by a file of 7, keep 5.40's
// reading; a file of 7 named by a 5.40 file has 7.x's.
TEST(LaterFiles, RulesFollowEachFile)
{
    Scratch scratch;
    scratch.write("seven.as", "@AI780\n-i old.dat\n");
    scratch.write("old.dat", "@0102\n-qb Aug 4 1961 7:24pm ST HST 157:51W 21:18N\n");
    scratch.write("old2.dat", "@0102\n-i seven2.as\n");
    scratch.write("seven2.as", "@AI780\n-qb Aug 4 1961 7:24pm ST HST 157:51W 21:18N\n");
    struct Case {
        std::vector<std::string> args;
        const char* zone;
    };
    const Case cases[] = {
        {{"-i", "seven.as"}, "+10:30"},
        {{"-i", "old2.dat"}, "+10:00"},
        {{"-qb", "Aug", "4", "1961", "7:24pm", "ST", "HST", "157:51W", "21:18N"}, "+10:30"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", "out.dat"});
        RunResult run = run_astrolog(args, scratch.dir());
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> lines = lines_of(scratch.read("out.dat").value_or(""));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], std::string("-qb Aug 4 1961  7:24pm ST ") + c.zone + " 157:51W 21:18N");
    }
    // 7.x's forms on the command line are 5.40's: a meridian is no zone.
    RunResult run = run_astrolog({"-qb", "Aug", "4", "1961", "7:24pm", "ST", "M150W", "157:51W", "21:18N"},
                                 scratch.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astrolog: command line: -qb: zone 'M150W' is not a zone name or written like "
                       "5:00, -1:00 or 1:00E\n");
}

// A zone far from the longitude's mean time is named, and told how to be
// written, in the form of the file it stands in.
TEST(LaterFiles, FarZoneToldInTheFilesForm)
{
    struct Case {
        const char* text;
        const char* note;
    };
    const Case cases[] = {
        {"@AI780\n-qb Aug 21 1978 2:40am ST 5W 11:34E 48:08N\n",
         "astrolog: note: chart.as: -qb: zone 5:00W is more than two hours from the local mean "
         "time of the longitude; in this file a zone is hours with the letter of its side (UT+1 is "
         "1E)\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 9E 11:34E 48:08N\n",
         "astrolog: note: chart.as: -qb: zone 9:00E is more than two hours from the local mean "
         "time of the longitude; in this file a zone is hours with the letter of its side (UT+1 is "
         "1E)\n"},
        {"@0102\n-qb Aug 21 1978 2:40am ST 5:00 11:34E 48:08N\n",
         "astrolog: note: chart.as: -qb: zone +5:00 is more than two hours from the local mean "
         "time of the longitude; zones count hours west of Greenwich (UT+1 is -1:00)\n"},
    };
    for (const Case& c : cases) {
        Outcome outcome = through_calculator(c.text);
        EXPECT_EQ(outcome.status, 0) << c.text;
        EXPECT_EQ(outcome.err, c.note) << c.text;
    }
}

// LAT and Autodetect are refused with the file's name, nothing on standard
// output and no file written; so is -o in a file of 7.
TEST(LaterFiles, Refusals)
{
    struct Case {
        const char* text;
        const char* err;
    };
    const Case cases[] = {
        {"@AI780  ; Astrolog chart info.\n-qb Aug 21 1978  2:40am ST LAT  11:34E 48:08N\n",
         "astrolog: chart.as: LAT: local apparent time is not supported; give the zone in hours or "
         "LMT\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1E 11:34E 48:08N\n-z lat\n",
         "astrolog: chart.as: LAT: local apparent time is not supported; give the zone in hours or "
         "LMT\n"},
        {"@AI780  ; Astrolog chart info.\n-qb Aug 21 1978  2:40am Autodetect 1E  11:34E 48:08N\n",
         "astrolog: chart.as: Autodetect: this file does not say whether daylight saving time was in "
         "force; vemta-chart --from chart.as NEW.dat looks it up for the place\n"},
        {"@0103\n-qb Aug 21 1978 2:40am ST 1:00E 11:34E 48:08N\n-z0 Autodetect\n",
         "astrolog: chart.as: Autodetect: this file does not say whether daylight saving time was in "
         "force; vemta-chart --from chart.as NEW.dat looks it up for the place\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1E 11:34E 48:08N\n-o mine.dat\n",
         "astrolog: chart.as: -o: only the command line may ask for a file to be written\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1:60E 11:34E 48:08N\n",
         nullptr},
        {"@AI780\n-qb Aug 21 1978 2:40:60am ST 1E 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: time '2:40:60am' has minutes or seconds of 60 or more\n"},
        {"@AI780\n-qb Aug 21 1978 2:60am ST 1E 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: time '2:60am' has minutes or seconds of 60 or more\n"},
        {"@AI780\n-qb Aug 21 1978 2.600000am ST 1E 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: time '2.600000am' has minutes or seconds of 60 or more\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1X 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: zone '1X' is not a zone name or written like 1E, 5:30E, 3:00W or "
         "-1:00\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 24:01W 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: zone '24:01W' is more than 24 hours from Greenwich\n"},
        // A word for daylight saving time is letters only.
        {"@0103\n-qb Aug 21 1978 2.40am ST 1:00E 11:34E 48:08N\n-z0 D1\n",
         "astrolog: chart.as: D1: unknown switch\n"},
        // A meridian names its side.
        {"@AI780\n-qb Feb 12 1809 6:54am ST M85:44 85:44W 37:34N\n",
         "astrolog: chart.as: -qb: zone 'M85:44' is not a zone name or written like 1E, 5:30E, 3:00W or "
         "-1:00\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST W 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: zone 'W' is not a zone name or written like 1E, 5:30E, 3:00W or "
         "-1:00\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST -1E 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: zone '-1E' is not a zone name or written like 1E, 5:30E, 3:00W or "
         "-1:00\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am Q 1E 11:34E 48:08N\n",
         "astrolog: chart.as: -qb: daylight saving time 'Q' is not ST, DT, Autodetect or hours like "
         "1:00 or 2W\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1E 11:34:56:10E 48:08N\n",
         "astrolog: chart.as: -qb: longitude '11:34:56:10E' is not written like 11:30E, 11:34'56E or "
         "122W20\n"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1E 181:00E 48:08N\n",
         "astrolog: chart.as: -qb: longitude '181:00E' is beyond 180 degrees\n"},
        {"@AI780\n-qb Mar 1 44BCEX 12:00pm ST 0W 12:30E 41:54N\n",
         "astrolog: chart.as: -qb: year '44BCEX' is not a number from -20000 to 20000, or N BC\n"},
        {"@AI780\n-qb Mar 1 BC 12:00pm ST 0W 12:30E 41:54N\n",
         "astrolog: chart.as: -qb: year 'BC' is not a number from -20000 to 20000, or N BC\n"},
        {"@AI780\n-qb Mar 1 20002BC 12:00pm ST 0W 12:30E 41:54N\n",
         "astrolog: chart.as: -qb: year '20002BC' is not a number from -20000 to 20000, or N BC\n"},
        {"@0102\n-qc Aug 21 1978 2:40am ST -1:00 11:34E 48:08N \"A\" \"B\"\n",
         "astrolog: chart.as: -qc: unknown switch\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome o = through_calculator(c.text);
        if (c.err == nullptr) {
            // Minutes of 60 are carried in a zone, as in 5.40's files.
            EXPECT_EQ(o.status, 0) << o.err;
            EXPECT_EQ(o.written, "-qb Aug 21 1978  2:40am ST -2:00  11:34E 48:08N");
            continue;
        }
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.written, "");
    }
}

// -qc, 7.x's chart with name and place, in a file of 7.
TEST(LaterFiles, ChartWithItsName)
{
    const Outcome o = through_calculator(
        "@AI780\n-qc Feb  3 1985  6:15:00am ST 10:00E 151:12'30E 33:52'15S \"Sydney Chart\" "
        "\"Sydney, NSW, Australia\"\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.written, "-qb Feb 3 1985  6:15am ST -10:00 151.125000E 33.522500S");
    EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "Astrolog 5.40 chart for Sydney Chart");
}

}  // namespace
