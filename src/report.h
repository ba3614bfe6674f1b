// report: the timing of each body and the report lines.
//
// One whole house takes `rhythm` years; a body's arc to the cusp that ends
// its house becomes the same share of those years, in whole months.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// One body's time within its house, worked out once for everything that
// shows it: the report line, the wheel and the page's table.  Arcs are in
// arc minutes.
struct BodyTiming {
    int body = 0;                    // 1 Sun ... 11 Chiron
    std::int64_t house = 0;          // the body's house
    std::int64_t house_size = 0;     // its size
    std::int64_t to_next = 0;        // the arc from the body to the cusp that ends the house
    std::int64_t from_own = 0;       // the arc from the house's own cusp to the body
    std::int64_t total_months = 0;   // the time in whole months, rounded, with its sign
    std::int64_t years = 0;          // the whole years of the time, truncated toward zero
    std::int64_t months = 0;         // the months left over, without sign
    double to_next_percent = 0;      // to_next as a share of the house, in per cent
    double from_own_percent = 0;     // from_own as a share of the house, in per cent
    std::int64_t previous_house = 0; // the house before the body's house (12 before 1)
};

// The timing of every reported body, Sun first, Chiron left out when it is
// missing.  The tables must have passed check_bodies.
std::vector<BodyTiming> time_bodies(const ChartTables& tables, int rhythm, int chiron_missing);

// Prints the header and one line per body, then the note on a missing Chiron.
void print_report(const std::vector<BodyTiming>& timings, const std::string& input_name,
                  int rhythm, int chiron_missing);
