// usage: the switches that make a chart, each with an example, and where
// the manual page is.
#include "usage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "write_all.h"

namespace astrocalc {

// The text goes straight to the descriptor rather than through stdio's buffer, so a failed write
// shows up here and can become the exit status, not at a flush when the program exits.
int print_usage()
{
    // Adjacent literals join into one string, so each line must carry its own \n. The zone signs
    // in the examples must match apply_reading, which negates the offset east: 3600 seconds east
    // gives zone_seconds -3600, written -1:00.
    constexpr std::string_view usage =
        "Usage: astrolog SWITCH...\n"
        "The chart calculator that comes with vemta: it casts a chart and writes the\n"
        "chart listing of Astrolog 5.40 on standard output.\n"
        "\n"
        "The switches that make a chart, each with an example:\n"
        "  -qb MONTH DAY YEAR TIME DST ZONE LONGITUDE LATITUDE\n"
        "        -qb Aug 21 1978 2:40am ST -1:00 11E30 48N08\n"
        "  -qa MONTH DAY YEAR TIME ZONE LONGITUDE LATITUDE (DST from a tz zone name)\n"
        "        -qa Jul 14 1985 3:45pm Europe/Berlin 9:59E 53:33N\n"
        "  -i FILE            read a settings file or a chart info file\n"
        "        -i astrolog.dat -i natal.dat\n"
        "  -o FILE [WORD...]  write the chart to a chart info file\n"
        "        -o me.dat born at home\n"
        "  -c SYSTEM          the house system, 0 to 14 or its name\n"
        "        -c Koch\n"
        "  -z ZONE, -z0 DST, -zl LONGITUDE LATITUDE, -zi NAME PLACE\n"
        "        -z -1:00 -z0 1 -zl 13E24 52N31 -zi \"Anna\" \"Berlin\"\n"
        "Zones count hours west of Greenwich (UT+1 is -1:00); DST is ST, DT or hours.\n"
        "\n"
        "The manual page tells the rest: man vemta-astrolog\n";
    if (write_all(STDOUT_FILENO, usage))
        return 0;
    // errno still has to be that of the failed write, so no call that may change it can come
    // between.
    std::fprintf(stderr, "astrolog: cannot write the usage: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace astrocalc
