// Switch files are other people's data: nothing in one may have a file
// written.  The one switch that writes (-o, in each of its spellings) is
// tried in a chart info file, in a file that it names and in the settings
// file, through the calculator alone, vemta and vemta-wheel; the file it
// names keeps its bytes, its mode and its inode, and nothing else appears.
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

namespace {

const std::string chart_line = "-qb 8 21 1978 2:40 ST -1:00 11E30 48N08\n";
const std::string victim_text = "#!/bin/sh\necho mine\n";

enum class Place { chart, included, settings };
enum class Program { calculator, vemta, wheel };

const char* place_name(Place place)
{
    return place == Place::chart ? "chart" : place == Place::included ? "included" : "settings";
}

const char* program_name(Program program)
{
    return program == Program::calculator ? "calculator"
                                          : program == Program::vemta ? "vemta" : "vemta-wheel";
}

// The three switch files of a run, with `line` appended to the one that
// `place` names.
struct Setup {
    std::string settings;  // astrolog.dat
    std::string chart;     // chart.dat
    std::string included;  // more.dat, named by chart.dat
};

Setup setup_for(Place place, const std::string& line)
{
    Setup files;
    files.settings = fixture("astrocalc/stock-settings.dat");
    files.chart = "@0102\n" + chart_line + "-i more.dat\n";
    files.included = "@0102\n-zi \"Somebody\" \"Somewhere\"\n";
    if (place == Place::settings)
        files.settings += line;
    if (place == Place::chart)
        files.chart += line;
    if (place == Place::included)
        files.included += line;
    return files;
}

// The files of a run in `scratch`: vemta.sys names the built calculator
// and the settings file of the directory; victim.sh is what -o names.
void write_files(const Scratch& scratch, const Setup& files)
{
    scratch.write("vemta.sys", "astrolog_path " + std::string(ASTROLOG_DIR) +
                                   "/\nastrolog_dat_path ./\ntempdir ./\n");
    scratch.write("astrolog.dat", files.settings);
    scratch.write("chart.dat", files.chart);
    scratch.write("more.dat", files.included);
    scratch.write("victim.sh", victim_text);
    ::chmod(scratch.path("victim.sh").c_str(), 0754);
}

RunResult run(const Scratch& scratch, Program program)
{
    switch (program) {
    case Program::calculator:
        return run_astrolog({"-i", "astrolog.dat", "-R0", "1", "2", "3", "4", "5", "6", "7", "8",
                             "9", "10", "11", "_b0", "-c", "0", "-i", "chart.dat"},
                            scratch.dir());
    case Program::vemta:
        return scratch.vemta({"chart.dat"});
    case Program::wheel:
        break;
    }
    return run_program({WHEEL_BINARY, "chart.dat", "wheel.svg"}, scratch.dir());
}

std::set<std::string> entries(const Scratch& scratch)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.dir()))
        names.insert(entry.path().filename().string());
    return names;
}

struct Identity {
    unsigned long long inode = 0;
    unsigned mode = 0;
};

Identity identity(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return {static_cast<unsigned long long>(info.st_ino), static_cast<unsigned>(info.st_mode)};
}

