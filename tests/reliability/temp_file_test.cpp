// The temporary file in a directory that others can write to.
//
// Whatever another user, or a careless script, has put at the temporary
// file's name — a link, a second name of a file, a FIFO, a device, a file
// of another user — is refused and left exactly as it is, for a text
// listing and for a chart info file alike.  A file that vemta makes is for
// its user alone, the listing is read back from the very file that was
// filled, a run that waits for another says so, and standard output that
// is the temporary file is refused before anything is written.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace fs = std::filesystem;

namespace {

const std::string natal = fixture("natal.txt");
const std::string temp_open_failed = "vemta: An error occured when I tried to open the temporary file!\n";
const std::string temp_reopen_failed =
    "vemta: An error occured when I tried to open the temporary file!\n(How could this happen?)\n";
const std::string moon_missing =
    "vemta: Error: Could not determine house position of Moon\n"
    "       Hint: Maybe Moon is missing in an Astrolog output or text file?\a\n";

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// The bundled listing without its Moon: a run on it fails after the
// listing was read, and leaves the temporary file behind.
std::string moonless()
{
    std::string text = natal;
    text.replace(text.find("\nMoon") + 1, 4, "Mond");
    return text;
}

// The user who plants things in the shared directory: made with useradd
// on first use, and removed again when the tests end if it was made here.
// Without one, `why` tells the reason.
class SecondUser {
public:
    static std::optional<uid_t> uid(std::string& why)
    {
        if (!running_as_root()) {
            why = "a second user can only be made by root";
            return std::nullopt;
        }
        static SecondUser user;
        if (!user.uid_)
            why = "useradd could not make the user vemtaplanter";
        return user.uid_;
    }

    ~SecondUser()
    {
        if (created_)
            std::system("userdel vemtaplanter >/dev/null 2>&1");
    }

private:
    SecondUser()
    {
        if (getpwnam("vemtaplanter") == nullptr) {
            created_ = std::system("useradd --system --no-create-home --shell /usr/sbin/nologin "
                                   "vemtaplanter >/dev/null 2>&1") == 0;
        }
        if (const passwd* pw = getpwnam("vemtaplanter"))
            uid_ = pw->pw_uid;
    }

