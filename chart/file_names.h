// file_names: the name of the chart file that a row of a CSV file of
// births gets in its directory.
#pragma once

#include <string>
#include <string_view>

namespace chart {

// The row's name with every character but letters (of any script), digits,
// '-', '_' and '.' made '_', no leading '.' or '-', at most 100 bytes, then
// ".dat"; "row-N.dat" for an empty name.  Never a path: no '/' remains.
std::string file_name_for(std::string_view name, int row);

}  // namespace chart
