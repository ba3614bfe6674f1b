// End-to-end tests: the built vemta run in scratch directories, its whole
// standard output, its exit status and the files it leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the built vemta on prepared directories and compares its output, exit status and remaining
// files with the exact expected ones. Chart produces listings that a test can change in one place,
// and header, halfway_line and halfway_report produce the matching reports. Most situations are
// rows of Case that run_cases carries out, each in its own Scratch; tests that need links, several
// runs in one directory or their own fake program drive Scratch directly. A fake astrolog records
// its arguments, so that args.txt shows whether and how it was started.
const char* const body_labels[11] = {"Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
                                     "Satu", "Uran", "Nept", "Plut", "Chir"};
// The index is the sign's place in the zodiac, 30 degrees each, so 10Can00 lies at 3 * 30 + 10 =
// 100 degrees. The house sizes expected below follow from this.
const char* const signs[12] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                               "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

// A chart in the listing layout: body rows with position and house, cusp
// entries from column 57 with the position at column 72.
struct Chart {
    std::array<std::string, 11> bodies;  // "12Tau04"; empty: no body row
    // Numbered from 1 as printed. A 0 is still written into the row, which differs from an empty
    // body, where the row has no body part.
    std::array<int, 11> houses{};
    std::array<std::string, 12> cusps;   // empty: no cusp entry
    // Chooses the heading alone; the cusps stay the same, so a test can provoke the warning
    // without changing the report.
    bool placidus = true;

    // Cusp i at 0 degrees of sign i; body k at 15 degrees of sign k, in house k.
    static Chart equal_houses()
    {
        // Each house is 30 degrees or 1800' long and has its body in the middle. The Moon, for
        // example, stands at 15Tau00 in house 2, between cusps 0Tau00 and 0Gem00, 900' from either
        // end. Tests start from this chart and change single entries, which leaves the other
        // report lines predictable.
        Chart c;
        for (int i = 0; i < 12; ++i) {
            c.cusps[i] = std::string(" 0") + signs[i] + "00";
            // There are twelve cusps but eleven bodies, so the last row carries a cusp alone.
            if (i < 11) {
                c.bodies[i] = std::string("15") + signs[i] + "00";
                c.houses[i] = i + 1;
            }
        }
        return c;
    }

    // Builds the text row by row: row i holds body i on the left and cusp i + 1 on the right.
    // Either part may be missing, and a row without both stays as an empty line, so the rows below
    // keep their places.
    std::string listing() const
    {
        std::string text = "Astrolog 5.40 chart for Test Chart\n"
                           "Sat Jan  1, 2000 12:00 pm (ST Zone 0:00) Greenwich 0:00E 51:29N\n\n";
        text += placidus ? "Body  Locat. Ret. Decl.  House  Veloc.        Placidus Houses.\n\n"
                         : "Body  Locat. Ret. Decl.  House  Veloc.        Equal Houses.\n\n";
        for (int i = 0; i < 12; ++i) {
            std::string row;
            if (i < 11 && !bodies[i].empty()) {
                char house[8];
                // Two columns hold the numbers used here, including the invalid 14 and 0, so a
                // wrong house does not shift the rest of the row.
                std::snprintf(house, sizeof house, "%2d", houses[i]);
                row = std::string(body_labels[i]) + ": " + bodies[i] + "   +12:34       " + house +
                      "th house]";
            }
            if (!cusps[i].empty()) {
                // A body part is 40 characters long, so this pads and does not cut. The 15
                // characters of "House cusp 12: " then run from column 57 to 71, and the position
                // begins at column 72 even when the body is missing.
                row.resize(56, ' ');
                char label[20];
                std::snprintf(label, sizeof label, "House cusp %2d: ", i + 1);
                row += label + cusps[i];
            }
            text += row + "\n";
        }
        return text;
    }
};

// The name goes in as given, so a test with control characters in a name must pass the form that
// is to be printed.
std::string header(const std::string& file, int rhythm)
{
    return "\nVemtarascope 1.1\n"
           "-----------------------------------------------------------------------------\n"
           "(file: " + file + ", rhythm: " + std::to_string(rhythm) + " years)\n";
}

// The report line of body k (0 = Sun) in the equal-house chart: each body
// halfway through its 1800' house.
std::string halfway_line(int k, int rhythm)
{
    // A whole house lasts `rhythm` years, or 12 * rhythm months, and half of it is left. Rhythm 7
    // gives 42 months, printed as 3Y 6M; rhythm 1 gives 0Y 6M.
    int months = 6 * rhythm;
    char line[160];
    // The house itself stands in the left brackets and the one before it in the right brackets, so
    // house 1 has house 12 on its right. The doubled percent signs print as one.
    std::snprintf(line, sizeof line,
                  "%s: %2dY%2dM  H%2d 1800': [%2d]  <- 900'(50.0%%)->  %s  <- 900'(50.0%%)->  [%2d]\n",
                  body_labels[k], months / 12, months % 12, k + 1, k + 1, body_labels[k],
                  k == 0 ? 12 : k);
    return line;
}

// With `bodies` 10 the report ends before Chiron, the one body whose absence a run survives.
std::string halfway_report(const std::string& file, int rhythm, int bodies = 11)
{
    std::string text = header(file, rhythm);
    for (int k = 0; k < bodies; ++k)
        text += halfway_line(k, rhythm);
    return text;
}

// Expected on standard output, before the report and after an echoed listing.
const std::string placidus_warning = "vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n";
// The Sun's label is padded to four characters, which explains the blank after "Sun" here;
// messages on other bodies have none.
const std::string sun_missing =
    "vemta: Error: Could not determine house position of Sun \n"
    "       Hint: Maybe Sun  is missing in an Astrolog output or text file?\a\n";
// The "@0102" in the first line is what makes vemta treat the file as chart info and start
// Astrolog.
const std::string chart_info = "@0102  ; Astrolog 5.40 chart info.\n"
                               "/qb 8 21 1978  2:40:00 ST -1:00  11:30:00E 48:08:00N\n"
                               "/zi \"Test\" \"Munich\"\n";

std::string help_text()
{
    // INSTALLED_DOC_DIR is joined to its neighbours as adjacent string literals, so the build has
    // to define it as a quoted string.
    return "\nVemtarascope 1.1\n****************\n"
           "Syntax: vemta abc.xyz [--help][--echo][-e][-o [1-24]]\n\n"
           "Where abc.xyz is either the Astrolog 5.40 chart info or text output file.\n"
           "The argument '--help', '-h', '-?', or '/?' displays this message.\n"
           "If you want to see Astrolog's output, use '--echo' or '-e' as a second argument.\n"
           "If you want to use a rhythm other than 7 years, use '-o' as a second argument,\n"
           "followed by the number of years (1-24)\n"
           "Example: vemta abc.xyz -o 5\n"
           "It is not possible to use '-e' or '--echo' AND '-o' together.\n"
           "vemta needs a configuration file, vemta.sys,which needs to be set up according\n"
           "to your system.\n"
           "To save the output into a file, type 'vemta abc.xyz>output.txt'.\n"
           "---\nIf you need more information, consult the manual (vemtaman.html) or the\n"
           "Vemtarascope homepage at file://" INSTALLED_DOC_DIR "/vemtaman.html\n"
           "---\nDie deutsche Anleitung findet sich in der Datei 'vemta_d.html'.\n\n";
}

