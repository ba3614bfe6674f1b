// run: one birth made into a chart info file, and the command line of
// vemta-chart that asks for one, for a list (--find) or for a CSV file of
// births (--csv).
#pragma once

#include <memory>
#include <string>

#include "birth.h"
#include "cast_range.h"
#include "chart_file.h"
#include "places.h"

namespace chart {

// The atlas, read the first time a town is asked for, and the years the
// calculator casts, worked out the first time a message needs them.
class Atlas {
public:
    // False, with `error` saying why, when it cannot be read.
    const Places* places(std::string& error);
    CastYears& cast_years() { return cast_years_; }

private:
    CastYears cast_years_;
    std::unique_ptr<Places> places_;
    std::string error_;
    bool tried_ = false;
};

struct Settings {
    bool ascii = false;  // names and places in ASCII only
    bool force = false;  // an existing file is replaced
};

// The chart info file of a birth and the line that says what it holds:
// "Brooklyn, New York, United States of America: 40:39N 73:57W,
// America/New_York; 1992-10-05 06:30 local = 10:30 UT (UT-4:00, daylight
// saving time)".  A fault fills `error`, which may run over several lines
// (the candidates of a name that several towns have).  `zone_file` is the
// file of the tz database that was read, or empty.  A date the calculator
// cannot cast is refused; one it casts without its ephemeris files gets a
// note on standard error.
bool make_birth(const Birth& birth, const Settings& settings, Atlas& atlas,
                astrocalc::ChartFile& file, std::string& summary, std::string& zone_file,
                std::string& error);

// The way on for a town that the atlas lacks, a line of its own after the
// message, and its form for a row of a CSV file.
inline constexpr const char* smaller_town =
    "For a smaller town: --lat LAT --lon LON --zone ZONE (a tz name such as Europe/Prague, or "
    "LMT for the place's own mean time)";
inline constexpr const char* smaller_town_in_rows =
    "For a smaller town: fill the columns lat, lon and zone (a tz name such as Europe/Prague, "
    "or LMT for the place's own mean time)";
inline constexpr const char* smaller_town_in_records =
    "For a smaller town: give the record's coordinates (#B93:JD,LAT,LON,ZONE,DST)";

// The one town that PLACE names, as --place looks it up; false with the
// message of an unknown or ambiguous place, or of a name that only begins
// like towns'.
bool town_for_place(const Places& places, std::string_view place, int& town, std::string& error);

// "no town PLACE in the atlas; the nearest names: A, B, C" and the line
// of smaller_town.
std::string no_such_town(const Places& places, std::string_view place);

// Why PLACE can name no town, before it is looked for: it is longer than
// any town, state and country together, or its last part names no country
// or state.  Empty when it may name one.
std::string place_fault(const Places& places, std::string_view place);

// The whole program: its exit status.
int run_chart(int argc, char** argv);

}  // namespace chart
