// Leaks and open files: a whole run and every way a run can end, under
// valgrind, must free every block and leave no file descriptor open but
// the standard three.  Astrolog, started by vemta, must get nothing but the
// standard three either.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace fs = std::filesystem;

namespace {

// Runs vemta under valgrind once for each row of a table and checks the exit status, the heap
// summary and the descriptor count that valgrind reports. A row prepares a fresh directory and
// gives the arguments and the status expected; the parameterised test turns it into a guarded run.
// Where a row puts the descriptor probe in Astrolog's place, the list found in fds.txt is checked
// as well. A separate test makes that probe check without valgrind, so it does not depend on
// valgrind being installed.
const std::string natal = fixture("natal.txt");

// Rows fill this by position, so the order of the fields matters and a new one belongs at the end.
// A row that needs a late field must spell out those before it: "listing_through_a_pipe" gives
// false and std::nullopt only to reach stdin_text.
struct Path {
    std::string name;
    std::function<void(const Scratch&)> setup;  // after a local vemta.sys
    std::vector<std::string> args;
    int status;
    bool stdout_full = false;
    std::optional<std::string> stdout_path;  // relative to the directory
    std::optional<std::string> stdin_text;   // through a pipe
};

void put_probe(const Scratch& dir, const std::string& name = "astrolog")
{
    fs::copy_file(FD_PROBE, dir.path(name));
    make_executable(dir.path(name));
}

std::vector<Path> run_paths()
{
    // The map is captured by value because the setup runs long after run_paths() has returned. A
    // row that names vemta.sys here replaces the local configuration.
    auto files = [](std::map<std::string, std::string> contents) {
        return [contents](const Scratch& dir) {
            for (const auto& [name, content] : contents)
                dir.write(name, content);
        };
    };
    // Only the first occurrence is replaced. If `from` is not in the listing, find gives npos and
    // replace throws std::out_of_range, so a row cannot quietly go on testing the unchanged
    // listing.
    auto changed = [](const std::string& from, const std::string& to) {
        std::string text = natal;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    return {
        {"report_of_a_text_listing_echoed", files({{"n.txt", natal}}), {"n.txt", "-e"}, 0},
        {"report_through_astrolog",
         [](const Scratch& d) {
             put_probe(d);
             d.write("n.dat", "@0102\n");
             d.write("listing.txt", natal);
         },
         {"n.dat", "-o", "12"}, 0},
        {"help", nullptr, {"--help"}, 0},
        {"wrong_number_of_arguments", nullptr, {}, 1},
        {"no_configuration", [](const Scratch& d) { fs::remove(d.path("vemta.sys")); }, {"n.txt"}, 1},
        {"no_input", nullptr, {"n.txt"}, 1},
        {"unknown_input", files({{"n.txt", "hello\n"}}), {"n.txt"}, 1},
        {"unknown_second_argument", files({{"n.txt", natal}}), {"n.txt", "-x"}, 1},
        {"rhythm_missing", files({{"n.txt", natal}}), {"n.txt", "-o"}, 1},
        {"rhythm_invalid", files({{"n.txt", natal}}), {"n.txt", "-o", "25"}, 1},
        {"configuration_incomplete", files({{"n.txt", natal}, {"vemta.sys", "tempdir ./\n"}}), {"n.txt"}, 1},
        {"input_is_the_temporary_file", files({{"vemta.tmp", natal}}), {"vemta.tmp"}, 1},
        {"temporary_file_cannot_be_made",
         files({{"n.txt", natal}, {"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./no/\n"}}),
         {"n.txt"}, 1},
        {"temporary_file_cannot_be_reopened",
         files({{"n.dat", "@0102\n"}, {"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./no/\n"}}),
         {"n.dat"}, 1},
        {"copy_to_a_full_disk",
         [](const Scratch& d) {
             d.write("n.txt", natal);
             fs::create_symlink("/dev/full", d.path("vemta.tmp"));
         },
         {"n.txt"}, 1},
        {"astrolog_cannot_start", files({{"n.dat", "@0102\n"}}), {"n.dat"}, 1},
        {"astrolog_fails",
         [](const Scratch& d) {
             put_script(d, "astrolog", "exit 3\n");
             d.write("n.dat", "@0102\n");
         },
         {"n.dat"}, 1},
        {"temporary_file_is_a_link",
         [](const Scratch& d) {
             d.write("n.txt", natal);
             // The link leads back to the input, so a run that followed it would write over the
             // listing it is reading.
             fs::create_symlink("n.txt", d.path("vemta.tmp"));
         },
         {"n.txt"}, 1},
        {"standard_output_is_the_temporary_file", files({{"n.txt", natal}}), {"n.txt"}, 1, false, "vemta.tmp"},
        {"listing_through_a_pipe", nullptr, {"/dev/stdin", "-e"}, 0, false, std::nullopt, natal},
        {"house_size_not_computable", files({{"n.txt", changed("17Can45", "17Sco45")}}), {"n.txt"}, 1},
        {"house_out_of_range", files({{"n.txt", changed("3rd house]", "13rd house]")}}), {"n.txt"}, 1},
        {"house_of_size_0", files({{"n.txt", changed("3Vir40", "12Leo05")}}), {"n.txt"}, 1},
        {"report_to_a_full_disk", files({{"n.txt", natal}}), {"n.txt"}, 1, true},
    };
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const Path& p, std::ostream* os)
{
    *os << p.name;
}

class RunPath : public ::testing::TestWithParam<Path> {};

TEST_P(RunPath, FreesEverythingAndClosesEveryFile)
{
    if (VEMTA_SANITIZED)
        GTEST_SKIP() << "the sanitizer build checks leaks itself";
    // Only the gate (scripts/test.sh --full) installs valgrind.
    if (std::string(VALGRIND).empty())
        GTEST_SKIP() << "valgrind is not installed: bash scripts/install-deps.sh full";
    const Path& p = GetParam();
    Scratch dir;
    // The configuration must come before the setup: "no_configuration" removes it again and other
    // rows overwrite it, which a later write would undo.
    dir.write_local_config();
    if (p.setup)
        p.setup(dir);

    GuardedRun run;
    run.args = p.args;
    // Exit code 99 is none of the statuses in the table, so an error found by valgrind also shows
    // as a wrong status. The log goes to descriptor 2 and so arrives in r.err, and forked children
    // stay silent so that the summaries searched below are those of vemta alone.
    run.wrapper = {VALGRIND, "--leak-check=full", "--show-leak-kinds=all", "--errors-for-leak-kinds=all",
                   "--track-fds=yes", "--child-silent-after-fork=yes", "--error-exitcode=99",
                   "--log-fd=2", "--suppressions=" VALGRIND_SUPPRESSIONS};
    // Every write to /dev/full fails with ENOSPC, which stands for a full disk without needing
    // one.
    if (p.stdout_full)
        run.stdout_path = "/dev/full";
    if (p.stdout_path)
        run.stdout_path = (dir.dir() / *p.stdout_path).string();
    run.stdin_text = p.stdin_text;
    GuardedResult r = run_guarded(run, dir.dir());
    ASSERT_FALSE(r.timed_out);
    const std::string& report = r.err;
    EXPECT_EQ(r.status, p.status) << report;
    // Every block freed, but for the C++ runtime's one buffer of its own
    // (see the suppressions file).
    bool all_freed = report.find("All heap blocks were freed -- no leaks are possible") != std::string::npos;
    // Both patterns must match, so that the one block still in use is the suppressed one. "in use
    // at exit: 1,024 bytes in 1 blocks" passes the first; "in 2 blocks" does not, even if one of
    // the two is suppressed.
    bool only_runtime = std::regex_search(report, std::regex("in use at exit: [0-9,]+ bytes in 1 blocks")) &&
                        std::regex_search(report, std::regex("suppressed: [0-9,]+ bytes in 1 blocks"));
    EXPECT_TRUE(all_freed || only_runtime) << report;
    // This also covers errors other than leaks, such as invalid reads; suppressed ones are not in
    // this count.
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    std::smatch open;
    // A line such as "FILE DESCRIPTORS: 3 open" gives open[1] as "3". The match must be asserted
    // first, since without it the group is empty, and `report` must outlive `open`, which holds
    // iterators into it.
    ASSERT_TRUE(std::regex_search(report, open, std::regex("FILE DESCRIPTORS: (\\d+) open"))) << report;
    EXPECT_EQ(open[1], "3") << report;
    // The file is there only when a row put the probe in and vemta got as far as starting it.
    if (dir.exists("fds.txt")) {
        EXPECT_EQ(dir.read("fds.txt"), "0\n1\n2\n");
    }
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EveryEnd, RunPath, ::testing::ValuesIn(run_paths()),
                         [](const ::testing::TestParamInfo<Path>& info) { return info.param.name; });

// Astrolog is handed the standard three and nothing else: not the
// configuration, not the input, not the temporary file for reading.
TEST(OpenFiles, AstrologGetsOnlyTheStandardThree)
{
    Scratch dir;
    dir.write_local_config();
    put_probe(dir);
    dir.write("n.dat", "@0102\n");
    dir.write("listing.txt", natal);
    GuardedResult r = run_guarded(GuardedRun{{"n.dat", "-e"}}, dir.dir());
    EXPECT_EQ(r.status, 0) << r.out;
    // With -e the echoed listing comes first and the report follows, so only the start of the
    // output is compared. An output shorter than the listing just fails the comparison, as substr
    // cuts at the end.
    EXPECT_EQ(r.out.substr(0, natal.size()), natal);
    EXPECT_EQ(dir.read("fds.txt"), "0\n1\n2\n");
}

}  // namespace