const std::string wrong_count =
    "vemta: Wrong number of arguments! Type 'vemta --help' to get a short online help.\n";

// One end-to-end case: the files it starts with, the arguments, and what
// must come out.  `after` lists files that must exist with exactly those
// bytes, or (nullopt) must not exist.
struct Case {
    // The tables fill these fields by position, so their order is fixed, and a new field belongs
    // at the end with a default value.
    std::string name;
    // Keyed by path relative to the scratch directory; a name such as "sub/keep" creates the
    // directory as well.
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
    std::string out;
    int status;
    std::map<std::string, std::optional<std::string>> after;
    // Switched off where vemta.sys must be absent. A case can also leave it on and supply its own
    // vemta.sys among `files`.
    bool config = true;
    bool fake_astrolog = false;
    // May contain @DIR@, which run_cases replaces by the scratch directory's path, since that path
    // is not known when the table is written.
    std::string err;  // standard error
};

void run_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        Scratch dir;
        if (c.config)
            dir.write_local_config();
        if (c.fake_astrolog)
            dir.install_fake_astrolog();
        // The case's own files are written last, so a "vemta.sys" or "astrolog" among them
        // replaces the prepared one.
        for (const auto& [name, content] : c.files)
            dir.write(name, content);
        RunResult r = dir.vemta(c.args);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, in_directory(c.err, dir.dir())) << c.name;
        for (const auto& [name, content] : c.after) {
            // Both sides are optional values, so a file that is missing shows up as a failed
            // comparison and does not end the test.
            if (content)
                EXPECT_EQ(dir.read(name), content) << c.name << ": " << name;
            else
                EXPECT_FALSE(dir.exists(name)) << c.name << ": " << name << " is left";
        }
    }
}

// Names the empty optional, so that a table entry reads as "this file must not exist".
const std::optional<std::string> gone = std::nullopt;

}  // namespace

TEST(CommandLine, ArgumentsAndHelp)
{
    const std::string listing = Chart::equal_houses().listing();
    const std::string invalid = "\a\n WARNING: Invalid third argument `%`. Valid range is from 1 to 24.\n\n";
    // Works on a copy of the text and puts the argument in place of its single '%'. An empty
    // argument leaves two backquotes side by side.
    auto invalid_message = [&](const std::string& arg) {
        std::string text = invalid;
        return text.replace(text.find('%'), 1, arg);
    };
    // The rows fix the order of the checks. The argument count comes first, so four arguments fail
    // even with --help in front. Help follows and works without vemta.sys. Then vemta.sys is
    // opened, then the input, and only then is the second argument examined. Where two things are
    // wrong, the message of the earlier check is expected alone.
    std::vector<Case> cases = {
        {"no arguments", {}, {}, wrong_count, 1, {}},
        {"four arguments", {{"c.txt", listing}}, {"c.txt", "-o", "7", "x"}, wrong_count, 1, {}},
        {"four arguments with help first", {}, {"--help", "a", "b", "c"}, wrong_count, 1, {}},
        {"--help without vemta.sys", {}, {"--help"}, help_text(), 0, {}, false},
        {"-h", {}, {"-h"}, help_text(), 0, {}, false},
        {"-?", {}, {"-?"}, help_text(), 0, {}, false},
        {"/?", {}, {"/?"}, help_text(), 0, {}, false},
        {"help followed by other arguments", {}, {"-h", "x.dat", "-o"}, help_text(), 0, {}, false},
        {"help is case-sensitive", {}, {"--HELP"},
         "vemta: An error occured when I tried to open the file --HELP\n"
         "Use '--help' or '-h' for online help.\n", 1, {}},
        {"help as second argument", {{"c.txt", listing}}, {"c.txt", "--help"},
         "vemta: Unknown second argument '--help'.\n"
         "Only '-o', '-e' or '--echo' are allowed at that position.\n", 1, {{"vemta.tmp", gone}}},
        {"-o without value", {{"c.txt", listing}}, {"c.txt", "-o"},
         "vemta: The option '-o' requires a value (1-24)!\nUse '--help' or '-h' to get help.\n", 1, {}},
        {"missing input before the second argument", {}, {"missing.dat", "-x"},
         "vemta: An error occured when I tried to open the file missing.dat\n"
         "Use '--help' or '-h' for online help.\n", 1, {}},
        {"missing vemta.sys before the input", {}, {"missing.dat", "-x"},
         "vemta: An error occured when I tried to open the configuration file! (vemta.sys)\n"
         "Use '--help' for online help.\n", 1, {}, false, false,
         "vemta: vemta.sys is read from the current directory, @DIR@; vemta(1) shows its three keys.\n"},
        {"-o 12", {{"c.txt", listing}}, {"c.txt", "-o", "12"}, halfway_report("c.txt", 12), 0,
         {{"vemta.tmp", gone}}},
        {"-o 1", {{"c.txt", listing}}, {"c.txt", "-o", "1"}, halfway_report("c.txt", 1), 0, {}},
        {"-o 24", {{"c.txt", listing}}, {"c.txt", "-o", "24"}, halfway_report("c.txt", 24), 0, {}},
        {"-e with a third argument ignored", {{"c.txt", listing}}, {"c.txt", "-e", "12"},
         listing + halfway_report("c.txt", 7), 0, {{"vemta.tmp", gone}}},
        {"--echo", {{"c.txt", listing}}, {"c.txt", "--echo"}, listing + halfway_report("c.txt", 7), 0, {}},
    };
    // 0 and 25 lie just outside the range whose ends, 1 and 24, are accepted above. "07", "+7" and
    // "7 " would pass a lenient number conversion, so they show that the digits must be written
    // exactly.
    for (const char* bad : {"0", "25", "07", "+7", "7 ", "seven", "", "-1", "1.0"})
        cases.push_back({std::string("-o ") + bad, {{"c.txt", listing}}, {"c.txt", "-o", bad},
                         invalid_message(bad), 1, {{"vemta.tmp", gone}}});
    // The value cannot be joined to its option as in "-o12", and an empty string still counts as a
    // given argument, which the message shows between empty quotes.
    for (const char* bad : {"-E", "--echo=1", "-o12", "e", ""})
        cases.push_back({std::string("second argument ") + bad, {{"c.txt", listing}}, {"c.txt", bad},
                         "vemta: Unknown second argument '" + std::string(bad) +
                             "'.\nOnly '-o', '-e' or '--echo' are allowed at that position.\n",
                         1, {}});
    run_cases(cases);
}

