// chart_file: the chart info file that -o FILE writes, as Astrolog 5.40's
// Unix build writes it:
//
//   @0102  ; Astrolog chart info.
//   -qb Aug 21 1978  2:40am ST -1:00  11:30E 48:08N
//   -zi "Example" "Munich"
//   ; WORD          (one line for each word after FILE on the command line)
//
// The zone is written in hours west, a zone from the tz database as the
// offset it resolved to, local mean time as LMT.  A time, zone, DST,
// longitude or latitude with seconds, which H:MM would cut, is written in
// the decimal form H.MMmmmm (2.403333pm is 2:40:20 pm, -0.195333 is
// 0:19:32 east), so that the file gives back its chart to the second.  The
// file is written under a new name in FILE's directory and renamed into
// place when complete; a file that this run read (a switch file, the zone
// file of a tz name, an ephemeris file) is never written over, nor the
// file that standard output writes to.
#pragma once

#include <cstddef>

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// Only text[0, length) is ever written or read.
struct ChartFile {
    char text[1024 + comment_limit * (text_limit + 4)];
    std::size_t length = 0;
};

bool make_chart_file(const Request& request, ChartFile& file, Failure& failure);

bool write_chart_file(const Request& request, const ChartFile& file, Failure& failure);

}  // namespace astrocalc
