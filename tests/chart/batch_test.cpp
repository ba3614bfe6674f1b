// A CSV file of births: one file per good row, each bad row named with its
// reason while the others are written, the count at the end; files that
// exist, names that collide, and files that cannot be read as CSV at all.
#include <algorithm>
#include <unistd.h>
#include <chrono>
#include <string_view>

#include <gtest/gtest.h>

#include "chart_support.h"
#include "run_support.h"

namespace {

// The first two lines of the chart info file for 5 October 1992, 06:30 in Berlin; the tests append
// the -zi line with name and town. The zone is in hours west, so an hour east of Greenwich is
// -1:00, and the longitude stands before the latitude.
const std::string berlin_1992 =
    "@0102  ; Astrolog chart info.\n-qb Oct 5 1992  6:30am ST -1:00  13:25E 52:31N\n";

// A batch run, its standard error without the progress lines that a run
// of more than a second writes ("vemta-chart: N of T births done"), which
// a slow machine may reach with any of these files.  Each line taken out
// must be one of them.
RunResult run_batch(const std::vector<std::string>& args, const std::filesystem::path& dir)
{
    // Only the standard error of this result is rewritten below; the output and the status stay as
    // the program gave them.
    RunResult run = run_chart(args, dir);
    // "vemta-chart: " digits " of " digits " births done\n", exactly.
    auto is_progress = [](std::string_view line) {
        // Takes the digits off the front of the line and fails when there are none. Both helpers
        // hold the same view by reference, so each goes on where the one before it stopped.
        auto digits = [&line]() {
            std::size_t n = 0;
            while (n < line.size() && line[n] >= '0' && line[n] <= '9')
                ++n;
            line.remove_prefix(n);
            return n > 0;
        };
        // Takes a fixed text off the front, or fails and leaves the line as it was.
        auto word = [&line](std::string_view text) {
            if (!line.starts_with(text))
                return false;
            line.remove_prefix(text.size());
            return true;
        };
        // The order matters: && runs from left to right and each step eats its part. "vemta-chart:
        // 12 of 3000 births done\n" shrinks to nothing, while a line with anything after the
        // newline, or with a number missing, is no progress line.
        return word("vemta-chart: ") && digits() && word(" of ") && digits() &&
               word(" births done\n") && line.empty();
    };
    std::string err;
    // The step to the next line is at the bottom of the loop, where the end of this one is known.
    for (std::size_t at = 0; at < run.err.size();) {
        std::size_t end = run.err.find('\n', at);
        // The newline belongs to its line, so the kept lines join up again unchanged; a last line
        // without one ends with the text.
        end = end == std::string::npos ? run.err.size() : end + 1;
        std::string line = run.err.substr(at, end - at);
        // The final count, such as "3 of 8 births written to out", lacks these words and is kept.
        // A line that has them but is not exactly a progress line fails the test here instead of
        // vanishing unseen.
        if (line.find(" births done") == std::string::npos)
            err += line;
        else
            EXPECT_TRUE(is_progress(line)) << line;
        at = end;
    }
    run.err = err;
    return run;
}

// Eight rows, of which 2, 6 and 7 are good and 3, 4, 5, 8 and 9 fail, each for a different reason.
// A bad row must neither stop the rows after it nor leave a file behind.
TEST(Batch, GoodRowsAreWrittenAndBadRowsSaySo)
{
    Scratch scratch;
    std::filesystem::create_directory(scratch.path("out"));
    // This file is there before the run, so row 5 meets a file that no other row has made.
    scratch.write("out/Kept.dat", "somebody's chart\n");
    // The text also tries the reading of CSV: a byte order mark, column names in mixed case, CRLF
    // line ends, commas within quotes and a line break within quotes. Rows are counted as records
    // with the header as row 1, so the break inside "Two\nLines" does not shift the numbers after
    // it.
    scratch.write("births.csv",
                  "\xEF\xBB\xBFName,DATE,time,place,zone,lat,lon\r\n"
                  "Jane Doe,1992-10-05,06:30,\"Brooklyn, New York, US\",,,\r\n"
                  "\"Two\nLines\",1992-10-05,06:30,\"Berlin, DE\",,,\r\n"
                  "Nobody,1992-10-05,06:30,Londn,,,\r\n"
                  "Kept,1992-10-05,06:30,\"Berlin, DE\",,,\r\n"
                  "Jane Doe,1992-10-05,06:30,\"Berlin, DE\",,,\r\n"
                  ",1992-10-05,06:30,,UT,51:30N,0:07W\r\n"
                  "Short,1992-10-05\r\n"
                  "Quote\"d,1992-10-05,06:30,\"Berlin, DE\",,,\r\n");
    RunResult run = run_batch({"--csv", "births.csv", "--dir", "out"}, scratch.dir());
    EXPECT_EQ(run.err,
              "vemta-chart: births.csv row 3: the name 'Two\\x0ALines' holds a double quote, an "
              "'@' or a control character, which a chart info file cannot hold\n"
              "vemta-chart: births.csv row 4: no town Londn in the atlas; the nearest names: "
              "London, Lodz, Loudi\n"
              "For a smaller town: fill the columns lat, lon and zone (a tz name such as "
              "Europe/Prague, or LMT for the place's own mean time)\n"
              "vemta-chart: births.csv row 5: out/Kept.dat exists; give --force to replace it\n"
              "vemta-chart: births.csv row 8: it has 2 fields, the header 7\n"
              "vemta-chart: births.csv row 9: a double quote inside a field that does not begin "
              "with one\n"
              "vemta-chart: 3 of 8 births written to out, 5 failed\n");
    // One failed row is enough for status 1, although three files were written.
    EXPECT_EQ(run.status, 1);
    // The second Jane Doe takes her row number as a suffix, since the first has the plain name;
    // the row without a name is called after its number alone.
    EXPECT_EQ(run.out,
              "Jane_Doe.dat: Brooklyn, New York, United States of America: 40:39N 73:57W, "
              "America/New_York; 1992-10-05 06:30 local = 10:30 UT (UT-4:00, daylight saving "
              "time)\n"
              "Jane_Doe-6.dat: Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 1992-10-05 06:30 "
              "local = 05:30 UT (UT+1:00, standard time)\n"
              "row-7.dat: 51:30N 0:07W, UT+0:00; 1992-10-05 06:30 local = 06:30 UT (UT+0:00, "
              "standard time)\n");
    // The list is in byte order: '-' comes before '.', so Jane_Doe-6.dat stands before
    // Jane_Doe.dat.
    EXPECT_EQ(files_in(scratch.path("out")),
              (std::vector<std::string>{"Jane_Doe-6.dat", "Jane_Doe.dat", "Kept.dat",
                                        "row-7.dat"}));
    EXPECT_EQ(scratch.read("out/Kept.dat"), "somebody's chart\n");
    // The underscore and the suffix belong to the file's name only; inside, the name is as the row
    // gave it, and the place is the town without its country.
    EXPECT_EQ(scratch.read("out/Jane_Doe-6.dat"), berlin_1992 + "-zi \"Jane Doe\" \"Berlin\"\n");
    EXPECT_EQ(scratch.read("out/row-7.dat"),
              "@0102  ; Astrolog chart info.\n-qb Oct 5 1992  6:30am ST +0:00   0:07W 51:30N\n"
              "-zi \"\" \"\"\n");

    // With --force the existing file is replaced; the CSV file itself never.
    RunResult again = run_batch({"--csv", "births.csv", "--dir", "out", "--force"}, scratch.dir());
    // Row 5 now succeeds, which makes four good rows; rows 3, 4, 8 and 9 fail as before, because
    // --force does not touch their reasons.
    EXPECT_EQ(scratch.read("out/Kept.dat"), berlin_1992 + "-zi \"Kept\" \"Berlin\"\n");
    EXPECT_NE(again.err.find("vemta-chart: 4 of 8 births written to out, 4 failed\n"),
              std::string::npos)
        << again.err;
}

// Each row's town is found as a single birth's is, its messages naming
// the columns; a place of a megabyte is refused at once, the rows after
// it written.
TEST(Batch, RowsFindTheirTownsAndNameTheirColumns)
{
    Scratch scratch;
    std::filesystem::create_directory(scratch.path("out"));
    // The columns stand in another order than in the test above and include dst, so they have to
    // be found by their names. Row b's place is "Munich, " with a million letters after it: 8 +
    // 1000000 = 1000008 bytes, the length that the message gives.
    scratch.write("births.csv",
                  "name,date,time,place,dst,zone,lat,lon\n"
                  "a,1978-08-21,14:40,\"Springfield, IL\",,,,\n"
                  "b,1978-08-21,14:40,\"Munich, " + std::string(1000000, 'x') + "\",,,,\n"
                  "c,1978-08-21,14:40,Pervomays'kyy,maybe,,,\n"
                  "d,1978-08-21,14:40,Frankfurt am M,,,,\n"
                  "e,1978-08-21,14:40,Munich,,,48N,\n"
                  "f,1978-08-21,14:40,,,LMT,49:38N,18:09E\n");
    RunResult run = run_batch({"--csv", "births.csv", "--dir", "out"}, scratch.dir());
    EXPECT_EQ(run.err,
              "vemta-chart: births.csv row 3: the place is 1000008 bytes long; no town, state "
              "and country are longer than 504\n"
              "vemta-chart: births.csv row 4: dst 'maybe': write yes or no\n"
              "vemta-chart: births.csv row 5: no town is named Frankfurt am M; towns whose "
              "names begin so:\n"
              "  Frankfurt am Main  population 650000, 50:07N 8:41E, Europe/Berlin\n"
              "vemta-chart: births.csv row 6: give the place either as a town (place, "
              "place_id) or as coordinates (lat, lon), not both\n"
              "vemta-chart: 2 of 6 births written to out, 4 failed\n");
    EXPECT_EQ(run.status, 1);
    // Local mean time follows from the longitude at four minutes a degree: 18:09E is 18.15
    // degrees, or 72.6 minutes, hence UT+1:12:36, and 14:40 less that is 13:27:24 UT.
    EXPECT_EQ(run.out,
              "a.dat: Springfield, Illinois, United States of America: 39:48N 89:39W, "
              "America/Chicago; 1978-08-21 14:40 local = 19:40 UT (UT-5:00, daylight saving "
              "time)\n"
              "f.dat: 49:38N 18:09E, LMT; 1978-08-21 14:40 local = 13:27:24 UT (UT+1:12:36, "
              "local mean time)\n");
    EXPECT_EQ(files_in(scratch.path("out")), (std::vector<std::string>{"a.dat", "f.dat"}));
}

// A directory that can be written but not read (mode 333): its files are
// written all the same.  Root reads any directory, so a run as root is
// started as nobody.
TEST(Batch, ADirectoryThatCannotBeRead)
{
    Scratch scratch;
    namespace fs = std::filesystem;
    fs::create_directory(scratch.path("out"));
    scratch.write("births.csv", "name,date,time,place,lat,lon,zone\n"
                                "c,1992-10-05,06:30,,52:31N,13:25E,UT+1:00\n");
    // The scratch directory is opened to other users, and the CSV file after it, because the
    // program may run as nobody and must still enter the one and read the other.
    fs::permissions(scratch.dir(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    fs::permissions(scratch.path("births.csv"), fs::perms::owner_read | fs::perms::owner_write |
                                                    fs::perms::group_read | fs::perms::others_read);
    // Write and search permission are enough to create a file by name; without read permission the
    // directory cannot be listed, so a run that depends on listing it would fail here.
    fs::permissions(scratch.path("out"), fs::perms::owner_write | fs::perms::owner_exec |
                                             fs::perms::group_write | fs::perms::group_exec |
                                             fs::perms::others_write | fs::perms::others_exec);
    // The command is put together here, not by run_batch, so that another program can be set in
    // front of it.
    std::vector<std::string> args = {CHART_BINARY, "--csv", "births.csv", "--dir", "out"};
    if (::geteuid() == 0) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "run as root, and no setpriv to run as nobody";
        // setpriv takes these options and then runs the rest of the list as its command. 65534 is
        // the usual number of nobody, and clearing the groups drops the extra ones inherited from
        // root.
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                   "--clear-groups"});
    }
    RunResult run = run_program(args, scratch.dir());
    // The read permission comes back before files_in lists the directory below; without it, a test
    // not run as root could not look.
    fs::permissions(scratch.path("out"), fs::perms::owner_all);
    EXPECT_EQ(run.err, "vemta-chart: 1 of 1 births written to out, 0 failed\n");
    EXPECT_EQ(run.out, "c.dat: 52:31N 13:25E, UT+1:00; 1992-10-05 06:30 local = 05:30 UT "
                       "(UT+1:00, standard time)\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(files_in(scratch.path("out")), std::vector<std::string>{"c.dat"});
}

// The row is named births and the directory is the current one, so its file would be ./births.dat,
// the very file being read. The two spellings differ, and --force, which replaces other files,
// must not help here.
TEST(Batch, TheBirthsFileIsNeverWrittenOver)
{
    Scratch scratch;
    const std::string births = "name,date,time,place\nbirths,1992-10-05,06:30,\"Berlin, DE\"\n";
    scratch.write("births.dat", births);
    RunResult run = run_batch({"--csv", "births.dat", "--dir", ".", "--force"}, scratch.dir());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vemta-chart: births.dat row 2: ./births.dat is read in this run and is "
                       "not written over\n"
                       "vemta-chart: 0 of 1 births written to ., 1 failed\n");
    EXPECT_EQ(scratch.read("births.dat"), births);
}