TEST(Configuration, EveryRunNeedsAllThreePaths)
{
    const std::string listing = Chart::equal_houses().listing();
    // This line is expected on standard output, while the names of the absent keys go to standard
    // error, so the two are compared separately.
    const std::string incomplete = "vemta error: vemta.sys not complete!\n";
    run_cases({
        {"a text listing without astrolog_path",
         {{"vemta.sys", "astrolog_dat_path ./\ntempdir ./\n"}, {"c.txt", listing}}, {"c.txt"},
         incomplete, 1, {{"vemta.tmp", gone}}, true, false, "vemta: vemta.sys has no astrolog_path line.\n"},
        {"only comments and empty lines", {{"vemta.sys", "# nothing\n\n#tempdir ./\n"}, {"c.txt", listing}},
         {"c.txt"}, incomplete, 1, {}, true, false,
         "vemta: vemta.sys has no astrolog_path line.\n"
         "vemta: vemta.sys has no astrolog_dat_path line.\n"
         "vemta: vemta.sys has no tempdir line.\n"},
        {"the key lines missing are named in order, each once",
         {{"vemta.sys", "tempdir\nastrolog_path ./\n"}, {"c.txt", listing}}, {"c.txt"}, incomplete, 1, {},
         true, false, "vemta: vemta.sys has no astrolog_dat_path line.\n"},
        // The second argument is examined before the configuration is read.
        {"a bad argument is reported before an incomplete file",
         {{"vemta.sys", "\n"}, {"c.txt", listing}}, {"c.txt", "-o", "99"},
         "\a\n WARNING: Invalid third argument `99`. Valid range is from 1 to 24.\n\n", 1, {}},
        {"a temporary file in a subdirectory",
         {{"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir sub/\n"},
          {"sub/keep", ""}, {"c.txt", listing}},
         {"c.txt"}, halfway_report("c.txt", 7), 0, {{"sub/vemta.tmp", gone}, {"vemta.tmp", gone}}},
        {"a bare tempdir names vemta.tmp here",
         {{"vemta.sys", "astrolog_path\nastrolog_dat_path\ntempdir\n"}, {"c.txt", listing}},
         {"c.txt"}, halfway_report("c.txt", 7), 0, {{"vemta.tmp", gone}}},
        // A value without its '/' at the end works, with a note on
        // standard error; the report stays as it is.
        {"a value without its '/' gets a note",
         {{"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir ./t\n"}, {"c.txt", listing}}, {"c.txt"},
         halfway_report("c.txt", 7), 0, {{"./tvemta.tmp", gone}}, true, false,
         "vemta: the tempdir value in vemta.sys does not end in '/', so the file name is added to it: "
         "./tvemta.tmp\n"},
        {"a value with '\\' gets it too",
         {{"vemta.sys", "astrolog_dat_path ./\nastrolog_path c:\\tempdir\\\ntempdir ./\n"}, {"c.txt", listing}},
         {"c.txt"}, halfway_report("c.txt", 7), 0, {}, true, false,
         "vemta: the astrolog_path value in vemta.sys does not end in '/', so the file name is added to it: "
         "c:\\tempdir\\astrolog\n"},
        {"the note shows control characters as '?'",
         {{"vemta.sys", "astrolog_path ./\x1b[1m\nastrolog_dat_path ./\ntempdir ./\n"}, {"c.txt", listing}},
         {"c.txt"}, halfway_report("c.txt", 7), 0, {}, true, false,
         "vemta: the astrolog_path value in vemta.sys does not end in '/', so the file name is added to it: "
         "./?[1mastrolog\n"},
    });
}

TEST(ChartSource, ClassificationAndCopy)
{
    Chart moonless = Chart::equal_houses();
    // Without the Moon the run fails after the copy has been made, so vemta.tmp stays behind and
    // its bytes can be checked.
    moonless.bodies[1].clear();
    const std::string listing = Chart::equal_houses().listing();
    const std::string neither_tail =
        " \nThis file seems to be neither an Astrolog 5.40 chart info file nor an\n"
        "Astrolog 5.40 text output!\n";
    // CR LF line ends and text behind a Ctrl-Z: the copy has plain line ends
    // and ends at the Ctrl-Z.
    std::string dos = moonless.listing();
    // The input gets CR LF line ends while `dos` keeps plain ones, and `dos` is what the temporary
    // file must hold afterwards.
    std::string dos_crlf = with_crlf(dos);
    // If reading went past the Ctrl-Z, this extra line would appear in the copy.
    dos_crlf += "\x1a" "Sun : garbage behind the end\r\n";
    const std::string moon_missing =
        "vemta: Error: Could not determine house position of Moon\n"
        "       Hint: Maybe Moon is missing in an Astrolog output or text file?\a\n";

    // "Astrolog 5.4 chart for" lacks the 0 and is refused. "Astrolog 5.40 chart for" has 23
    // characters, so substr(23) keeps the rest of the first line and the marker can be put behind
    // other text. An input that is the temporary file itself must be refused before the copy,
    // since opening it for writing would destroy it; the expected contents prove that it was left
    // alone.
    run_cases({
        {"an empty input", {{"empty.txt", ""}}, {"empty.txt"}, "vemta: Error: empty.txt" + neither_tail, 1,
         {{"vemta.tmp", gone}}},
        {"neither kind", {{"notes.txt", "Astrolog 5.4 chart for x\n" + listing}}, {"notes.txt"},
         "vemta: Error: notes.txt" + neither_tail, 1, {}},
        {"the marker only on the second line", {{"n.txt", "\n" + listing}}, {"n.txt"},
         "vemta: Error: n.txt" + neither_tail, 1, {}},
        {"a listing whose first line holds the text after other text",
         {{"c.txt", "** Astrolog 5.40 chart for" + listing.substr(23)}}, {"c.txt"},
         halfway_report("c.txt", 7), 0, {{"vemta.tmp", gone}}},
        {"a failed run leaves the exact copy behind", {{"dos.txt", dos_crlf}}, {"dos.txt"},
         moon_missing, 1, {{"vemta.tmp", dos}, {"dos.txt", dos_crlf}}},
        {"an input named like the temporary file of another directory",
         {{"sub/vemta.tmp", listing}}, {"sub/vemta.tmp"}, halfway_report("sub/vemta.tmp", 7), 0,
         {{"sub/vemta.tmp", listing}, {"vemta.tmp", gone}}},
        {"the input is the temporary file", {{"vemta.tmp", dos}}, {"vemta.tmp"},
         "vemta: Error: vemta.tmp is the temporary file itself.\nCopy it to another name and try again.\n",
         1, {{"vemta.tmp", dos}}},
        {"the input is the temporary file by another path", {{"vemta.tmp", dos}}, {"./vemta.tmp", "-o", "5"},
         "vemta: Error: ./vemta.tmp is the temporary file itself.\nCopy it to another name and try again.\n",
         1, {{"vemta.tmp", dos}}},
        {"the temporary directory does not exist",
         {{"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir nowhere/\n"}, {"c.txt", listing}},
         {"c.txt"}, "vemta: An error occured when I tried to open the temporary file!\n", 1, {}, true, false,
         "vemta: the temporary file nowhere/vemta.tmp could not be made: No such file or directory\n"},
    });
}

