// Tests of reading vemta.sys.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include "config.h"

namespace {

// Feeds short configuration texts to read_config and checks the paths it assembles, its return
// value and what it prints. read_text carries one text through an in-memory file and returns the
// results as an Outcome, which the tests compare with their tables. No state passes from one text
// to the next, because each gets its own descriptor and its own ConfigPaths.
struct Outcome {
    bool complete;
    ConfigPaths paths;
    std::string printed;
};

Outcome read_text(const std::string& content)
{
    int fd = memfd_create("vemta.sys", 0);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    // Writing leaves the file offset behind the last byte, so a reader that starts at the current
    // offset would find nothing without this rewind.
    lseek(fd, 0, SEEK_SET);
    Outcome outcome;
    // googletest allows one capture of standard output at a time, so the capture has to be ended
    // by GetCapturedStdout before the next call of read_text starts another.
    testing::internal::CaptureStdout();
    outcome.complete = read_config(fd, outcome.paths);
    outcome.printed = testing::internal::GetCapturedStdout();
    close(fd);
    return outcome;
}

}  // namespace

TEST(Config, AssemblesPaths)
{
    // The expected strings are whole paths: the file name is joined to the value as it stands,
    // with no separator put in, so "/a/" gives "/a/astrolog". A further key line without a value
    // then makes that "/a/astrologastrolog".
    const struct {
        const char* name;
        const char* content;
        const char* astrolog;
        const char* dat;
        const char* temp;
    } cases[] = {
        {"plain", "astrolog_path /opt/astro/\nastrolog_dat_path /etc/astro/\ntempdir /var/tmp/\n",
         "/opt/astro/astrolog", "/etc/astro/astrolog.dat", "/var/tmp/vemta.tmp"},
        {"tabs, CR LF, comments and empty lines",
         "# where things are\r\n\r\nastrolog_path\t/a/\r\n#tempdir /no/\nastrolog_dat_path  /b/ \ntempdir /c/\n",
         "/a/astrolog", "/b/astrolog.dat", "/c/vemta.tmp"},
        {"vertical tabs and form feeds separate words too",
         "astrolog_path\v/a/\nastrolog_dat_path\f/b/\f\ntempdir /c/\v\n",
         "/a/astrolog", "/b/astrolog.dat", "/c/vemta.tmp"},
        {"a later line wins",
         "astrolog_path /first/\nastrolog_path /second/\nastrolog_dat_path x/\ntempdir y/\n",
         "/second/astrolog", "x/astrolog.dat", "y/vemta.tmp"},
        {"key without value gives the bare file name",
         "astrolog_path\nastrolog_dat_path\ntempdir\n", "astrolog", "astrolog.dat", "vemta.tmp"},
        {"a later key line without value appends the name again",
         "astrolog_path /a/\nastrolog_path\nastrolog_dat_path /b/\ntempdir /c/\n",
         "/a/astrologastrolog", "/b/astrolog.dat", "/c/vemta.tmp"},
        {"a value holding another key sets that path too",
         "astrolog_path c:\\tempdir\\\nastrolog_dat_path d/\n", "c:\\tempdir\\astrolog",
         "d/astrolog.dat", "c:\\tempdir\\vemta.tmp"},
        {"the first word is skipped whatever it is; text after the value ignored",
         "my_astrolog_path /a/ extra words\nx-astrolog_dat_path /b/\ntempdir /c/ /d/\n",
         "/a/astrolog", "/b/astrolog.dat", "/c/vemta.tmp"},
        {"keys are case-sensitive substrings", "ASTROLOG_PATH /x/\nmy_tempdir_file /t/\n"
         "astrolog_path_old /a/\nastrolog_dat_path /d/\n",
         "/a/astrolog", "/d/astrolog.dat", "/t/vemta.tmp"},
    };
    for (const auto& c : cases) {
        Outcome outcome = read_text(c.content);
        EXPECT_TRUE(outcome.complete) << c.name;
        EXPECT_EQ(outcome.printed, "") << c.name;
        EXPECT_EQ(outcome.paths.astrolog_path, c.astrolog) << c.name;
        EXPECT_EQ(outcome.paths.astrolog_dat_path, c.dat) << c.name;
        EXPECT_EQ(outcome.paths.tempdir, c.temp) << c.name;
    }
}

TEST(Config, IncompleteFiles)
{
    // Each text leaves at least one of the three paths without a key line.
    const char* cases[] = {
        "",
        "# only a comment\n\n\n",
        "#astrolog_path /a/\n#astrolog_dat_path /b/\n#tempdir /c/\n",
        "astrolog_path /a/\nastrolog_dat_path /b/\n",
        // "astrolog_path" is no part of "astrolog_dat_path".
        "astrolog_dat_path /b/\ntempdir /c/\n",
        // A one-character line is too short to count, even when a key fits.
        "t\n",
    };
    for (const char* content : cases) {
        Outcome outcome = read_text(content);
        EXPECT_FALSE(outcome.complete) << content;
        EXPECT_EQ(outcome.printed, "vemta error: vemta.sys not complete!\n") << content;
    }
}

TEST(Config, LongLinesArriveInPieces)
{
    // A value longer than one read: its first piece gives the path, the rest
    // of the line is a piece of its own without a key.
    std::string long_dir = "/" + std::string(300, 'd') + "/";
    Outcome outcome = read_text("tempdir " + long_dir + "\nastrolog_path /a/\nastrolog_dat_path /b/\n");
    ASSERT_TRUE(outcome.complete);
    // The first piece holds 254 characters, of which "tempdir " takes 8. That leaves 246 of the
    // 302 characters of the value, the '/' and 245 times 'd', and the file name follows directly.
    EXPECT_EQ(outcome.paths.tempdir, long_dir.substr(0, 254 - 8) + "vemta.tmp");
}
