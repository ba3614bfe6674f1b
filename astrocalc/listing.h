// listing: the chart as a text listing in the layout of Astrolog 5.40.
//
// 23 lines: the header ("Astrolog 5.40 chart for NAME", then weekday,
// date, time, zone, place and location, on one or two lines), the column
// header that ends with the house system ("Placidus Houses."), an empty
// line when the chart has neither name nor place, and 20 rows.  Row i
// carries the i-th listed body and, up to row 12, house cusp i; rows 14 to
// 20 the counts of elements and modes.  The columns of a row are those of
// listing_format.h, which vemta reads by.
#pragma once

#include <cstddef>

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// Only text[0, length) is ever written or read.
struct Listing {
    char text[4096];
    std::size_t length = 0;
};

bool make_listing(const Request& request, const Chart& chart, Listing& listing,
                  Failure& failure);

// A longitude as whole arc minutes from 0 Aries, rounded to the nearest
// minute (a half minute up) and wrapped into the circle.
int rounded_minutes(double longitude);

}  // namespace astrocalc