TEST(FileWriting, NoSwitchFileHasAFileWritten)
{
    const char* spellings[] = {"-o", "/o", "=o", "_o", ":o", "o"};
    for (Place place : {Place::chart, Place::included, Place::settings}) {
        for (Program program : {Program::calculator, Program::vemta, Program::wheel}) {
            // What the run gives without the line.
            Scratch clean;
            write_files(clean, setup_for(place, ""));
            RunResult expected = run(clean, program);
            ASSERT_EQ(expected.status, 0) << expected.err;
            for (const char* spelling : spellings) {
                std::string word = spelling;
                SCOPED_TRACE(std::string(place_name(place)) + ", " + program_name(program) + ", " +
                             word);
                Scratch scratch;
                std::string line = word + " victim.sh\n";
                write_files(scratch, setup_for(place, line));
                std::set<std::string> before = entries(scratch);
                Identity victim = identity(scratch.path("victim.sh"));
                RunResult result = run(scratch, program);

                EXPECT_EQ(scratch.read("victim.sh"), victim_text);
                Identity after = identity(scratch.path("victim.sh"));
                EXPECT_EQ(after.inode, victim.inode);
                EXPECT_EQ(after.mode, victim.mode);
                EXPECT_EQ(after.mode & 07777, 0754u);

                const char* file = place == Place::included ? "more.dat" : "chart.dat";
                std::string refusal = "astrolog: " + std::string(file) + ": " + word +
                                      ": only the command line may ask for a file to be written\n";
                if (place == Place::settings) {
                    // The listing is the one without the line: vemta's
                    // own -c 0 follows the settings file.
                    std::string dat = program == Program::calculator ? "astrolog.dat"
                                                                     : "./astrolog.dat";
                    EXPECT_EQ(result.status, 0);
                    EXPECT_EQ(result.err, "astrolog: note: " + dat + ": " + word +
                                              ": only the command line may ask for a file to "
                                              "be written; the rest of the line is skipped\n");
                    EXPECT_EQ(result.out, expected.out);
                } else if (program == Program::calculator) {
                    EXPECT_EQ(result.status, 1);
                    EXPECT_EQ(result.out, "");
                    EXPECT_EQ(result.err, refusal);
                } else {
                    EXPECT_EQ(result.status, 1);
                    EXPECT_EQ(result.out, "vemta: Error: Astrolog failed on chart.dat (exit status 1).\n");
                    EXPECT_EQ(result.err, refusal);
                }
                // Nothing new beside the files but what the run makes anyway:
                // vemta's temporary file, which stays when Astrolog fails, and
                // the picture of a run that succeeds.
                std::set<std::string> left = entries(scratch);
                left.erase("vemta.tmp");
                if (place == Place::settings && program == Program::wheel) {
                    EXPECT_EQ(left.erase("wheel.svg"), 1u);
                    EXPECT_EQ(scratch.read("wheel.svg"), clean.read("wheel.svg"));
                }
                EXPECT_EQ(left, before);
            }
        }
    }
}

// A macro defined in a switch file and run from the command line: its
// switches count as the file's, so none of its spellings of -o writes.
TEST(FileWriting, NoMacroOfASwitchFileHasAFileWritten)
{
    const std::vector<std::string> run_macro = {
        "-i", "astrolog.dat", "-R0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
        "_b0", "-c", "0", "-i", "chart.dat", "-M", "1"};
    for (Place place : {Place::chart, Place::included, Place::settings}) {
        Scratch clean;
        write_files(clean, setup_for(place, ""));
        RunResult expected = run_astrolog(std::vector<std::string>(run_macro.begin(), run_macro.end() - 2), clean.dir());
        ASSERT_EQ(expected.status, 0) << expected.err;
        for (const char* spelling : {"-o", "/o", "=o", "_o", ":o", "o"}) {
            std::string word = spelling;
            SCOPED_TRACE(std::string(place_name(place)) + ", " + word);
            Scratch scratch;
            write_files(scratch, setup_for(place, "-M0 1 \"" + word + " victim.sh\"\n"));
            std::set<std::string> before = entries(scratch);
            Identity victim = identity(scratch.path("victim.sh"));
            RunResult result = run_astrolog(run_macro, scratch.dir());

            EXPECT_EQ(scratch.read("victim.sh"), victim_text);
            Identity after = identity(scratch.path("victim.sh"));
            EXPECT_EQ(after.inode, victim.inode);
            EXPECT_EQ(after.mode, victim.mode);
            const char* file = place == Place::included ? "more.dat"
                               : place == Place::chart  ? "chart.dat"
                                                        : "astrolog.dat";
            if (place == Place::settings) {
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.err, "astrolog: note: astrolog.dat: " + word +
                                          ": only the command line may ask for a file to be "
                                          "written; the rest of the line is skipped\n");
                EXPECT_EQ(result.out, expected.out);
            } else {
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.out, "");
                EXPECT_EQ(result.err, "astrolog: " + std::string(file) + ": " + word +
                                          ": only the command line may ask for a file to be "
                                          "written\n");
            }
            EXPECT_EQ(entries(scratch), before);
        }
    }
}

}  // namespace