TEST(ChartSource, FilesOfLaterAstrologVersions)
{
    const std::string listing = Chart::equal_houses().listing();
    // Starts at the first line end, so each case below brings its own first line and shares the
    // rest of a complete listing.
    const std::string rest = listing.substr(listing.find('\n'));
    const std::string neither =
        " \nThis file seems to be neither an Astrolog 5.40 chart info file nor an\n"
        "Astrolog 5.40 text output!\n";
    const std::string chart_list =
        "A chart list: vemta-chart --from FILE --dir DIR writes one chart info file for each of its charts.\n";
    // The arguments as the fake program records them, one to a line after its own path; the last
    // one is the input's name, here "f".
    const std::string astrolog_run =
        "./astrolog\n-i\n./astrolog.dat\n-R0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n_b0\n-c\n0\n-i\nf\n";
    // Builds a case in which Astrolog must run: the input holds no listing, so the report can come
    // only from listing.txt, and args.txt must hold the expected call.
    auto chart_file = [&](const std::string& first) {
        return Case{first, {{"f", first + "\n-qb Aug 21 1978  2:40am ST 1E  11:34E 48:08N\n"}, {"listing.txt", listing}},
                    {"f"}, halfway_report("f", 7), 0, {{"args.txt", astrolog_run}, {"vemta.tmp", gone}}, true, true};
    };
    // Builds a case in which the input is read directly. The fake program is installed, and the
    // absence of args.txt proves that it was not started.
    auto text_listing = [&](const std::string& first) {
        return Case{first, {{"f", first + rest}}, {"f"}, halfway_report("f", 7), 0,
                    {{"args.txt", gone}, {"vemta.tmp", gone}}, true, true};
    };
    // Builds a case that must fail. The body of the input is a good listing and a working fake
    // program stands ready, so the first line alone is the ground for refusal. `more` is what
    // follows the usual message.
    auto refused = [&](const std::string& first, const std::string& more = "") {
        return Case{first, {{"f", first + rest}, {"listing.txt", listing}}, {"f"}, "vemta: Error: f" + neither + more,
                    1, {{"args.txt", gone}, {"vemta.tmp", gone}}, true, true};
    };
    Case real = chart_file("01-780.as as Astrolog 7.80 wrote it");
    // Keeps the expectations of chart_file and swaps the input for a real file; the text passed
    // above then serves only as the case's name.
    real.files["f"] = fixture("astrolog-7/01-780.as");
    // After "@AI" or "@AL" the digits must follow directly and number at least three: "@AI78" is
    // refused, while "@AI7401" passes. A failed match does not end the search, so "@AI78 @AI780"
    // is accepted. Text listings pass at 5.41 and 7.99 but not at 5.39 or 8.00. With several
    // markers in one line, a 5.40 text marker comes before "@AI780", "@AI780" before a 7.80 text
    // marker, and "@AL780" counts when no accepted marker is there.
    run_cases({
        real,
        chart_file("@AI780  ; Astrolog chart info."),
        chart_file("@AI700"),
        chart_file("@0103  ; Astrolog 6 chart info."),
        chart_file("; written as @AI7401"),
        text_listing("Astrolog 7.80 chart for Munich example"),
        text_listing("Astrolog 5.41 chart for x"),
        text_listing("Astrolog 6.00 chart for"),
        text_listing("saved: Astrolog 7.99 chart for x"),
        text_listing("Astrolog 8.00 chart for x Astrolog 7.00 chart for y"),
        // 5.40's two tests come first, then those of the later versions.
        text_listing("@AI780 Astrolog 5.40 chart for x"),
        chart_file("Astrolog 7.80 chart for @0102"),
        chart_file("Astrolog 7.80 chart for @AI780"),
        refused("Astrolog 5.39 chart for x"),
        refused("Astrolog 8.00 chart for x"),
        refused("Astrolog 7.8 chart for x"),
        refused("Astrolog 7.80 chart x"),
        refused("Astrolog 7.x0 chart for x"),
        refused("@AI78"),
        refused("@AIx780"),
        refused("@0101"),
        refused("@AP780  ; Astrolog positions."),
        // A list of charts is told how to make chart info files of it.
        refused("@AL780  ; Astrolog chart list.", chart_list),
        refused("@AL78 @AL 780 @AL7x0"),
        refused("@AL78 @AL780", chart_list),
        chart_file("@AI78 @AI780"),
        refused("Astrolog 7,80 chart for x"),
        refused("@AP780 @AL700", chart_list),
        chart_file("@AL780 @AI780"),
    });
}

