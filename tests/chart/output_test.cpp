// Standard output of vemta-chart: what it prints for --version, and a
// standard output that fails (/dev/full) in every job, said on standard
// error with what was written all the same, status 1.
#include <gtest/gtest.h>

#include "chart_support.h"

#ifndef VEMTA_VERSION
#error "VEMTA_VERSION must give the project's version"
#endif

namespace {

// The arguments for one birth, without the FILE to write: each test that uses them appends its
// own, since the name and what stands before it are what differ.
const std::vector<std::string> berlin = {"--date", "1992-10-05", "--time", "06:30", "--place",
                                         "Berlin, DE"};

// The expected text is joined from adjacent literals, so VEMTA_VERSION has to be defined as a
// quoted string, not as bare digits.
TEST(StandardOutput, VersionIsTheProjectsOwn)
{
    Scratch scratch;
    RunResult run = run_chart({"--version"}, scratch.dir());
    EXPECT_EQ(run.out, "vemta-chart " VEMTA_VERSION "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run_chart({"--help"}, scratch.dir()).out.find("vemta-chart --version"),
              std::string::npos);
}

TEST(StandardOutput, AFailedWriteFailsTheRunAndSaysWhatWasWritten)
{
    const std::string full =
        "vemta-chart: could not write to standard output: No space left on device";
    // Empty args stand for the one birth, whose arguments are put together in the loop. Jobs that
    // write no file expect the bare error, with no "; ..." after it.
    struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        std::vector<std::string> files;  // in out/
    } cases[] = {
        {"one birth", {}, full + "; out/b.dat was written\n", {"b.dat"}},
        {"a batch", {"--csv", "births.csv", "--dir", "out"},
         full + "; 2 chart files were written to out\n", {"One.dat", "Two.dat"}},
        {"a batch of one", {"--csv", "one.csv", "--dir", "out"},
         full + "; 1 chart file was written to out\n", {"One.dat"}},
        {"--find", {"--find", "Berlin"}, full + "\n", {}},
        {"--help", {"--help"}, full + "\n", {}},
        {"--version", {"--version"}, full + "\n", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        // Made for every case, as the folder is listed at the end even for jobs that should leave
        // it empty.
        std::filesystem::create_directory(scratch.path("out"));
        // Two rows below the header give One.dat and Two.dat, hence "2 chart files were"; the
        // quotes keep the comma of "Berlin, DE" inside one field.
        scratch.write("births.csv", "name,date,time,place\nOne,1992-10-05,06:30,\"Berlin, DE\"\n"
                                    "Two,1992-10-05,06:30,\"Berlin, DE\"\n");
        // A single row, for the singular "1 chart file was".
        scratch.write("one.csv", "name,date,time,place\nOne,1992-10-05,06:30,\"Berlin, DE\"\n");
        std::vector<std::string> argv = {CHART_BINARY};
        if (c.args.empty()) {
            argv.insert(argv.end(), berlin.begin(), berlin.end());
            argv.push_back("out/b.dat");
        } else {
            argv.insert(argv.end(), c.args.begin(), c.args.end());
        }
        // Every write to /dev/full fails with ENOSPC, the source of "No space left on device" in
        // the messages.
        RunResult run = run_program(argv, scratch.dir(), std::string("/dev/full"));
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(files_in(scratch.path("out")), c.files);
    }
}

// "--" ends the options: a FILE may begin with '-', or be named like one.
TEST(StandardOutput, OptionsEndAtTwoDashes)
{
    for (const std::string name : {"-chart.dat", "--help"}) {
        SCOPED_TRACE(name);
        Scratch scratch;
        std::vector<std::string> args = berlin;
        // Without the "--", the name "--help" would ask for the help text instead of naming the
        // chart.
        args.insert(args.end(), {"--", name});
        RunResult run = run_chart(args, scratch.dir());
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 1992-10-05 06:30 "
                           "local = 05:30 UT (UT+1:00, standard time)\n");
        // The name must be the folder's only entry, which shows that it was taken literally as
        // FILE.
        EXPECT_EQ(files_in(scratch.dir()), std::vector<std::string>{name});
    }
}

}  // namespace
