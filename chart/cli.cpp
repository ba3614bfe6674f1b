// cli: vemta-chart's command line, its help text and its three jobs: one
// birth into FILE, --find PLACE, --csv BIRTHS.csv --dir DIR.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <string>
#include <string_view>

#include "csv_births.h"
#include "chart_writer.h"
#include "failure.h"
#include "from.h"
#include "run.h"

namespace chart {

namespace {

// Turns the words of the command line into one job and its exit status. run_chart first sorts the
// words into the strings of a Birth, the Settings and a few locals, and only after the loop picks
// the job: --find, then --from, then --csv with --dir, then a single chart. --help and --version
// answer inside the loop, so words after them are not looked at. Refusals made here go to standard
// error through fault, while output on standard output ends in finish, which checks that it was
// really written. The jobs share one Atlas made after the parsing.
constexpr const char* help_text =
    "vemta-chart: from a birth (date, time, town) to an Astrolog 5.40 chart info file\n"
    "\n"
    "usage: vemta-chart [--name NAME] --date DATE --time TIME\n"
    "                   (--place PLACE | --place-id N | --lat LAT --lon LON --zone ZONE\n"
    "                   [--place-name TEXT]) [--zone ZONE] [--dst yes|no] [--ascii] [--force]\n"
    "                   FILE\n"
    "       vemta-chart --find PLACE\n"
    "       vemta-chart --csv BIRTHS.csv --dir DIR [--ascii] [--force]\n"
    "       vemta-chart --from FILE [--zone ZONE] [--dst yes|no] [--ascii] [--force]\n"
    "                   (NEW | --dir DIR)\n"
    "       vemta-chart --version\n"
    "\n"
    "  --date DATE      1992-10-05, or \"Oct 5 1992\"\n"
    "  --time TIME      06:30, 06:30:15 (24 hours), or 6:30am, 6:30pm\n"
    "  --place PLACE    Town, \"Town, Country\" or \"Town, State, Country\" of the atlas\n"
    "  --place-id N     the town with GeoNames id N\n"
    "  --lat, --lon     48:08N 11:35E, 48N08 11E35, or decimal degrees 48.137N, -73.95\n"
    "  --zone ZONE      a tz name (Europe/Berlin), UT, an offset (UT+1:00), or LMT\n"
    "  --dst yes|no     which reading of an hour the clocks skipped or showed twice;\n"
    "                   with UT or an offset, yes adds an hour of daylight saving time\n"
    "  --ascii          names and places without accents\n"
    "  --force          replace an existing FILE\n"
    "  --find PLACE     list the atlas's towns for PLACE\n"
    "  --csv, --dir     one chart file in DIR for each row of BIRTHS.csv (columns name,\n"
    "                   date, time, place; optional lat, lon, zone, dst, place_name,\n"
    "                   place_id)\n"
    "  --from FILE      the charts of a chart info file of Astrolog 5.40, 6 or 7, a chart\n"
    "                   list or an AAF file: one chart into NEW, or each into DIR\n"
    "  --version        print \"vemta-chart " VEMTA_VERSION "\" on standard output\n"
    "  --               the word after it is FILE, even one that begins with '-'\n"
    "\n"
    "FILE is written whole or not at all, and never over an existing file without --force.\n"
    "See the manual page vemta-chart(1).\n";

// Ties an option's spelling to the string that takes its value. The pointer leads to a local of
// run_chart, so the table must not outlive that call.
struct Option {
    const char* name;
    std::string* value;
};

// Returns 1 whatever the message, so that a caller can report and leave in one statement.
int fault(const std::string& message)
{
    std::fprintf(stderr, "vemta-chart: %s\n", message.c_str());
    return 1;
}

// The end of a run whose standard output holds its result: a line that
// could not be written is a failure, said with what was written all the
// same (`written`, or nothing).
int finish(int status, const std::string& written)
{
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
    // that failed earlier, which a later successful flush would not report.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    std::fprintf(stderr, "vemta-chart: could not write to standard output: %s%s\n",
                 std::strerror(errno), written.empty() ? "" : ("; " + written).c_str());
    return 1;
}

int find_place(const std::string& place, Atlas& atlas)
{
    std::string error;
    const Places* places = atlas.places(error);
    if (places == nullptr)
        return fault(error);
    // The text is checked before the lookup, so that a malformed place gets its own reason and not
    // the message for an unknown town.
    if (std::string why = place_fault(*places, place); !why.empty())
        return fault(why);
    std::vector<int> towns = places->find_all(place);
    if (towns.empty())
        return fault(no_such_town(*places, place));
    // Several towns of one name are a normal result here: each gets a line, in the order find_all
    // gave them.
    for (int town : towns)
        std::printf("%s\n", places->candidate_line(town).c_str());
    return finish(0, "");
}

}  // namespace