    std::optional<uid_t> uid_;
    bool created_ = false;
};

void own(const fs::path& path, uid_t uid, gid_t gid = nogroup)
{
    if (lchown(path.c_str(), uid, gid) != 0)
        throw std::runtime_error("lchown failed on " + path.string());
}

// A FIFO with exactly these permission bits, whatever the umask.
void make_fifo(const fs::path& path, mode_t mode = 0644)
{
    if (mkfifo(path.c_str(), mode) != 0 || chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("mkfifo failed on " + path.string());
}

// The inputs of a case: a local vemta.sys, the bundled listing as a text
// listing and as what a stand-in for Astrolog prints for a chart info file,
// recording that it ran.
void put_inputs(const Scratch& dir)
{
    dir.write_local_config();
    dir.write("natal.txt", natal);
    dir.write("chart.dat", chart_info);
    dir.write("listing.txt", natal);
    put_script(dir, "astrolog", "echo ran > ran.txt\ncat listing.txt\n");
}

enum class Who { me, nobody_with_a_planter };

struct TempCase {
    std::string name;
    std::function<void(const Scratch&, uid_t planter)> setup;  // after vemta.sys and the inputs
    std::vector<std::string> args;
    std::string out;
    int status;
    // What the run changes on disk: an entry that appears or changes, or
    // (nullopt) one that disappears.  Everything else stays as it was.
    Changes changes;
    Who who = Who::me;
    bool needs_root = false;
    std::string err;  // standard error
};

const std::optional<Entry> gone = std::nullopt;

Entry file_with_mode(const std::string& content, int mode)
{
    return Entry{'f', content, mode};
}

using Setup = std::function<void(const Scratch&, uid_t)>;

// What may stand at the temporary file's name and must be refused there.
struct Planted {
    std::string name;
    Setup setup;
    std::string why;  // what standard error gives as the reason
    bool needs_root = false;
};

std::vector<Planted> planted_here()
{
    return {
        {"a_link_to_one_of_your_files",
         [](const Scratch& d, uid_t) {
             d.write("notes.txt", "my notes\n");
             fs::create_symlink("notes.txt", d.path("vemta.tmp"));
         },
         "it is not a plain file"},
        {"a_dangling_link",
         [](const Scratch& d, uid_t) { fs::create_symlink("planted.txt", d.path("vemta.tmp")); },
         "it is not a plain file"},
        {"a_link_to_a_directory",
         [](const Scratch& d, uid_t) {
             d.write("sub/keep", "kept\n");
             fs::create_symlink("sub", d.path("vemta.tmp"));
         },
         "it is not a plain file"},
        {"a_second_name_of_one_of_your_files",
         [](const Scratch& d, uid_t) {
             d.write("saved.txt", "my saved listing\n");
             fs::create_hard_link(d.path("saved.txt"), d.path("vemta.tmp"));
         },
         "it has another name too"},
        {"a_fifo", [](const Scratch& d, uid_t) { make_fifo(d.path("vemta.tmp")); }, "it is not a plain file"},
        {"another_users_file",
         [](const Scratch& d, uid_t) {
             d.write("vemta.tmp", "their listing\n");
             own(d.path("vemta.tmp"), nobody);
         },
         "it belongs to another user", true},
        {"another_users_file_open_to_everyone",
         [](const Scratch& d, uid_t) {
             d.write("vemta.tmp", "their listing\n");
             fs::permissions(d.path("vemta.tmp"), fs::perms::all);
             own(d.path("vemta.tmp"), nobody);
         },
         "it belongs to another user", true},
        {"a_device",
         [](const Scratch& d, uid_t) {
             if (mknod(d.path("vemta.tmp").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 throw std::runtime_error("mknod failed");
         },
         "it is not a plain file", true},
    };
}

// The same in a directory that everyone may write to (mode 1777), planted
// by another user for a run as user nobody.
std::vector<Planted> planted_in_a_shared_directory()
{
    auto in_shared = [](Setup plant) {
        return [plant](const Scratch& d, uid_t planter) {
            fs::create_directory(d.path("shared"));
            fs::permissions(d.path("shared"), fs::perms::all | fs::perms::sticky_bit);
            d.write("vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./shared/\n");
            plant(d, planter);
        };
    };
    return {
        {"their_file_open_to_everyone", in_shared([](const Scratch& d, uid_t planter) {
             d.write("shared/vemta.tmp", "their listing\n");
             fs::permissions(d.path("shared/vemta.tmp"), fs::perms::all);
             own(d.path("shared/vemta.tmp"), planter);
         }), "it belongs to another user"},
        {"their_fifo", in_shared([](const Scratch& d, uid_t planter) {
             make_fifo(d.path("shared/vemta.tmp"), 0666);
             own(d.path("shared/vemta.tmp"), planter);
         }), "it is not a plain file"},
        {"their_link_to_your_notes", in_shared([](const Scratch& d, uid_t planter) {
             d.write("notes.txt", "my notes\n");
             fs::permissions(d.path("notes.txt"), fs::perms::owner_read | fs::perms::owner_write);
             own(d.path("notes.txt"), nobody);
             fs::create_symlink("../notes.txt", d.path("shared/vemta.tmp"));
             own(d.path("shared/vemta.tmp"), planter);
         }), "it is not a plain file"},
        {"their_dangling_link", in_shared([](const Scratch& d, uid_t planter) {
             fs::create_symlink("made-for-them.txt", d.path("shared/vemta.tmp"));
             own(d.path("shared/vemta.tmp"), planter);
         }), "it is not a plain file"},
    };
}

std::vector<TempCase> temp_cases()
{
    std::vector<TempCase> cases;
    // Each planted entry, for both kinds of input: the one message, no
    // Astrolog started, and nothing on disk changed.
    auto refuse = [&cases](const Planted& p, Who who) {
        const std::string path = who == Who::me ? "./vemta.tmp" : "./shared/vemta.tmp";
        const std::string err = "vemta: the temporary file " + path + " could not be made: " + p.why + "\n";
        cases.push_back({p.name + "_listing", p.setup, {"natal.txt"}, temp_open_failed, 1, {}, who,
                         p.needs_root, err});
        cases.push_back({p.name + "_chart", p.setup, {"chart.dat"}, temp_reopen_failed, 1, {}, who,
                         p.needs_root, err});
    };
    for (const Planted& p : planted_here())
        refuse(p, Who::me);
    for (const Planted& p : planted_in_a_shared_directory())
        refuse(p, Who::nobody_with_a_planter);

    const std::string failed = moonless();
    auto failing = [failed](const Scratch& d, uid_t) { d.write("natal.txt", failed); };
    // What vemta makes or reuses is for its user alone.
    cases.push_back({"a_new_file_is_for_you_alone", failing, {"natal.txt"}, moon_missing, 1,
                     {{"vemta.tmp", file_with_mode(failed, 0600)}}});
    cases.push_back({"your_earlier_file_is_narrowed_to_you",
                     [failed](const Scratch& d, uid_t) {
                         d.write("natal.txt", failed);
                         d.write("vemta.tmp", "an earlier run's listing\n");
                         fs::permissions(d.path("vemta.tmp"), fs::perms::owner_read | fs::perms::owner_write |
                                                                  fs::perms::group_read | fs::perms::others_read);
                     },
                     {"natal.txt"}, moon_missing, 1, {{"vemta.tmp", file_with_mode(failed, 0600)}}});
    cases.push_back({"your_earlier_file_is_reused_and_removed",
                     [](const Scratch& d, uid_t) { d.write("vemta.tmp", "an earlier run's listing\n"); },
                     {"natal.txt"}, natal_report_named("natal.txt"), 0, {{"vemta.tmp", gone}}});
    return cases;
}

void PrintTo(const TempCase& c, std::ostream* os)
{
    *os << c.name;
}

class SharedTemporary : public ::testing::TestWithParam<TempCase> {};

TEST_P(SharedTemporary, RefusedEntriesStayAsTheyAre)
{
    const TempCase& c = GetParam();
    uid_t planter = nobody;
    if (c.who == Who::nobody_with_a_planter) {
        std::string why;
        std::optional<uid_t> uid = SecondUser::uid(why);
        if (!uid)
            GTEST_SKIP() << why;
        planter = *uid;
    } else if (c.needs_root && !running_as_root()) {
        GTEST_SKIP() << "only root can give a file to another user or make a device";
    }
    Scratch dir;
    put_inputs(dir);
    GuardedRun run;
    run.args = c.args;
    run.timeout_seconds = 30;
    if (c.who == Who::nobody_with_a_planter) {
        run.program = open_up_for_nobody(dir);
        run.unprivileged = true;
    }
    if (c.setup)
        c.setup(dir, planter);

    const Tree expected = with_changes(snapshot(dir.dir()), c.changes);
    GuardedResult r = run_guarded(run, dir.dir());
    ASSERT_FALSE(r.timed_out) << "vemta hung";
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
}

INSTANTIATE_TEST_SUITE_P(Table, SharedTemporary, ::testing::ValuesIn(temp_cases()),
                         [](const ::testing::TestParamInfo<TempCase>& info) { return info.param.name; });

// A file put in place of the temporary file while Astrolog runs is never
// read: the report is of the chart that was filled in, and the file that
// took the name stays.
TEST(ReadBack, AFileSwappedInUnderTheNameIsNeverRead)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("chart.dat", chart_info);
    dir.write("listing.txt", natal);
    dir.write("other.lst", moonless());
    put_script(dir, "astrolog", "cat listing.txt\nmv other.lst vemta.tmp\n");
    GuardedResult r = run_guarded(GuardedRun{{"chart.dat"}}, dir.dir());
    EXPECT_EQ(r.out, natal_report_named("chart.dat"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(dir.read("vemta.tmp"), moonless());
    EXPECT_FALSE(dir.exists("other.lst"));
}

// A umask that takes the owner's own write bit does not keep Astrolog from
// filling the temporary file, nor vemta from reading it: the file is its
// own user's alone from the start, whatever the umask.  Run as nobody, so
// that the bits count also when the tests run as root.
TEST(Umask, TakesNothingFromTheTemporaryFile)
{
    for (const char* input : {"chart.dat", "natal.txt"}) {
        SCOPED_TRACE(input);
        Scratch dir;
        put_inputs(dir);
        GuardedRun run{{input}};
        run.program = open_up_for_nobody(dir);
        run.unprivileged = true;
        const mode_t saved = ::umask(0277);
        GuardedResult r = run_guarded(run, dir.dir());
        ::umask(saved);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, natal_report_named(input));
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(dir.exists("vemta.tmp"));
    }
}

// Runs `run` on natal.txt in `dir` while another holder keeps the lock of
// an empty temporary file for `held`, or until the run ends if that is
// sooner, then lets it go.
GuardedResult run_while_locked(Scratch& dir, const GuardedRun& run, std::chrono::milliseconds held)
{
    dir.write_local_config();
    dir.write("natal.txt", natal);
    dir.write("vemta.tmp", "");
    fs::permissions(dir.path("vemta.tmp"), fs::perms::owner_read | fs::perms::owner_write);
    int holder = open(dir.path("vemta.tmp").c_str(), O_RDWR | O_CLOEXEC);
    if (holder < 0 || flock(holder, LOCK_EX) != 0)
        throw std::runtime_error("cannot hold the lock of vemta.tmp");
    GuardedResult r;
    std::atomic<bool> ended = false;
    std::thread waiting([&] {
        r = run_guarded(run, dir.dir());
        ended = true;
    });
    const auto release_at = std::chrono::steady_clock::now() + held;
    while (!ended && std::chrono::steady_clock::now() < release_at)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    close(holder);
    waiting.join();
    return r;
}

// A run that finds the temporary file locked for more than a second says
// once what it waits for, then goes on when the lock is released.
// The notice comes from a timer that interrupts the wait: a run started
// with the timer's signal ignored tells the wait all the same.  The two
// runs wait side by side, each in a directory of its own.
TEST(Lock, AWaitOfMoreThanASecondIsTold)
{
    const std::vector<std::string> starts[] = {
        {},
        {"/bin/sh", "-c", "trap '' ALRM; exec \"$0\" \"$@\""},
    };
    std::vector<std::thread> waits;
    for (const std::vector<std::string>& wrapper : starts) {
        waits.emplace_back([&wrapper] {
            SCOPED_TRACE(wrapper.empty() ? "started directly" : "SIGALRM ignored");
            Scratch dir;
            GuardedRun run{{"natal.txt"}};
            run.wrapper = wrapper;
            GuardedResult r = run_while_locked(dir, run, std::chrono::milliseconds(2000));
            EXPECT_EQ(r.err, "vemta: waiting for another run that uses ./vemta.tmp\n");
            EXPECT_EQ(r.out, natal_report_named("natal.txt"));
            EXPECT_EQ(r.status, 0);
            EXPECT_FALSE(dir.exists("vemta.tmp"));
        });
    }
    for (std::thread& t : waits)
        t.join();
}

// A run waiting for the lock of the file at the name finds, once it has
// the lock, that the name stands for another file by then (the run before
// put a fresh one there), and waits for that one in turn instead of
// taking the name from under it.
TEST(Lock, AWaitingRunStartsOverWhenTheNameStandsForAnotherFile)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("natal.txt", natal);
    auto held_file = [&dir](const std::string& name) {
        dir.write(name, "");
        fs::permissions(dir.path(name), fs::perms::owner_read | fs::perms::owner_write);
        int fd = open(dir.path(name).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 || flock(fd, LOCK_EX) != 0)
            throw std::runtime_error("cannot hold the lock of " + name);
        return fd;
    };
    int first = held_file("vemta.tmp");
    GuardedResult r;
    std::atomic<bool> done = false;
    std::thread waiting([&] {
        r = run_guarded(GuardedRun{{"natal.txt"}}, dir.dir());
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int second = held_file("next.tmp");
    fs::rename(dir.path("next.tmp"), dir.path("vemta.tmp"));
    close(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const bool ended_early = done;
    close(second);
    waiting.join();
    EXPECT_FALSE(ended_early) << "the run took the name while another file there was locked";
    EXPECT_EQ(r.out, natal_report_named("natal.txt"));
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(dir.exists("vemta.tmp"));
}

// A timer that vemta was started with keeps running through the wait for
// the lock: here it ends the run at a second and a half, after the notice,
// as it would any program.  The lock is held until the run ends (a run that
// lost the timer would wait for ten seconds and then report).
TEST(Lock, ATimerOfTheCallerStillRings)
{
    Scratch dir;
    GuardedRun run{{"natal.txt"}};
    run.alarm_after_ms = 1500;
    GuardedResult r = run_while_locked(dir, run, std::chrono::milliseconds(10000));
    EXPECT_EQ(r.term_signal, SIGALRM) << r.out;
    EXPECT_EQ(r.err, "vemta: waiting for another run that uses ./vemta.tmp\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("vemta.tmp"), "");
}

// Standard output that is the temporary file: the report would go into
// the listing, which the run then deletes.  Refused before anything is
// written, whichever way the output reaches the file.
TEST(StandardOutput, TheTemporaryFileIsRefused)
{
    struct Way {
        std::string name;
        std::string stdout_path;  // relative to the directory
        std::vector<std::string> args;
    };
    const std::vector<Way> ways = {
        {"a text listing", "vemta.tmp", {"natal.txt"}},
        {"a text listing echoed", "vemta.tmp", {"natal.txt", "-e"}},
        {"a chart info file", "vemta.tmp", {"chart.dat"}},
        {"through a link", "out.txt", {"natal.txt"}},
    };
    for (const Way& way : ways) {
        Scratch dir;
        put_inputs(dir);
        fs::create_symlink("vemta.tmp", dir.path("out.txt"));
        const Tree before = snapshot(dir.dir());
        GuardedRun run;
        run.args = way.args;
        run.stdout_path = (dir.dir() / way.stdout_path).string();
        GuardedResult r = run_guarded(run, dir.dir());
        EXPECT_EQ(r.err, "vemta: Error: standard output is the temporary file ./vemta.tmp.\n") << way.name;
        EXPECT_EQ(r.status, 1) << way.name;
        EXPECT_EQ(tree_difference(with_changes(before, {{"vemta.tmp", file_entry("")}}), snapshot(dir.dir())), "")
            << way.name;
    }
}

}  // namespace
