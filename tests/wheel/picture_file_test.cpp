// The picture's file: a run that a signal ends while the picture waits for
// its place leaves no hidden file, and a picture that would replace the
// file of standard output is not written.  A picture that replaces
// another takes over its permissions only from a regular file of the same
// user.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "run_support.h"
#include "wheel_support.h"

namespace fs = std::filesystem;

namespace {

const std::string old_picture = "<svg>an earlier picture</svg>\n";

void set_up(const Scratch& dir)
{
    dir.write_local_config();
    dir.write("natal.txt", fixture("natal.txt"));
    dir.write("out.svg", old_picture);
}

// True once process `pid` waits in a write to its standard output.
bool writing_to_stdout(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string fd;
    file >> number >> fd;
    return number == SYS_write && fd == "0x1";
}

// A pipe whose buffer is full and whose reader never reads: a write to it
// waits for ever.
struct FullPipe {
    int fds[2] = {-1, -1};
    FullPipe()
    {
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error("pipe failed");
        ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
        const std::string block(4096, 'x');
        while (::write(fds[1], block.data(), block.size()) > 0) {
        }
        // The program's writes must wait, not fail.
        ::fcntl(fds[1], F_SETFL, 0);
    }
    ~FullPipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
};

struct Stop {
    std::string name;
    int sig;
};

void PrintTo(const Stop& stop, std::ostream* os)
{
    *os << stop.name;
}

class WheelStopped : public ::testing::TestWithParam<Stop> {};

// The picture is written, and the report waits for a reader who does not
// read: the signal comes then.
TEST_P(WheelStopped, WhileTheReportIsWrittenLeavesNoHiddenFile)
{
    const Stop& stop = GetParam();
    if (!fs::exists("/proc/self/syscall"))
        GTEST_SKIP() << "this kernel does not tell which system call a process waits in";
    Scratch dir;
    set_up(dir);
    const Tree expected = with_changes(snapshot(dir.dir()), {{"vemta.tmp", file_entry(fixture("natal.txt"))}});
    FullPipe pipe;
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = {"natal.txt", "out.svg"};
    run.stdout_fd = pipe.fds[1];
    run.timeout_seconds = 30;
    bool seen_waiting = false;
    run.started = [&](pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(seen_waiting = writing_to_stdout(pid)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ::kill(pid, stop.sig);
    };
    GuardedResult r = run_guarded(run, dir.dir());
    EXPECT_TRUE(seen_waiting) << "vemta-wheel never waited in writing its report";
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, stop.sig);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
}

INSTANTIATE_TEST_SUITE_P(Table, WheelStopped,
                         ::testing::Values(Stop{"sigterm", SIGTERM}, Stop{"sigint", SIGINT},
                                           Stop{"sighup", SIGHUP}, Stop{"sigquit", SIGQUIT}),
                         [](const auto& info) { return info.param.name; });

// `vemta-wheel natal.txt out.svg | true`: the reader is gone before the
// report is written, and SIGPIPE ends the run.
TEST(WheelStopped, ByABrokenPipeLeavesNoHiddenFile)
{
    Scratch dir;
    set_up(dir);
    const Tree expected = with_changes(snapshot(dir.dir()), {{"vemta.tmp", file_entry(fixture("natal.txt"))}});
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = {"natal.txt", "out.svg"};
    run.stdout_fd = fds[1];
    GuardedResult r = run_guarded(run, dir.dir());
    ::close(fds[1]);
    EXPECT_EQ(r.term_signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
}

// A picture beyond the file size limit: the run ends by SIGXFSZ, or, where
// the signal is ignored, reports the failed write; the earlier picture
// stays and nothing hidden is left either way.
TEST(WheelStopped, ByTheFileSizeLimitLeavesNoHiddenFile)
{
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGXFSZ ignored" : "SIGXFSZ");
        Scratch dir;
        set_up(dir);
        const Tree expected =
            with_changes(snapshot(dir.dir()), {{"vemta.tmp", file_entry(fixture("natal.txt"))}});
        GuardedRun run;
        run.program = WHEEL_BINARY;
        run.args = {"natal.txt", "out.svg"};
        run.file_size_limit = 8192;  // the listing fits, the picture does not
        run.ignore_file_size_signal = ignored;
        GuardedResult r = run_guarded(run, dir.dir());
        if (ignored) {
            EXPECT_EQ(r.out, "vemta-wheel: An error occurred when I tried to write the picture out.svg "
                             "(File too large).\n");
            EXPECT_EQ(r.status, 1);
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.term_signal, SIGXFSZ);
        }
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
    }
}

