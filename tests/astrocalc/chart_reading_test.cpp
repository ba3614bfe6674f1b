// The charts of a chart info file or a chart list as the calculator reads
// them (chart_reading.h): the kinds by the first line, one chart with its
// fields and the switches left out, Autodetect as a chart whose daylight
// saving time is not in the file, a 5.40 zone with the letter E, chart
// lists, and the calculator's refusals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chart_reading.h"

namespace {

using astrocalc::ChartFileKind;
using astrocalc::ChartFileReading;
using astrocalc::read_chart_text;

// The kind comes from the text before the first line end. "@AI78\n@AI780\n" has a full mark on its
// second line and still gives none.
TEST(ChartReading, KindByTheFirstLine)
{
    struct Case {
        const char* text;
        ChartFileKind kind;
    };
    // The rows fix which mark wins when two stand on the line. "@AI780 @0102" is astrolog_5
    // although @0102 comes second, and "@AI780 @AL780" is a chart file, not a list. A mark that is
    // too short does not end the search: "@AI7 @AI780" still finds the second one. A tab inside a
    // mark breaks it.
    const Case cases[] = {
        {"@0102  ; Astrolog chart info.\n", ChartFileKind::astrolog_5},
        {"@0102 @AI780\n", ChartFileKind::astrolog_5},
        {"@AI780 @0102\n", ChartFileKind::astrolog_5},
        {"@0103\n", ChartFileKind::astrolog_6},
        {"@AI700  ; Astrolog chart info.\n", ChartFileKind::astrolog_7},
        {"x @AI999\r\n", ChartFileKind::astrolog_7},
        {"@AI7 @AI780\n", ChartFileKind::astrolog_7},
        {"@AL7 @AL780\n", ChartFileKind::chart_list},
        {"@AI780 @AL780\n", ChartFileKind::astrolog_7},
        {"@AL780  ; Astrolog chart list.\n", ChartFileKind::chart_list},
        {"@AI78\n@AI780\n", ChartFileKind::none},
        {"@AIx780\n", ChartFileKind::none},
        {"@AP780\n", ChartFileKind::none},
        {"@0203\n", ChartFileKind::none},
        {"", ChartFileKind::none},
        {"@A\tI780 @AL7\t80\n", ChartFileKind::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(astrocalc::chart_text_kind(c.text), c.kind) << c.text;
}

TEST(ChartReading, OneChartWithWhatIsLeftOut)
{
    ChartFileReading r;
    // The reading is asserted, not just expected, because the checks below index r.charts[0]. On
    // failure the refusal text is printed as the reason.
    ASSERT_TRUE(read_chart_text("@AI780  ; Astrolog chart info.\n"
                                "-qb Jul 10 1945 12:00:05pm 2W 0W   0:07'39W 51:30'26N\n"
                                "-zi \"London  double\tsummer\" \"London, GB\"\n"
                                "-c 1 =b0 -R0 1 2 3\n; a comment\n_k -YJ 1 5 0\n",
                                "london.as", r))
        << r.refusal;
    EXPECT_EQ(r.kind, ChartFileKind::astrolog_7);
    ASSERT_EQ(r.charts.size(), 1u);
    const astrocalc::ReadChart& c = r.charts[0];
    EXPECT_EQ(c.moment.year, 1945);
    EXPECT_EQ(c.moment.month, 7);
    EXPECT_EQ(c.moment.day, 10);
    // 12:00:05pm is noon and five seconds, so 43205 seconds after local midnight; 12 with pm adds
    // no further twelve hours.
    EXPECT_EQ(c.moment.local_seconds, 12 * 3600 + 5);
    // The daylight saving word 2W counts as plus two hours, 7200 seconds.
    EXPECT_EQ(c.moment.dst_seconds, 7200);
    EXPECT_EQ(c.moment.zone_seconds, 0);
    EXPECT_FALSE(c.moment.mean_time);
    // Places count east and north as positive, so 0:07'39W is -459 seconds of arc. Zones run the
    // other way: there, west is positive.
    EXPECT_EQ(c.moment.longitude_seconds, -(7 * 60 + 39));
    EXPECT_EQ(c.moment.latitude_seconds, 51 * 3600 + 30 * 60 + 26);
    EXPECT_TRUE(c.dst_in_file);
    EXPECT_FALSE(c.zone_east_letter);
    // Inside quotes the two blanks and the tab are kept as they stand; they do not split the name
    // into words.
    EXPECT_EQ(c.name, "London  double\tsummer");
    EXPECT_EQ(c.place, "London, GB");
    // Switches that do not shape the chart are kept in file order, one entry for a switch with its
    // own words joined by single blanks. The text after the semicolon is a comment and gives no
    // entry.
    EXPECT_EQ(r.left_out, (std::vector<std::string>{"-c 1", "=b0", "-R0 1 2 3", "_k", "-YJ 1 5 0"}));
    EXPECT_TRUE(r.notes.empty());
    EXPECT_EQ(r.refusal, "");
}

// The last chart switch makes the chart; later switches change it, as the
// calculator casts it.
TEST(ChartReading, TheChartAsTheCalculatorCastsIt)
{
    ChartFileReading r;
    ASSERT_TRUE(read_chart_text("@0102\n-qb Aug 21 1978 2:40am ST -1:00 11E30 48N08\n"
                                "-zi \"A\" \"B\"\n-qb Jan 1 2000 12:00 DT -1:00 11E30 48N08\n"
                                "-zt 13:30 -z LMT -zl 11:31:07E 48N08\n",
                                "x.dat", r))
        << r.refusal;
    ASSERT_EQ(r.charts.size(), 1u);
    const astrocalc::Moment& m = r.charts[0].moment;
    EXPECT_EQ(m.year, 2000);
    // -zt replaces the time of the second -qb: 13:30 is 48600 seconds, where 12:00 would have
    // given 43200.
    EXPECT_EQ(m.local_seconds, 13 * 3600 + 30 * 60);
    // -z LMT takes the place of the zone -1:00, while the DT of the same -qb stays in force as
    // 3600 seconds.
    EXPECT_TRUE(m.mean_time);
    EXPECT_EQ(m.dst_seconds, 3600);
    EXPECT_EQ(m.longitude_seconds, 11 * 3600 + 31 * 60 + 7);
    // The name was given between the two -qb switches, and the second one does not clear it.
    EXPECT_EQ(r.charts[0].name, "A");
    EXPECT_TRUE(r.left_out.empty());
}

TEST(ChartReading, AutodetectIsNotInTheFile)
{
    ChartFileReading r;
    ASSERT_TRUE(read_chart_text("@AI780\n-qb Aug 21 1978 2:40:17am Autodetect 1E 11:34E 48:08N\n",
                                "a.as", r))
        << r.refusal;
    ASSERT_EQ(r.charts.size(), 1u);
    // The flag is what tells Autodetect from ST: dst_seconds is 0 in both cases, so code that
    // looks at the seconds alone would take an open question for standard time.
    EXPECT_FALSE(r.charts[0].dst_in_file);
    EXPECT_EQ(r.charts[0].moment.dst_seconds, 0);
    EXPECT_EQ(r.charts[0].moment.zone_seconds, -3600);
    EXPECT_EQ(r.charts[0].moment.local_seconds, 2 * 3600 + 40 * 60 + 17);
    // A DST given after it is in the file.
    ASSERT_TRUE(read_chart_text("@AI780\n-qb Aug 21 1978 2:40am A 1E 11:34E 48:08N\n-z0 1\n",
                                "a.as", r));
    // The same object is read into again. The letter A alone also means Autodetect, and the later
    // -z0 1 settles it, so the flag turns true and the hour is 3600 seconds.
    EXPECT_TRUE(r.charts[0].dst_in_file);
    EXPECT_EQ(r.charts[0].moment.dst_seconds, 3600);
}

// In a file of 5.40, 1:00E is east as the calculator reads it, and marked:
// a real 5.40 reads it as west.  In a file of 6 it is simply east.
TEST(ChartReading, EastLetterOfA540Zone)
{
    ChartFileReading r;
    ASSERT_TRUE(read_chart_text("@0102\n-qb Aug 21 1978 2:40am ST 1:00E 11E30 48N08\n", "m.dat", r));
    // The mark sits beside the value: zone_seconds holds the calculator's own reading, east as
    // -3600, and the flag with its note warns of the other one.
    EXPECT_TRUE(r.charts[0].zone_east_letter);
    EXPECT_EQ(r.charts[0].moment.zone_seconds, -3600);
    EXPECT_EQ(r.notes, (std::vector<std::string>{
                           "m.dat: -qb: zone '1:00E' is read as 1:00 east of Greenwich (UT+1:00); "
                           "Astrolog 5.40 would read it as 1:00 west"}));
    // The same zone written with a sign is read alike by both programs, so it is not marked.
    ASSERT_TRUE(read_chart_text("@0102\n-qb Aug 21 1978 2:40am ST -1:00 11E30 48N08\n", "m.dat", r));
    EXPECT_FALSE(r.charts[0].zone_east_letter);
    ASSERT_TRUE(read_chart_text("@0103\n-qb Aug 21 1978 2.40am ST 1:00E 11E30 48N08\n", "m.as", r));
    EXPECT_FALSE(r.charts[0].zone_east_letter);
    EXPECT_EQ(r.charts[0].moment.zone_seconds, -3600);
    // r has been filled three times by now. An empty list here also shows that the note from the
    // first reading does not linger.
    EXPECT_TRUE(r.notes.empty());
}

TEST(ChartReading, ChartList)
{
    ChartFileReading r;
    // The list mixes the forms a reader must take: carriage returns before the line ends, an empty
    // line, a switch led by a slash, days padded with a second blank, and a last chart followed by
    // a switch of another kind.
    const std::string list =
        "@AL780  ; Astrolog chart list.\r\n"
        "-qcl Feb  3 1985  6:15:00am ST 10:00E 151:12'30E 33:52'15S \"Sydney Chart\" "
        "\"Sydney, NSW, Australia\"\r\n"
        "\r\n"
        "-qcl Jul 20 1969 10:56:15pm DT 5:00W 73:57'30W 40:45'10N \"New York\" \"\"\r\n"
        "/qcl Jan  1 2000 12:00:30am DT 9:30E 138:36'00E 34:55'00S \"Adelaide\" \"SA\"\r\n"
        "-qcl Aug 21 1978 2:40am Autodetect 1E 11:34E 48:08N \"Munich\" \"DE\" -c 1\r\n";
    ASSERT_TRUE(read_chart_text(list, "list.txt", r)) << r.refusal;
    EXPECT_EQ(r.kind, ChartFileKind::chart_list);
    ASSERT_EQ(r.charts.size(), 4u);
    EXPECT_TRUE(r.charts[2].dst_in_file);
    EXPECT_FALSE(r.charts[3].dst_in_file);
    EXPECT_EQ(r.charts[3].name, "Munich");
    // What is left out is gathered for the reading as a whole, not chart by chart.
    EXPECT_EQ(r.left_out, (std::vector<std::string>{"-c 1"}));
    EXPECT_EQ(r.charts[0].name, "Sydney Chart");
    EXPECT_EQ(r.charts[0].place, "Sydney, NSW, Australia");
    // 10:00E gives -36000, since zones east of Greenwich are negative; the longitude east of it in
    // the next check is positive.
    EXPECT_EQ(r.charts[0].moment.zone_seconds, -36000);
    EXPECT_EQ(r.charts[0].moment.longitude_seconds, 151 * 3600 + 12 * 60 + 30);
    EXPECT_EQ(r.charts[0].moment.latitude_seconds, -(33 * 3600 + 52 * 60 + 15));
    EXPECT_EQ(r.charts[1].name, "New York");
    // An empty pair of quotes is a word of its own and fills the place; without it the switch
    // would be one word short.
    EXPECT_EQ(r.charts[1].place, "");
    EXPECT_EQ(r.charts[1].moment.local_seconds, 22 * 3600 + 56 * 60 + 15);
    EXPECT_EQ(r.charts[1].moment.dst_seconds, 3600);
    EXPECT_EQ(r.charts[2].moment.year, 2000);
    // 12:00:30am is the hour 0, so 30 seconds and not 43230.
    EXPECT_EQ(r.charts[2].moment.local_seconds, 30);

    // r still holds the four charts of the list above, so the check for no charts shows that a
    // refused reading clears them.
    ASSERT_FALSE(read_chart_text("@AL780\n; nothing\n", "empty.txt", r));
    EXPECT_EQ(r.refusal, "empty.txt: the chart list holds no chart (-qcl)");
    EXPECT_TRUE(r.charts.empty());
    // The place is missing after "A", which leaves 9 of the 10 words.
    ASSERT_FALSE(read_chart_text("@AL780\n-qcl Feb 3 1985 6:15am ST 10:00E 151:12E 33:52S \"A\"\n",
                                 "short.txt", r));
    EXPECT_EQ(r.refusal, "short.txt: -qcl: too few words: it takes 10");
}

TEST(ChartReading, Refusals)
{
    struct Case {
        const char* text;
        const char* refusal;
    };
    // Two rows differ in where a bad date is noticed. Feb 30 inside -qb is refused with the name
    // of the switch; Feb 1 followed by -zd 30 is refused without one, because the date is wrong
    // only once the switches are put together.
    const Case cases[] = {
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1E 11:34E 48:08N\n-o mine.dat\n",
         "in.as: -o: only the command line may ask for a file to be written"},
        {"@0102\n=o mine.dat\n", "in.as: =o: only the command line may ask for a file to be written"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST LAT 11:34E 48:08N\n",
         "in.as: LAT: local apparent time is not supported; give the zone in hours or LMT"},
        {"@AI780\n-qb Aug 21 1978 2:40am ST 1E 11:34E 48:08N -g\n",
         "in.as: -g: not supported: it asks for another chart or action than the listing"},
        {"@0102\n-qb Aug 21 1978 2:40am ST 1E 11:34E 48:08N\n-YU 1\n", "in.as: -YU: unknown switch"},
        {"@0102\n-qb Feb 30 1978 2:40am ST -1:00 11:34E 48:08N\n",
         "in.as: -qb: Feb 30, 1978 does not exist: the month has 28 days"},
        {"@0102\n-c 1\n", "in.as: the file holds no chart (-qb, -qa)"},
        {"@0102\n-qb Feb 1 1978 2:40am ST -1:00 11:34E 48:08N\n-zd 30\n",
         "in.as: Feb 30, 1978 does not exist: the month has 28 days"},
        {"@0102\n-qcl Feb 3 1985 6:15am ST 10:00E 151:12E 33:52S \"A\" \"B\"\n",
         "in.as: -qcl: unknown switch"},
        {"0102\n-qb Aug 21 1978 2:40am ST -1:00 11:34E 48:08N\n",
         "in.as: not a switch file: its first byte is not @"},
        {"", "in.as: not a switch file: its first byte is not @"},
        {"@0102\n-i /nonexistent/x.dat\n", "/nonexistent/x.dat: cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        ChartFileReading r;
        EXPECT_FALSE(read_chart_text(c.text, "in.as", r)) << c.text;
        EXPECT_EQ(r.refusal, c.refusal);
        // The first row holds a good chart before the fault; a refusal gives back none of it.
        EXPECT_TRUE(r.charts.empty());
    }
    ChartFileReading r;
    // The text is one byte over the limit and starts with @, so the length is what refuses it.
    EXPECT_FALSE(read_chart_text(std::string(64 * 1024 + 1, '@'), "big.as", r));
    EXPECT_EQ(r.refusal, "big.as: longer than 65536 bytes");
    // The length is passed as 3 because a plain C string would end at the null byte and the name
    // would read as just "a". The message shows that byte as \x00.
    EXPECT_FALSE(read_chart_text("@0102\n", std::string_view("a\0b", 3), r));
    EXPECT_EQ(r.refusal, "'a\\x00b' is no usable file name");
}

}  // namespace