// The names the files get, as standard output shows them and as they are
// on disk, the same with --force and without: no row's file takes the
// place of another's.
TEST(Batch, EachRowItsOwnFileNamedWhole)
{
    const std::string berlin_line = ": Berlin, Germany: 52:31N 13:25E, Europe/Berlin; 1992-10-05 "
                                    "06:30 local = 05:30 UT (UT+1:00, standard time)\n";
    // 72 characters. The file's name must hold them all, with blanks turned to underscores and the
    // hyphen kept.
    const std::string long_name =
        "Maria Magdalena Josepha Wilhelmina Theresia von Hohenzollern-Sigmaringen";
    // In the second case row 4 is again called a, and its suffix gives a-4.dat, which row 3
    // already has; a further -1 makes it a-4-1.dat.
    struct {
        const char* name;
        std::vector<std::string> names;  // the rows' names, from row 2 on
        std::vector<std::string> files;  // the rows' files, in the same order
    } cases[] = {
        {"a name longer than a message shows",
         {long_name},
         {"Maria_Magdalena_Josepha_Wilhelmina_Theresia_von_Hohenzollern-Sigmaringen.dat"}},
        {"a name that the row's suffix would give again",
         {"a", "a-4", "a"},
         {"a.dat", "a-4.dat", "a-4-1.dat"}},
    };
    for (const auto& c : cases) {
        // Each run gets a new, empty directory, so --force finds no older file to replace and
        // could only do harm between the rows of this one run.
        for (bool force : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (force ? ", with --force" : ""));
            Scratch scratch;
            std::filesystem::create_directory(scratch.path("out"));
            std::string births = "name,date,time,place\n";
            for (const std::string& name : c.names)
                births += name + ",1992-10-05,06:30,\"Berlin, DE\"\n";
            scratch.write("births.csv", births);
            std::vector<std::string> args = {"--csv", "births.csv", "--dir", "out"};
            if (force)
                args.push_back("--force");
            RunResult run = run_batch(args, scratch.dir());
            std::string out;
            for (const std::string& file : c.files)
                out += file + berlin_line;
            EXPECT_EQ(run.out, out);
            const std::string count = std::to_string(c.names.size());
            EXPECT_EQ(run.err, "vemta-chart: " + count + " of " + count +
                                   " births written to out, 0 failed\n");
            EXPECT_EQ(run.status, 0);
            // Standard output lists the files in row order but the directory listing is sorted, so
            // a sorted copy is compared and c.files keeps its order for the loop below.
            std::vector<std::string> sorted = c.files;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(files_in(scratch.path("out")), sorted);
            for (std::size_t i = 0; i < c.files.size(); ++i)
                EXPECT_EQ(scratch.read("out/" + c.files[i]),
                          berlin_1992 + "-zi \"" + c.names[i] + "\" \"Berlin\"\n");
        }
    }
}

