// cast_range: whether the calculator can cast a chart, and the years it
// can cast and those its installed ephemeris files cover.
//
// Both are what the calculator's own casting finds on this machine, with
// the library and the ephemeris files it was built with: the library's
// built-in formulas reach a few thousand years (Debian's about 3000 BC to
// 3000 AD), the files less (Debian's 1800 to 2399), and outside the files
// Chiron is left out.  The years are worked out the first time a message
// needs them, by casting charts on either side of each limit; a run keeps
// them for its other charts.
#pragma once

#include <optional>
#include <string>

#include "chart.h"

namespace chart {

// How the calculator casts a moment.
struct Cast {
    bool cast = false;            // false: it cannot
    bool built_in = false;        // some positions come from the built-in formulas
    bool chiron_missing = false;  // Chiron is left out
    std::string fault;            // why it cannot, in the calculator's words
};
Cast cast_moment(const astrocalc::Moment& moment);

// "-3000 to 3002": the first and the last year the calculator casts whole.
struct YearSpan {
    bool any = false;  // false: not even the year 2000
    int first = 0;
    int last = 0;
};

class CastYears {
public:
    // The years the calculator casts throughout.
    const YearSpan& castable();
    // The years throughout which every position comes from the ephemeris
    // files and Chiron is cast.
    const YearSpan& from_files();

private:
    std::optional<YearSpan> castable_;
    std::optional<YearSpan> from_files_;
};

// "YEAR to YEAR" of a span.
std::string years_text(const YearSpan& span);

}  // namespace chart
