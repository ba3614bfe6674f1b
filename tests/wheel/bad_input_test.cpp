// Bad input for vemta-wheel.  Every fault that vemta reports is reported by
// vemta-wheel with vemta's message and status, and leaves the same files;
// OUTPUT is never written in part, and an OUTPUT that was there before a
// failed run is left as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "run_support.h"
#include "wheel_support.h"

namespace fs = std::filesystem;

namespace {

const std::string old_picture = "<svg>an earlier picture</svg>\n";

std::string natal_with(const std::string& from, const std::string& to)
{
    std::string text = fixture("natal.txt");
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("not in the listing: " + from);
    return text.replace(at, from.size(), to);
}

using Setup = std::function<void(const Scratch&)>;

Setup files(std::map<std::string, std::string> contents)
{
    return [contents](const Scratch& dir) {
        for (const auto& [name, content] : contents)
            dir.write(name, content);
    };
}

Setup config(const std::string& text)
{
    return files({{"vemta.sys", text}});
}

Setup both(Setup first, Setup then)
{
    return [first, then](const Scratch& dir) {
        first(dir);
        then(dir);
    };
}

// `text` with the full path of `dir` taken out.
std::string without_directory(std::string text, const fs::path& dir)
{
    const std::string path = fs::canonical(dir).string();
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
        text.erase(at, path.size());
    return text;
}

// A case that vemta itself knows: vemta-wheel with OUTPUT after the input
// must say and do what vemta says and does, and write OUTPUT only when
// vemta succeeds.
struct SharedCase {
    std::string name;
    Setup setup;
    std::vector<std::string> args;  // vemta's arguments
    bool old_output = false;        // an OUTPUT is there before the run
};

std::vector<SharedCase> shared_cases()
{
    Setup natal = files({{"natal.txt", fixture("natal.txt")}});
    Setup chart = [](const Scratch& dir) {
        dir.write("chart.dat", "@0102\n/qb 8 21 1978 2:40 ST -1:00 11E30 48N08\n");
        dir.write("listing.txt", fixture("natal.txt"));
        dir.install_fake_astrolog();
    };
    Setup no_config = [](const Scratch& dir) { fs::remove(dir.path("vemta.sys")); };
    return {
        {"config_missing", both(natal, no_config), {"natal.txt"}, true},
        {"config_incomplete", both(natal, config("astrolog_path ./\ntempdir ./\n")), {"natal.txt"}},
        {"input_missing", nullptr, {"missing.txt"}, true},
        {"input_is_a_directory", [](const Scratch& d) { fs::create_directory(d.path("chart")); }, {"chart"}},
        {"input_neither_chart_nor_listing", files({{"notes.txt", "hello\n"}}), {"notes.txt"}},
        {"input_empty", files({{"empty.txt", ""}}), {"empty.txt"}, true},
        {"second_argument_unknown", natal, {"natal.txt", "-x"}},
        {"second_argument_help", natal, {"natal.txt", "--help"}, true},
        {"rhythm_without_value", natal, {"natal.txt", "-o"}},
        {"rhythm_out_of_range", natal, {"natal.txt", "-o", "25"}, true},
        {"rhythm_with_leading_zero", natal, {"natal.txt", "-o", "07"}},
        {"input_is_the_temporary_file", files({{"vemta.tmp", fixture("natal.txt")}}), {"vemta.tmp"}},
        {"temp_dir_missing_listing", both(natal, config("astrolog_path ./\nastrolog_dat_path ./\ntempdir ./no/\n")),
         {"natal.txt"}, true},
        {"temp_dir_missing_chart", both(chart, config("astrolog_path ./\nastrolog_dat_path ./\ntempdir ./no/\n")),
         {"chart.dat"}},
        {"temp_on_full_disk",
         both(natal, [](const Scratch& d) { fs::create_symlink("/dev/full", d.path("vemta.tmp")); }),
         {"natal.txt"}, true},
        {"astrolog_missing", both(chart, [](const Scratch& d) { fs::remove(d.path("astrolog")); }),
         {"chart.dat"}},
        {"house_size_incalculable", files({{"c.txt", natal_with("cusp  2:  3Vir40", "cusp  2:  3Sag40")}}),
         {"c.txt"}, true},
        {"house_of_size_zero", files({{"c.txt", natal_with("cusp  4:  1Sco30", "cusp  4: 29Vir12")}}), {"c.txt"}},
        {"body_missing", files({{"c.txt", natal_with("Moon:", "Mxxn:")}}), {"c.txt"}, true},
        {"sun_missing", files({{"c.txt", natal_with("Sun :", "Sxn :")}}), {"c.txt"}},
        {"house_out_of_range", files({{"c.txt", natal_with("+12:34        3rd", "+12:34       13rd")}}),
         {"c.txt"}},
        // Runs that work, warnings included.
        {"listing", natal, {"natal.txt"}},
        {"listing_over_an_earlier_picture", natal, {"natal.txt", "-o", "12"}, true},
        {"listing_echoed", natal, {"natal.txt", "-e"}},
        {"chart_through_astrolog", chart, {"chart.dat", "-o", "3"}},
        {"other_houses", files({{"c.txt", natal_with("Placidus Houses.", "Koch Houses.")}}), {"c.txt"}},
        {"chiron_missing", files({{"c.txt", natal_with("Chir:", "Xhir:")}}), {"c.txt"}, true},
        // A name of control characters, markup and bytes that are no UTF-8
        // still gives a well-formed picture.
        {"odd_bytes_in_the_chart_name",
         files({{"c.txt", natal_with("chart for Test Person", "chart for \x01<b>&amp;\xff\xc3\x28\"'")}}),
         {"c.txt"}},
        // A file name that would add lines to the report, and a listing cut
        // short inside its last number.
        {"control_characters_in_the_input_name", files({{"x\nSun \x1b.txt", fixture("natal.txt")}}),
         {"x\nSun \x1b.txt"}},
        {"input_name_with_control_characters_missing", nullptr, {"no\nsuch.txt"}},
        {"listing_cut_short", files({{"c.txt", fixture("cut_short.txt")}}), {"c.txt"}, true},
        {"body_before_the_cusp_of_its_house", files({{"c.txt", natal_with("+12:34        3rd", "+12:34        4th")}}),
         {"c.txt"}},
    };
}

void PrintTo(const SharedCase& c, std::ostream* os)
{
    *os << c.name;
}

class WheelLikeVemta : public ::testing::TestWithParam<SharedCase> {};

TEST_P(WheelLikeVemta, SameMessageStatusAndFiles)
{
    const SharedCase& c = GetParam();
    Scratch vemta_dir, wheel_dir;
    for (const Scratch* dir : {&vemta_dir, &wheel_dir}) {
        dir->write_local_config();
        if (c.setup)
            c.setup(*dir);
        if (c.old_output)
            dir->write("out.svg", old_picture);
    }
    GuardedRun vemta;
    vemta.args = c.args;
    GuardedResult expected = run_guarded(vemta, vemta_dir.dir());

    GuardedRun wheel;
    wheel.program = WHEEL_BINARY;
    wheel.args = c.args;
    wheel.args.insert(wheel.args.begin() + 1, "out.svg");
    GuardedResult actual = run_guarded(wheel, wheel_dir.dir());

    EXPECT_EQ(actual.out, expected.out);
    EXPECT_EQ(actual.status, expected.status);
    // A hint names the directory of its run.
    EXPECT_EQ(without_directory(actual.err, wheel_dir.dir()), without_directory(expected.err, vemta_dir.dir()));
    Tree expected_tree = snapshot(vemta_dir.dir());
    Tree actual_tree = snapshot(wheel_dir.dir());
    if (expected.status == 0) {
        ASSERT_TRUE(actual_tree.count("out.svg"));
        EXPECT_EQ(actual_tree["out.svg"].content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
        expected_tree["out.svg"] = actual_tree["out.svg"];
        GuardedRun xmllint;
        xmllint.program = tool("xmllint");
        xmllint.args = {"--noout", "out.svg"};
        GuardedResult lint = run_guarded(xmllint, wheel_dir.dir());
        EXPECT_EQ(lint.status, 0) << lint.err;
        EXPECT_EQ(lint.err, "");
    }
    EXPECT_EQ(tree_difference(expected_tree, actual_tree), "");
}

std::string case_name(const std::string& name, std::size_t index)
{
    std::string out;
    for (char ch : name)
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out + "_" + std::to_string(index);
}

INSTANTIATE_TEST_SUITE_P(Table, WheelLikeVemta, ::testing::ValuesIn(shared_cases()),
                         [](const auto& info) { return case_name(info.param.name, info.index); });

// Faults of vemta-wheel's own: its command line and OUTPUT.
struct OwnCase {
    std::string name;
    Setup setup;
    std::vector<std::string> args;
    std::string out;
    Changes changes;  // what the run changes on disk; nothing else may change
    std::string err;
    bool unprivileged = false;
    bool stdout_full = false;
};

const std::string wrong_number =
    "vemta-wheel: Wrong number of arguments! Type 'vemta-wheel --help' to get a short online help.\n";

std::string refused_name(const std::string& name)
{
    return "vemta-wheel: The output " + name + " must be named *.svg, *.html, *.json or *.csv.\n";
}

std::string write_failed(const std::string& name, const std::string& why)
{
    return "vemta-wheel: An error occurred when I tried to write the picture " + name + " (" + why + ").\n";
}

std::string report()
{
    return fixture("natal.report");
}

std::vector<OwnCase> own_cases()
{
    Setup natal = files({{"natal.txt", fixture("natal.txt")}});
    Entry kept_listing = file_entry(fixture("natal.txt"));
    auto read_only = [](const std::string& name) {
        return [name](const Scratch& d) {
            fs::create_directory(d.path(name));
            fs::permissions(d.path(name), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
        };
    };
    auto link = [](const std::string& name, const std::string& target) {
        return [name, target](const Scratch& d) { fs::create_symlink(target, d.path(name)); };
    };
    return {
        {"no_arguments", natal, {}, wrong_number},
        {"input_only", natal, {"natal.txt"}, wrong_number},
        {"five_arguments", natal, {"natal.txt", "out.svg", "-o", "7", "x"}, wrong_number},
        // The name is looked at before anything else: no vemta.sys needed.
        {"output_named_txt", [](const Scratch& d) { fs::remove(d.path("vemta.sys")); }, {"natal.txt", "out.txt"},
         refused_name("out.txt")},
        {"output_named_htm", natal, {"natal.txt", "out.htm", "-o", "99"}, refused_name("out.htm")},
        {"output_named_as_a_directory", natal, {"natal.txt", "pictures.svg/"}, refused_name("pictures.svg/")},
        {"output_only_an_ending", natal, {"natal.txt", ".svg"}, refused_name(".svg")},
        {"output_only_a_data_ending", natal, {"natal.txt", "out/.json"}, refused_name("out/.json")},
        {"output_named_tsv", natal, {"natal.txt", "out.tsv"}, refused_name("out.tsv")},
        {"output_is_the_input", files({{"natal.svg", fixture("natal.txt")}}), {"natal.svg", "natal.svg"},
         "vemta-wheel: The picture natal.svg would replace the input file.\n"},
        {"output_is_the_input_by_another_path", both(natal, link("in.html", "natal.txt")), {"natal.txt", "./in.html"},
         "vemta-wheel: The picture ./in.html would replace the input file.\n"},
        // Through a directory that the user may not enter: its file cannot
        // be looked at, but its name leads back to the input.
        {"output_is_the_input_through_a_closed_directory",
         both(files({{"natal.svg", fixture("natal.txt")}}),
              [](const Scratch& d) {
                  fs::create_directory(d.path("shut"));
                  fs::permissions(d.path("shut"), fs::perms::none);
              }),
         {"natal.svg", "shut/../natal.svg"}, "vemta-wheel: The picture shut/../natal.svg would replace the input file.\n", {},
         "", true},
        // A file of the same name in that directory is another file, which
        // cannot be written.
        {"output_named_as_the_input_in_a_closed_directory",
         both(files({{"natal.svg", fixture("natal.txt")}}),
              [](const Scratch& d) {
                  fs::create_directory(d.path("shut"));
                  fs::permissions(d.path("shut"), fs::perms::none);
              }),
         {"natal.svg", "shut/natal.svg"}, write_failed("shut/natal.svg", "Permission denied"),
         {{"vemta.tmp", kept_listing}}, "", true},
        // And so is one in the root directory.
        {"output_named_as_the_input_in_the_root_directory", files({{"natal.svg", fixture("natal.txt")}}),
         {"natal.svg", "/natal.svg"}, write_failed("/natal.svg", "Permission denied"), {{"vemta.tmp", kept_listing}}, "",
         true},
        {"output_is_vemta_sys", both(natal, link("sys.svg", "vemta.sys")), {"natal.txt", "sys.svg"},
         "vemta-wheel: The picture sys.svg would replace the configuration file.\n"},
        {"output_is_the_temporary_file",
         both(files({{"natal.txt", fixture("natal.txt")}, {"vemta.tmp", "stale\n"}}), link("tmp.svg", "vemta.tmp")),
         {"natal.txt", "tmp.svg"}, "vemta-wheel: The picture tmp.svg would replace the temporary file.\n"},
        // OUTPUT that cannot be written: vemta's run worked, the temporary
        // file stays as after any failed run, and no report is printed.
        {"output_directory_missing", natal, {"natal.txt", "nowhere/out.svg"},
         write_failed("nowhere/out.svg", "No such file or directory"), {{"vemta.tmp", kept_listing}}},
        {"output_directory_read_only", both(natal, read_only("ro")), {"natal.txt", "ro/out.html"},
         write_failed("ro/out.html", "Permission denied"), {{"vemta.tmp", kept_listing}}, "", true},
        {"output_is_a_directory", both(natal, [](const Scratch& d) { d.write("out.svg/keep", "kept\n"); }),
         {"natal.txt", "out.svg"}, report() + write_failed("out.svg", "Is a directory"),
         {{"vemta.tmp", kept_listing}}},
        {"stdout_full", both(natal, files({{"out.svg", old_picture}})), {"natal.txt", "out.svg"}, "",
         {{"vemta.tmp", kept_listing}}, "vemta-wheel: could not write to standard output: No space left on device\n",
         false, true},
    };
}

void PrintTo(const OwnCase& c, std::ostream* os)
{
    *os << c.name;
}

class WheelOwnFaults : public ::testing::TestWithParam<OwnCase> {};

void run_own_case(const OwnCase& c, const Scratch& dir)
{
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = c.args;
    if (c.unprivileged) {
        run.program = open_up_for_nobody(dir);
        fs::copy_file(WHEEL_BINARY, run.program, fs::copy_options::overwrite_existing);
    }
    run.unprivileged = c.unprivileged;
    if (c.stdout_full)
        run.stdout_path = "/dev/full";
    Tree expected = with_changes(snapshot(dir.dir()), c.changes);
    GuardedResult r = run_guarded(run, dir.dir());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(tree_difference(expected, snapshot(dir.dir())), "");
}

TEST_P(WheelOwnFaults, MessageStatusAndNoPicture)
{
    Scratch dir;
    dir.write_local_config();
    const OwnCase& c = GetParam();
    if (c.setup)
        c.setup(dir);
    run_own_case(c, dir);
}

INSTANTIATE_TEST_SUITE_P(Table, WheelOwnFaults, ::testing::ValuesIn(own_cases()),
                         [](const auto& info) { return case_name(info.param.name, info.index); });

// A disk that fills up while the picture is written: the earlier picture
// stays whole, and nothing else is left on the disk.
TEST(WheelFullDisk, EarlierPictureStaysWhole)
{
    if (!running_as_root())
        GTEST_SKIP() << "a small file system of its own needs root to be mounted";
    Scratch dir;
    dir.write_local_config();
    dir.write("natal.txt", fixture("natal.txt"));
    fs::create_directory(dir.path("small"));
    if (::mount("tmpfs", dir.path("small").c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "this machine does not let the tests mount a file system: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{dir.path("small").string()};
    dir.write("small/out.svg", old_picture);
    OwnCase c{"full_disk", nullptr, {"natal.txt", "small/out.svg"},
              write_failed("small/out.svg", "No space left on device"),
              {{"vemta.tmp", file_entry(fixture("natal.txt"))}}};
    run_own_case(c, dir);
    EXPECT_EQ(*dir.read("small/out.svg"), old_picture);
}

// A picture that replaces the user's own picture keeps its permissions, so
// one made private stays private, but never set-user-ID or set-group-ID; a
// new picture, and one that replaces another user's file, gets the usual
// ones and belongs to the user who drew it.
TEST(WheelPicture, ReplacingKeepsThePermissions)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("natal.txt", fixture("natal.txt"));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    for (const ReplacedFile& file : replaced_files(".svg")) {
        SCOPED_TRACE(file.name);
        if (!plant(dir, file, old_picture))
            continue;
        GuardedRun run;
        run.program = WHEEL_BINARY;
        run.args = {"natal.txt", file.name};
        GuardedResult r = run_guarded(run, dir.dir());
        ASSERT_EQ(r.status, 0) << r.out;
        struct stat st {};
        ASSERT_EQ(::stat(dir.path(file.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, expected_mode(file, mask));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_NE(*dir.read(file.name), old_picture);
    }
}

TEST(WheelHelp, UsageWithoutAnyFile)
{
    Scratch dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"-?"}, {"/?", "x", "y", "z", "w"}}) {
        GuardedRun run;
        run.program = WHEEL_BINARY;
        run.args = args;
        GuardedResult r = run_guarded(run, dir.dir());
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Syntax: vemta-wheel abc.xyz picture.svg [-o [1-24]]\n"), std::string::npos) << r.out;
        for (const char* form : {"        vemta-wheel abc.xyz table.json [-o [1-24]]\n",
                                 "        vemta-wheel abc.xyz table.csv [-o [1-24]]\n",
                                 "        vemta-wheel --version\n"})
            EXPECT_NE(r.out.find(form), std::string::npos) << form;
        EXPECT_TRUE(snapshot(dir.dir()).empty());
    }
}

// vemta-wheel does its own trigonometry and square roots and so does not
// load the maths library, which vemta does not load either.
TEST(WheelProgram, LoadsNoMathsLibrary)
{
#ifdef VEMTA_SANITIZE_BUILD
    GTEST_SKIP() << "the sanitizers' runtime brings libraries of its own";
#else
    Scratch dir;
    for (const char* program : {WHEEL_BINARY, VEMTA_BINARY}) {
        RunResult r = run_program({tool("readelf"), "-d", program}, dir.dir());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("(NEEDED)"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("libm.so"), std::string::npos) << program << "\n" << r.out;
    }
#endif
}

// The version on standard output, nothing else read or written.
TEST(WheelHelp, Version)
{
    Scratch dir;
    GuardedRun run;
    run.program = WHEEL_BINARY;
    run.args = {"--version"};
    GuardedResult r = run_guarded(run, dir.dir());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vemta-wheel " VEMTA_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(snapshot(dir.dir()).empty());
}

}  // namespace

namespace {

// A standard descriptor closed where /dev/null cannot be opened (a mount
// namespace whose /dev is an empty file system): nothing may take the
// descriptor's place, so the run ends at once with status 1, as vemta's
// does, and writes nothing.
TEST(WheelProgram, ClosedDescriptorWithoutDevNullEndsTheRun)
{
    if (!running_as_root())
        GTEST_SKIP() << "a mount namespace of its own needs root";
    Scratch probe;
    if (run_program({tool("unshare"), "-m", tool("sh"), "-c", "mount -t tmpfs none /dev"}, probe.dir()).status != 0)
        GTEST_SKIP() << "this machine does not let the tests mount a file system in a namespace";
    const std::pair<const char*, const char*> runs[] = {{WHEEL_BINARY, " natal.txt out.svg "},
                                                        {VEMTA_BINARY, " natal.txt "}};
    for (const auto& [program, args] : runs) {
        for (const char* closing : {"<&-", ">&-", "2>&-"}) {
            SCOPED_TRACE(std::string(program) + " " + closing);
            Scratch dir;
            dir.write_local_config();
            dir.write("natal.txt", fixture("natal.txt"));
            const Tree before = snapshot(dir.dir());
            RunResult r = run_program({tool("unshare"), "-m", tool("sh"), "-c",
                                       std::string("mount -t tmpfs none /dev && exec \"$0\"") + args + closing,
                                       program},
                                      dir.dir());
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(tree_difference(before, snapshot(dir.dir())), "");
        }
    }
}

}  // namespace
