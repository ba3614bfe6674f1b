// Bad input and faults of the surroundings, end to end.
//
// Each case builds a scratch directory, runs vemta there under a hang guard
// and compares the whole standard output, the exit status, standard error
// and the whole directory tree afterwards: every entry the run may change is
// named in the case, and nothing else may change.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "e2e_support.h"
#include "run_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string natal = fixture("natal.txt");
const std::string natal_report = fixture("natal.report");

const std::string placidus_warning = "vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n";
const std::string sun_missing =
    "vemta: Error: Could not determine house position of Sun \n"
    "       Hint: Maybe Sun  is missing in an Astrolog output or text file?\a\n";
const std::string moon_missing =
    "vemta: Error: Could not determine house position of Moon\n"
    "       Hint: Maybe Moon is missing in an Astrolog output or text file?\a\n";
const std::string temp_open_failed = "vemta: An error occured when I tried to open the temporary file!\n";
const std::string temp_reopen_failed =
    "vemta: An error occured when I tried to open the temporary file!\n(How could this happen?)\n";
const std::string temp_close_failed = "vemta: An error occured when I tried to close the temporary file!\n";
const std::string config_open_failed =
    "vemta: An error occured when I tried to open the configuration file! (vemta.sys)\n"
    "Use '--help' for online help.\n";
const std::string config_incomplete = "vemta error: vemta.sys not complete!\n";
// What standard error says when vemta.sys cannot be used.
std::string config_unusable(const std::string& why)
{
    return "vemta: vemta.sys could not be read from the current directory, @DIR@: " + why + "\n";
}
const std::string no_keys = "vemta: vemta.sys has no astrolog_path line.\n"
                            "vemta: vemta.sys has no astrolog_dat_path line.\n"
                            "vemta: vemta.sys has no tempdir line.\n";
// What standard error says when the temporary file cannot be made.
std::string not_made(const std::string& path, const std::string& why)
{
    return "vemta: the temporary file " + path + " could not be made: " + why + "\n";
}
const std::string stdout_failed = "vemta: could not write to standard output: No space left on device\n";

std::string astrolog_failed(const std::string& name, const std::string& how)
{
    return "vemta: Error: Astrolog failed on " + name + " (" + how + ").\n";
}

std::string input_open_failed(const std::string& name)
{
    return "vemta: An error occured when I tried to open the file " + name +
           "\nUse '--help' or '-h' for online help.\n";
}

std::string neither(const std::string& name)
{
    return "vemta: Error: " + name +
           " \nThis file seems to be neither an Astrolog 5.40 chart info file nor an\n"
           "Astrolog 5.40 text output!\n";
}

// The bundled listing with one piece of one line replaced: the line that
// begins with `line_start`, its first `from` becoming `to`.  When the line
// also carries a cusp entry further on, the blanks before the entry take up
// the difference in length, so that the cusp stays in its columns.
std::string natal_with(const std::string& line_start, const std::string& from, const std::string& to)
{
    std::size_t line = natal.find("\n" + line_start) + 1;
    std::size_t end = natal.find('\n', line);
    std::size_t at = natal.find(from, line);
    if (line == 0 || at == std::string::npos || at > end)
        throw std::logic_error("no " + from + " in the line " + line_start);
    std::string text = natal.substr(line, end - line);
    text.replace(at - line, from.size(), to);
    std::size_t cusp = text.find("House cusp", at - line + to.size());
    if (cusp != std::string::npos) {
        long grown = static_cast<long>(to.size()) - static_cast<long>(from.size());
        if (grown > 0) {
            if (text.compare(cusp - grown - 1, grown + 1, std::string(grown + 1, ' ')) != 0)
                throw std::logic_error("no room before the cusp entry of " + line_start);
            text.erase(cusp - grown, grown);
        } else {
            text.insert(cusp, std::string(-grown, ' '));
        }
    }
    return natal.substr(0, line) + text + natal.substr(end);
}

// The bundled listing with the label of one body spoilt.
std::string natal_without(const std::string& label)
{
    return natal_with(label, label, std::string(label.size(), '_'));
}

// The report of the bundled chart under another file name, with the lines
// of the bodies named in `lines` (by their label) replaced.
std::string natal_report_with(const std::string& name, const std::vector<std::string>& lines = {})
{
    std::string report = natal_report_named(name);
    for (const std::string& line : lines) {
        std::string start(1, '\n');
        start.append(line, 0, 5);
        std::size_t at = report.find(start) + 1;
        report.replace(at, report.find('\n', at) - at, line);
    }
    return report;
}

