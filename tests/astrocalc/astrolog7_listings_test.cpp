// vemta on the real listings of Astrolog 7.00, 7.40 and 7.80, against the
// calculator's listing of the same twelve charts: the same report within
// what 7.x's minutes cut off (where the calculator rounds) can change.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

// The charts of the listings as the chart info files of 7.x hold them (to
// the minute), in 5.40's form: the zone in hours west, the daylight time
// in hours.
struct RealChart {
    // Stem of the chart's file names: "01" gives "01.dat" for the calculator and "01-700.txt" for
    // a listing.
    const char* number;
    // The text put behind "/qb " in the chart info file, so its fields must stand in the order
    // that switch takes.
    const char* chart;
};
// Zones count hours west, so places east of Greenwich have negative ones: 11:34E goes with -1:00.
const RealChart real_charts[] = {
    {"01", "8 21 1978 2:40 ST -1:00 11:34E 48:08N"},
    {"02", "7 20 1969 22:56 DT 5:00 73:57W 40:45N"},
    {"03", "2 3 1985 6:15 ST -10:00 151:12E 33:52S"},
    {"04", "1 5 1990 4:05 ST -5:30 88:22E 22:34N"},
    {"05", "11 30 1975 6:15 ST 3:00 58:22W 34:36S"},
    {"06", "7 10 1945 12:00 2:00 0:00 0:07W 51:30N"},  // double summer time
    {"07", "6 1 1995 9:00 ST -5:45 85:19E 27:42N"},
    {"08", "12 24 2001 23:59 ST 0:00 21:53W 64:08N"},
    {"09", "8 4 1961 19:24 ST 10:00 157:51W 21:18N"},
    {"10", "3 15 1950 0:00 ST -9:00 139:41E 35:41N"},
    {"11", "6 11 2010 16:00 ST -2:00 18:25E 33:55S"},
    {"12", "1 1 2000 0:00 DT -9:30 138:36E 34:55S"},
};
// Each entry is part of a fixture's name, so every chart needs one listing for each of them.
const char* const versions[] = {"700", "740", "780"};

// Writes the configuration that vemta needs, so it has to come before the first run in a scratch
// directory.
void prepare(const Scratch& scratch)
{
    std::string dir = std::string(ASTROLOG_DIR) + "/";
    scratch.write("vemta.sys",
                  "astrolog_path " + dir + "\nastrolog_dat_path " + dir + "\ntempdir ./\n");
}

// One line of the report, its numbers read back.
struct ReportLine {
    std::string label;
    int years = 0, months = 0, house = 0, size = 0, to_next = 0, from_own = 0;
};

// Picks the body lines out of a whole report, in report order; headings and other text are skipped
// because they do not fit the pattern.
std::vector<ReportLine> report_lines(const std::string& out)
{
    std::vector<ReportLine> lines;
    for (const std::string& line : lines_of(out)) {
        // Made anew for each line, since sscanf may fill some fields before a line turns out not
        // to fit.
        ReportLine r;
        char label[8] = "";
        // The size test comes first, so that line[4] and the text from index 5 on exist. Parts
        // marked with * are matched but not counted, which leaves six numbers to be read. The
        // second label is skipped with %*4c because, unlike %*s, it also takes the blank in a
        // label such as "Sun ".
        if (line.size() < 6 || line[4] != ':' ||
            std::sscanf(line.c_str() + 5, "%dY%dM H%d %d': [%*d] <-%d'(%*[^)])-> %*4c <-%d'", &r.years,
                        &r.months, &r.house, &r.size, &r.to_next, &r.from_own) != 6)
            continue;
        std::snprintf(label, sizeof label, "%.4s", line.c_str());
        r.label = label;
        lines.push_back(r);
    }
    return lines;
}

// The circle's distance of two positions in arc minutes.
int apart(int sign_a, int minutes_a, int sign_b, int minutes_b)
{
    // A sign has 30 * 60 = 1800 minutes and the circle 21600. The last minute of sign 12 and the
    // start of sign 1 differ by 21599 here, which the next line turns into 1.
    int d = std::abs((sign_a - 1) * 1800 + minutes_a - (sign_b - 1) * 1800 - minutes_b) % 21600;
    return d > 10800 ? 21600 - d : d;
}

}  // namespace

