// The birth's fields: every form accepted with its value, every form
// refused with the hint that says what to write.
#include <gtest/gtest.h>

#include "birth.h"

namespace {

// The table is walked by one loop: an accepted row is compared part by part, a refused one by a
// piece of its error message. Rows stand in pairs around a limit, so 1582-10-04 and 1582-10-15
// pass while 5, 10 and 14 October fall into the gap between the calendars.
TEST(Fields, DatesInBothFormsAndTheDaysThatNeverWere)
{
    struct {
        const char* text;
        // Year 0 is the mark of refusal, so this table cannot hold an accepted date in the year 0;
        // such a row would need another mark.
        int year, month, day;  // 0: refused
        // A fragment to be found anywhere in the message, so the wording around it may change.
        // Accepted rows leave it empty and it is not looked at.
        const char* hint;
    } cases[] = {
        {"1992-10-05", 1992, 10, 5, ""},
        {"Aug 21 1978", 1978, 8, 21, ""},
        {"august 21 1978", 1978, 8, 21, ""},
        {"1582-10-04", 1582, 10, 4, ""},
        {"1582-10-10", 0, 0, 0, "never was"},
        {"1900-02-29", 0, 0, 0, "the month has 28 days"},
        {"1992-13-01", 0, 0, 0, "no such day"},
        {"1992-1-5", 0, 0, 0, "not written like 1992-10-05"},
        {"05.10.1992", 0, 0, 0, "not written like 1992-10-05"},
        {"Aug 21", 0, 0, 0, "not written like"},
        {"Aug 21 1978 12", 0, 0, 0, "not written like"},
        // The last day of a month and year, the leap day of a year that has
        // one, and the days just beyond.
        {"1992-12-31", 1992, 12, 31, ""},
        {"2000-02-29", 2000, 2, 29, ""},
        {"1992-10-00", 0, 0, 0, "no such day"},
        {"1992-00-10", 0, 0, 0, "no such day"},
        {"1992-04-31", 0, 0, 0, "the month has 30 days"},
        {"1992-01-32", 0, 0, 0, "the month has 31 days"},
        // Julian up to 4 October 1582, so 1500 a leap year; the Gregorian
        // calendar from 15 October on.
        {"1500-02-29", 1500, 2, 29, ""},
        {"1582-10-05", 0, 0, 0, "never was"},
        {"1582-10-14", 0, 0, 0, "never was"},
        {"1582-10-15", 1582, 10, 15, ""},
        // The years -20000 to 20000, in the form that has a sign.
        {"Jan 1 -20000", -20000, 1, 1, ""},
        {"Jan 1 -20001", 0, 0, 0, "not written like"},
        {"Dec 31 20000", 20000, 12, 31, ""},
        {"Jan 1 20001", 0, 0, 0, "not written like"},
    };
    for (const auto& c : cases) {
        // The checks below have the same line number for each row; the trace adds the row's text
        // to a failure, so that one can tell which input broke.
        SCOPED_TRACE(c.text);
        chart::Date date;
        std::string error;
        bool good = chart::parse_date(c.text, date, error);
        // ASSERT leaves the whole test at the first row whose verdict is wrong, so later rows do
        // not run. The checks after it rely on the verdict being the expected one.
        ASSERT_EQ(good, c.year != 0) << error;
        // The vectors compare the three parts at once and show them together on a failure. The
        // extra parentheses are needed: without them the preprocessor would split the braced lists
        // at their commas into more macro arguments.
        if (good)
            EXPECT_EQ((std::vector<int>{date.year, date.month, date.day}),
                      (std::vector<int>{c.year, c.month, c.day}));
        else
            EXPECT_NE(error.find(c.hint), std::string::npos) << error;
    }
}

// Times are compared as seconds since midnight. On the twelve-hour clock 12 counts as hour 0
// before am or pm is applied: 12:10am gives 600, 12:10pm gives 12 * 3600 + 600 = 43800. An hour of
// 0 or 13 beside am or pm is refused.
TEST(Fields, TimesOnBothClocks)
{
    struct {
        const char* text;
        // Midnight is a valid 0, as in 00:00:00, so refusal needs a negative mark.
        int seconds;  // -1: refused
        // Tells whether the text wrote seconds, not whether they differ from zero: 00:00:00
        // expects true, 06:30 false. In refused rows the value is a filler.
        bool with_seconds;
    } cases[] = {
        {"06:30", 6 * 3600 + 1800, false}, {"6:30", 6 * 3600 + 1800, false},
        {"23:59:59", 86399, true},         {"2:40am", 2 * 3600 + 2400, false},
        {"2:40PM", 14 * 3600 + 2400, false}, {"12:10am", 600, false},
        {"12:10pm", 12 * 3600 + 600, false}, {"24:00", -1, false},
        {"13:00pm", -1, false},            {"0:30am", -1, false},
        {"6:3", -1, false},                {"06:60", -1, false},
        {"0630", -1, false},               {"6:30:1", -1, false},
        {"00:00:00", 0, true},             {"23:60", -1, false},
        {"23:59:60", -1, false},           {"11:59:59pm", 86399, true},
        {"1:05am", 3600 + 300, false},     {"1:05pm", 13 * 3600 + 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        chart::Time time;
        std::string error;
        bool good = chart::parse_time(c.text, time, error);
        ASSERT_EQ(good, c.seconds >= 0) << error;
        if (good) {
            EXPECT_EQ(time.seconds, c.seconds);
            EXPECT_EQ(time.with_seconds, c.with_seconds);
        } else {
            // One hint serves for each refused time, whatever was wrong with it, which is why the
            // table has no hint column.
            EXPECT_NE(error.find("not written like 06:30"), std::string::npos) << error;
        }
    }
}

// Values are signed seconds of arc, north and east positive: 48:08N is 48 * 3600 + 8 * 60 =
// 173280, and 48.137N is 173293.2, held as 173293. The limits must be judged before such rounding:
// 90.0000001N is 324000.00036 seconds and would otherwise pass as the pole. 179W99 must be refused
// for its minutes, though 99 minutes would also carry it past 180 degrees.
TEST(Fields, CoordinatesWithLetterOrSignAndTheAmbiguousOnesRefused)
{
    struct {
        std::string text;
        // Chooses the parser, and with it the limit and the letters allowed: 48:08N is accepted as
        // a latitude and refused as a longitude.
        bool latitude;
        int seconds;        // when accepted
        const char* hint;   // empty: accepted
    } cases[] = {
        {"48:08N", true, 48 * 3600 + 8 * 60, ""},
        {"48N08", true, 48 * 3600 + 8 * 60, ""},
        {"33S52", true, -(33 * 3600 + 52 * 60), ""},
        {"11:30:15E", false, 11 * 3600 + 30 * 60 + 15, ""},
        {"48.137N", true, 173293, ""},
        {"-73.95", false, -266220, ""},
        {"+151.2", false, 544320, ""},
        {"73W57", false, -(73 * 3600 + 57 * 60), ""},
        {"48.5", true, 0, "would read its decimals as minutes"},
        {"48", true, 0, "has no letter"},
        {"-73:57", false, 0, "write the letter, as in 73:57W"},
        {"-48N08", true, 0, "a sign goes only with decimal degrees"},
        {"91.0N", true, 0, "beyond 90 degrees"},
        {"181W00", false, 0, "longitude"},
        // The poles and the 180th meridian, every form, and just beyond.
        {"90N", true, 90 * 3600, ""},
        {"90:00N", true, 90 * 3600, ""},
        {"-90", true, -90 * 3600, ""},
        {"90.0000001N", true, 0, "beyond 90 degrees"},
        {"90:00:01N", true, 0, "beyond 90 degrees"},
        {"-90.01", true, 0, "beyond 90 degrees"},
        {"180E", false, 180 * 3600, ""},
        {"180:00W", false, -180 * 3600, ""},
        {"-180", false, -180 * 3600, ""},
        {"180.0000001E", false, 0, "beyond 180 degrees"},
        {"180:00:01W", false, 0, "beyond 180 degrees"},
        {"-180.01", false, 0, "beyond 180 degrees"},
        // Minutes and seconds below 60 only, in every place they can stand;
        // one digit counts tens, more than two are decimals of the minutes.
        {"48:59:59N", true, 48 * 3600 + 59 * 60 + 59, ""},
        {"48:60N", true, 0, "minutes must be below 60"},
        {"48:59:60N", true, 0, "seconds must be below 60"},
        {"48N60", true, 0, "minutes must be below 60"},
        {"48N59:60", true, 0, "seconds must be below 60"},
        {"48:5N", true, 48 * 3600 + 50 * 60, ""},
        {"48:6N", true, 0, "minutes must be below 60"},
        {"48:5999N", true, 48 * 3600 + 3599, ""},
        {"48:6000N", true, 0, "minutes must be below 60"},
        {"130:59W", false, -(130 * 3600 + 59 * 60), ""},
        {"130:60W", false, 0, "minutes must be below 60"},
        {"170W99", false, 0, "minutes must be below 60"},
        {"179W99", false, 0, "minutes must be below 60"},
        {"89:99N", true, 0, "minutes must be below 60"},
        {"4x8N", true, 0, "a letter other than N or S"},
        // A letter of the other axis.
        {"12:30E", true, 0, "--lat: 12:30E has a longitude's letter"},
        {"-12.5w", true, 0, "--lat: -12.5w has a longitude's letter"},
        {"48:08N", false, 0, "--lon: 48:08N has a latitude's letter"},
        {"48S", false, 0, "--lon: 48S has a latitude's letter"},
        {"4e1N", true, 0, "a letter other than N or S"},
        // Longer than any latitude.
        {"48." + std::string(70, '0') + "N", true, 0, "longer than any latitude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int seconds = 0;
        std::string error;
        bool good = c.latitude ? chart::parse_latitude(c.text, seconds, error)
                               : chart::parse_longitude(c.text, seconds, error);
        // The empty hint is the mark of acceptance, so a refused row must name some part of its
        // message, or it would be taken for an accepted one.
        ASSERT_EQ(good, std::string(c.hint).empty()) << error;
        if (good)
            EXPECT_EQ(seconds, c.seconds);
        else
            EXPECT_NE(error.find(c.hint), std::string::npos) << error;
    }
}

// Offsets are seconds east of UT, so UT-4:30 is -(4 * 3600 + 1800) = -16200 and UT+0:19:32 is 19 *
// 60 + 32 = 1172. Fourteen hours, 50400 seconds, is the last offset accepted on either side; one
// second more is refused.
TEST(Fields, ZonesAreTzNamesUtOrOffsetsNeverAbbreviations)
{
    struct {
        const char* text;
        bool good;
        bool fixed;
        // For a tz name the expected 0 goes with fixed being false: it means that no offset was
        // given, not that the zone keeps UT.
        int offset_east;
    } cases[] = {
        {"Europe/Berlin", true, false, 0}, {"UT", true, true, 0},
        {"UT+1:00", true, true, 3600},     {"UT-4:30", true, true, -16200},
        {"UT+0:19:32", true, true, 1172},  {"UT+5", true, true, 18000},
        {"UT+15:00", false, false, 0},     {"UT+1:0", false, false, 0},
        {"BST", false, false, 0},          {"CET", false, false, 0},
        {"UT+14:00", true, true, 50400},   {"UT-14:00", true, true, -50400},
        {"UT+13:59:59", true, true, 50399}, {"UT+14:00:01", false, false, 0},
        {"UT-14:00:01", false, false, 0},  {"UT+14:01", false, false, 0},
        {"UT+0:60", false, false, 0},      {"UT+0:59:60", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        chart::Zone zone;
        std::string error;
        // Here the verdict alone is checked for a refused zone; the message is printed on a
        // failure but its wording is not tested.
        ASSERT_EQ(chart::parse_zone(c.text, zone, error), c.good) << error;
        if (c.good) {
            EXPECT_EQ(zone.fixed, c.fixed);
            EXPECT_EQ(zone.offset_east, c.offset_east);
        }
    }
}

TEST(Fields, NamesAndPlacesAsAChartInfoFileCanHoldThem)
{
    // These strings are named and stand before the table because its rows keep pointers from
    // c_str() into them; a temporary would be gone by the time the loop compares.
    const std::string a62(62, 'a');
    const std::string a74(74, 'a');
    const std::string a75(75, 'a');
    // With é the input has 73 + 2 = 75 bytes, one over the limit, yet it is accepted since its
    // ASCII form has 74.
    const std::string a73_e = std::string(73, 'a') + "e";
    const std::string a72_ae = std::string(72, 'a') + "AE";
    struct {
        std::string text;
        std::size_t limit;
        bool ascii;
        // An empty text is accepted and comes out empty, so "" could not mark a refusal; the null
        // pointer does.
        const char* out;  // nullptr: refused
    } cases[] = {
        {"Jane Doe", 74, false, "Jane Doe"},
        {"Zoë Ångström", 74, false, "Zoë Ångström"},
        {"Zoë Ångström", 74, true, "Zoe Angstrom"},
        {"Москва", 62, true, nullptr},
        {"say \"hi\"", 74, false, nullptr},
        {"a@b", 74, false, nullptr},
        {"tab\there", 74, false, nullptr},
        {"line\nend", 74, false, nullptr},
        {"", 74, false, ""},
        // The limits in bytes, the last accepted and the first refused.
        {a74, 74, false, a74.c_str()},
        {a75, 74, false, nullptr},
        {a62, 62, false, a62.c_str()},
        // With --ascii the limit is that of the name as the file holds it:
        // é becomes e, a byte fewer; Æ becomes AE, as many bytes.
        {std::string(73, 'a') + "é", 74, true, a73_e.c_str()},
        {a74 + "é", 74, true, nullptr},
        {std::string(72, 'a') + "Æ", 74, true, a72_ae.c_str()},
        {std::string(73, 'a') + "Æ", 74, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        std::string error;
        bool good = chart::clean_text(c.text, c.limit, c.ascii, "the name", out, error);
        ASSERT_EQ(good, c.out != nullptr) << error;
        if (good) {
            EXPECT_EQ(out, c.out);
        }
    }
    // The limits in bytes: the last accepted and the first refused, with a
    // two-byte letter at the end.
    std::string out;
    // Shared by the calls below, so the message must be read before the next call that is given
    // the same string.
    std::string error;
    EXPECT_TRUE(chart::clean_text(std::string(72, 'a') + "é", 74, false, "the name", out, error));
    // This is 74 characters but 75 bytes, which shows that bytes are what is counted.
    EXPECT_FALSE(chart::clean_text(std::string(73, 'a') + "é", 74, false, "the name", out, error));
    EXPECT_NE(error.find("longer than the 74 bytes"), std::string::npos) << error;
    EXPECT_FALSE(chart::clean_text(std::string(63, 'a'), 62, false, "the place", out, error));
}

}  // namespace
