// The calculator's tables against Astrolog 5.40's own: the 69 zone names
// with their offsets, and every switch with the number of words it takes.
// A switch is followed by a sentinel switch (=zi Sentinel Here): when the
// switch takes one word more or less than 5.40, the sentinel is eaten or a
// word is left over, and the chart is not named Sentinel.  Last words are
// not 0 where it can be helped: a stray 0 is a switch that does nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

const std::vector<std::string> chart = {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30",
                                        "48N08"};
const std::vector<std::string> sentinel = {"=zi", "Sentinel", "Here"};

// Hours east of Greenwich as the listing's header shows a zone given in
// hours west.
std::string header_zone(const std::string& west)
{
    if (west == "0")
        return "+0:00";
    std::string hours = west.front() == '-' ? west.substr(1) : west;
    if (hours.find(':') == std::string::npos)
        hours += ":00";
    return (west.front() == '-' ? "+" : "-") + hours;
}

TEST(SwitchTable, TheSixtyNineZoneNamesWithTheirOffsets)
{
    struct {
        const char* west;  // hours west, H or H:MM
        std::vector<std::string> names;
    } zones[] = {
        {"10:30", {"HST", "HT", "H"}}, {"10", {"CAT", "AHS"}},        {"9:30", {"HDT"}},
        {"9", {"AHD", "YST", "YT", "Y"}}, {"8", {"YDT", "PST", "PT", "P"}},
        {"7", {"PDT", "PWT", "MST", "MT", "M"}}, {"6", {"MDT", "MWT", "CST", "CT", "C"}},
        {"5", {"CDT", "CWT", "EST", "ET", "E"}}, {"4", {"EDT", "EWT", "AST", "AT", "A"}},
        {"3", {"ADT", "AWT", "BST", "BT", "B"}}, {"2", {"BDT"}}, {"1", {"WAT"}},
        {"0", {"GMT", "GT", "G", "WET"}}, {"-1", {"CET"}}, {"-2", {"EET"}}, {"-4", {"UZ3"}},
        {"-5", {"UZ4"}}, {"-5:30", {"IST", "IT", "I"}}, {"-6", {"UZ5"}}, {"-6:30", {"NST"}},
        {"-7", {"SST"}}, {"-8", {"CCT"}}, {"-9", {"JST", "JT", "J"}}, {"-9:30", {"SAS"}},
        {"-10", {"GST"}}, {"-11", {"UZ1"}}, {"-11:30", {"NZT", "ZT", "Z"}}, {"-12", {"IDL"}},
        // Local mean time: the longitude's own, 15E00 is one hour east.
        {"-1", {"LMT", "LT", "L"}},
    };
    std::size_t names = 0;
    for (const auto& zone : zones)
        names += zone.names.size();
    ASSERT_EQ(names, 69u) << "the table of 5.40's zone names is incomplete";

    Scratch scratch;
    for (const auto& zone : zones) {
        for (const std::string& name : zone.names) {
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            for (const std::string& written : {name, lower}) {
                SCOPED_TRACE(written);
                RunResult run = run_astrolog(
                    {"-qb", "1", "1", "2000", "12:00", "ST", written, "15E00", "0N00"},
                    scratch.dir());
                ASSERT_EQ(run.status, 0) << run.err;
                std::string expected = "(ST " + header_zone(zone.west) + " GMT)";
                std::string title = lines_of(run.out)[0];
                EXPECT_NE(title.find(expected), std::string::npos) << title;
            }
        }
    }
    // Names that are not among them.
    for (const char* other : {"UT", "UTC", "CEST", "MEZ"}) {
        SCOPED_TRACE(other);
        RunResult run = run_astrolog({"-qb", "1", "1", "2000", "12:00", "ST", other, "15E00", "0N00"},
                                     scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("astrolog: command line: -qb: zone '") + other +
                               "' is not a zone name or written like 5:00, -1:00 or 1:00E\n");
    }
}

// Each switch with as many words as 5.40 gives it; `after` undoes, after
// the sentinel, what the calculator would refuse at the end.
struct WordsCase {
    std::vector<std::string> words;  // the switch and its words
    std::vector<std::string> after = {};
};