TEST(ChartSource, InputLinkedToTheTemporaryFile)
{
    Scratch dir;
    dir.write_local_config();
    const std::string listing = Chart::equal_houses().listing();
    dir.write("vemta.tmp", listing);
    // A hard link is a second name for the same file and a symbolic link leads to it, so neither
    // can be recognised by comparing names. The ASSERT stops here if the link cannot be made, as
    // the loop needs it.
    ASSERT_EQ(link(dir.path("vemta.tmp").c_str(), dir.path("saved.txt").c_str()), 0);
    fs::create_symlink("vemta.tmp", dir.path("alias.txt"));
    // Both names share one directory. That works because a refused run must leave vemta.tmp as it
    // was, which the last check of each pass confirms.
    for (const char* name : {"saved.txt", "alias.txt"}) {
        RunResult r = dir.vemta({name});
        EXPECT_EQ(r.out, std::string("vemta: Error: ") + name +
                             " is the temporary file itself.\nCopy it to another name and try again.\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("vemta.tmp"), listing);
    }
}

TEST(ChartSource, RunsAstrologOnAChartInfoFile)
{
    const std::string listing = Chart::equal_houses().listing();
    // Ends right after the second "-i", so that each file name can be appended as the last
    // recorded argument.
    const std::string expected_args =
        "./astrolog\n-i\n./astrolog.dat\n-R0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n_b0\n-c\n0\n-i\n";
    // Names that a command interpreter would take for commands, options or
    // several words are handed over as they are.
    for (const std::string name : {"natal.dat", "with blank.dat", "x;touch pwned", "$(touch pwned)",
                                   "`touch pwned`", "quote'\"s.dat", "-leading.dat", "a>b.dat"}) {
        // A new directory for each name keeps an args.txt or a stray file of one run from deciding
        // the checks of the next.
        Scratch dir;
        dir.write_local_config();
        dir.install_fake_astrolog();
        dir.write(name, chart_info);
        dir.write("listing.txt", listing);
        RunResult r = dir.vemta({name});
        EXPECT_EQ(r.out, halfway_report(name, 7)) << name;
        EXPECT_EQ(r.status, 0) << name;
        // The name must arrive as one argument: had "with blank.dat" been split, it would take two
        // lines here.
        EXPECT_EQ(dir.read("args.txt"), expected_args + name + "\n") << name;
        // Three of the names contain "touch pwned", which a shell would carry out and so create
        // this file.
        EXPECT_FALSE(dir.exists("pwned")) << name;
        EXPECT_FALSE(dir.exists("vemta.tmp")) << name;
        // Through a shell, "a>b.dat" would redirect output into b.dat.
        EXPECT_FALSE(dir.exists("b.dat")) << name;
        EXPECT_EQ(dir.read(name), chart_info) << name;
    }
}

TEST(ChartSource, AstrologRuns)
{
    const std::string listing = Chart::equal_houses().listing();
    Chart moonless = Chart::equal_houses();
    moonless.bodies[1].clear();
    // The failure to make the temporary file has a second line here that the case of a text
    // listing lacks.
    const std::string how = "vemta: An error occured when I tried to open the temporary file!\n"
                            "(How could this happen?)\n";
    // The fake program exits with 0 even when there is no listing.txt, so an empty listing reaches
    // the report stage and fails at the Sun, after the warning on the houses. A missing or
    // non-executable program gives the same standard output, with the reason on standard error.
    // Writing "vemta.tmp/x" turns vemta.tmp into a directory. In the rows without a usable
    // temporary file, the absent args.txt shows that Astrolog was not started.
    run_cases({
        {"echo of the listing that Astrolog wrote", {{"n.dat", chart_info}, {"listing.txt", listing}},
         {"n.dat", "-e"}, listing + halfway_report("n.dat", 7), 0, {{"vemta.tmp", gone}}, true, true},
        {"a first line with both markers is a chart info file",
         {{"n.dat", "Astrolog 5.40 chart for @0102\n"}, {"listing.txt", listing}}, {"n.dat", "-o", "2"},
         halfway_report("n.dat", 2), 0, {}, true, true},
        {"Astrolog prints nothing", {{"n.dat", chart_info}}, {"n.dat"}, placidus_warning + sun_missing, 1,
         {{"vemta.tmp", ""}}, true, true},
        {"a failure after Astrolog leaves its listing",
         {{"n.dat", chart_info}, {"listing.txt", moonless.listing()}}, {"n.dat"},
         "vemta: Error: Could not determine house position of Moon\n"
         "       Hint: Maybe Moon is missing in an Astrolog output or text file?\a\n",
         1, {{"vemta.tmp", moonless.listing()}}, true, true},
        // The reason goes to standard error; the listing stays empty.
        {"no Astrolog program", {{"n.dat", chart_info}}, {"n.dat"}, placidus_warning + sun_missing, 1,
         {{"vemta.tmp", ""}}, true, false, "vemta: could not start ./astrolog: No such file or directory\n"},
        {"Astrolog is not executable", {{"n.dat", chart_info}, {"astrolog", "#!/bin/sh\necho hi\n"}},
         {"n.dat"}, placidus_warning + sun_missing, 1, {{"vemta.tmp", ""}}, true, false,
         "vemta: could not start ./astrolog: Permission denied\n"},
        {"no temporary directory: Astrolog is not started",
         {{"vemta.sys", "astrolog_path ./\nastrolog_dat_path ./\ntempdir nowhere/\n"}, {"n.dat", chart_info},
          {"listing.txt", listing}},
         {"n.dat"}, how, 1, {{"args.txt", gone}, {"nowhere", gone}}, false, true,
         "vemta: the temporary file nowhere/vemta.tmp could not be made: No such file or directory\n"},
        {"the temporary file is a directory", {{"n.dat", chart_info}, {"vemta.tmp/x", ""}}, {"n.dat"},
         how, 1, {{"args.txt", gone}}, true, true,
         "vemta: the temporary file ./vemta.tmp could not be made: it is not a plain file\n"},
    });
}

TEST(ChartSource, AstrologWithoutSlashIsNotSearchedOnPath)
{
    // "astrolog_path" empty gives the bare name "astrolog": a file in the
    // current directory, never a program found through PATH.
    Scratch dir;
    // Keys without values give bare file names, so the program, its data file and vemta.tmp are
    // all looked for in the current directory.
    dir.write("vemta.sys", "astrolog_path\nastrolog_dat_path\ntempdir\n");
    dir.write("n.dat", chart_info);
    RunResult r = dir.vemta({"n.dat"});
    // The directory has no astrolog yet, so a started program could come only from PATH; the
    // expected result is the failure to start.
    EXPECT_EQ(r.out, placidus_warning + sun_missing);
    EXPECT_EQ(r.err, "vemta: could not start astrolog: No such file or directory\n");
    EXPECT_EQ(dir.read("vemta.tmp"), "");
    // The second run uses the same directory, where the first has left an empty vemta.tmp that
    // must now be overwritten.
    dir.install_fake_astrolog();
    dir.write("listing.txt", Chart::equal_houses().listing());
    r = dir.vemta({"n.dat"});
    EXPECT_EQ(r.out, halfway_report("n.dat", 7));
    // The first three recorded lines have 9 + 3 + 13 = 25 characters. value_or turns a missing
    // file into a failed comparison.
    EXPECT_EQ(dir.read("args.txt").value_or("").substr(0, 25), "astrolog\n-i\nastrolog.dat\n");
}

TEST(Report, WholeRuns)
{
    // Applies one change to a fresh equal-house chart and returns its listing, so no change
    // carries over into another text.
    auto chart = [](auto change) {
        Chart c = Chart::equal_houses();
        change(c);
        return c.listing();
    };
    // Sun 35' before the end of a 392' house at rhythm 7: exactly 7.5 months.
    std::string halves = chart([](Chart& c) {
        // House 1 ends at 6Ari32, which is 392', and the Sun at 5Ari57 has 35' left. 35 / 392 of
        // 84 months is exactly 7.5, printed as 8 months, so the half is rounded up. House 2 grows
        // to 3208' because it now begins earlier, which is why the Moon's line changes too.
        c.cusps[1] = " 6Ari32";
        c.bodies[0] = " 5Ari57";
    });
    std::string halves_out = header("h.txt", 7) +
        "Sun :  0Y 8M  H 1  392': [ 1]  <-  35'( 8.9%)->  Sun   <- 357'(91.1%)->  [12]\n"
        "Moon:  2Y 0M  H 2 3208': [ 2]  <- 900'(28.1%)->  Moon  <-2308'(71.9%)->  [ 1]\n";
    // From Mercury on, no body touches the moved cusp, so the standard lines apply.
    for (int k = 2; k < 11; ++k)
        halves_out += halfway_line(k, 7);

    // The worked examples: a house of 1500' with the Sun 900' before its
    // end, and a first house of 1890' with the Sun 1020' before its end.
    std::string first_example = chart([](Chart& c) {
        // Cusp 4 at 100 degrees and cusp 5 at 125 make house 4 1500' long, and the Sun at 110 has
        // 900' left: 60% of 84 months is 50.4, printed as 4Y 2M. The moved cusps also resize
        // houses 3 and 5, so Mercury, Venus and Mars get lines of their own. Mercury's 62.5% gives
        // 52.5 months, again rounded up, to 53.
        c.cusps[3] = "10Can00";
        c.cusps[4] = " 5Leo00";
        c.bodies[0] = "20Can00";
        c.houses[0] = 4;
    });
    std::string first_example_out = header("x1.txt", 7) +
        "Sun :  4Y 2M  H 4 1500': [ 4]  <- 900'(60.0%)->  Sun   <- 600'(40.0%)->  [ 3]\n" +
        halfway_line(1, 7) +
        "Merc:  4Y 5M  H 3 2400': [ 3]  <-1500'(62.5%)->  Merc  <- 900'(37.5%)->  [ 2]\n"
        "Venu:  5Y 7M  H 4 1500': [ 4]  <-1200'(80.0%)->  Venu  <- 300'(20.0%)->  [ 3]\n"
        "Mars:  4Y 2M  H 5 1500': [ 5]  <- 900'(60.0%)->  Mars  <- 600'(40.0%)->  [ 4]\n";
    std::string second_example = chart([](Chart& c) {
        // House 1 reaches to 1Tau30, which is 1890', and the Sun stands at 870'. The remaining
        // 1020' are 54.0% of the house; at rhythm 5 that is 32.4 of 60 months, printed as 2Y 8M.
        c.cusps[1] = " 1Tau30";
        c.bodies[0] = "14Ari30";
    });
    std::string second_example_out = header("x2.txt", 5) +
        "Sun :  2Y 8M  H 1 1890': [ 1]  <-1020'(54.0%)->  Sun   <- 870'(46.0%)->  [12]\n"
        "Moon:  2Y 8M  H 2 1710': [ 2]  <- 900'(52.6%)->  Moon  <- 810'(47.4%)->  [ 1]\n";
    for (int k = 5; k < 11; ++k)
        first_example_out += halfway_line(k, 7);
    for (int k = 2; k < 11; ++k)
        second_example_out += halfway_line(k, 5);

    // Cusp 6 moves to the start of the zodiac, so house 5 would run from 0Leo00 to 0Ari00, eight
    // signs on. Such a size is refused and the run ends.
    std::string out_of_order = chart([](Chart& c) { c.cusps[5] = " 0Ari00"; });
    // Cusp 3 falls on cusp 2, so house 2 has no length and the Moon's share of it would need a
    // division by zero.
    std::string empty_house = chart([](Chart& c) { c.cusps[2] = " 0Tau00"; });
    std::string no_chiron = chart([](Chart& c) { c.bodies[10].clear(); });
    std::string far_body = chart([](Chart& c) {
        c.bodies[4] = "15Ari00";  // three signs before cusp 6
    });
    // House 3 ends at 0Can00 and Venus stands at 15Can00, 900' past that end. The run still
    // succeeds, with -50.0% and -3Y 6M on one side and 150.0% on the other, and the two shares
    // still add up to 100%.
    std::string wrong_house = chart([](Chart& c) { c.houses[3] = 3; });  // Venus is in house 4
    // Two bad numbers with different results: 14 is reported as out of range, while 0 below is
    // treated as if Saturn's row were missing.
    std::string bad_house = chart([](Chart& c) { c.houses[6] = 14; });
    std::string missing_house = chart([](Chart& c) { c.houses[6] = 0; });
    std::string no_placidus = chart([](Chart& c) { c.placidus = false; });
    // The second Sun row stands after the complete listing and replaces the first, so the Sun is
    // expected halfway through house 2.
    std::string doubled = Chart::equal_houses().listing() + "Sun : 15Tau00   +00:00        2nd house]\n";
    // Without a house field the body takes the house of the scan before,
    // here Chiron's 11.
    std::string stale = Chart::equal_houses().listing() + "Sun : 15Tau00   no house here\n";

    std::string far_out = header("f.txt", 7);
    std::string wrong_out = header("w.txt", 7);
    for (int k = 0; k < 11; ++k) {
        // Mars is too far from the end of house 5 to be measured, so the distance left is expected
        // as 0' and the whole 1800' count as passed.
        far_out += k == 4 ? "Mars:  0Y 0M  H 5 1800': [ 5]  <-   0'( 0.0%)->  Mars  <-1800'(100.0%)->  [ 4]\n"
                          : halfway_line(k, 7);
        wrong_out += k == 3 ? "Venu: -3Y 6M  H 3 1800': [ 3]  <--900'(-50.0%)->  Venu  <-2700'(150.0%)->  [ 2]\n"
                            : halfway_line(k, 7);
    }
    std::string doubled_out = header("d.txt", 7) +
        "Sun :  3Y 6M  H 2 1800': [ 2]  <- 900'(50.0%)->  Sun   <- 900'(50.0%)->  [ 1]\n";
    // The Sun is timed in house 11, taken over from Chiron. 2700' of an 1800' house are 150%,
    // which makes 126 months or 10Y 6M, and the other side is 1800 - 2700 = -900'.
    std::string stale_out = header("s.txt", 7) +
        "Sun : 10Y 6M  H11 1800': [11]  <-2700'(150.0%)->  Sun   <--900'(-50.0%)->  [10]\n";
    // Starts at the Moon because the Sun's line of both reports is written out above.
    for (int k = 1; k < 11; ++k) {
        doubled_out += halfway_line(k, 7);
        stale_out += halfway_line(k, 7);
    }

    // A run that reports removes vemta.tmp; in the failing rows that look at it, the file must
    // still hold the listing. A missing Chiron adds a closing line and the status stays 0, whereas
    // a body such as Saturn ends the run. Absent Placidus houses bring a warning only, and the
    // echo stands before it.
    run_cases({
        {"the halves case", {{"h.txt", halves}}, {"h.txt"}, halves_out, 0, {{"vemta.tmp", gone}}},
        {"the first worked example", {{"x1.txt", first_example}}, {"x1.txt"}, first_example_out, 0, {}},
        {"the second worked example", {{"x2.txt", second_example}}, {"x2.txt", "-o", "5"},
         second_example_out, 0, {}},
        {"Chiron missing", {{"c.txt", no_chiron}}, {"c.txt"},
         halfway_report("c.txt", 7, 10) + "\aChiron was not found!\n", 0, {{"vemta.tmp", gone}}},
        {"a body too far from its cusp", {{"f.txt", far_body}}, {"f.txt"}, far_out, 0, {}},
        {"a house number that does not match the position", {{"w.txt", wrong_house}}, {"w.txt"},
         wrong_out, 0, {}},
        {"the last line for a body wins", {{"d.txt", doubled}}, {"d.txt"}, doubled_out, 0, {}},
        {"a missing house field keeps the house scanned before", {{"s.txt", stale}}, {"s.txt"},
         stale_out, 0, {}},
        {"a house across three signs", {{"o.txt", out_of_order}}, {"o.txt"},
         "vemta error: House size of house 5 could not be calculated.\n", 1, {{"vemta.tmp", out_of_order}}},
        {"a house of size 0", {{"e.txt", empty_house}}, {"e.txt"},
         "vemta error: House size of house 2 is 0, so the time of Moon cannot be calculated.\n", 1,
         {{"vemta.tmp", empty_house}}},
        {"a house out of range", {{"b.txt", bad_house}}, {"b.txt"},
         "vemta error: House position 14 of Satu is out of range.\n", 1, {{"vemta.tmp", bad_house}}},
        {"a body line with house 0", {{"m.txt", missing_house}}, {"m.txt"},
         "vemta: Error: Could not determine house position of Satu\n"
         "       Hint: Maybe Satu is missing in an Astrolog output or text file?\a\n", 1, {}},
        {"no Placidus houses", {{"p.txt", no_placidus}}, {"p.txt", "-o", "8"},
         placidus_warning + halfway_report("p.txt", 8), 0, {{"vemta.tmp", gone}}},
        {"echo comes before the warning", {{"p.txt", no_placidus}}, {"p.txt", "-e"},
         no_placidus + placidus_warning + halfway_report("p.txt", 7), 0, {}},
        {"a listing with only its first line", {{"t.txt", "Astrolog 5.40 chart for nobody\n"}}, {"t.txt"},
         placidus_warning + sun_missing, 1, {{"vemta.tmp", "Astrolog 5.40 chart for nobody\n"}}},
    });
}

// Astrolog 6 and 7 list a Chiron that they could not compute at 0Ari00,
// without latitude and speed; 7.40 and later write the Placidus marker
// without its period.  5.40's listings keep 5.40's reading.
TEST(Report, ListingsOfLaterAstrologVersions)
{
    const std::string not_computed = fixture("astrolog-7/chiron-not-computed-700.txt");
    const std::string chiron_line = "Chir:  0Ari00   + 0:00' (-) [ 9th house] [-] +0.000  -  House cusp 11: 14Tau20";
    // The edits below search for this line and replace it. If the fixture did not contain it they
    // would throw, so the test stops here with a clear failure.
    ASSERT_NE(not_computed.find(chiron_line), std::string::npos);
    // Makes a variant of the fixture by swapping the version, the Chiron line and the heading. The
    // 18 in the last replacement is the length of "  Placidus Houses.", so a shorter marker moves
    // up the text behind it.
    auto changed = [&](const std::string& version, const std::string& line,
                       const std::string& marker = "  Placidus Houses.") {
        std::string text = not_computed;
        text.replace(text.find("7.00"), 4, version);
        text.replace(text.find(chiron_line), chiron_line.size(), line);
        text.replace(text.find("  Placidus Houses."), 18, marker);
        return text;
    };
    // Writes `field` over as many characters as it has, so the columns behind it stay put. Columns
    // count from 0 in chiron_line: 6 is the position, 16 the latitude and 45 the speed.
    auto with = [&](std::string line, std::size_t column, const std::string& field) {
        return line.replace(column, field.size(), field);
    };
    // These lines do not depend on Chiron or the version, so every expected report below shares
    // them.
    const std::string ten_bodies =
        "Sun :  3Y 1M  H 2 1292': [ 2]  <- 574'(44.4%)->  Sun   <- 718'(55.6%)->  [ 1]\n"
        "Moon:  0Y 7M  H 9 1732': [ 9]  <- 147'( 8.5%)->  Moon  <-1585'(91.5%)->  [ 8]\n"
        "Merc:  4Y 5M  H 2 1292': [ 2]  <- 812'(62.8%)->  Merc  <- 480'(37.2%)->  [ 1]\n"
        "Venu:  5Y 8M  H 4 2295': [ 4]  <-1849'(80.6%)->  Venu  <- 446'(19.4%)->  [ 3]\n"
        "Mars:  6Y 2M  H 4 2295': [ 4]  <-2031'(88.5%)->  Mars  <- 264'(11.5%)->  [ 3]\n"
        "Jupi:  0Y 3M  H12 1978': [12]  <-  75'( 3.8%)->  Jupi  <-1903'(96.2%)->  [11]\n"
        "Satu:  1Y 4M  H 2 1292': [ 2]  <- 245'(19.0%)->  Satu  <-1047'(81.0%)->  [ 1]\n"
        "Uran:  0Y 4M  H 4 2295': [ 4]  <-  97'( 4.2%)->  Uran  <-2198'(95.8%)->  [ 3]\n"
        "Nept:  1Y 8M  H 5 2453': [ 5]  <- 580'(23.6%)->  Nept  <-1873'(76.4%)->  [ 4]\n"
        "Plut:  5Y 5M  H 4 2295': [ 4]  <-1773'(77.3%)->  Plut  <- 522'(22.7%)->  [ 3]\n";
    // Chiron counts as not found only when version, position, latitude and speed all fit: 6.00,
    // 7.00 and 7.99 do, with 0Ari00, + 0:00' and a speed of 0.000 of either sign. The cases below
    // change one of these at a time, and each change brings Chiron's line back: 365' left of 1732'
    // is 21.1% of 84 months, printed as 1Y 6M.
    const std::string missing = header("c.txt", 7) + ten_bodies + "\aChiron was not found!\n";
    // The Chiron of 0Ari00 timed, in the ninth house.
    const std::string timed = header("c.txt", 7) + ten_bodies +
        "Chir:  1Y 6M  H 9 1732': [ 9]  <- 365'(21.1%)->  Chir  <-1367'(78.9%)->  [ 8]\n";
    // One character shorter than the full marker. A later listing is accepted with it, while in a
    // 5.40 listing it brings the warning on the houses.
    const std::string bare = "  Placidus Houses";
    // Cusp 11 stands on the Chiron line: without it no house size could
    // be worked out.
    run_cases({
        {"7.00 without Chiron", {{"c.txt", not_computed}}, {"c.txt"}, missing, 0, {{"vemta.tmp", gone}}},
        {"6.00 without Chiron", {{"c.txt", changed("6.00", chiron_line)}}, {"c.txt"}, missing, 0, {}},
        {"7.99 without Chiron, speed -0.000",
         {{"c.txt", changed("7.99", with(chiron_line, 45, "-0.000"), bare)}}, {"c.txt"}, missing, 0, {}},
        {"5.40 keeps the Chiron of 0Ari00", {{"c.txt", changed("5.40", chiron_line)}}, {"c.txt"}, timed, 0, {}},
        {"5.99 keeps it", {{"c.txt", changed("5.99", chiron_line)}}, {"c.txt"}, timed, 0, {}},
        {"a speed of +0.001 is a computed Chiron", {{"c.txt", changed("7.00", with(chiron_line, 45, "+0.001"))}},
         {"c.txt"}, timed, 0, {}},
        {"a latitude of + 0:01'", {{"c.txt", changed("7.00", with(chiron_line, 16, "+ 0:01'"))}}, {"c.txt"},
         timed, 0, {}},
        {"a latitude of - 0:00'", {{"c.txt", changed("7.00", with(chiron_line, 16, "- 0:00'"))}}, {"c.txt"},
         timed, 0, {}},
        {"a position of 0Ari01", {{"c.txt", changed("7.00", with(chiron_line, 6, " 0Ari01"))}}, {"c.txt"},
         header("c.txt", 7) + ten_bodies +
             "Chir:  1Y 6M  H 9 1732': [ 9]  <- 364'(21.0%)->  Chir  <-1368'(79.0%)->  [ 8]\n",
         0, {}},
        {"the marker without its period in a later listing",
         {{"c.txt", changed("7.80", with(chiron_line, 45, "+0.002"), bare)}}, {"c.txt"}, timed, 0, {}},
        {"and in a listing of 5.40", {{"c.txt", changed("5.40", chiron_line, bare)}}, {"c.txt"},
         placidus_warning + timed, 0, {}},
    });
}

TEST(Report, BundledListing)
{
    const std::string listing = fixture("natal.txt");
    // The stored report names its input "natal.txt" in the header, so the cases have to use that
    // file name or replace it.
    const std::string report = fixture("natal.report");
    run_cases({
        {"the bundled listing", {{"natal.txt", listing}}, {"natal.txt"}, report, 0, {{"vemta.tmp", gone}}},
        {"the bundled listing, echoed", {{"natal.txt", listing}}, {"natal.txt", "--echo"}, listing + report, 0,
         {{"vemta.tmp", gone}}},
    });
}

TEST(Report, UnwritableOutputIsAFailure)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("c.txt", Chart::equal_houses().listing());
    // The report and the help text are separate ways out of the program, and both must notice the
    // failed write.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"c.txt"}, std::vector<std::string>{"--help"}}) {
        std::vector<std::string> argv = {VEMTA_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        // Each write to /dev/full fails with "No space left on device". Buffered output may meet
        // that error only when it is flushed, so the exit status has to take the final flush into
        // account.
        RunResult r = run_program(argv, dir.dir(), "/dev/full");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "vemta: could not write to standard output: No space left on device\n");
    }
}

