// The calculator under hostile input and unlucky commands: -o never
// writes over a zone file or an ephemeris file that the run read, nor the
// file that standard output goes to; notes are printed whole, with a count
// of those left out; a word of 100,000 bytes costs no more than what it can
// mean, and macros that run each other cannot multiply the work without
// bound; --version.
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "calc_support.h"

#ifndef EPHE_DIR
#error "EPHE_DIR must name the directory of the ephemeris files"
#endif

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> munich = {"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30",
                                         "48N08"};

std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// -o names a hard link in the scratch directory to a file of the system:
// refused when the run read that file.  The file itself is safe even when
// a fault lets the name be written, since the new file only takes the
// link's name.  A file the run did not read is written (the link's name
// then holds the chart file).  Without the right to link to the system's
// files (not root) there is no case to try.
TEST(HostileInput, ZoneAndEphemerisFilesAreNotWrittenOver)
{
    struct Case {
        const char* name;
        std::vector<std::string> chart;
        std::string target;
        bool read;
    };
    const std::vector<std::string> berlin = {"-qa", "Jul", "14", "1985", "3:45pm", "Europe/Berlin",
                                             "9:59E", "53:33N"};
    const std::string ephe = EPHE_DIR;
    const Case cases[] = {
        {"the zone file", berlin, "/usr/share/zoneinfo/Europe/Berlin", true},
        {"another zone file", berlin, "/usr/share/zoneinfo/Europe/Paris", false},
        {"the planets' file", munich, ephe + "/sepl_18.se1", true},
        {"the Moon's file", munich, ephe + "/semo_18.se1", true},
        {"Chiron's file", munich, ephe + "/seas_18.se1", true},
        {"Chiron's file, Chiron not listed", with({"-R0", "1"}, munich), ephe + "/seas_18.se1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs::exists(c.target));
        Scratch scratch;
        std::error_code linked;
        fs::create_hard_link(c.target, scratch.path("link"), linked);
        if (linked)
            GTEST_SKIP() << "cannot link to " << c.target << ": " << linked.message();
        struct stat before {};
        ASSERT_EQ(::stat(c.target.c_str(), &before), 0);

        RunResult run = run_astrolog(with(c.chart, {"-o", "link"}), scratch.dir());
        struct stat after {};
        ASSERT_EQ(::stat(c.target.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        if (c.read) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "astrolog: -o: link is read in this run and is not written over\n");
            EXPECT_EQ(run.out, "");
            // The link still names the file.  (Its count of links is no
            // measure: other tests link to the same system files meanwhile.)
            EXPECT_TRUE(fs::equivalent(c.target, scratch.path("link")));
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_FALSE(fs::equivalent(c.target, scratch.path("link")));
            EXPECT_EQ(scratch.read("link").value_or("").rfind("@0102", 0), 0u);
        }
    }
}

// -o k.dat > k.dat: the listing would overwrite the chart file or the
// chart file the listing.  Also under another name of the same file.
TEST(HostileInput, OutputIsNotTheListing)
{
    for (const char* name : {"k.dat", "other.dat"}) {
        SCOPED_TRACE(name);
        Scratch scratch;
        scratch.write("k.dat", "");
        if (std::string(name) == "other.dat")
            fs::create_hard_link(scratch.path("k.dat"), scratch.path("other.dat"));
        RunResult run = run_astrolog(with(munich, {"-o", name}), scratch.dir(),
                                     scratch.path("k.dat").string());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, std::string("astrolog: -o: standard output is ") + name +
                               "; nothing was written\n");
        EXPECT_EQ(scratch.read("k.dat").value_or("missing"), "");
    }
    // Another file is written, the listing goes where it goes.
    Scratch scratch;
    RunResult run = run_astrolog(with(munich, {"-o", "chart.dat"}), scratch.dir(),
                                 scratch.path("listing.txt").string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines_of(scratch.read("listing.txt").value_or("")).size(), 23u);
    EXPECT_EQ(scratch.read("chart.dat").value_or("").rfind("@0102", 0), 0u);
}

// A settings file of `count` lines that each cost a note.
std::string noisy_settings(int count)
{
    std::string text = "@0308\n";
    for (int i = 0; i < count; ++i)
        text += "-YU" + std::to_string(i) + " 1\n";
    return text;
}

std::string note_of(int i)
{
    return "astrolog: note: astrolog.dat: -YU" + std::to_string(i) +
           ": unknown switch; the rest of its line is skipped";
}

