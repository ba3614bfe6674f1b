// chart_support: running the built vemta-chart, the calculator on the
// file it wrote, and zdump as a reader of the tz data of its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calc_support.h"
#include "e2e_support.h"

// Runs vemta-chart with `args` in `dir`.
RunResult run_chart(const std::vector<std::string>& args, const std::filesystem::path& dir);

// The names of the files in `dir`, sorted.
std::vector<std::string> files_in(const std::filesystem::path& dir);

// Universal time of a local clock time in a zone, as `zdump -v` gives the
// zone's periods.  A local time is "seconds since 1970" of its date and
// time read as if in UT.
struct ZdumpReading {
    int count = 0;             // 0: skipped; 2: shown twice
    long long utc = 0;         // when count is 1
    bool mean_time = false;    // the zone's LMT period: the caller uses its longitude
};
class ZoneHistory {
public:
    explicit ZoneHistory(const std::string& zone);
    ZdumpReading at(long long local) const;

private:
    struct Period {
        long long start;   // first second, universal time
        long offset;       // seconds east
        bool mean_time;
    };
    std::vector<Period> periods_;
};

// Days from 1970-01-01 of a date in the proleptic Gregorian calendar.
long long days_from_civil(int year, int month, int day);

// The date of a day so counted.
void civil_from_days(long long days, int& year, int& month, int& day);
