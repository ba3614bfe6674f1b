// listing: the chart as a text listing in the layout of Astrolog 5.40.
//
// Columns, counted from 1, of the row of house i (1 to 12), which also
// carries body i when i <= 11 and the body is listed and present:
//    1-6   the body's label and ": "      "Sun : ", "Moon: ", ..., "Chir: "
//    7-13  its position, truncated        " 3Ari38"  (degree, sign, minute)
//   14-29  column 15 the retrograde mark R, columns 17-22 the declination
//          "+12:34", the rest blank
//   30-40  its house                      " 3rd house]"
//   42-49  its speed in degrees a day     " +0.9856"
//   57-71  "House cusp %2d: "
//   72-78  the cusp's position, truncated "12Leo05"
// A row without a body is blank up to column 56.  Before the rows come the
// title line "Astrolog 5.40 chart for NAME", the line of date, time, zone
// and place, and the column header, which ends "  Placidus Houses." or,
// where Placidus houses cannot be had, "  Porphyry Houses.".  Nothing
// follows the rows.
#pragma once

#include <cstddef>

#include "chart.h"
#include "failure.h"

namespace astrocalc {

struct Listing {
    char text[4096] = {};
    std::size_t length = 0;
};

bool make_listing(const Request& request, const Chart& chart, Listing& listing,
                  Failure& failure);

// A longitude as whole arc minutes from 0 Aries, cut off (not rounded).
int truncated_minutes(double longitude);

}  // namespace astrocalc