// Standard output a terminal that has hung up: each line of the report
// fails as it is written, so the picture does not take its place.
TEST(WheelStopped, ByATerminalThatHungUpKeepsTheEarlierPicture)
{
    Scratch dir;
    set_up(dir);
    const Tree expected = with_changes(snapshot(dir.dir()), {{"vemta.tmp", file_entry(fixture("natal.txt"))}});
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0) << std::strerror(errno);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0) << std::strerror(errno);
    ::close(master);
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = {"natal.txt", "out.svg"};
    run.stdout_fd = terminal;
    GuardedResult r = run_guarded(run, dir.dir());
    ::close(terminal);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vemta-wheel: could not write to standard output: Input/output error\n");
    EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
}

// `vemta-wheel natal.txt out.svg > out.svg`, by the same name or through a
// hard link: the report would go into the file that the picture replaces.
// The redirection has emptied the file already; nothing else happens.
TEST(WheelPicture, StandardOutputIsThePicture)
{
    for (const char* name : {"out.svg", "linked.html"}) {
        SCOPED_TRACE(name);
        Scratch dir;
        set_up(dir);
        ASSERT_EQ(::link(dir.path("out.svg").c_str(), dir.path("linked.html").c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(dir.path("out.svg").c_str(), &before), 0);
        Tree expected = snapshot(dir.dir());
        expected["out.svg"].content = "";
        expected["linked.html"].content = "";
        GuardedRun run;
        run.program = WHEEL_BINARY;
        run.args = {"natal.txt", name};
        run.stdout_path = dir.path("out.svg").string();
        GuardedResult r = run_guarded(run, dir.dir());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "vemta-wheel: standard output is the picture " + std::string(name) +
                             "; nothing was written.\n");
        EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
        struct stat after {};
        ASSERT_EQ(::stat(dir.path("linked.html").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
    }
}

// A picture named by a symbolic link replaces the link, not the file it
// names: standard output into that file is no fault, and the file keeps
// the report.
TEST(WheelPicture, StandardOutputIsTheFileALinkNames)
{
    Scratch dir;
    set_up(dir);
    fs::create_symlink("out.svg", dir.path("link.svg"));
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = {"natal.txt", "link.svg"};
    run.stdout_path = dir.path("out.svg").string();
    GuardedResult r = run_guarded(run, dir.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("out.svg"), fixture("natal.report"));
    EXPECT_FALSE(fs::is_symlink(dir.path("link.svg")));
    EXPECT_NE(dir.read("link.svg")->find("<svg "), std::string::npos);
}

}  // namespace

// A bare picture lists the positions its compact labels leave out, below
// its legend; the page has them in its table instead.
TEST(WheelPicture, ABareSvgListsTheCompactLabelsPositions)
{
    Scratch dir;
    set_up(dir);
    for (const char* name : {"p.svg", "p.html"}) {
        GuardedRun run;
        run.program = WHEEL_BINARY;
        run.args = {"natal.txt", name};
        GuardedResult r = run_guarded(run, dir.dir());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string svg = dir.read("p.svg").value_or("");
    std::string html = dir.read("p.html").value_or("");
    EXPECT_NE(svg.find(">Positions:  ☉ 5♎20  ☿ 15♎03  ♇ 15♎10<"), std::string::npos);
    EXPECT_EQ(html.find("Positions:"), std::string::npos);
}

// A title longer than a line of the listing (254 bytes) comes in two
// pieces: the picture names the chart with every byte of the first, and
// the second stands where the date would.
TEST(WheelPicture, ATitleLongerThanALineIsNamedByItsFirstPiece)
{
    Scratch dir;
    set_up(dir);
    const std::string title = "Astrolog 5.40 chart for ";
    const std::string natal = fixture("natal.txt");
    dir.write("long.txt", title + std::string(276, 'N') + natal.substr(natal.find('\n')));
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = {"long.txt", "p.svg"};
    GuardedResult r = run_guarded(run, dir.dir());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = dir.read("p.svg").value_or("");
    const std::string first(254 - title.size(), 'N');
    const std::string second(276 - first.size(), 'N');
    EXPECT_NE(svg.find("<title>Chart wheel: " + first + "</title>\n"), std::string::npos);
    EXPECT_NE(svg.find("<desc>The chart " + first + " (" + second + ")"), std::string::npos);
}