// These faults concern the file and not a single row, so the whole output is one message: no count
// at the end, no line on standard output and no file, not even for a row that could be read.
TEST(Batch, FilesThatAreNoCsvOfBirthsAreRefusedWhole)
{
    struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"semicolons", "name;date;time;place\nJane;1992-10-05;06:30;Berlin\n",
         "vemta-chart: births.csv: its fields are separated by ';'; only commas separate the "
         "fields of a CSV file here: save it with commas as separators\n"},
        {"open quote", "name,date,time,place\n\"Jane,1992-10-05,06:30,Berlin\n",
         "vemta-chart: births.csv: row 2: a quoted field is not closed before the end of the "
         "file\n"},
        {"unknown column", "name,date,time,place,town\n",
         "vemta-chart: births.csv: the header row has the column 'town'; the columns are name, "
         "date, time, place, lat, lon, zone, dst, place_name and place_id\n"},
        {"missing column", "name,date,place\n",
         "vemta-chart: births.csv: the header row has no column 'time'; it needs name, date, "
         "time and place\n"},
        {"empty", "",
         "vemta-chart: births.csv: the file is empty; its first row names the columns "
         "(name,date,time,place)\n"},
        {"a column twice", "name,date,time,place,Name\nJane,1992-10-05,06:30,\"Berlin, DE\",J\n",
         "vemta-chart: births.csv: the header row has the column 'name' twice\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        std::filesystem::create_directory(scratch.path("out"));
        scratch.write("births.csv", c.text);
        RunResult run = run_batch({"--csv", "births.csv", "--dir", "out"}, scratch.dir());
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path("out")));
    }
    // From here on the directory is at fault. The CSV file has a good header and no rows, so
    // nothing in it can be the cause of the refusal.
    Scratch scratch;
    scratch.write("births.csv", "name,date,time,place\n");
    RunResult run = run_batch({"--csv", "births.csv", "--dir", "missing"}, scratch.dir());
    EXPECT_EQ(run.err, "vemta-chart: missing is no directory; make it first (mkdir missing)\n");
    EXPECT_EQ(run.status, 1);
    std::filesystem::create_directory(scratch.path("real"));
    std::filesystem::create_directory_symlink("real", scratch.path("link"));
    // A trailing slash makes the system follow a link, so that "link/" looks like a plain
    // directory when examined as it stands. All three spellings must be recognised, and the
    // message repeats the one given.
    for (const char* link : {"link", "link/", "link//"}) {
        run = run_batch({"--csv", "births.csv", "--dir", link}, scratch.dir());
        EXPECT_EQ(run.err, "vemta-chart: " + std::string(link) +
                               " is a symbolic link; give the directory it points to\n");
        EXPECT_EQ(run.status, 1);
    }
    run = run_batch({"--csv", "nothing.csv", "--dir", "."}, scratch.dir());
    EXPECT_EQ(run.err, "vemta-chart: nothing.csv: cannot open it: No such file or directory\n");
    EXPECT_EQ(run.status, 1);
}

