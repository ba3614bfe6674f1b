// ephemeris: the chart worked out with the Swiss Ephemeris.
//
// Positions are geocentric, tropical and apparent, the library's defaults.
// The ephemeris files are read from the one directory the calculator was
// built with (ASTROCALC_EPHE_DIR), never from a directory named by the
// environment or the current directory.
#pragma once

#include "chart.h"
#include "failure.h"
#include "names.h"

namespace astrocalc {

// Works out the bodies of the request that are listed, the house cusps and
// each body's house.  Chiron on a date beyond its ephemeris file is left
// out and chart.chiron_missing says so; any other body or failure that
// cannot be computed is a fault.
// The ephemeris files that the library opened are added to `opened`.
bool compute_chart(const Request& request, Chart& chart, FilesRead& opened, Failure& failure);

// The house of a longitude: the first h of 1 to 11 whose span from cusp h
// to cusp h+1 holds it (the span across 0 Aries where cusp h lies ahead of
// cusp h+1), else 12.
int house_of(double longitude, const double (&cusp)[13]);

// The universal time of the chart, as a Julian day.
double universal_time(const Moment& chart);

// The zone of the chart in seconds west, local mean time worked out.
int zone_of(const Moment& chart);

}  // namespace astrocalc
