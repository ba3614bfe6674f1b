// Every bound and threshold that the calculator reads, in one table: the
// switch and field, the last value accepted, the first refused and the
// message that refuses it, run through the real program.  A note's
// threshold is a row too: its last value goes without the note, its first
// beyond has it, and both make the listing.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

// Writes what a run needs into the directory and gives its arguments.
using Setup = std::function<std::vector<std::string>(const Scratch&)>;

struct Bound {
    const char* what;      // the switch and field
    Setup accepted;        // the last value accepted
    Setup refused;         // the first value refused (or noted)
    const char* message;   // in the refusal (or the note)
    bool note = false;     // a note's threshold: both runs make the listing
    const char* accepted_fault = "";  // a later fault of the accepted run
};

std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of(" \n", at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// "PREFIX<n>SUFFIX", built by appending (GCC 12 warns, wrongly, inside a
// literal + std::string&& in an optimised build).
std::string numbered(const char* prefix, long long n, const char* suffix)
{
    std::string text(prefix);
    text += std::to_string(n);
    text += suffix;
    return text;
}

const std::string chart_line = "-qb 8 21 1978 2:40 ST -1:00 11E30 48N08\n";

// A chart info file with this -qb line, run as vemta runs it.
Setup qb(const std::string& fields)
{
    return [=](const Scratch& d) {
        d.write("chart.dat", "@0102  ; Astrolog 5.40 chart info.\n/qb " + fields + "\n");
        return vemta_arguments("chart.dat");
    };
}

// These words on the command line after the chart.
Setup line(const std::string& words)
{
    return [=](const Scratch&) {
        std::vector<std::string> args = words_of(chart_line);
        std::vector<std::string> more = words_of(words);
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
}

// A switch file of exactly `size` bytes that holds the chart.
Setup file_of(std::size_t size)
{
    return [=](const Scratch& d) {
        std::string file = "@0102\n" + chart_line + ";";
        file.append(size - file.size() - 1, 'x');
        d.write("big.dat", file + "\n");
        return std::vector<std::string>{"-i", "big.dat"};
    };
}

// Files that name each other `depth` deep, the last with the chart.
Setup chain(int depth)
{
    return [=](const Scratch& d) {
        for (int level = 1; level <= depth; ++level) {
            std::string next = level < depth ? numbered("-i n", level + 1, ".dat\n") : chart_line;
            d.write(numbered("n", level, ".dat"), "@0102\n" + next);
        }
        return std::vector<std::string>{"-i", "n1.dat"};
    };
}

// A file with the chart that names `count` - 1 empty ones.
Setup files(int count)
{
    return [=](const Scratch& d) {
        std::string hub = "@0102\n" + chart_line;
        for (int i = 1; i < count; ++i) {
            d.write(numbered("f", i, ".dat"), "@0102\n");
            hub += numbered("-i f", i, ".dat\n");
        }
        d.write("hub.dat", hub);
        return std::vector<std::string>{"-i", "hub.dat"};
    };
}

// 15 files of 65536 bytes, one of 65535, and the rest up to `bytes`.
Setup total(std::size_t bytes)
{
    return [=](const Scratch& d) {
        std::vector<std::string> args;
        for (int i = 0; i < 16; ++i) {
            std::string name = numbered("t", i, ".dat");
            std::string file = "@0102\n" + std::string(i == 0 ? chart_line : "") + ";";
            std::size_t size = i < 15 ? 65536 : 65535;
            file.append(size - file.size() - 1, 'x');
            d.write(name, file + "\n");
            args.insert(args.end(), {"-i", name});
        }
        d.write("rest.dat", std::string("@").append(bytes - 16 * 65536, '\n'));
        args.insert(args.end(), {"-i", "rest.dat"});
        return args;
    };
}

// -o with a file name of `length` bytes and `words` words after it.
Setup output(std::size_t length, int words)
{
    return [=](const Scratch&) {
        std::vector<std::string> args = words_of(chart_line);
        args.push_back("-o");
        args.push_back(std::string(length - 4, 'o') + ".dat");
        for (int i = 0; i < words; ++i)
            args.push_back(numbered("w", i, ""));
        return args;
    };
}

// -i with a file name of `length` bytes, after the chart.
Setup include_named(std::size_t length)
{
    return [=](const Scratch&) {
        std::vector<std::string> args = words_of(chart_line);
        args.push_back("-i");
        args.push_back(std::string(length - 4, 'i') + ".dat");
        return args;
    };
}

// A switch file of `count` bare -z lines, each moving the default zone an
// hour east of the one before, and then the chart.
Setup bare_zones(int count)
{
    return [=](const Scratch& d) {
        std::string file = "@0102\n";
        for (int i = 0; i < count; ++i)
            file += "-z\n";
        d.write("zones.dat", file + chart_line);
        return std::vector<std::string>{"-i", "zones.dat"};
    };
}

// A macro that runs the next, `depth` macros in all.
Setup macros(int depth)
{
    return [=](const Scratch&) {
        std::vector<std::string> args = words_of(chart_line);
        for (int n = 1; n <= depth; ++n)
            args.insert(args.end(), {"-M0", numbered("", n, ""),
                                     n < depth ? numbered("-M ", n + 1, "") : "=Yd"});
        args.insert(args.end(), {"-M", "1"});
        return args;
    };
}

Setup macro_text(std::size_t size)
{
    return [=](const Scratch&) {
        std::vector<std::string> args = words_of(chart_line);
        args.insert(args.end(), {"-M0", "1", std::string(size - 3, ' ') + "=Yd", "-M", "1"});
        return args;
    };
}

// A macro of 128 bytes run `count` times: what macros run counts toward
// the bytes of switches of a run.
Setup macro_runs(int count)
{
    return [=](const Scratch&) {
        std::vector<std::string> args = words_of(chart_line);
        args.insert(args.end(), {"-M0", "1", std::string(125, ' ') + "=Yd"});
        for (int i = 0; i < count; ++i)
            args.insert(args.end(), {"-M", "1"});
        return args;
    };
}

// The zone more than two hours from the longitude's mean time: the note
// is for the zone of 2:00:01 and more, either way.
Setup zone_at(const std::string& zone)
{
    return line("-qb 8 21 1978 2:40 ST " + zone + " 0E00 0N00");
}

TEST(Bounds, EveryBoundAndThresholdAtItsEdges)
{
    const Bound bounds[] = {
        // The chart's fields.
        {"-qb month", qb("12 21 1978 2:40 ST -1:00 11E30 48N08"), qb("13 21 1978 2:40 ST -1:00 11E30 48N08"), "month '13'"},
        {"-qb month, low", qb("1 21 1978 2:40 ST -1:00 11E30 48N08"), qb("0 21 1978 2:40 ST -1:00 11E30 48N08"), "month '0'"},
        {"-qb day of April", qb("4 30 1978 2:40 ST -1:00 11E30 48N08"), qb("4 31 1978 2:40 ST -1:00 11E30 48N08"), "Apr 31, 1978"},
        {"-qb day of June", qb("6 30 1978 2:40 ST -1:00 11E30 48N08"), qb("6 31 1978 2:40 ST -1:00 11E30 48N08"), "Jun 31, 1978"},
        {"-qb day of September", qb("9 30 1978 2:40 ST -1:00 11E30 48N08"), qb("9 31 1978 2:40 ST -1:00 11E30 48N08"), "Sep 31, 1978"},
        {"-qb day of November", qb("11 30 1978 2:40 ST -1:00 11E30 48N08"), qb("11 31 1978 2:40 ST -1:00 11E30 48N08"), "Nov 31, 1978"},
        {"-qb day of a leap February", qb("2 29 2000 2:40 ST -1:00 11E30 48N08"), qb("2 30 2000 2:40 ST -1:00 11E30 48N08"), "Feb 30, 2000"},
        {"-qb day of February 1900", qb("2 28 1900 2:40 ST -1:00 11E30 48N08"), qb("2 29 1900 2:40 ST -1:00 11E30 48N08"), "Feb 29, 1900"},
        {"-qb day of a Julian leap February", qb("2 29 1500 2:40 ST -1:00 11E30 48N08"), qb("2 30 1500 2:40 ST -1:00 11E30 48N08"), "Feb 30, 1500"},
        {"-qb last Julian day", qb("10 4 1582 2:40 ST -1:00 11E30 48N08"), qb("10 5 1582 2:40 ST -1:00 11E30 48N08"), "Oct 5, 1582 never was"},
        {"-qb first Gregorian day", qb("10 15 1582 2:40 ST -1:00 11E30 48N08"), qb("10 14 1582 2:40 ST -1:00 11E30 48N08"), "Oct 14, 1582 never was"},
        // The year's field takes 20000 either way; no ephemeris reaches it.
        {"-qb year", qb("8 21 20000 2:40 ST -1:00 11E30 48N08"), qb("8 21 20001 2:40 ST -1:00 11E30 48N08"), "year '20001'", false, "no position of the Sun"},
        {"-qb year, low", qb("8 21 -20000 2:40 ST -1:00 11E30 48N08"), qb("8 21 -20001 2:40 ST -1:00 11E30 48N08"), "year '-20001'", false, "no position of the Sun"},
        {"-qb day of a long month", qb("8 31 1978 2:40 ST -1:00 11E30 48N08"), qb("8 32 1978 2:40 ST -1:00 11E30 48N08"), "day '32' is not 1 to 31"},
        {"-qb day, low", qb("8 1 1978 2:40 ST -1:00 11E30 48N08"), qb("8 0 1978 2:40 ST -1:00 11E30 48N08"), "day '0' is not 1 to 31"},
        {"-qb time", qb("8 21 1978 23:59:59 ST -1:00 11E30 48N08"), qb("8 21 1978 24:00 ST -1:00 11E30 48N08"), "past 23:59:59"},
        {"-qb time's minutes", qb("8 21 1978 2:59 ST -1:00 11E30 48N08"), qb("8 21 1978 2:60 ST -1:00 11E30 48N08"), "time '2:60'"},
        {"-qb time's seconds", qb("8 21 1978 2:40:59 ST -1:00 11E30 48N08"), qb("8 21 1978 2:40:60 ST -1:00 11E30 48N08"), "time '2:40:60'"},
        // The decimal form: minutes as hundredths, seconds in the fraction.
        {"-qb time's minutes, decimal", qb("8 21 1978 2.599833 ST -1:00 11E30 48N08"), qb("8 21 1978 2.600000 ST -1:00 11E30 48N08"), "time '2.600000' has minutes"},
        {"-qb time, decimal", qb("8 21 1978 23.599833 ST -1:00 11E30 48N08"), qb("8 21 1978 24.000000 ST -1:00 11E30 48N08"), "past 23:59:59"},
        {"-qb time, decimal, nothing after", qb("8 21 1978 2.403333 ST -1:00 11E30 48N08"), qb("8 21 1978 2.403333:10 ST -1:00 11E30 48N08"), "time '2.403333:10'"},
        {"-qb time, decimal, pm", qb("8 21 1978 2.403333pm ST -1:00 11E30 48N08"), qb("8 21 1978 2.403333pmx ST -1:00 11E30 48N08"), "time '2.403333pmx'"},
        {"-qb daylight saving time, decimal", qb("8 21 1978 2:40 24.000000 -1:00 11E30 48N08"), qb("8 21 1978 2:40 24.000167 -1:00 11E30 48N08"), "more than 24 hours"},
        {"-qb zone, decimal", qb("8 21 1978 2:40 ST -24.000000 11E30 48N08"), qb("8 21 1978 2:40 ST -24.000167 11E30 48N08"), "zone '-24.000167'"},
        {"-qb longitude, decimal", qb("8 21 1978 2:40 ST -1:00 180.000000E 48N08"), qb("8 21 1978 2:40 ST -1:00 180.000167E 48N08"), "longitude '180.000167E'"},
        {"-qb latitude, decimal", qb("8 21 1978 2:40 ST -1:00 11E30 90.000000S"), qb("8 21 1978 2:40 ST -1:00 11E30 90.000167S"), "latitude '90.000167S'"},
        {"-qb longitude, decimal after the letter", qb("8 21 1978 2:40 ST -1:00 11.503333E 48N08"), qb("8 21 1978 2:40 ST -1:00 11E30.503333 48N08"), "longitude '11E30.503333'"},
        {"-qb daylight saving time", qb("8 21 1978 2:40 24 -1:00 11E30 48N08"), qb("8 21 1978 2:40 24:01 -1:00 11E30 48N08"), "more than 24 hours"},
        {"-qb daylight saving time, digits", qb("8 21 1978 2:40 24 -1:00 11E30 48N08"), qb("8 21 1978 2:40 024 -1:00 11E30 48N08"), "daylight saving time '024' is not ST, DT or hours like 1:00"},
        {"-qb daylight saving time, low", qb("8 21 1978 2:40 -24 -1:00 11E30 48N08"), qb("8 21 1978 2:40 -24:01 -1:00 11E30 48N08"), "'-24:01' is more than 24 hours"},
        {"-qb zone", qb("8 21 1978 2:40 ST 24:00 11E30 48N08"), qb("8 21 1978 2:40 ST 24:01 11E30 48N08"), "zone '24:01'"},
        {"-qb zone, east", qb("8 21 1978 2:40 ST -24:00 11E30 48N08"), qb("8 21 1978 2:40 ST -24:01 11E30 48N08"), "zone '-24:01'"},
        {"-qb longitude", qb("8 21 1978 2:40 ST -1:00 180E 48N08"), qb("8 21 1978 2:40 ST -1:00 180E01 48N08"), "longitude '180E01'"},
        // Minutes are carried: 179W60 is 180W.
        {"-qb longitude's minutes", qb("8 21 1978 2:40 ST -1:00 179W60 48N08"), qb("8 21 1978 2:40 ST -1:00 179W61 48N08"), "longitude '179W61'"},
        {"-qb latitude", qb("8 21 1978 2:40 ST -1:00 11E30 90N"), qb("8 21 1978 2:40 ST -1:00 11E30 90N01"), "latitude '90N01'"},
        {"-qb latitude's minutes", qb("8 21 1978 2:40 ST -1:00 11E30 89S60"), qb("8 21 1978 2:40 ST -1:00 11E30 89S61"), "latitude '89S61'"},
        {"-qb zone far from the longitude, east", zone_at("-2:00:00"), zone_at("-2:00:01"), "zone -2:00 is more than two hours from the local mean time of the longitude", true},
        {"-qb zone far from the longitude, west", zone_at("2:00:00"), zone_at("2:00:01"), "zone +2:00 is more than two hours from the local mean time of the longitude", true},
        // The other switches.
        {"-c house system", line("-c 14"), line("-c 15"), "house system '15' is not 0 to 14"},
        {"-c house system, low", line("-c 0"), line("-c -1"), "house system '-1' is not 0 to 14"},
        {"-c house system by its first three letters", line("-c Pla"), line("-c Pl"), "house system 'Pl' is not 0 to 14 or the name of one"},
        {"-c house system, digits", line("-c 000000014"), line("-c 0000000014"), "house system '0000000014' is not 0 to 14"},
        // Julian days that no ephemeris reaches, but still days.
        {"-qj Julian day, low", line("-qj -5582999"), line("-qj -5583000"), "Julian day '-5583000' is not a number of days", false, "no position of the Sun"},
        {"-qj Julian day", line("-qj 9025999"), line("-qj 9026000"), "Julian day '9026000' is not a number of days", false, "no position of the Sun"},
        {"-R objects", line("-R 87"), line("-R 88"), "88: unknown switch"},
        {"-R objects, low", line("-R 1 Sun"), line("-R 0 Sun"), "Sun: unknown switch"},
        {"-YJ object", line("-YJ 87 12 0"), line("-YJ 88 12 0"), "object or sign out of range"},
        {"-YJ sign", line("-YJ 87 12 0"), line("-YJ 87 13 0"), "object or sign out of range"},
        {"-YJ sign, low", line("-YJ 87 1 0"), line("-YJ 87 0 0"), "object or sign out of range"},
        // A number is read whole however long its word: zeros before a 1
        // still make the sidereal zodiac, which the calculator has not.
        {":s offset, a long word", line(":s " + std::string(60, '0')), line(":s " + std::string(60, '0') + "1"), "not supported: the calculator casts charts in the tropical zodiac only"},
        {"-z without a zone, 24 hours east", bare_zones(24), bare_zones(25), "the zone would be more than 24 hours east of Greenwich"},
        {"-Yz minutes", line("-Yz 527040"), line("-Yz 527041"), "minutes '527041'"},
        {"-Yz minutes, back", line("-Yz -527040"), line("-Yz -527041"), "minutes '-527041'"},
        {"-YR objects", line("-YR 87 87 0"), line("-YR 87 88 0 0"), "range '87 88' is not within 0 to 87"},
        {"-YR objects, low", line("-YR 0 0 0"), line("-YR -1 0 0 0"), "range '-1 0' is not within 0 to 87"},
        {"-YRT objects", line("-YRT 87 87 0"), line("-YRT 87 88 0 0"), "range '87 88' is not within 0 to 87"},
        {"-YA aspects", line("-YA 18 18 1"), line("-YA 18 19 1 1"), "range '18 19' is not within 1 to 18"},
        {"-Yj objects, low", line("-Yj 1 1 30"), line("-Yj 0 1 30 30"), "range '0 1' is not within 1 to 87"},
        {"-YjC houses", line("-YjC 12 12 5"), line("-YjC 12 13 5 5"), "range '12 13' is not within 1 to 12"},
        {"-Yk0 signs", line("-Yk0 7 7 1"), line("-Yk0 7 8 1 1"), "range '7 8' is not within 1 to 7"},
        {"-Yk", line("-Yk 8 8 1"), line("-Yk 8 9 1 1"), "range '8 9' is not within 0 to 8"},
        {"-M0 macro number", line("-M0 48 =Yd"), line("-M0 49 =Yd"), "macro number '49' is not 1 to 48"},
        {"-M0 macro number, low", line("-M0 1 =Yd"), line("-M0 0 =Yd"), "macro number '0' is not 1 to 48"},
        {"-M0 macro text", macro_text(255), macro_text(256), "the text of a macro is longer than 255 bytes"},
        {"-M macros inside each other", macros(4), macros(5), "macros run each other more than 4 deep"},
        {"-M bytes that macros run", macro_runs(8192), macro_runs(8193), "hold more than 1048576 bytes of switches"},
        // A name of 4095 bytes is taken; the file system refuses it then.
        {"-o file name", output(4095, 0), output(4096, 0), "is no usable file name", false,
         "File name too long"},
        {"-o words after the file", output(8, 16), output(8, 17), "more than 16 words after the file name"},
        // The switch files of a run.
        {"-i file name", include_named(4095), include_named(4096), "is no usable file name", false,
         "File name too long"},
        {"-i a file's bytes", file_of(65536), file_of(65537), "longer than 65536 bytes"},
        {"-i files inside each other", chain(4), chain(5), "nested more than 4 deep"},
        {"-i files in a run", files(64), files(65), "more than 64 switch files"},
        {"-i bytes of a run", total(1048576), total(1048577), "hold more than 1048576 bytes"},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.what);
        Scratch accepted_dir;
        RunResult accepted = run_astrolog(b.accepted(accepted_dir), accepted_dir.dir());
        if (*b.accepted_fault != '\0') {
            EXPECT_EQ(accepted.status, 1);
            EXPECT_NE(accepted.err.find(b.accepted_fault), std::string::npos) << accepted.err;
        } else {
            EXPECT_EQ(accepted.status, 0) << accepted.err;
            EXPECT_EQ(lines_of(accepted.out).size(), 23u) << accepted.out;
        }
        EXPECT_EQ(accepted.err.find(b.message), std::string::npos) << accepted.err;

        Scratch refused_dir;
        RunResult refused = run_astrolog(b.refused(refused_dir), refused_dir.dir());
        if (b.note) {
            EXPECT_EQ(refused.status, 0) << refused.err;
            EXPECT_EQ(lines_of(refused.out).size(), 23u) << refused.out;
            EXPECT_EQ(refused.err.rfind("astrolog: note: ", 0), 0u) << refused.err;
        } else {
            EXPECT_EQ(refused.status, 1);
            EXPECT_EQ(refused.out, "");
            EXPECT_EQ(refused.err.rfind("astrolog: ", 0), 0u) << refused.err;
            EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << "not one line";
        }
        EXPECT_NE(refused.err.find(b.message), std::string::npos) << refused.err;
    }
}

}  // namespace