// The directory swapped for a symbolic link to another one while the
// batch runs: every file still goes into the directory first opened.
TEST(Batch, EveryFileInTheDirectoryFirstOpened)
{
    Scratch scratch;
    std::filesystem::create_directory(scratch.path("out"));
    std::filesystem::create_directory(scratch.path("elsewhere"));
    // Enough rows that the run should still be writing when the directory is swapped.
    constexpr int rows = 3000;
    std::string births = "name,date,time,lat,lon,zone,place\n";
    for (int i = 0; i < rows; ++i) {
        births += 'c';
        births += std::to_string(i);
        births += ",1992-10-05,06:30,52:31N,13:25E,UT+1:00,\n";
    }
    scratch.write("births.csv", births);
    std::size_t before_swap = 0;
    RunOptions options;
    // This runs beside the started program and does not need its process number. It waits for the
    // first file because by then the program has surely found its directory.
    options.started = [&](pid_t) {
        // Swapped as soon as the first file is there; a run that writes
        // none for a minute (its messages wait unread meanwhile) fails
        // below.
        const auto given_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::filesystem::is_empty(scratch.path("out"))) {
            if (std::chrono::steady_clock::now() > given_up)
                return;
        }
        // A rename changes the path but not the directory itself, so a descriptor opened earlier
        // still leads to it. A program that looked up "out" again for each file would write into
        // elsewhere, or fail in the moment when the name is missing.
        std::filesystem::rename(scratch.path("out"), scratch.path("first"));
        std::filesystem::create_directory_symlink("elsewhere", scratch.path("out"));
        before_swap = files_in(scratch.path("first")).size();
    };
    RunResult run = run_program({CHART_BINARY, "--csv", "births.csv", "--dir", "out"},
                                scratch.dir(), options);
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 500);
    // If all the files were there at the swap, the run was over too soon and the checks after this
    // one would prove nothing.
    EXPECT_LT(before_swap, static_cast<std::size_t>(rows));
    EXPECT_EQ(files_in(scratch.path("first")).size(), static_cast<std::size_t>(rows));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path("elsewhere")));
}

}  // namespace