// Notes are printed whole: those that fit, in order, then one line with
// the count of the rest.
TEST(HostileInput, NotesAreNeverCut)
{
    Scratch scratch;
    scratch.write("astrolog.dat", noisy_settings(400));
    RunResult run = run_astrolog(with({"-i", "astrolog.dat"}, munich), scratch.dir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines_of(run.out).size(), 23u);
    const std::vector<std::string> lines = lines_of(run.err);
    ASSERT_GT(lines.size(), 1u);
    const std::size_t kept = lines.size() - 1;
    for (std::size_t i = 0; i < kept; ++i)
        EXPECT_EQ(lines[i], note_of(static_cast<int>(i)));
    EXPECT_EQ(lines.back(),
              "astrolog: note: " + std::to_string(400 - kept) + " more notes left out");
    EXPECT_GT(kept, 100u);
    EXPECT_LT(kept, 400u);

    // One note more than fit, and all that fit.
    scratch.write("astrolog.dat", noisy_settings(static_cast<int>(kept) + 1));
    run = run_astrolog(with({"-i", "astrolog.dat"}, munich), scratch.dir());
    EXPECT_EQ(lines_of(run.err).back(), "astrolog: note: 1 more note left out");
    EXPECT_EQ(lines_of(run.err).size(), kept + 1);
    scratch.write("astrolog.dat", noisy_settings(static_cast<int>(kept)));
    run = run_astrolog(with({"-i", "astrolog.dat"}, munich), scratch.dir());
    EXPECT_EQ(lines_of(run.err).size(), kept);
    EXPECT_EQ(lines_of(run.err).back(), note_of(static_cast<int>(kept) - 1));
}

// The notes' room, 8 KiB with the end of the text, is used to the byte:
// notes of 8191 bytes with their line ends are printed all, and one byte
// more leaves the last one out.
TEST(HostileInput, NotesFillTheirRoomToTheByte)
{
    // `fixed` notes of one length, then two whose words take `a` and `b`
    // zeros more.
    auto notes_of = [](int fixed, std::size_t a, std::size_t b) {
        std::string text = "@0102\n-qb Aug 21 1978 2:40am ST -1:00 11E30 48N08\n";
        for (int i = 0; i < fixed; ++i)
            text += "-zl 11E30 48:08\n";
        text += "-zl -11.5" + std::string(a, '0') + " 48.5" + std::string(b, '0') + "\n";
        Scratch scratch;
        scratch.write("n.dat", text);
        RunResult run = run_astrolog({"-i", "n.dat"}, scratch.dir());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines_of(run.out).size(), 23u);
        return lines_of(run.err);
    };
    // What a note takes of the room: its text and its line end.
    const std::string prefix = "astrolog: note: ";
    auto bytes = [&](const std::string& line) { return line.size() - prefix.size() + 1; };
    const std::vector<std::string> first = notes_of(1, 0, 0);
    ASSERT_EQ(first.size(), 3u);
    const std::size_t fixed = bytes(first[0]);
    const std::size_t pair = bytes(first[1]) + bytes(first[2]);
    const std::size_t room = 8191;
    const std::size_t count = (room - pair) / fixed;
    const std::size_t pad = room - pair - count * fixed;
    const std::size_t a = pad / 2;
    const std::size_t b = pad - a;

    const std::vector<std::string> full = notes_of(static_cast<int>(count), a, b);
    ASSERT_EQ(full.size(), count + 2);
    EXPECT_EQ(full.back(), prefix + "n.dat: -zl: latitude '48.5" + std::string(b, '0') +
                               "' has no letter: read as 48:50N, as Astrolog 5.40 reads it");
    std::size_t taken = 0;
    for (const std::string& line : full)
        taken += bytes(line);
    EXPECT_EQ(taken, room);

    const std::vector<std::string> over = notes_of(static_cast<int>(count), a, b + 1);
    ASSERT_EQ(over.size(), count + 2);
    EXPECT_EQ(over.back(), prefix + "1 more note left out");
}

