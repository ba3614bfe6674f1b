// vemta, vemta-wheel and the calculator started without some of their
// standard descriptors.  No file of the run may take the place of a closed
// one; without standard output nothing can reach anybody, so the run ends
// at once with status 1 and leaves every file as it was.  With standard
// output open the run is the one it would be with all three open.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace {

struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> args;
    std::string stdout_closed;  // its message on standard error then
};

void PrintTo(const Program& program, std::ostream* os)
{
    *os << program.name;
}

std::vector<Program> programs()
{
    std::vector<Program> list = {
        {"vemta", VEMTA_BINARY, {"natal.txt"},
         "vemta: standard output is closed; the report has nowhere to go.\n"},
        {"vemta_on_a_chart_info_file", VEMTA_BINARY, {"chart.dat"},
         "vemta: standard output is closed; the report has nowhere to go.\n"},
        {"wheel", WHEEL_BINARY, {"natal.txt", "out.svg"},
         "vemta-wheel: standard output is closed; the report has nowhere to go.\n"},
    };
#ifdef ASTROLOG_BINARY
    list.push_back({"calculator",
                    ASTROLOG_BINARY,
                    {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-o",
                     "out.dat"},
                    "astrolog: cannot write the listing: Bad file descriptor\n"});
#endif
    return list;
}

struct Closing {
    std::string name;
    std::vector<int> closed;
};

void PrintTo(const Closing& closing, std::ostream* os)
{
    *os << "without " << closing.name;
}

const Closing closings[] = {
    {"stdin_and_stdout", {0, 1}}, {"stdout", {1}}, {"stdout_and_stderr", {1, 2}},
    {"all_three", {0, 1, 2}},     {"stderr", {2}}, {"stdin", {0}},
};

// The files of a run: a listing, a chart info file and a fake Astrolog
// that prints the listing and a note on standard error.
void set_up(const Scratch& dir)
{
    dir.write_local_config();
    dir.write("natal.txt", fixture("natal.txt"));
    dir.write("listing.txt", fixture("natal.txt"));
    dir.write("chart.dat", chart_info);
    put_script(dir, "astrolog", "echo 'astrolog: note: a note' >&2\ncat listing.txt\n");
}

GuardedResult run_in(const Program& program, const Scratch& dir, std::vector<int> closed)
{
    GuardedRun run;
    run.program = program.path;
    run.args = program.args;
    run.closed_descriptors = std::move(closed);
    return run_guarded(run, dir.dir());
}

class ClosedDescriptors : public ::testing::TestWithParam<std::tuple<Program, Closing>> {};

TEST_P(ClosedDescriptors, NoFileTakesTheirPlace)
{
    const auto& [program, closing] = GetParam();
    // The same run with every descriptor open.
    Scratch reference;
    set_up(reference);
    GuardedResult expected = run_in(program, reference, {});
    ASSERT_EQ(expected.status, 0) << expected.out << expected.err;

    Scratch dir;
    set_up(dir);
    const Tree before = snapshot(dir.dir());
    GuardedResult r = run_in(program, dir, closing.closed);
    auto closed = [&](int fd) {
        return std::find(closing.closed.begin(), closing.closed.end(), fd) != closing.closed.end();
    };
    EXPECT_EQ(r.out, closed(1) ? "" : expected.out);
    EXPECT_EQ(r.err, closed(2) ? "" : closed(1) ? program.stdout_closed : expected.err);
    EXPECT_EQ(r.status, closed(1) ? 1 : 0);
    EXPECT_EQ(tree_difference(closed(1) ? before : snapshot(reference.dir()), snapshot(dir.dir())),
              "");
}

// With one open file allowed, /dev/null cannot be put on a second closed
// descriptor (the program's loader has used the first and let it go): the
// run ends at once with status 1 and leaves every file as it was.
class NoRoomForDevNull : public ::testing::TestWithParam<Program> {};

TEST_P(NoRoomForDevNull, TheRunEndsAtOnce)
{
    if (VEMTA_SANITIZED)
        GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own to start";
    const Program& program = GetParam();
    for (const std::vector<int>& closed : {std::vector<int>{0, 1}, std::vector<int>{0, 2}}) {
        SCOPED_TRACE(closed.back());
        Scratch dir;
        set_up(dir);
        const Tree before = snapshot(dir.dir());
        GuardedRun run;
        run.program = program.path;
        run.args = program.args;
        run.closed_descriptors = closed;
        run.open_files_limit = 1;
        GuardedResult r = run_guarded(run, dir.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(tree_difference(before, snapshot(dir.dir())), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NoRoomForDevNull, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Table, ClosedDescriptors,
                         ::testing::Combine(::testing::ValuesIn(programs()),
                                            ::testing::ValuesIn(closings)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_without_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