int run_chart(int argc, char** argv)
{
    Birth birth;
    Settings settings;
    std::string find;
    std::string csv;
    std::string from;
    std::string dir;
    std::string file;
    bool find_given = false;
    bool from_given = false;
    // Rows are matched by name, so their order is free, but `seen` below runs parallel to them by
    // index. --ascii and --force take no value and are handled apart from this table.
    Option options[] = {
        {"--name", &birth.name},       {"--date", &birth.date},
        {"--time", &birth.time},       {"--place", &birth.place},
        {"--place-id", &birth.place_id}, {"--lat", &birth.lat},
        {"--lon", &birth.lon},         {"--zone", &birth.zone},
        {"--dst", &birth.dst},         {"--place-name", &birth.place_name},
        {"--find", &find},             {"--csv", &csv},
        {"--dir", &dir},               {"--from", &from},
    };
    bool seen[sizeof options / sizeof options[0]] = {};
    bool file_given = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        // A lone "-" and an empty word are not options: both are taken as FILE, and the empty one
        // is refused after the loop.
        bool option = !options_ended && word.size() > 1 && word.front() == '-';
        if (option && word == "--") {
            // Every word after it is FILE, one that begins with '-' too.
            options_ended = true;
            continue;
        }
        if (option && (word == "--help" || word == "-h")) {
            std::fputs(help_text, stdout);
            return finish(0, "");
        }
        if (option && word == "--version") {
            std::fputs("vemta-chart " VEMTA_VERSION "\n", stdout);
            return finish(0, "");
        }
        if (option && (word == "--ascii" || word == "--force")) {
            (word == "--ascii" ? settings.ascii : settings.force) = true;
            continue;
        }
        if (option) {
            // Without '=' find gives npos and the key is the whole word; "--date=1992-10-05" gives
            // the key "--date".
            std::string_view key = word.substr(0, word.find('='));
            bool known = false;
            for (std::size_t k = 0; k < sizeof options / sizeof options[0]; ++k) {
                if (key != options[k].name)
                    continue;
                known = true;
                // A repeated option is refused, so that neither value silently wins over the
                // other.
                if (seen[k])
                    return fault(std::string(options[k].name) + " is given twice");
                seen[k] = true;
                // A key shorter than the word means there was a '=', so "--name=" sets an empty
                // value. Otherwise the next word is taken whatever it looks like, which lets
                // "--lon -73.95" work although its value begins with '-'.
                if (key.size() < word.size()) {
                    *options[k].value = std::string(word.substr(key.size() + 1));
                } else if (i + 1 < argc) {
                    *options[k].value = argv[++i];
                } else {
                    return fault(std::string(options[k].name) + " needs a value");
                }
                // Kept apart from the string, so that --find with an empty value is still
                // recognised as --find and refused with its own message.
                if (key == "--find")
                    find_given = true;
                from_given = from_given || key == "--from";
            }
            if (!known)
                return fault("unknown option '" + std::string(astrocalc::shown(word).text) +
                             "'; see vemta-chart --help");
            continue;
        }
        // Once --find has been read, further words pass, so that the fuller message about quotes
        // is given after the loop. For --find Frankfurt am Main, `file` keeps "am" and "Main" is
        // dropped.
        if (file_given && !find_given)
            return fault("one FILE only: '" + std::string(astrocalc::shown(word).text) +
                         "' follows '" + astrocalc::shown(file).text + "'");
        if (!file_given)
            file = std::string(word);
        file_given = true;
    }

    Atlas atlas;
    if (find_given) {
        if (find.empty())
            return fault("--find needs a place");
        // A place typed without its quotes would be looked up by its first
        // word alone.
        if (file_given)
            return fault("--find lists the towns of one place and writes no file: '" +
                         std::string(astrocalc::shown(file).text) +
                         "' is left over; a place of several words goes in quotes "
                         "(--find \"Frankfurt am Main\")");
        return find_place(find, atlas);
    }
    // Stands before the check of --csv and --dir, because --dir without --csv is valid together
    // with --from.
    if (from_given)
        return run_from_command(FromRequest{from, file, dir, birth.zone, birth.dst}, birth,
                                !csv.empty(), settings, atlas);
    if (!csv.empty() || !dir.empty()) {
        if (csv.empty() || dir.empty())
            return fault("--csv BIRTHS.csv and --dir DIR go together");
        if (file_given)
            return fault("with --csv the files are named after the births; give no FILE");
        return run_csv(csv.c_str(), dir.c_str(), settings, atlas);
    }
    // With no words at all the help is an error message: it goes to standard error with status 1,
    // unlike --help, which uses standard output and status 0.
    if (argc == 1) {
        std::fputs(help_text, stderr);
        return 1;
    }
    if (!file_given)
        return fault("no FILE to write the chart into; see vemta-chart --help");
    // An empty word counts as given, so it passes the check above and has to be caught here.
    if (file.empty())
        return fault("the file name is empty");
    astrocalc::ChartFile text;
    std::string summary;
    std::string zone_file;
    std::string error;
    // The whole chart is made in memory before the output file is touched, so a birth that is
    // refused leaves FILE as it was.
    if (!make_birth(birth, settings, atlas, text, summary, zone_file, error))
        return fault(error);
    FilesRead read;
    add_atlas_files(read);
    if (!zone_file.empty())
        read.add(zone_file.c_str());
    // The text goes by its stored length. Syncing is asked for here because a single chart has no
    // batch whose end would do it.
    if (!write_chart(AT_FDCWD, file.c_str(), astrocalc::shown(file).text,
                     std::string_view(text.text, text.length), settings.force, true, read, error))
        return fault(error);
    // The chart is already written at this point. If the summary cannot be printed the status is
    // 1, but the message says that FILE was written.
    std::printf("%s\n", summary.c_str());
    return finish(0, std::string(astrocalc::shown(file).text) + " was written");
}

}  // namespace chart
