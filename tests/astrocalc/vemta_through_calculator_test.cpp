// vemta run on a chart info file through the calculator, and on the
// calculator's listing saved to a file as a text listing.
#include <string>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

// A directory with vemta.sys pointing at the built calculator.
void prepare(const Scratch& scratch)
{
    std::string dir = std::string(ASTROLOG_DIR) + "/";
    scratch.write("vemta.sys",
                  "astrolog_path " + dir + "\nastrolog_dat_path " + dir + "\ntempdir ./\n");
}

std::string bundled_chart()
{
    Scratch reader;
    std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / "natal.dat",
                               reader.path("natal.dat"));
    return *reader.read("natal.dat");
}

// The report of the bundled chart was checked against swetest's positions
// by hand: the cusps and bodies cut off to the minute, and the arcs and
// times that follow from them.
TEST(VemtaThroughCalculator, ReportOfTheBundledChart)
{
    Scratch scratch;
    prepare(scratch);
    scratch.write("natal.dat", bundled_chart());
    RunResult run = scratch.vemta({"natal.dat"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, fixture("astrocalc/natal.report"));
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(scratch.exists("vemta.tmp"));
}

TEST(VemtaThroughCalculator, SavedListingGivesTheSameReport)
{
    Scratch scratch;
    prepare(scratch);
    scratch.write("natal.dat", bundled_chart());
    RunResult saved = run_astrolog(vemta_arguments("natal.dat"), scratch.dir(),
                                   scratch.path("natal.txt").string());
    ASSERT_EQ(saved.status, 0) << saved.err;

    RunResult run = scratch.vemta({"natal.txt"});
    EXPECT_EQ(run.status, 0);
    std::string expected = fixture("astrocalc/natal.report");
    std::string named = "(file: natal.dat,";
    expected.replace(expected.find(named), named.size(), "(file: natal.txt,");
    EXPECT_EQ(run.out, expected);
}

TEST(VemtaThroughCalculator, PolarChartGetsTheWarning)
{
    Scratch scratch;
    prepare(scratch);
    scratch.write("polar.dat", "@0102\n/qb 12 21 1995 12:00 ST 1:00E 15E38 78N13\n");
    RunResult run = scratch.vemta({"polar.dat"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.rfind("vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("Chir: "), std::string::npos) << run.out;
}

TEST(VemtaThroughCalculator, ChartBeforeTheChironFileLeavesChironOut)
{
    Scratch scratch;
    prepare(scratch);
    scratch.write("old.dat", "@0102\n/qb 9 1 1750 22:00 ST 0:00 2E21 48N52\n");
    RunResult run = scratch.vemta({"old.dat"});
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 4u + 10u + 1u) << run.out;
    EXPECT_EQ(lines[13].rfind("Plut: ", 0), 0u);
    EXPECT_EQ(lines[14], "\aChiron was not found!");
}

}  // namespace