// A listing that ends inside an entry, or stops short of the last cusps
// within a line of its last row, ends the run with its own message: after
// the echo, instead of the warning on the houses, and the temporary file
// stays with what was read.  A listing that ends where it may is reported.
TEST(Report, AListingCutShortEndsTheRun)
{
    const std::string listing = fixture("natal.txt");
    const std::string report = fixture("natal.report");
    // Returns the listing up to and including `text`, which must occur in it, so a cut is given by
    // its last characters and not by an offset.
    auto upto = [&listing](const std::string& text, std::size_t extra = 0) {
        return listing.substr(0, listing.find(text) + text.size() + extra);
    };
    // The message names the entry at which the text stops, either a body label or "house cusp"
    // with its number.
    auto cut_at = [](const std::string& entry) {
        return "vemta: Error: The listing ends at the entry of " + entry +
               "; the file seems to be cut short.\n";
    };
    const std::string cut = fixture("cut_short.txt");
    // Stops inside the house field of Jupiter's row, before the rest of the entry.
    const std::string jupiter_cut = upto("Jupi:  8Can30   +23:12       1");
    // Ends cleanly at a line end, but with cusp 12 still to come, so it counts as cut short all
    // the same.
    const std::string after_chiron = upto("House cusp 11: 10Gem02\n");
    std::string koch = after_chiron;
    // "Koch" is padded to the eight characters of "Placidus", so the heading keeps its width and
    // only the marker is gone.
    koch.replace(koch.find("Placidus"), 8, "Koch    ");
    // Once cusp 12 is whole, nothing more is required: the two last cases expect the full report,
    // even without the final line end.
    const std::string twelve_whole = upto("House cusp 12: 17Can45\n");
    // In the Ctrl-Z row a complete listing follows the mark, and it must not make up for the cut
    // before it. The Koch row shows that the message on the cut replaces the warning on the
    // houses. Each temporary file compared here must hold exactly what was read, without CR and
    // without the text behind the Ctrl-Z.
    run_cases({
        // The case: the last cusp's minutes cut to one digit.
        {"inside the last number", {{"c.txt", cut}}, {"c.txt"}, cut_at("house cusp 12"), 1,
         {{"vemta.tmp", cut}}},
        {"inside the last number, echoed", {{"c.txt", cut}}, {"c.txt", "-e"}, cut + cut_at("house cusp 12"), 1,
         {{"vemta.tmp", cut}}},
        {"inside a house number, CR LF and Ctrl-Z",
         {{"c.txt", with_crlf(jupiter_cut) + "\x1a" + with_crlf(listing)}}, {"c.txt"}, cut_at("Jupi"), 1,
         {{"vemta.tmp", jupiter_cut}}},
        {"at the line end of Chiron's row", {{"c.txt", after_chiron}}, {"c.txt"}, cut_at("house cusp 12"), 1,
         {{"vemta.tmp", after_chiron}}},
        {"before Chiron's label is whole", {{"c.txt", upto("Chi")}}, {"c.txt"}, cut_at("house cusp 11"), 1, {}},
        {"without the Placidus marker: no warning", {{"c.txt", koch}}, {"c.txt"}, cut_at("house cusp 12"), 1, {}},
        {"the last row whole without its line end",
         {{"natal.txt", twelve_whole.substr(0, twelve_whole.size() - 1)}}, {"natal.txt"}, report, 0,
         {{"vemta.tmp", gone}}},
        {"the rows after the twelfth cusp gone", {{"natal.txt", twelve_whole}}, {"natal.txt"}, report, 0,
         {{"vemta.tmp", gone}}},
    });
}