TEST(Astrolog7Listings, ReadLikeTheCalculatorsListingOfTheSameChart)
{
    for (const RealChart& chart : real_charts) {
        Scratch scratch;
        prepare(scratch);
        const std::string dat = std::string(chart.number) + ".dat";
        scratch.write(dat, std::string("@0102\n/qb ") + chart.chart + "\n");
        RunResult listed = run_astrolog(vemta_arguments(dat), scratch.dir());
        // An ASSERT ends the whole test, remaining charts included; the EXPECTs further down let
        // the other versions be checked too.
        ASSERT_EQ(listed.status, 0) << chart.number << listed.err;
        VemtaView expected = read_like_vemta(listed.out);
        RunResult calculated = scratch.vemta({dat});
        ASSERT_EQ(calculated.status, 0) << chart.number << calculated.out;
        std::vector<ReportLine> expected_lines = report_lines(calculated.out);
        // One line for each body. Without this count, a changed report layout that report_lines no
        // longer recognises would compare two empty lists and pass.
        ASSERT_EQ(expected_lines.size(), 11u) << chart.number << calculated.out;

        for (const char* version : versions) {
            const std::string name = std::string(chart.number) + "-" + version + ".txt";
            const std::string text = fixture("astrolog-7/" + name);
            scratch.write(name, text);
            RunResult run = scratch.vemta({name});
            EXPECT_EQ(run.status, 0) << name << run.out;
            EXPECT_EQ(run.err, "") << name;
            EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << name << run.out;
            EXPECT_EQ(run.out.find("Chiron was not found"), std::string::npos) << name << run.out;

            VemtaView read = read_like_vemta(text);
            for (int k = 1; k <= 11; ++k) {
                // A position of 12.7 minutes is cut off to 12 in one listing and rounded to 13 in
                // the other, hence the 1.
                EXPECT_LE(apart(read.body_sign[k], read.body_minutes[k], expected.body_sign[k],
                                expected.body_minutes[k]),
                          1)
                    << name << " body " << k;
            }
            for (int c = 1; c <= 12; ++c) {
                EXPECT_LE(apart(read.cusp_sign[c], read.cusp_minutes[c], expected.cusp_sign[c],
                                expected.cusp_minutes[c]),
                          1)
                    << name << " cusp " << c;
            }

            std::vector<ReportLine> lines = report_lines(run.out);
            // Must hold before the loop, which uses one index for both lists.
            ASSERT_EQ(lines.size(), expected_lines.size()) << name << run.out;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const ReportLine& got = lines[i];
                const ReportLine& want = expected_lines[i];
                EXPECT_EQ(got.label, want.label) << name;
                EXPECT_EQ(got.house, want.house) << name << " " << got.label;
                // The difference of two positions, each off by up to 1 minute, can be off by 2.
                EXPECT_LE(std::abs(got.size - want.size), 2) << name << " " << got.label;
                EXPECT_LE(std::abs(got.to_next - want.to_next), 2) << name << " " << got.label;
                EXPECT_LE(std::abs(got.from_own - want.from_own), 2) << name << " " << got.label;
                // Compared in months, so that 6Y11M and 7Y0M (83 and 84) count as one apart.
                EXPECT_LE(std::abs(got.years * 12 + got.months - want.years * 12 - want.months), 1)
                    << name << " " << got.label;
            }
        }
    }
}

TEST(Astrolog7Listings, WheelTitleIsTheChartsName)
{
    Scratch scratch;
    prepare(scratch);
    scratch.write("01-780.txt", fixture("astrolog-7/01-780.txt"));
    RunResult run = run_program({WHEEL_BINARY, "01-780.txt", "w.svg"}, scratch.dir());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string svg = scratch.read("w.svg").value_or("");
    EXPECT_NE(svg.find("<title>Chart wheel: Munich example</title>"), std::string::npos) << svg.substr(0, 600);
    // Searches the whole SVG, not just its title.
    EXPECT_EQ(svg.find("Astrolog 7.80"), std::string::npos);
}
