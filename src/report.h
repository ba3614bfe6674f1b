// report: the timing of each body and the report lines.
//
// One whole house takes `rhythm` years; a body's arc to the cusp that ends
// its house becomes the same share of those years, in whole months.
#pragma once

#include <cstdint>
#include <string>

#include "chart_tables.h"

// The total of months for an arc `d` in a house of size `hs`: the exact
// ratio 12 * rhythm * d / hs rounded to the nearest integer, halves away
// from zero.  `hs` must not be 0.
std::int64_t total_months(int rhythm, std::int64_t d, std::int64_t hs);

// A percentage as the report prints it: one decimal in a field of four,
// a tie going to the even digit, and never a minus sign on a zero.
std::string format_percent(double value);

// Checks that every body can be timed, Chiron alone being allowed to be
// missing (then `chiron_missing` is set).  Prints the message and returns
// false for the first body, Sun to Chiron, that cannot be timed.
bool check_bodies(const ChartTables& tables, int& chiron_missing);

// Prints the header and one line per body, then the note on a missing Chiron.
void print_report(const ChartTables& tables, const std::string& input_name, int rhythm,
                  int chiron_missing);
