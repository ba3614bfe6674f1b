// csv: a file of births as comma-separated values (RFC 4180, UTF-8).
//
// Fields are separated by commas; a field in double quotes may hold
// commas, line ends and doubled double quotes.  Records end at LF or
// CRLF; a byte order mark at the start is passed over; empty lines are
// skipped.  A file whose first line is separated by semicolons instead is
// refused as a whole, with that reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chart {

struct Record {
    int row = 0;                      // 1 for the file's first record
    std::vector<std::string> fields;
    std::string fault;                // why the record cannot be read, or empty
};

// False, with `error`, when the file cannot be read as CSV at all.
bool parse_csv(std::string_view text, std::vector<Record>& records, std::string& error);

}  // namespace chart