TEST(SwitchTable, EverySwitchTakesTheWordsOfAstrolog540)
{
    const WordsCase cases[] = {
        {{"@0102"}}, {{"-@"}},
        {{"-q", "8", "21", "1978", "2:40"}}, {{"-qd", "8", "21", "1978"}}, {{"-qm", "8", "1978"}},
        {{"-qy", "1978"}}, {{"-qa", "8", "21", "1978", "2:40", "-1:00", "11E30", "48N08"}},
        {{"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08"}},
        {{"-qj", "2443741.5"}},
        {{"-z", "+8:00"}}, {{"-z", "CET"}}, {{"-z"}}, {{"-z0", "1"}}, {{"-z0"}},
        {{"-zl", "122W20", "47N36"}}, {{"-zi", "A", "B"}}, {{"-zt", "14:00"}}, {{"-zd", "3"}},
        {{"-zm", "Sep"}}, {{"-zy", "1980"}},
        {{"-n"}}, {{"-nd"}}, {{"-nm"}}, {{"-ny"}}, {{"-Yz", "5"}},
        {{"-c", "Koch"}},
        {{"_s"}}, {{"_s", "0"}}, {{":s", "1"}, {":s", "0"}}, {{"=s"}, {"_s"}}, {{"-s", "5"}, {"-s", ":s", "0"}},
        {{"-sz"}}, {{"-sz", "5"}}, {{"-sr", "1"}, {"-sr"}}, {{"-sh"}, {"-sz"}}, {{"-sd"}, {"-sz"}},
        {{"_b0"}}, {{"=b0"}, {"_b0"}}, {{"-b0"}, {"-b0"}}, {{"=b"}}, {{"_b"}}, {{"-b"}}, {{"-ba"}},
        {{"=k"}}, {{"_k"}}, {{"-k"}}, {{"-k0"}}, {{"-k1"}},
        {{"-R"}}, {{"-R", "1", "2", "Chi"}}, {{"-R0", "1", "Sun", "87"}}, {{"-R1"}},
        {{"-RC", "21", "22"}}, {{"-Ru"}}, {{"-RU"}}, {{"-RA", "1"}}, {{"-RT", "1"}}, {{"-RTx", "2"}},
        {{"-YR", "1", "3", "0", "0", "1"}}, {{"-YRP", "1", "2", "1", "1"}}, {{"-YRS", "5", "5", "1"}},
        {{"-YRT", "1", "2", "0", "1"}}, {{"-YR0", "1", "1"}}, {{"-YRZ", "1", "2", "3", "4"}},
        {{"-YAo", "1", "2", "7.0", "7.0"}}, {{"-YA", "1", "1", "7"}}, {{"-YAa", "18", "18", "1"}},
        {{"-YAm", "1", "2", "360", "360"}}, {{"-YAd", "87", "87", "1.0"}},
        {{"-Yj", "1", "2", "30", "25"}}, {{"-YjT", "1", "1", "10"}}, {{"-YjC", "1", "12", "20", "0", "0", "10", "0", "0", "5", "0", "0", "15", "0", "5"}},
        {{"-YjA", "1", "2", "1.0", "0.8"}}, {{"-Yj0", "20", "10", "15", "5"}},
        {{"-YkC", "9", "11", "10", "12"}}, {{"-YkA", "1", "1", "5"}}, {{"-Yk0", "1", "7", "1", "2", "3", "4", "5", "6", "7"}},
        {{"-Yk", "0", "8", "0", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {{"-A", "5"}}, {{"-Ao", "1", "7.0"}}, {{"-Am", "1", "360"}}, {{"-Ad", "1", "1.0"}},
        {{"-Aa", "1", "1.0"}}, {{"-YP", "1"}}, {{"-Yl", "1"}}, {{"-Yb", "1"}},
        {{"=YC"}}, {{"-Yn"}}, {{"-Yc"}}, {{"=C"}}, {{"-u"}}, {{"-U"}}, {{"-Ux"}},
        {{":YXG", "1"}}, {{":YXg", "1"}}, {{":YXf", "1"}}, {{":YXp", "1"}}, {{":YXp0", "1", "1"}},
        {{":YX", "1", "1"}},
        {{"-YJ", "1", "5", "4"}}, {{"-YJ0", "6", "Ari"}},
        {{":d", "12"}}, {{":d"}}, {{":w", "4"}}, {{":I", "80"}},
        {{"-d", "5"}, {"-d"}}, {{"-w"}, {"-w"}}, {{"-I", "3"}, {"-I"}},
        {{"-YQ", "24"}}, {{"_Yd"}}, {{"=Yd"}}, {{"_Yt"}}, {{"=Yt"}}, {{"_Y8"}}, {{"=Y8"}},
        {{"-YIa", "1", "text"}},
        {{"-M0", "1", "=Yd"}}, {{"-M0", "1", "=Yd", "-M", "1"}},
        {{"=X"}}, {{"-X"}}, {{"_X"}}, {{":Xw", "480"}}, {{":Xw", "480", "480"}},
        {{":Xw", "480", "0"}}, {{":Xb0"}}, {{":Xm"}},
        {{"-v"}}, {{"-v0"}, {"-v0"}},
        {{"-o", "out.dat", "one", "two"}}, {{"-i", "empty.dat"}},
    };
    Scratch scratch;
    scratch.write("empty.dat", "@0102\n");
    for (const WordsCase& c : cases) {
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> args = chart;
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.insert(args.end(), sentinel.begin(), sentinel.end());
        args.insert(args.end(), c.after.begin(), c.after.end());
        RunResult run = run_astrolog(args, scratch.dir());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines_of(run.out + "\n")[0], "Astrolog 5.40 chart for Sentinel");
    }
}

// The switches that ask for another chart or an action are refused where
// they stand, wherever that is.
TEST(SwitchTable, OtherChartsAndActionsAreRefused)
{
    const char* refused[] = {"-g", "-a", "-m", "-Z", "-S", "-l", "-j", "-L", "-K", "-D", "-E",
                             "-e", "-t", "-T", "-P", "-Hc", "-Y", "-h", "-p", "-x", "-1", "-2",
                             "-3", "-9", "-f", "-G", "-F", "-+", "--", "-r", "-rx", "-y", "-yx",
                             "-B", "-.", "-Q", "-Q0", "-0i", "-0o", "-0q", "-0X", "-YF", "-YE",
                             "-o0", "-os", "-i2", "-i3", "-i4", "-Yo"};
    Scratch scratch;
    for (const char* word : refused) {
        SCOPED_TRACE(word);
        std::vector<std::string> args = chart;
        args.push_back(word);
        RunResult run = run_astrolog(args, scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(std::string("astrolog: command line: ") + word + ": not supported: ", 0),
                  0u)
            << run.err;
    }
}

}  // namespace
