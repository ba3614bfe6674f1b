// chart_files: the chart info files of Astrolog 5.40, 6 and 7 and the
// chart lists of Astrolog 7, read by the calculator's own reading
// (chart_reading.h), as charts for --from.
//
// A chart list is read line by line, each line as a list of its own, so
// that a line the calculator refuses is that chart's fault alone and the
// others are still written; blank lines and comments (';') are passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart_reading.h"
#include "from_chart.h"

namespace chart {

struct ChartFileCharts {
    std::vector<FromChart> charts;
    std::vector<std::string> left_out;  // the switches that make no chart
    std::vector<std::string> notes;     // the calculator's notes on the file
    std::string refusal;                // the whole file refused, or empty
};

// The charts of `text`, a file of `kind` (not none); `name` is the file as
// messages show it.
ChartFileCharts read_chart_files(std::string_view text, astrocalc::ChartFileKind kind,
                                 const std::string& name);

}  // namespace chart
