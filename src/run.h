// run: the steps of a run between the command line and the report.
//
// vemta and vemta-wheel run the same steps in the same order, so that both
// read a chart the same way, print the same messages and leave the same
// files behind.  The entry point owns the run's state (RunState) and hands
// it to the steps; each step prints its own message when it fails and
// returns false, and the entry point then ends the run with status 1.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart_source.h"
#include "chart_tables.h"
#include "config.h"
#include "listing_reader.h"
#include "report.h"
#include "utils.h"

// True for the first arguments that ask for the help text: "--help",
// "-h", "-?" and "/?".
bool is_help_switch(std::string_view arg);

// Everything a run holds from the opening of vemta.sys to its end.
struct RunState {
    std::string input_name;  // the input file, exactly as typed
    int echo = 0;            // 1: the listing is echoed to standard output
    int rhythm = 7;          // years per house
    FileHandle config;
    InputFile input;  // opened once; a text listing is copied on from it
    int mode = mode_chart_info;
    ConfigPaths paths;
    TemporaryFile temp;
    ChartTables tables;
    ListingNotes notes;
    int chiron_missing = 0;
    std::vector<BodyTiming> timings;  // every reported body's time, once the chart is read
};

// Opens vemta.sys and the input file, examines the options that follow the
// input file on vemta's command line ("--echo", "-e", or "-o" and the years;
// `options` holds at most two) and reads vemta.sys.
bool open_run(RunState& run, std::span<const char* const> options);

// Reads the listing from `listing_fd` into the tables, computes the house
// sizes and the arcs, and checks that every body can be timed.
bool chart_from_listing(int listing_fd, int echo, ChartTables& tables, ListingNotes& notes,
                        int& chiron_missing);

// Fills the temporary file, reads the listing into the tables, computes the
// house sizes and the arcs, checks that every body can be timed and times
// them.
bool read_chart(RunState& run);

// Ends a run whose report is printed: a report that could not be written is
// a failure, and a failed run leaves the temporary file in place; otherwise
// the temporary file is removed.
bool close_run(RunState& run);

// The exit status of a run that ends with `status`: 1 instead when standard
// output could not be written, which is then said on standard error by
// `message`, a format whose one %s is the reason.
int exit_status(const char* message, int status);