// Bytes that no listing label, key or marker can be made of: control codes
// (no line end, carriage return or Ctrl-Z), NUL included, and high bytes.
std::string binary_junk(std::size_t size, std::uint32_t seed)
{
    std::string junk;
    while (junk.size() < size) {
        seed = seed * 1103515245u + 12345u;
        unsigned char c = static_cast<unsigned char>(seed >> 16);
        if (c >= 0x20 && c < 0x80)
            c = static_cast<unsigned char>(c + 0x80);
        if (c == '\n' || c == '\r' || c == 0x1a)
            c = 0;
        junk.push_back(static_cast<char>(c));
    }
    return junk;
}

// A listing of many megabytes: the bundled one, a long run of lines that
// carry no label, and at the very end a second Sun line, which wins.
std::string big_listing(bool with_moon)
{
    std::string text = with_moon ? natal : natal_without("Moon");
    const std::string filler =
        "Elem: Fire 3 Earth 2 Air 4 Water 2 -- Mode: Card 4 Fix 3 Mut 4 -- Yin 5 Yang 6 --\n";
    text.reserve(text.size() + 200000 * filler.size() + 100);
    for (int i = 0; i < 200000; ++i)
        text += filler;
    text += "Sun : 15Lib03 R - 4:51        3rd house] +0.985\n";
    return text;
}

// A listing of megabytes with DOS line ends, a carriage return at the end
// of each of the first few 4 and 64 KiB blocks (one before its line end,
// one before an ordinary character), and a Ctrl-Z, behind which a second
// copy of the listing must never be read.
std::string dos_listing(bool with_moon)
{
    std::string text = with_crlf(with_moon ? natal : natal_without("Moon"));
    text += std::string(4095 - text.size(), 'a') + "\r\n";
    text += std::string(65535 - text.size(), 'b') + "\r\n";
    text += std::string(131071 - text.size(), 'c') + "\rc\r\n";
    text += std::string(196607 - text.size(), 'd') + "\r";
    const std::string filler = "Elem: Fire 3 Earth 2 Air 4 Water 2\r\n";
    while (text.size() < 3 * 1024 * 1024)
        text += filler;
    return text + "\x1a" + with_crlf(natal);
}

// What a text reading of it gives: up to the Ctrl-Z, no carriage return
// right before a line end.
std::string as_text(const std::string& dos)
{
    std::string text;
    for (std::size_t i = 0; i < dos.size() && dos[i] != '\x1a'; ++i) {
        if (dos[i] != '\r' || i + 1 == dos.size() || dos[i + 1] != '\n')
            text += dos[i];
    }
    return text;
}

const std::string sun_like_mercury =
    "Sun :  3Y 7M  H 3 1938': [ 3]  <- 987'(50.9%)->  Sun   <- 951'(49.1%)->  [ 2]";

// A stand-in for Astrolog that records its arguments and prints listing.txt.
// The program path comes first: it is what a script sees as $0.
void recording_astrolog(const Scratch& dir, const std::string& name)
{
    put_script(dir, name,
               "printf '%s\\n' \"$0\" > args.txt\n"
               "for arg in \"$@\"; do printf '%s\\n' \"$arg\" >> args.txt; done\n"
               "cat listing.txt\n");
}

std::string args_for(const std::string& astrolog, const std::string& dat, const std::string& input)
{
    return astrolog + "\n-i\n" + dat + "\n-R0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n_b0\n-c\n0\n-i\n" +
           input + "\n";
}

struct BadCase {
    std::string name;
    std::function<void(const Scratch&)> setup;  // after a local vemta.sys is written
    std::vector<std::string> args;
    std::string out;
    int status;
    // What the run changes on disk: an entry that appears or changes, or
    // (nullopt) one that disappears.  Everything else stays as it was.
    Changes changes;
    std::string err;
    bool unprivileged = false;  // permission bits must hold, also for root
    bool stdout_full = false;   // standard output is /dev/full
    long file_size_limit = -1;  // no file of the run grows beyond this
    bool ignore_file_size_signal = false;  // writes beyond it fail instead
};

const std::optional<Entry> gone = std::nullopt;

