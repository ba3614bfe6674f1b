// csv_births: a CSV file of births (--csv) made into one chart info file
// each, in a directory (see batch.h).
//
// The header row names the columns, in any case and order, each once:
// name, date, time and place, and optionally lat, lon, zone, dst,
// place_name and place_id.  Rows are numbered as a spreadsheet shows them,
// the header being row 1; each is read as the command line's fields are.
#pragma once

#include "run.h"

namespace chart {

// Makes the charts of BIRTHS into `directory`; the exit status.
int run_csv(const char* births, const char* directory, const Settings& settings, Atlas& atlas);

}  // namespace chart