// Started without standard output (or without all three), vemta-chart
// writes nothing: the lines that say what the files hold would reach
// nobody.  Standard error, where it is open, says why.
TEST(ClosedDescriptors, NothingIsWrittenWithoutStandardOutput)
{
    // A system call that opens a file takes the lowest free descriptor, so with 1 closed a new
    // file could become standard output and receive the text meant for it. Hence the demand that
    // no file appears at all.
    for (const std::vector<int>& closed : {std::vector<int>{1}, std::vector<int>{0, 1, 2}}) {
        SCOPED_TRACE(closed.size());
        Scratch scratch;
        std::filesystem::create_directory(scratch.path("out"));
        scratch.write("births.csv", "name,date,time,place\nOne,1992-10-05,06:30,\"Berlin, DE\"\n"
                                    "Two,1992-10-05,06:30,\"Berlin, DE\"\n");
        // With all three closed the message has nowhere to go either, and only the status tells of
        // the failure.
        const std::string message =
            closed.size() == 1 ? "vemta-chart: standard output is closed; nothing was written\n" : "";
        // The other two jobs are copies of this one and keep its program and closed descriptors;
        // only their arguments differ.
        GuardedRun single;
        single.program = CHART_BINARY;
        single.args = {"--date", "1992-10-05", "--time", "06:30", "--place", "Berlin, DE", "b.dat"};
        single.closed_descriptors = closed;
        GuardedRun batch = single;
        batch.args = {"--csv", "births.csv", "--dir", "out"};
        GuardedRun help = single;
        help.args = {"--help"};
        for (const GuardedRun& job : {single, batch, help}) {
            SCOPED_TRACE(job.args[0]);
            RunResult run = run_guarded(job, scratch.dir());
            // Even --help fails, since its text could not be shown.
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, message);
        }
        EXPECT_TRUE(std::filesystem::is_empty(scratch.path("out")));
        // The single birth would have left b.dat here, beside the CSV file. The three jobs share
        // one scratch directory, so looking once after the loop covers them all.
        EXPECT_EQ(files_in(scratch.dir()), (std::vector<std::string>{"births.csv", "out"}));
    }
}
