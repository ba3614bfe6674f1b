// zones: time-zone names of the tz database, read through the C library.
//
// A chart whose zone is written as a name such as Europe/Berlin gets the
// offset and the daylight saving time that applied at its local date and
// time, as the database says: local mean time before standard time, double
// summer time where it was kept.  A local time that the clocks skipped or
// showed twice is refused, and the message names the readings.
#pragma once

#include <string_view>

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// Sets chart.zone_seconds and chart.dst_seconds from the zone `name` at the
// chart's local date and time.
bool resolve_zone_name(std::string_view name, Moment& chart, Failure& failure);

// The directory of the database.
inline constexpr const char* zone_directory = "/usr/share/zoneinfo";

}  // namespace astrocalc
