// listing_reader: reading an Astrolog 5.40 chart listing into the tables.
//
// The listing is read once, line by line, by fixed columns.  A line that
// carries a body label ("Sun ", "Moon", ... "Chir") anywhere is scanned from
// its first character as: six characters skipped, the degrees, the sign
// abbreviation, the minutes, sixteen characters skipped, the house number.
// A line that carries a cusp label ("cusp  1" ... "cusp 12") anywhere is
// scanned as: seventy-one characters skipped, then degrees, sign and
// minutes.  A scan stops at the first field that does not match; the scan
// variables it did not reach keep the values of the last scan that set
// them, and the values are stored all the same.  The last line carrying a
// label wins, and a line with several labels stores the same values for
// each of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chart_tables.h"

// The scan variables, shared by every scan of a run.
struct ScanVariables {
    int degree = 0;
    int minutes = 0;
    int house = 0;
    std::string zodiac_sign;  // at most three characters
};

// Which labels a line carries: bit k for body k, bit c for cusp c.
struct LabelHits {
    std::uint32_t bodies = 0;
    std::uint32_t cusps = 0;
};

LabelHits find_labels(std::string_view line);

// The scan of a body line and of a cusp line, as described above.
void scan_body_line(std::string_view line, ScanVariables& vars);
void scan_cusp_line(std::string_view line, ScanVariables& vars);

// Reads one line into the tables; clears `placidus_check` when the line
// holds the marker of Placidus houses.
void read_listing_line(std::string_view line, ScanVariables& vars, ChartTables& tables,
                       int& placidus_check);

// What a run learns from a listing besides the tables: its first two lines
// (the chart's name and its date, time, zone and place, without line ends)
// and whether the warning on houses other than Placidus was printed.
struct ListingNotes {
    std::string first_line;
    std::string second_line;
    bool placidus_warning = false;
};

// Reads the whole listing from `listing_fd`, printing every line when
// `echo` is 1, and warns when the listing does not use Placidus houses.
ListingNotes read_listing(int listing_fd, int echo, ChartTables& tables);
