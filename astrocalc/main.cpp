// astrolog: a chart calculator on the Swiss Ephemeris that reads the
// switches, settings files and chart info files of Astrolog 5.40 and writes
// its chart listing, so that vemta can run it on a chart info file.
//
//   astrolog -i astrolog.dat -R0 1 2 3 4 5 6 7 8 9 10 11 _b0 -c 0 -i natal.dat
//
// The listing goes to standard output in one piece once the whole chart is
// worked out, and a chart info file named by -o is written before it.  A
// fault gives one line on standard error, exit status 1 and nothing on
// standard output; notes go to standard error and the listing follows.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "chart.h"
#include "chart_file.h"
#include "ephemeris.h"
#include "failure.h"
#include "listing.h"
#include "standard_descriptors.h"
#include "switches.h"
#include "usage.h"
#include "write_all.h"

namespace {

using astrocalc::Failure;

int refuse(const Failure& failure)
{
    std::fprintf(stderr, "astrolog: %s\n", failure.text);
    return 1;
}

// Each note of the run as "astrolog: note: ...", and how many more there
// were than it keeps.
void say_notes(const astrocalc::Notes& notes)
{
    const char* line = notes.text;
    while (*line != '\0') {
        const char* end = std::strchr(line, '\n');
        std::fprintf(stderr, "astrolog: note: %.*s\n", static_cast<int>(end - line), line);
        line = end + 1;
    }
    if (notes.left_out == 0)
        return;
    char rest[64];
    if (notes.left_out == 1)
        std::snprintf(rest, sizeof rest, "1 more note left out");
    else
        std::snprintf(rest, sizeof rest, "%d more notes left out", notes.left_out);
    std::fprintf(stderr, "astrolog: note: %s\n", rest);
}

// Everything a run holds, off the stack.  Default-initialised: the
// listing's buffer is filled as it is written, not zeroed first.
struct Work {
    astrocalc::Request request;
    astrocalc::Chart chart;
    astrocalc::Listing listing;
};

}  // namespace

int main(int argc, char** argv)
{
    // A closed standard descriptor would be taken by the first file opened.
    // Without standard output the listing cannot be written: the run fails
    // before it reads or writes any file.
    StandardDescriptors standard = reopen_closed_standard_descriptors();
    if (!standard.opened)
        return 1;
    Failure failure;
    if (standard.output_closed) {
        astrocalc::fail(failure, "cannot write the listing: %s", std::strerror(EBADF));
        return refuse(failure);
    }
    // A reader that goes away makes the write fail, and the run says so.
    std::signal(SIGPIPE, SIG_IGN);

    // --version alone; anywhere else it is a switch like any other word.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        if (write_all(STDOUT_FILENO, "vemta-astrolog " ASTROCALC_VERSION "\n"))
            return 0;
        astrocalc::fail(failure, "cannot write the version: %s", std::strerror(errno));
        return refuse(failure);
    }

    auto work = std::make_unique_for_overwrite<Work>();
    astrocalc::Request& request = work->request;
    astrocalc::Chart& chart = work->chart;
    if (!astrocalc::read_command_line(argc - 1, argv + 1, request, failure))
        return refuse(failure);
    if (request.usage)
        return astrocalc::print_usage();
    if (!request.chart_given) {
        astrocalc::fail(failure, "no chart given: use -qb or -qa, or -i with a chart info file");
        return refuse(failure);
    }

    // The ephemeris files count among the files read, which -o never
    // writes over.
    if (!astrocalc::compute_chart(request, chart, request.files, failure))
        return refuse(failure);
    if (!astrocalc::make_listing(request, chart, work->listing, failure))
        return refuse(failure);
    if (request.write_chart) {
        auto chart_file = std::make_unique_for_overwrite<astrocalc::ChartFile>();
        if (!astrocalc::make_chart_file(request, *chart_file, failure) ||
            !astrocalc::write_chart_file(request, *chart_file, failure))
            return refuse(failure);
    }

    if (chart.built_in_positions)
        astrocalc::note(request.notes, "the ephemeris files do not cover this date; the "
                                       "library's built-in positions (Moshier) are used");
    if (chart.chiron_missing)
        astrocalc::note(request.notes,
                        "Chiron is left out: the date is beyond its ephemeris file");
    if (chart.house_system != request.house_system)
        astrocalc::note(request.notes,
                        "%s houses do not exist at this latitude; Porphyry houses are used",
                        astrocalc::house_system_name[request.house_system]);
    say_notes(request.notes);

    if (!write_all(STDOUT_FILENO, std::string_view(work->listing.text, work->listing.length))) {
        astrocalc::fail(failure, "cannot write the listing: %s", std::strerror(errno));
        return refuse(failure);
    }
    return 0;
}
