// file_names: the name of the chart file that a chart of a file of births
// (a row of a CSV file, a record of an AAF file) gets in its directory.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace chart {

// The row's name with every character but letters (of any script), digits,
// '-', '_' and '.' made '_', and so every byte that begins no well-formed
// UTF-8 character; no leading '.' or '-', at most 100 bytes (a character
// is never cut), then ".dat"; "row-N.dat" for an empty name ("record-N.dat"
// and so on with another `unit`).  Never a path: no '/' remains.
std::string file_name_for(std::string_view name, int row, std::string_view unit = "row");

// `name` (one of file_name_for's) when no earlier row of the run has it;
// otherwise "-ROW" before ".dat", and should that be taken too, "-ROW-1",
// "-ROW-2" and on until the name is one that `taken` does not hold.  The
// part before the suffix is cut, never inside a character, so that the
// name stays at most 100 bytes before ".dat".
std::string free_file_name(const std::string& name, int row, const std::set<std::string>& taken);

}  // namespace chart
