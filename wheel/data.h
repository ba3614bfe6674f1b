// data: the report's numbers as a table for other programs, JSON or CSV.
//
// The numbers are the report's own (BodyTiming, worked out once for the
// report, the wheel and the page's table); the texts of the chart are those
// the wheel shows.  JSON is one object with the run's fields and an array
// `bodies`; CSV (RFC 4180, lines ending in CR LF) has a header row and one
// row per reported body, the run's fields repeated on every row, so that
// the tables of many charts can be joined by dropping all but one header.
#pragma once

#include <string>
#include <vector>

#include "chart_tables.h"
#include "layout.h"
#include "report.h"

// The English names of the bodies, index 1 (Sun) to 11 (Chiron).
extern const char* const body_names[12];

// What the data files hold besides the timings.
struct DataRun {
    std::string file;  // the input file, as typed
    int rhythm = 7;
    const ChartTables* tables = nullptr;  // for the bodies' positions
};

// A body's position as the listing gives it, without its leading blank:
// degrees, sign abbreviation, minutes ("27Leo39").
std::string listing_position(std::int64_t sign, std::int64_t minutes);

std::string render_json(const DataRun& run, const PictureText& text,
                        const std::vector<BodyTiming>& timings);

std::string render_csv(const DataRun& run, const PictureText& text,
                       const std::vector<BodyTiming>& timings);