// A word of 100,000 bytes (the system takes 128 KiB in one argument) in
// each place of the command line, or of 60,000 in a chart info file, gets the answer a
// short wrong word gets, the word shown cut at 60 bytes: no field reads
// more of it than its form allows.
TEST(HostileInput, HugeWordsCostWhatTheyMean)
{
    const std::string digits = std::string(99999, '0') + "1";
    const std::string letters(100000, 'a');
    const std::string shown_digits = std::string(60, '0') + "...";
    const std::string shown_letters = std::string(60, 'a') + "...";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"-qb", letters, "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08"},
         "astrolog: command line: -qb: month '" + shown_letters + "' is not 1 to 12 or Jan to Dec\n"},
        {{"-qb", "8", digits, "1978", "2:40", "ST", "-1:00", "11E30", "48N08"},
         "astrolog: command line: -qb: day '" + shown_digits + "' is not 1 to 31\n"},
        {{"-qb", "8", "21", digits, "2:40", "ST", "-1:00", "11E30", "48N08"},
         "astrolog: command line: -qb: year '" + shown_digits +
             "' is not a number from -20000 to 20000, or N BC\n"},
        {{"-qb", "8", "21", "1978", "2:40", "ST", "-1:00", "11E30", "48N08", "-c", digits},
         "astrolog: command line: -c: house system '" + shown_digits +
             "' is not 0 to 14 or the name of one\n"},
        {{"-qa", "8", "21", "1978", "2:40", letters + "/x", "11E30", "48N08"},
         "astrolog: command line: -qa: zone '" + shown_letters +
             "' is no zone name of the tz database in /usr/share/zoneinfo\n"},
        {{"-qj", digits}, "astrolog: command line: -qj: Julian day '" + shown_digits +
                              "' is not a number of days\n"},
        {{"-i", letters}, "astrolog: command line: -i: '" + shown_letters +
                              "' is no usable file name\n"},
        {{letters}, "astrolog: command line: " + shown_letters + ": unknown switch\n"},
    };
    Scratch scratch;
    for (const Case& c : cases) {
        RunResult run = run_astrolog(c.args, scratch.dir());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // Such words in a chart info file of 7 (a file holds 64 KiB), 7.x's
    // fields.
    const std::string file_letters = letters.substr(0, 60000);
    const std::string file_digits = digits.substr(40000);
    scratch.write("big.as", "@AI780\n-qb Aug 21 1978 2:40am ST " + file_letters + " 11:34E 48:08N\n");
    RunResult run = run_astrolog({"-i", "big.as"}, scratch.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astrolog: big.as: -qb: zone '" + shown_letters +
                           "' is not a zone name or written like 1E, 5:30E, 3:00W or -1:00\n");
    scratch.write("big.as", "@AI780\n-qb Aug 21 1978 " + file_digits + " ST 1E 11:34E 48:08N\n");
    run = run_astrolog({"-i", "big.as"}, scratch.dir());
    EXPECT_EQ(run.err, "astrolog: big.as: -qb: time '" + shown_digits +
                           "' is not written like 14:30, 2:30pm, Noon, 2:30:15pm or 14:30:15.250\n");
    // A line of 60,000 bytes: 12,000 switches in a chart info file, each
    // read once; in a settings file the first that 5.40 would stop at ends
    // the line, with one note.
    std::string switches;
    for (int i = 0; i < 12000; ++i)
        switches += i == 0 ? "-c 1" : " -c 1";
    scratch.write("long.dat", "@0102\n-qb 8 21 1978 2:40 ST -1:00 11E30 48N08 " + switches + "\n");
    run = run_astrolog({"-i", "long.dat"}, scratch.dir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("    Koch Houses.\n"), std::string::npos) << run.out;
    std::string unknown;
    for (int i = 0; i < 15000; ++i)
        unknown += " -YU";
    scratch.write("astrolog.dat", "@0308\n" + unknown + "\n");
    run = run_astrolog(with({"-i", "astrolog.dat"}, munich), scratch.dir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "astrolog: note: astrolog.dat: -YU: unknown switch; the rest of its line is "
                       "skipped\n");
    // A name and place of 100,000 bytes each, and -o's words: kept to 80
    // bytes.
    run = run_astrolog(with(munich, {"-zi", letters, letters, "-o", "c.dat", letters}), scratch.dir());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(lines_of(run.out)[0], "Astrolog 5.40 chart for " + std::string(80, 'a'));
    EXPECT_EQ(scratch.read("c.dat").value_or("").size(), 88u + 2 * 80 + (3 + 80));
}

// Macros that run each other: four deep, fifty each, would run 6,250,000
// switches for one -M; the switches they run count toward the bound on a
// run's switch text.
TEST(HostileInput, MacrosCannotMultiplyWithoutBound)
{
    auto runs = [](const std::string& macro) {
        std::string text;
        for (int i = 0; i < 50; ++i)
            text += (i == 0 ? "" : " ") + macro;
        return text;
    };
    const std::vector<std::string> args =
        with({"-M0", "4", runs("-c 1"), "-M0", "3", runs("-M 4"), "-M0", "2", runs("-M 3"), "-M0",
              "1", runs("-M 2")},
             with(munich, {"-M", "1"}));
    Scratch scratch;
    RunResult run = run_astrolog(args, scratch.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astrolog: command line: -M: the switch files and macros of this run hold "
                       "more than 1048576 bytes of switches\n");
    EXPECT_EQ(run.out, "");
}

TEST(HostileInput, Version)
{
    Scratch scratch;
    RunResult run = run_astrolog({"--version"}, scratch.dir());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "vemta-astrolog " VEMTA_VERSION "\n");
    EXPECT_EQ(run.err, "");
    // Only alone.
    run = run_astrolog(with(munich, {"--version"}), scratch.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astrolog: command line: --version: unknown switch\n");
    run = run_astrolog({"--version"}, scratch.dir(), "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "astrolog: cannot write the version: No space left on device\n");
}

}  // namespace
