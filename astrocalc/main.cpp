// astrolog: a chart calculator on the Swiss Ephemeris that speaks the
// command line and writes the chart listing of Astrolog 5.40, so that vemta
// can run it on a chart info file.
//
//   astrolog -i astrolog.dat -R0 1 2 3 4 5 6 7 8 9 10 11 _b0 -c 0 -i natal.dat
//
// The listing goes to standard output in one piece once the whole chart is
// worked out.  A fault gives one line on standard error, exit status 1 and
// nothing on standard output; notes (built-in positions, Chiron left out,
// Porphyry houses) go to standard error and the listing follows.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "chart.h"
#include "ephemeris.h"
#include "failure.h"
#include "listing.h"
#include "switches.h"
#include "write_all.h"

namespace {

using astrocalc::Failure;

// Prints one line on standard error, control characters (from a file name,
// say) shown as '?' so that it stays one line.
void say(const char* kind, const char* text)
{
    char line[sizeof Failure::text];
    std::size_t n = 0;
    for (; text[n] != '\0' && n + 1 < sizeof line; ++n) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        line[n] = c < 0x20 || c == 0x7f ? '?' : text[n];
    }
    line[n] = '\0';
    std::fprintf(stderr, "astrolog: %s%s\n", kind, line);
}

int refuse(const Failure& failure)
{
    say("", failure.text);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A reader that goes away makes the write fail, and the run says so.
    std::signal(SIGPIPE, SIG_IGN);

    astrocalc::Request request;
    Failure failure;
    if (!astrocalc::read_command_line(argc - 1, argv + 1, request, failure))
        return refuse(failure);
    if (!request.chart_given) {
        astrocalc::fail(failure, "no chart given: use -qb or -qa, or -i with a chart info file");
        return refuse(failure);
    }

    astrocalc::Chart chart;
    if (!astrocalc::compute_chart(request, chart, failure))
        return refuse(failure);
    astrocalc::Listing listing;
    if (!astrocalc::make_listing(request, chart, listing, failure))
        return refuse(failure);

    if (chart.built_in_positions)
        say("note: ", "the ephemeris files do not cover this date; the library's built-in "
                      "positions (Moshier) are used");
    if (chart.chiron_missing) {
        char text[sizeof chart.chiron_reason + 64];
        std::snprintf(text, sizeof text, "Chiron is left out: %s", chart.chiron_reason);
        say("note: ", text);
    }
    if (!chart.placidus)
        say("note: ", "Placidus houses do not exist at this latitude; Porphyry houses are used");

    if (!write_all(STDOUT_FILENO, std::string_view(listing.text, listing.length))) {
        astrocalc::fail(failure, "cannot write the listing: %s", std::strerror(errno));
        return refuse(failure);
    }
    return 0;
}