// A name with control characters shows each byte below 32 and the byte 127
// as '?' wherever it is printed, so that it cannot add lines to the report
// or send control sequences to the terminal; Astrolog and the file system
// get the name as typed, and the echo prints the listing as it stands.
TEST(ChartSource, ControlCharactersOfTheNameAreShownAsQuestionMarks)
{
    const std::string listing = fixture("natal.txt");
    std::string report = fixture("natal.report");
    // Gives the stored report with another name in its header. `shown` is the printed form, with
    // '?' already in place of control characters.
    auto named = [&report](const std::string& shown) {
        std::string text = report;
        const std::string file = "(file: natal.txt,";
        return text.replace(text.find(file), file.size(), "(file: " + shown + ",");
    };
    // Printed as it is, this name would put a false line for the Sun into the report; LF and CR
    // must each come out as one '?'.
    const std::string lines_name = "x\nSun :  0Y 0M\r.txt";
    const std::string escape_name = "\x1b]0;title\a\x7f\t.txt";
    std::string escaped_listing = listing;
    // Puts escape sequences into the listing itself, which the echo must pass on unchanged
    // although names are masked.
    escaped_listing.replace(escaped_listing.find("Test Person"), 11, "\x1b[2J\x1b[31m");
    // The two bytes of the UTF-8 letter are above 127, so they are outside the masked range and
    // stay.
    run_cases({
        {"the report header", {{lines_name, listing}}, {lines_name}, named("x?Sun :  0Y 0M?.txt"), 0,
         {{"vemta.tmp", gone}}},
        {"escape, bell, delete and tab", {{escape_name, listing}}, {escape_name}, named("?]0;title???.txt"), 0, {}},
        {"UTF-8 stays as it is", {{"M\xc3\xbcller.txt", listing}}, {"M\xc3\xbcller.txt"},
         named("M\xc3\xbcller.txt"), 0, {}},
        {"a file that cannot be opened", {}, {"no\nsuch"},
         "vemta: An error occured when I tried to open the file no?such\n"
         "Use '--help' or '-h' for online help.\n", 1, {}},
        {"a file of neither kind", {{"e\x1b[1m", "hello\n"}}, {"e\x1b[1m"},
         "vemta: Error: e?[1m \nThis file seems to be neither an Astrolog 5.40 chart info file nor an\n"
         "Astrolog 5.40 text output!\n", 1, {}},
        {"the echo prints the listing as it stands", {{"c.txt", escaped_listing}}, {"c.txt", "-e"},
         escaped_listing + named("c.txt"), 0, {}},
    });
}

