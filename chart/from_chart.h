// from_chart: one chart as a file read by --from gives it (a record of an
// AAF file, a line of a chart list, a chart info file), before it is
// written as a chart info file of Astrolog 5.40.
#pragma once

#include <string>
#include <vector>

#include "chart.h"

namespace chart {

struct FromChart {
    int number = 0;             // 1 for the file's first chart
    std::string name;           // as the file gives them, not yet cleaned
    std::string place;
    astrocalc::Moment moment;   // local date and time, zone, place
    bool with_seconds = false;  // the time is shown to the second
    // "standard time", "daylight saving time" or "local mean time".
    std::string kind = "standard time";
    // The file does not say whether daylight saving time was in force: the
    // standard zone is in moment.zone_seconds, the daylight time is looked
    // up for the place.
    bool daylight_unknown = false;
    std::vector<std::string> notes;     // said on standard error before it is written
    std::vector<std::string> left_out;  // what the file held beyond the chart
    std::string fault;                  // why it cannot be written, or empty
};

// "48:08:33N 11:34:56E" for a latitude and a longitude in arc seconds; a
// place of whole minutes without the seconds ("48:08N 11:35E").
std::string coordinates_in_seconds(int latitude_seconds, int longitude_seconds);

}  // namespace chart
