// batch: a CSV file of births made into one chart info file each.
//
// The header row names the columns, in any case and order: name, date,
// time and place, and optionally lat, lon, zone, dst, place_name and
// place_id.  Each row's file goes into DIR, which must exist, named after
// the row's name (see file_names.h); rows are numbered as a spreadsheet
// shows them, the header being row 1.  A bad row is reported on standard
// error and the others are still written; the files are synced once, at
// the end.
#pragma once

#include <string>
#include <string_view>

#include "run.h"

namespace chart {

// Makes the charts of BIRTHS into `directory`; the exit status.
int run_batch(const char* births, const char* directory, const Settings& settings,
              Atlas& atlas);

}  // namespace chart