// The same for the messages on the temporary file and on Astrolog: the
// name in the message has its '?', the link and Astrolog's argument are
// the name as typed.
TEST(ChartSource, ControlCharactersInTheMessagesOnTheTemporaryFileAndAstrolog)
{
    {
        Scratch dir;
        dir.write_local_config();
        dir.write("vemta.tmp", fixture("natal.txt"));
        // Only the link's name holds a line end. The message must mask it, while the file system
        // needs the real name to find the temporary file behind it.
        fs::create_symlink("vemta.tmp", dir.path("t\nmp"));
        RunResult r = dir.vemta({"t\nmp"});
        EXPECT_EQ(r.out, "vemta: Error: t?mp is the temporary file itself.\n"
                         "Copy it to another name and try again.\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(dir.read("vemta.tmp"), fixture("natal.txt"));
    }
    {
        Scratch dir;
        dir.write_local_config();
        const std::string name = "c\x01\n.dat";
        dir.write(name, chart_info);
        // A program that keeps its last argument and fails with status 3. It writes the argument
        // without an added line end, so the file can be compared byte for byte with a name that
        // contains one.
        dir.write("astrolog", "#!/bin/sh\nfor arg in \"$@\"; do last=$arg; done\n"
                              "printf '%s' \"$last\" > last-argument\nexit 3\n");
        fs::permissions(dir.path("astrolog"), fs::perms::owner_all);
        RunResult r = dir.vemta({name});
        EXPECT_EQ(r.out, "vemta: Error: Astrolog failed on c??.dat (exit status 3).\n");
        EXPECT_EQ(r.status, 1);
        // Shows that the masking is for display alone: Astrolog received the name with its control
        // bytes.
        EXPECT_EQ(dir.read("last-argument"), name);
    }
}
