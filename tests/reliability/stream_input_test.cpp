// Input that can be read only once: a pipe, a FIFO, a terminal.
//
// The input is opened once and read on from where its first line ended,
// so each of them gives exactly the output that the same listing gives as
// a plain file, its echo included.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace {

const std::string natal = fixture("natal.txt");

struct Listing {
    std::string name;
    std::string text;
};

std::vector<Listing> listings()
{
    std::string dos;
    for (char c : natal)
        dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dos += "\x1a" "Sun : behind the end\r\n";
    std::string long_first = natal;
    long_first.insert(long_first.find('\n'), std::string(300, 'x'));
    std::string big = natal;
    const std::string filler = "Elem: Fire 3 Earth 2 Air 4 Water 2 -- Mode: Card 4 Fix 3 Mut 4\n";
    while (big.size() < 4 * 1024 * 1024)
        big += filler;
    return {{"bundled", natal}, {"dos_line_ends", dos}, {"first_line_longer_than_a_line", long_first},
            {"megabytes", big}};
}

void PrintTo(const Listing& l, std::ostream* os)
{
    *os << l.name;
}

// What the listing gives as a plain file, echoed, with its report under
// the name `name`.
std::string as_plain_file(const Listing& listing, const std::string& name)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("plain.txt", listing.text);
    GuardedResult r = run_guarded(GuardedRun{{"plain.txt", "-e"}}, dir.dir());
    if (r.status != 0)
        throw std::runtime_error("the plain file gives no report: " + r.out);
    const std::string header = "(file: plain.txt,";
    std::size_t at = r.out.rfind(header);
    return r.out.replace(at, header.size(), "(file: " + name + ",");
}

// Writes `text` into the FIFO as soon as a reader has opened it; gives up
// after half a minute without one.
void feed_fifo(const std::string& path, const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0)
        return;
    fcntl(fd, F_SETFL, 0);
    std::string_view left = text;
    while (!left.empty()) {
        ssize_t n = write(fd, left.data(), left.size());
        if (n <= 0)
            break;
        left.remove_prefix(static_cast<std::size_t>(n));
    }
    close(fd);
}

class StreamInput : public ::testing::TestWithParam<Listing> {};

TEST_P(StreamInput, ThroughAPipeAsFromTheFile)
{
    const Listing& listing = GetParam();
    Scratch dir;
    dir.write_local_config();
    GuardedRun run{{"/dev/stdin", "-e"}};
    run.stdin_text = listing.text;
    run.timeout_seconds = 60;
    GuardedResult r = run_guarded(run, dir.dir());
    ASSERT_FALSE(r.timed_out) << "vemta hung";
    EXPECT_EQ(r.out, as_plain_file(listing, "/dev/stdin"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(dir.exists("vemta.tmp"));
}

TEST_P(StreamInput, ThroughAFifoAsFromTheFile)
{
    const Listing& listing = GetParam();
    Scratch dir;
    dir.write_local_config();
    ASSERT_EQ(mkfifo(dir.path("chart.fifo").c_str(), 0600), 0);
    // A run that stops reading early must not end the tests.
    signal(SIGPIPE, SIG_IGN);
    std::thread writer(feed_fifo, dir.path("chart.fifo").string(), listing.text);
    GuardedRun run{{"chart.fifo", "-e"}};
    run.timeout_seconds = 60;
    GuardedResult r = run_guarded(run, dir.dir());
    writer.join();
    ASSERT_FALSE(r.timed_out) << "vemta hung";
    EXPECT_EQ(r.out, as_plain_file(listing, "chart.fifo"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(dir.exists("vemta.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Listings, StreamInput, ::testing::ValuesIn(listings()),
                         [](const ::testing::TestParamInfo<Listing>& info) { return info.param.name; });

// A listing typed (or pasted) at a terminal, ended by Ctrl-D.
TEST(TerminalInput, ReadsOnFromTheFirstLine)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    termios modes {};
    ASSERT_EQ(tcgetattr(terminal, &modes), 0);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL);
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
    const std::string typed = natal + "\x04";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

    Scratch dir;
    dir.write_local_config();
    GuardedRun run{{"/dev/stdin", "-e"}};
    run.stdin_fd = terminal;
    run.timeout_seconds = 60;
    GuardedResult r = run_guarded(run, dir.dir());
    close(terminal);
    close(master);
    ASSERT_FALSE(r.timed_out) << "vemta hung";
    EXPECT_EQ(r.out, natal + natal_report_named("/dev/stdin"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

}  // namespace