std::vector<BadCase> bad_cases()
{
    auto files = [](std::map<std::string, std::string> contents) {
        return [contents](const Scratch& dir) {
            for (const auto& [name, content] : contents)
                dir.write(name, content);
        };
    };
    auto also = [](std::function<void(const Scratch&)> first, std::function<void(const Scratch&)> then) {
        return [first, then](const Scratch& dir) {
            first(dir);
            then(dir);
        };
    };
    auto with_natal = files({{"natal.txt", natal}});
    auto with_chart = [](std::function<void(const Scratch&)> astrolog) {
        return [astrolog](const Scratch& dir) {
            dir.write("chart.dat", chart_info);
            dir.write("listing.txt", natal);
            astrolog(dir);
        };
    };
    auto temp_link = [](const std::string& target) {
        return [target](const Scratch& dir) { fs::create_symlink(target, dir.path("vemta.tmp")); };
    };
    auto read_only_temp_dir = [](const Scratch& dir) {
        fs::create_directory(dir.path("ro"));
        dir.write("vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./ro/\n");
        fs::permissions(dir.path("ro"), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    };
    auto temp_is_directory = [](const Scratch& dir) { dir.write("vemta.tmp/keep", "kept\n"); };
    auto missing_temp_dir = [](const Scratch& dir) {
        dir.write("vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./nowhere/\n");
    };
    auto recording = [](const Scratch& dir) { recording_astrolog(dir, "astrolog"); };

    const std::string binary_head = "\0\x01\xfe\xff" "Astrolog 5.40 chart for \0\x80X\n"s;
    const std::string binary_listing =
        binary_head + natal.substr(natal.find('\n') + 1) + binary_junk(3000, 7) + "\n";
    const std::string long_line(5 * 1024 * 1024, 'x');
    const std::string long_line_listing =
        natal.substr(0, natal.find('\n') + 1) + long_line + "\n" + natal.substr(natal.find('\n') + 1);
    const std::string big = big_listing(true);
    const std::string big_moonless = big_listing(false);
    const std::string garbage = binary_junk(5000, 99);

    auto listing_case = [](std::string name, std::string listing, std::vector<std::string> args,
                           std::string out, int status, bool kept) {
        Changes changes;
        if (kept)
            changes["vemta.tmp"] = file_entry(listing);
        return BadCase{name, [listing](const Scratch& dir) { dir.write("c.txt", listing); }, args, out,
                       status, changes};
    };
    auto house_field = [](const std::string& body, const std::string& house) {
        return natal_with(body, body == "Sun " ? "3rd house]" : "5th house]", house + "]");
    };

    std::vector<BadCase> cases = {
        // The input file.
        {"input_is_a_directory", [](const Scratch& d) { fs::create_directory(d.path("chart")); }, {"chart"},
         input_open_failed("chart"), 1, {}},
        {"input_unreadable",
         [](const Scratch& d) {
             d.write("natal.txt", natal);
             fs::permissions(d.path("natal.txt"), fs::perms::none);
         },
         {"natal.txt"}, input_open_failed("natal.txt"), 1, {}, "", true},
        {"input_binary_without_marker", files({{"b.bin", binary_junk(4096, 1)}}), {"b.bin"},
         neither("b.bin"), 1, {}},
        {"input_endless_device", nullptr, {"/dev/zero"}, neither("/dev/zero"), 1, {}},
        {"input_first_line_of_megabytes", files({{"l.txt", long_line + "\n" + natal}}), {"l.txt"},
         neither("l.txt"), 1, {}},
        listing_case("binary_bytes_and_nul_in_a_listing", binary_listing, {"c.txt", "-e"},
                     binary_listing + natal_report_with("c.txt"), 0, false),
        listing_case("line_of_megabytes_in_a_listing", long_line_listing, {"c.txt", "--echo"},
                     long_line_listing + natal_report_with("c.txt"), 0, false),
        listing_case("listing_of_megabytes", big, {"c.txt"}, natal_report_with("c.txt", {sun_like_mercury}),
                     0, false),
        listing_case("listing_of_megabytes_left_whole_after_a_failure", big_moonless, {"c.txt"},
                     moon_missing, 1, true),

        {"dos_listing_of_megabytes_echoed",
         [](const Scratch& d) { d.write("c.txt", dos_listing(true)); }, {"c.txt", "-e"},
         as_text(dos_listing(true)) + natal_report_with("c.txt"), 0, {}},
        {"dos_listing_of_megabytes_copied_as_text",
         [](const Scratch& d) { d.write("c.txt", dos_listing(false)); }, {"c.txt"}, moon_missing, 1,
         {{"vemta.tmp", file_entry(as_text(dos_listing(false)))}}},

        // Numbers at and beyond the range of int, and negative ones.
        listing_case("house_int_max", house_field("Sun ", "2147483647"), {"c.txt"},
                     "vemta error: House position 2147483647 of Sun  is out of range.\n", 1, true),
        listing_case("house_int_min", house_field("Sun ", "-2147483648"), {"c.txt"},
                     "vemta error: House position -2147483648 of Sun  is out of range.\n", 1, true),
        // 2^32 + 3 would wrap to house 3: it does not match, and the Sun,
        // the first body line, has no house.
        listing_case("house_beyond_int_does_not_wrap", house_field("Sun ", "4294967299"), {"c.txt"},
                     sun_missing, 1, true),
        // Below int: no match, so the Moon keeps the Sun's house 3.
        listing_case("house_below_int_keeps_the_house_before", house_field("Moon", "-2147483649"), {"c.txt"},
                     natal_report_with("c.txt", {"Moon:  2Y 5M  H 3 1938': [ 3]  <- 680'(35.1%)->  Moon  "
                                                 "<-1258'(64.9%)->  [ 2]"}),
                     0, false),
        listing_case("house_negative", house_field("Sun ", "-3"), {"c.txt"},
                     "vemta error: House position -3 of Sun  is out of range.\n", 1, true),
        listing_case("body_degrees_int_max", natal_with("Sun ", " 5Lib20", "2147483647Lib00"), {"c.txt"},
                     natal_report_with("c.txt", {"Sun : -465398926Y 0M  H 3 1938': [ 3]  <--128849016930'"
                                                 "(-6648556085.1%)->  Sun   <-128849018868'(6648556185.1%)->  "
                                                 "[ 2]"}),
                     0, false),
        listing_case("body_degrees_beyond_int", natal_with("Sun ", " 5Lib20", "2147483648Lib20"), {"c.txt"},
                     sun_missing, 1, true),
        listing_case("body_position_negative", natal_with("Sun ", " 5Lib20", "-5Lib-20"), {"c.txt"},
                     natal_report_with("c.txt", {"Sun :  8Y 0M  H 3 1938': [ 3]  <-2210'(114.0%)->  Sun   "
                                                 "<--272'(-14.0%)->  [ 2]"}),
                     0, false),
        // A negative house size of twelve digits; the tiny negative share
        // prints without a minus sign.
        listing_case("cusp_degrees_int_max", natal_with("Sun ", "12Leo05", "2147483647Leo05"), {"c.txt"},
                     natal_report_with("c.txt", {"Mars:  0Y 0M  H 1 -128849016805': [ 1]  <- 476'( 0.0%)->  "
                                                 "Mars  <--128849017281'(100.0%)->  [12]"}),
                     0, false),
        listing_case("cusp_position_int_min", natal_with("Sun ", "12Leo05", "-2147483648Leo-59"), {"c.txt"},
                     natal_report_with("c.txt", {"Mars:  0Y 0M  H 1 128849020959': [ 1]  <- 476'( 0.0%)->  "
                                                 "Mars  <-128849020483'(100.0%)->  [12]"}),
                     0, false),
        // No match: cusp 1 takes the values the Sun's scan left on its line
        // (5Lib20), three signs after cusp 12.
        listing_case("cusp_degrees_beyond_int", natal_with("Sun ", "12Leo05", "99999999999999999999Leo05"),
                     {"c.txt"}, "vemta error: House size of house 12 could not be calculated.\n", 1, true),

        // The configuration file.
        {"config_is_a_directory", [](const Scratch& d) {
             fs::remove(d.path("vemta.sys"));
             fs::create_directory(d.path("vemta.sys"));
             d.write("natal.txt", natal);
         },
         {"natal.txt"}, config_open_failed, 1, {}, config_unusable("Is a directory")},
        // Only a plain file is a configuration: anything else counts as
        // missing, and nothing that never ends or never opens is read.
        {"config_links_to_an_endless_device",
         also(with_natal, [](const Scratch& d) {
             fs::remove(d.path("vemta.sys"));
             fs::create_symlink("/dev/zero", d.path("vemta.sys"));
         }),
         {"natal.txt"}, config_open_failed, 1, {}, config_unusable("it is not a plain file")},
        {"config_links_to_the_null_device",
         also(with_natal, [](const Scratch& d) {
             fs::remove(d.path("vemta.sys"));
             fs::create_symlink("/dev/null", d.path("vemta.sys"));
         }),
         {"natal.txt"}, config_open_failed, 1, {}, config_unusable("it is not a plain file")},
        {"config_is_a_fifo",
         also(with_natal, [](const Scratch& d) {
             fs::remove(d.path("vemta.sys"));
             if (mkfifo(d.path("vemta.sys").c_str(), 0644) != 0)
                 throw std::runtime_error("mkfifo failed");
         }),
         {"natal.txt"}, config_open_failed, 1, {}, config_unusable("it is not a plain file")},
        {"config_unreadable",
         also(with_natal, [](const Scratch& d) { fs::permissions(d.path("vemta.sys"), fs::perms::none); }),
         {"natal.txt"}, config_open_failed, 1, {}, config_unusable("Permission denied"), true},
        {"config_binary", also(with_natal, files({{"vemta.sys", binary_junk(2000, 3)}})), {"natal.txt"},
         config_incomplete, 1, {}, no_keys},
        {"config_line_of_megabytes",
         also(with_natal, files({{"vemta.sys", long_line + "\nastrolog_path ./\nastrolog_dat_path ./\ntempdir ./\n"}})),
         {"natal.txt"}, natal_report, 0, {}},
        // NUL bytes separate words like blanks; a path never holds one,
        // which would cut it short where the system reads it.
        {"config_nul_bytes_between_words",
         [](const Scratch& d) {
             d.write("vemta.sys", "astrolog_path\0bin/\nastrolog_dat_path ./\0\n\0tempdir ./\n"s);
             d.write("chart.dat", chart_info);
             d.write("listing.txt", natal);
             fs::create_directory(d.path("bin"));
             recording_astrolog(d, "bin/astrolog");
         },
         {"chart.dat"}, natal_report_with("chart.dat"), 0,
         {{"args.txt", file_entry(args_for("bin/astrolog", "./astrolog.dat", "chart.dat"))}}},
        // A NUL inside a value cannot end the path early: the file name is
        // appended to the text before it, so notes.txt stays untouched.
        {"config_nul_byte_cannot_cut_a_path",
         also(with_natal, files({{"notes.txt", "my notes\n"},
                                 {"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./notes.txt\0\n"s}})),
         {"natal.txt", "-e"}, natal + natal_report, 0, {},
         "vemta: the tempdir value in vemta.sys does not end in '/', so the file name is added to it: "
         "./notes.txtvemta.tmp\n"},

        // The temporary file.
        {"temp_dir_missing_listing", also(with_natal, missing_temp_dir), {"natal.txt"}, temp_open_failed, 1, {},
         not_made("./nowhere/vemta.tmp", "No such file or directory")},
        {"temp_dir_missing_chart", also(with_chart(recording), missing_temp_dir), {"chart.dat"},
         temp_reopen_failed, 1, {}, not_made("./nowhere/vemta.tmp", "No such file or directory")},
        {"temp_dir_read_only_listing", also(with_natal, read_only_temp_dir), {"natal.txt"}, temp_open_failed, 1,
         {}, not_made("./ro/vemta.tmp", "Permission denied"), true},
        {"temp_dir_read_only_chart", also(with_chart(recording), read_only_temp_dir), {"chart.dat"},
         temp_reopen_failed, 1, {}, not_made("./ro/vemta.tmp", "Permission denied"), true},
        {"temp_is_a_directory_listing", also(with_natal, temp_is_directory), {"natal.txt"}, temp_open_failed, 1,
         {}, not_made("./vemta.tmp", "it is not a plain file")},
        {"temp_is_a_directory_chart", also(with_chart(recording), temp_is_directory), {"chart.dat"},
         temp_reopen_failed, 1, {}, not_made("./vemta.tmp", "it is not a plain file")},
        // A full disk: the copy reports its failure instead of going on
        // with what it could write, and what it wrote stays.
        {"temp_on_full_disk_listing", with_natal, {"natal.txt"}, temp_close_failed, 1,
         {{"vemta.tmp", file_entry(natal.substr(0, 1000))}}, "", false, false, 1000, true},
        {"temp_on_full_disk_chart",
         with_chart([](const Scratch& d) { put_script(d, "astrolog", "cat listing.txt 2>/dev/null\n"); }),
         {"chart.dat"}, astrolog_failed("chart.dat", "exit status 1"), 1,
         {{"vemta.tmp", file_entry(natal.substr(0, 1000))}}, "", false, false, 1000, true},
        // The limit's signal ends Astrolog halfway: that is no listing.
        {"temp_beyond_the_file_size_limit_chart",
         with_chart([](const Scratch& d) { put_script(d, "astrolog", "exec cat listing.txt\n"); }), {"chart.dat"},
         astrolog_failed("chart.dat", "killed by signal 25"), 1,
         {{"vemta.tmp", file_entry(natal.substr(0, 1000))}}, "", false, false, 1000},
        // A link is never followed, not even to a device.
        {"temp_links_to_a_full_device_listing", also(with_natal, temp_link("/dev/full")), {"natal.txt"},
         temp_open_failed, 1, {}, not_made("./vemta.tmp", "it is not a plain file")},
        {"temp_links_to_a_full_device_chart",
         also(with_chart([](const Scratch& d) { put_script(d, "astrolog", "cat listing.txt 2>/dev/null\n"); }),
              temp_link("/dev/full")),
         {"chart.dat"}, temp_reopen_failed, 1, {}, not_made("./vemta.tmp", "it is not a plain file")},
        {"temp_links_to_an_endless_device", also(with_natal, temp_link("/dev/zero")), {"natal.txt"},
         temp_open_failed, 1, {}, not_made("./vemta.tmp", "it is not a plain file")},

        // Standard output.
        {"stdout_full_after_a_report", with_natal, {"natal.txt"}, "", 1, {{"vemta.tmp", file_entry(natal)}},
         stdout_failed, false, true},
        {"stdout_full_at_an_error", nullptr, {"missing.txt"}, "", 1, {}, stdout_failed, false, true},

        // Astrolog.
        // Astrolog that cannot be started: the reason on standard error, an
        // empty listing, and the run goes on to its missing Sun.
        {"astrolog_missing", with_chart([](const Scratch&) {}), {"chart.dat"}, placidus_warning + sun_missing, 1,
         {{"vemta.tmp", file_entry("")}}, "vemta: could not start ./astrolog: No such file or directory\n"},
        {"astrolog_not_executable", with_chart([](const Scratch& d) { d.write("astrolog", "#!/bin/sh\n"); }),
         {"chart.dat"}, placidus_warning + sun_missing, 1, {{"vemta.tmp", file_entry("")}},
         "vemta: could not start ./astrolog: Permission denied\n"},
        {"astrolog_is_a_directory",
         with_chart([](const Scratch& d) { fs::create_directory(d.path("astrolog")); }), {"chart.dat"},
         placidus_warning + sun_missing, 1, {{"vemta.tmp", file_entry("")}},
         "vemta: could not start ./astrolog: Permission denied\n"},
        {"astrolog_without_its_interpreter",
         with_chart([](const Scratch& d) {
             d.write("astrolog", "#!/nonexistent/interpreter\n");
             make_executable(d.path("astrolog"));
         }),
         {"chart.dat"}, placidus_warning + sun_missing, 1, {{"vemta.tmp", file_entry("")}},
         "vemta: could not start ./astrolog: No such file or directory\n"},
        {"astrolog_prints_nothing", with_chart([](const Scratch& d) { put_script(d, "astrolog", "exit 0\n"); }),
         {"chart.dat"}, placidus_warning + sun_missing, 1, {{"vemta.tmp", file_entry("")}}},
        {"astrolog_prints_garbage",
         with_chart([garbage](const Scratch& d) {
             d.write("garbage.bin", garbage);
             put_script(d, "astrolog", "cat garbage.bin\n");
         }),
         {"chart.dat"}, placidus_warning + sun_missing, 1, {{"vemta.tmp", file_entry(garbage)}}},
        // How Astrolog ended decides: a failure ends the run with its one
        // message, even after a whole listing, and the listing stays as
        // Astrolog left it.
        {"astrolog_fails_without_output",
         with_chart([](const Scratch& d) { put_script(d, "astrolog", "echo 'astrolog: bad chart' >&2\nexit 1\n"); }),
         {"chart.dat"}, astrolog_failed("chart.dat", "exit status 1"), 1, {{"vemta.tmp", file_entry("")}},
         "astrolog: bad chart\n"},
        {"astrolog_exits_3_after_its_listing",
         with_chart([](const Scratch& d) { put_script(d, "astrolog", "cat listing.txt\nexit 3\n"); }),
         {"chart.dat"}, astrolog_failed("chart.dat", "exit status 3"), 1, {{"vemta.tmp", file_entry(natal)}}},
        {"astrolog_kills_itself_after_half_its_listing",
         with_chart([](const Scratch& d) {
             put_script(d, "astrolog", "head -c " + std::to_string(natal.size() / 2) + " listing.txt\nkill -KILL $$\n");
         }),
         {"chart.dat"}, astrolog_failed("chart.dat", "killed by signal 9"), 1,
         {{"vemta.tmp", file_entry(natal.substr(0, natal.size() / 2))}}},
        {"astrolog_killed_after_its_listing",
         with_chart([](const Scratch& d) { put_script(d, "astrolog", "cat listing.txt\nkill -TERM $$\n"); }),
         {"chart.dat"}, astrolog_failed("chart.dat", "killed by signal 15"), 1, {{"vemta.tmp", file_entry(natal)}}},
        // Signal 1, whose wait status is 1.
        {"astrolog_hung_up_after_its_listing",
         with_chart([](const Scratch& d) { put_script(d, "astrolog", "cat listing.txt\nkill -HUP $$\n"); }),
         {"chart.dat"}, astrolog_failed("chart.dat", "killed by signal 1"), 1, {{"vemta.tmp", file_entry(natal)}}},
        {"astrolog_fails_on_an_odd_name",
         [](const Scratch& d) {
             d.write("-my chart %s.dat", chart_info);
             put_script(d, "astrolog", "exit 255\n");
         },
         {"-my chart %s.dat"}, astrolog_failed("-my chart %s.dat", "exit status 255"), 1,
         {{"vemta.tmp", file_entry("")}}},
    };

    // Names that a command interpreter would split, run or take for an
    // option are plain names: as a text listing...
    for (const std::string name : {"with blank.txt", "quote'\"s.txt", "semi;touch pwned", "$(touch pwned)",
                                   "`touch pwned`", "-leading.txt", "--echo", "a>b.txt", "a|touch pwned"}) {
        cases.push_back({"listing_named " + name, files({{name, natal}}), {name}, natal_report_with(name), 0, {}});
    }
    // ... and as the directories of Astrolog and of the temporary file.
    const std::string odd_dir = "d;touch${IFS}pwned$(touch${IFS}pwned)`touch${IFS}pwned`'\"";
    cases.push_back(
        {"odd_directories_in_the_configuration",
         [odd_dir](const Scratch& d) {
             fs::create_directories(d.path(odd_dir));
             recording_astrolog(d, odd_dir + "/astrolog");
             d.write("vemta.sys", "astrolog_path ./" + odd_dir + "/\nastrolog_dat_path ./" + odd_dir +
                                      "/\ntempdir ./" + odd_dir + "/\n");
             d.write("-chart dat", chart_info);
             d.write("listing.txt", natal);
         },
         {"-chart dat", "-o", "7"},
         natal_report_with("-chart dat"),
         0,
         {{"args.txt", file_entry(args_for("./" + odd_dir + "/astrolog", "./" + odd_dir + "/astrolog.dat",
                                           "-chart dat"))}}});
    return cases;
}

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, OneMessageRightStatusNothingElseChanged)
{
    const BadCase& c = GetParam();
    Scratch dir;
    dir.write_local_config();
    if (c.setup)
        c.setup(dir);
    GuardedRun run;
    run.args = c.args;
    if (c.unprivileged)
        run.program = open_up_for_nobody(dir);
    run.unprivileged = c.unprivileged;
    if (c.stdout_full)
        run.stdout_path = "/dev/full";
    run.file_size_limit = c.file_size_limit;
    run.ignore_file_size_signal = c.ignore_file_size_signal;

    const Tree expected = with_changes(snapshot(dir.dir()), c.changes);
    GuardedResult r = run_guarded(run, dir.dir());
    ASSERT_FALSE(r.timed_out) << "vemta hung";
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, in_directory(c.err, dir.dir()));
    Tree actual = snapshot(dir.dir());
    EXPECT_EQ(tree_difference(expected, actual), "");
    EXPECT_FALSE(dir.exists("pwned"));
}

std::string case_name(const ::testing::TestParamInfo<BadCase>& info)
{
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(bad_cases()), case_name);

}  // namespace