namespace {

// Every switch that takes a range of objects, aspects, houses or signs and
// a value for each: both ends are taken, one past either end is refused.
TEST(Bounds, EveryRangeAtBothEnds)
{
    const struct {
        const char* name;
        int low;
        int high;
    } ranges[] = {
        {"YR", 0, 87},  {"YRT", 0, 87}, {"YA", 1, 18},  {"YAo", 1, 18}, {"YAa", 1, 18},
        {"YAm", 1, 87}, {"YAd", 1, 87}, {"Yj", 1, 87},  {"YjT", 1, 87}, {"YjC", 1, 12},
        {"YjA", 1, 18}, {"YkA", 1, 18}, {"Yk0", 1, 7},  {"Yk", 0, 8},
    };
    Scratch scratch;
    for (const auto& r : ranges) {
        const struct {
            int a;
            int b;
            bool taken;
        } tries[] = {{r.low, r.low, true}, {r.high, r.high, true}, {r.low - 1, r.low, false},
                     {r.high, r.high + 1, false}};
        for (const auto& t : tries) {
            const std::string range = std::to_string(t.a) + " " + std::to_string(t.b);
            SCOPED_TRACE(std::string("-") + r.name + " " + range);
            std::vector<std::string> args = words_of(chart_line);
            args.insert(args.end(),
                        {std::string("-") + r.name, std::to_string(t.a), std::to_string(t.b)});
            args.insert(args.end(), static_cast<std::size_t>(t.b - t.a + 1), "1");
            RunResult run = run_astrolog(args, scratch.dir());
            if (t.taken) {
                EXPECT_EQ(run.status, 0) << run.err;
                EXPECT_EQ(run.err, "");
                EXPECT_EQ(lines_of(run.out).size(), 23u);
            } else {
                EXPECT_EQ(run.status, 1);
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(run.err, std::string("astrolog: command line: -") + r.name + ": range '" +
                                       range + "' is not within " + std::to_string(r.low) + " to " +
                                       std::to_string(r.high) + "\n");
            }
        }
    }
}

}  // namespace
