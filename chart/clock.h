// clock: the zone and daylight saving time of a birth's local time.
//
// A zone of the tz database is read as the calculator's -qa reads it (the
// rules are in astrocalc's zones.h); --dst only chooses in an hour the
// clocks skipped or showed twice.  UT and fixed offsets are taken as they
// are, --dst yes adding an hour of daylight saving time.
#pragma once

#include <string>

#include "birth.h"
#include "chart.h"

namespace chart {

// Fills the chart's zone_seconds, dst_seconds and mean_time; `kind` is
// "standard time", "daylight saving time" or "local mean time".
bool resolve_clock(astrocalc::Moment& moment, const Zone& zone, Dst dst, bool with_seconds,
                   std::string& kind, std::string& error);

// The chart's offset east of Greenwich in seconds, daylight saving time
// and local mean time included.
int offset_east(const astrocalc::Moment& moment);

// "1992-10-05 06:30" (seconds when asked) for the chart's local time;
// moved by `shift` seconds (into universal time, say), the day following.
std::string clock_text(const astrocalc::Moment& moment, int shift, bool with_seconds);

// The clock time of such a text, after its date (whose year may have more
// than four digits).
std::string time_part(const std::string& clock);

}  // namespace chart
