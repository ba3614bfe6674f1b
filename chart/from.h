// from: vemta-chart --from FILE: the charts of a file that an astrologer
// already holds, each made into a chart info file of Astrolog 5.40 as
// vemta-chart writes them.
//
// FILE ("-": standard input) is told by its content: an AAF file (see
// aaf.h).  A file of one chart goes into NEW or into DIR, a file of
// several into DIR only, named as --csv names them (see batch.h).  A chart
// whose daylight saving time the file leaves open (an AAF DST of '*'
// without a JD) takes it from the zone of the atlas's town nearest to its
// coordinates, when that town lies within 100 km and its zone's standard
// offset on that day is the file's zone; --zone (a tz name) or --dst
// yes|no decide instead, and serve no other chart.
#pragma once

#include <string>

#include "run.h"

namespace chart {

struct FromRequest {
    std::string file;       // FILE
    std::string new_file;   // NEW, or empty
    std::string directory;  // DIR, or empty
    std::string zone;       // --zone, or empty
    std::string dst;        // --dst, or empty
};

// The whole run of --from; its exit status.
int run_from(const FromRequest& request, const Settings& settings, Atlas& atlas);

// The same once the rest of the command line is checked: the fields of a
// birth other than --zone and --dst, and --csv, go with no --from.
int run_from_command(const FromRequest& request, const Birth& birth, bool csv_given,
                     const Settings& settings, Atlas& atlas);

}  // namespace chart
