// A run stopped by SIGINT, SIGTERM or SIGHUP while Astrolog is at work.
//
// vemta ends Astrolog (SIGTERM, then SIGKILL for one that stays), waits
// for it and ends itself by the same signal.  It leaves the temporary file
// with what Astrolog wrote, and neither a process nor a lock: the next run
// in the same directory must not wait.  Even a run killed outright, whose
// Astrolog lives on, leaves no lock behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace {

const std::string natal = fixture("natal.txt");
constexpr std::size_t half = 600;

struct Stop {
    std::string name;
    int sig;
    bool astrolog_ignores_sigterm;
    bool astrolog_outlives = false;  // vemta cannot end it
};

// A slow Astrolog: half its listing, then it tells where it is, has vemta
// signalled, and sleeps far longer than any test waits.
std::string slow_astrolog(const Stop& stop)
{
    std::string body;
    if (stop.astrolog_ignores_sigterm)
        body += "trap '' TERM\n";
    body += "head -c " + std::to_string(half) + " listing.txt\n";
    body += "echo $$ > astrolog.pid\n";
    body += "kill -" + std::to_string(stop.sig) + " $PPID\n";
    // Not on the run's standard error: an Astrolog that outlives vemta
    // would keep the guard reading it.
    body += "exec sleep 300 2>/dev/null\n";
    return body;
}

bool alive(pid_t pid)
{
    return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
}

void PrintTo(const Stop& stop, std::ostream* os)
{
    *os << stop.name;
}

class Interrupted : public ::testing::TestWithParam<Stop> {};

TEST_P(Interrupted, EndsAstrologThenItselfAndLeavesNoLock)
{
    const Stop& stop = GetParam();
    Scratch dir;
    dir.write_local_config();
    dir.write("chart.dat", chart_info);
    dir.write("listing.txt", natal);
    dir.write("natal.txt", natal);
    put_script(dir, "astrolog", slow_astrolog(stop));

    GuardedRun run{{"chart.dat"}};
    run.timeout_seconds = 60;
    GuardedResult r = run_guarded(run, dir.dir());
    pid_t astrolog = static_cast<pid_t>(std::stol(dir.read("astrolog.pid").value_or("0")));
    const bool left_behind = alive(astrolog);
    ASSERT_FALSE(r.timed_out) << "vemta hung";
    EXPECT_EQ(r.term_signal, stop.sig);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(left_behind, stop.astrolog_outlives) << "Astrolog still runs: " << left_behind;
    EXPECT_EQ(dir.read("vemta.tmp"), natal.substr(0, half));
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir()))
        EXPECT_NE(entry.path().filename().string().rfind(".vemta.tmp", 0), 0u) << "left behind: " << entry.path();

    // The next run takes the file over at once.
    GuardedRun next{{"natal.txt"}};
    next.timeout_seconds = 20;
    GuardedResult n = run_guarded(next, dir.dir());
    if (left_behind)
        kill(astrolog, SIGKILL);
    ASSERT_FALSE(n.timed_out) << "the next run waits for a lock left behind";
    EXPECT_EQ(n.out, natal_report_named("natal.txt"));
    EXPECT_EQ(n.err, "");
    EXPECT_EQ(n.status, 0);
    EXPECT_FALSE(dir.exists("vemta.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Table, Interrupted,
                         ::testing::Values(Stop{"sigint", SIGINT, false}, Stop{"sigterm", SIGTERM, false},
                                           Stop{"sighup", SIGHUP, false},
                                           Stop{"sigterm_to_an_astrolog_that_stays", SIGTERM, true},
                                           Stop{"sigkill", SIGKILL, false, true}),
                         [](const ::testing::TestParamInfo<Stop>& info) { return info.param.name; });

}  // namespace

namespace {

// A run killed outright leaves its Astrolog behind, still holding the
// temporary file open.  Here that Astrolog waits until the next run's
// Astrolog has written its listing and then writes the killed run's chart:
// into a file that nobody reads any more, since every run fills a fresh
// file under the name.  The next run reports its own chart.
TEST(KilledRun, ItsAstrologWritesIntoAFileNobodyReads)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("killed.dat", chart_info);
    dir.write("next.dat", chart_info);
    std::string other = natal;
    other.replace(other.find("Sun :  5Lib20"), 13, "Sun : 25Lib20");
    dir.write("killed.lst", other);
    dir.write("next.lst", natal);
    put_script(dir, "astrolog",
               "for last in \"$@\"; do :; done\n"
               "wait_for() { n=0; while [ ! -e \"$1\" ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done; }\n"
               "if [ \"$last\" = killed.dat ]; then\n"
               "  echo $$ > orphan.pid\n"
               "  kill -KILL $PPID\n"
               "  exec 2>/dev/null\n"
               "  wait_for next-wrote\n"
               "  cat killed.lst\n"
               "  touch orphan-wrote\n"
               "else\n"
               "  cat next.lst\n"
               "  touch next-wrote\n"
               "  wait_for orphan-wrote\n"
               "fi\n");

    GuardedRun killed{{"killed.dat"}};
    killed.timeout_seconds = 30;
    GuardedResult k = run_guarded(killed, dir.dir());
    ASSERT_EQ(k.term_signal, SIGKILL);

    GuardedRun next{{"next.dat"}};
    next.timeout_seconds = 30;
    GuardedResult n = run_guarded(next, dir.dir());
    pid_t orphan = static_cast<pid_t>(std::stol(dir.read("orphan.pid").value_or("0")));
    if (alive(orphan))
        kill(orphan, SIGKILL);
    ASSERT_FALSE(n.timed_out);
    ASSERT_TRUE(dir.exists("orphan-wrote")) << "the orphaned Astrolog never wrote";
    EXPECT_EQ(n.out, natal_report_named("next.dat"));
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(n.err, "");
    // Nothing is left but what the runs and their Astrologs made.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.dir()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"astrolog", "killed.dat", "killed.lst", "next-wrote", "next.dat",
                                              "next.lst", "orphan-wrote", "orphan.pid", "vemta.sys"}));
}

}  // namespace

namespace {

// Astrolog starts with no signal blocked, whatever vemta holds back while
// it waits for it: a stop signal sent to Astrolog itself ends it.  The
// stand-in is a Perl script, as the shell unblocks every signal itself.
TEST(AstrologStarted, WithNoSignalBlocked)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("chart.dat", chart_info);
    dir.write("listing.txt", natal);
    dir.write("astrolog", "#!/usr/bin/perl\n"
                          "open(my $status, '<', '/proc/self/status') or die;\n"
                          "open(my $mask, '>', 'mask.txt') or die;\n"
                          "while (<$status>) { print $mask $_ if /^SigBlk/ }\n"
                          "close $mask;\n"
                          "open(my $listing, '<', 'listing.txt') or die;\n"
                          "print while <$listing>;\n");
    make_executable(dir.path("astrolog"));
    GuardedRun run;
    run.args = {"chart.dat"};
    GuardedResult r = run_guarded(run, dir.dir());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("mask.txt"), "SigBlk:\t0000000000000000\n");
}

}  // namespace
