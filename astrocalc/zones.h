// zones: time-zone names of the tz database, read through the C library.
//
// A chart whose zone is written as a name such as Europe/Berlin gets the
// offset and the daylight saving time that applied at its local date and
// time, as the database says.  The rules, which vemta-chart follows too:
// - Before the zone's first standard time (the database's LMT period) the
//   clock is the birthplace's own local mean time, from its longitude;
//   legal mean times (Amsterdam's +0:19:32) are taken as the database has
//   them.
// - Daylight saving time is the offset less the standard offset, which is
//   that of the nearest period the database does not mark as daylight
//   saving time (double summer time ran for years without a winter).
// - A period marked as daylight saving time whose offset is lower than its
//   standard time (Europe/Dublin's winter) is standard time.
// - A local time that the clocks skipped or showed twice has two readings;
//   the calculator refuses it, and the message names both.
#pragma once

#include <string_view>

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// One way to read a local time in a zone.
struct ClockReading {
    int offset_east = 0;     // seconds east of Greenwich, daylight saving time included
    int standard_east = 0;   // the offset of standard time
    bool mean_time = false;  // the birthplace's own local mean time
};

// A local time has one reading, or two: both the clocks' readings of an
// hour shown twice, or, for an hour the clocks skipped, the reading just
// before and just after the change.
struct ClockReadings {
    int count = 0;
    bool skipped = false;
    ClockReading reading[2];
};

// The readings of the chart's local date and time in the zone `name`, at
// the chart's longitude.  False when `name` is no zone of the database.
bool zone_readings(std::string_view name, const Moment& chart, ClockReadings& readings,
                   Failure& failure);

// What kind of time a reading is: "local mean time", "daylight saving
// time" or "standard time".
const char* kind_of(const ClockReading& reading);

// Sets the chart's zone, daylight saving time and mean time to a reading.
void apply_reading(const ClockReading& reading, Moment& chart);

// "UT+1:00", "UT-0:19:32": an offset east of Greenwich as a message shows it.
struct OffsetName {
    char text[40];
};
OffsetName offset_name(long offset_east);

// Sets chart.zone_seconds and chart.dst_seconds from the zone `name` at the
// chart's local date and time; a time that has two readings is refused.
bool resolve_zone_name(std::string_view name, Moment& chart, Failure& failure);

// The directory of the database.
inline constexpr const char* zone_directory = "/usr/share/zoneinfo";

}  // namespace astrocalc
