// ephemeris: the chart worked out with the Swiss Ephemeris.
//
// Positions are geocentric, tropical and apparent, the library's defaults.
// The ephemeris files are read from the one directory the calculator was
// built with (ASTROCALC_EPHE_DIR), never from a directory named by the
// environment or the current directory.
#pragma once

#include "chart.h"
#include "failure.h"

namespace astrocalc {

// Works out the bodies of the request that are listed, the house cusps and
// each body's house.  Chiron without an ephemeris file is no fault: it is
// left out and chart.chiron_missing says so.
bool compute_chart(const Request& request, Chart& chart, Failure& failure);

// The house whose span, from its cusp forward to the next cusp, holds the
// longitude: the house of the nearest cusp at or behind it.
int house_of(double longitude, const double (&cusp)[13]);

}  // namespace astrocalc
