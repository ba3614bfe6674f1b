// chart_support: child processes of the chart tests and the reading of
// zdump's listing of a zone.
#include "chart_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#ifndef CHART_BINARY
#error "CHART_BINARY must name the built vemta-chart"
#endif

// Gives the tests their ways of running programs and a reckoning of local time to set against the
// chart program's own. ZoneHistory reads zdump's listing once, turning its dates into seconds
// through zdump_time and days_from_civil, and keeps the periods of one offset; at() then tries a
// local time against them. The two calendar functions are inverses of each other and work by
// integer arithmetic alone, for years before 1970 as well.
RunResult run_chart(const std::vector<std::string>& args, const std::filesystem::path& dir)
{
    std::vector<std::string> argv = {CHART_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dir);
}

std::vector<std::string> files_in(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

long long days_from_civil(int year, int month, int day)
{
    // The year is counted from March, so that a leap day comes last in it. 1970-01-01 becomes day
    // 306 of year 1969: 4 eras of 146097 days and 135080 days more make 719468, and the result is
    // 0.
    year -= month <= 2;
    // Division rounds towards zero, so a negative year is moved down first: -1 gives -400 / 400 =
    // -1, where -1 / 400 would give era 0.
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long of_era = year - era * 400;
    long long of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long of_era_days = of_era * 365 + of_era / 4 - of_era / 100 + of_year;
    return era * 146097 + of_era_days - 719468;
}

void civil_from_days(long long days, int& year, int& month, int& day)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long of_era = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the last term it would be 400.
    long long year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    long long of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    long long mp = (5 * of_year + 2) / 153;
    day = static_cast<int>(of_year - (153 * mp + 2) / 5 + 1);
    // Months count from March as 0, so 10 and 11 are January and February, which belong to the
    // next civil year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
}

namespace {

// "Fri Mar 31 23:06:32 1893" as seconds since 1970.
long long zdump_time(const char* text)
{
    static const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char weekday[4];
    char month[4];
    int day = 0;
    int h = 0;
    int m = 0;
    int s = 0;
    int year = 0;
    if (std::sscanf(text, "%3s %3s %d %d:%d:%d %d", weekday, month, &day, &h, &m, &s, &year) != 7)
        throw std::runtime_error(std::string("zdump line not understood: ") + text);
    int month_number = static_cast<int>((std::strstr(months, month) - months) / 3) + 1;
    return days_from_civil(year, month_number, day) * 86400 + h * 3600 + m * 60 + s;
}

}  // namespace

ZoneHistory::ZoneHistory(const std::string& zone)
{
    Scratch scratch;
    RunResult run = run_program({ZDUMP_PROGRAM, "-v", "-c", "1840,2032", zone}, scratch.dir());
    if (run.status != 0)
        throw std::runtime_error("zdump failed: " + run.err);
    // Lines come in pairs: the last second of a period, then the first of
    // the next one.
    bool first_line = true;
    for (const std::string& line : lines_of(run.out)) {
        std::size_t equals = line.find(" UT = ");
        if (equals == std::string::npos)
            continue;
        std::size_t gmtoff = line.find("gmtoff=");
        long offset = std::stol(line.substr(gmtoff + 7));
        std::size_t zone_end = line.rfind(" isdst=");
        // The abbreviation is the word that ends where " isdst=" begins.
        std::size_t abbreviation = line.rfind(' ', zone_end - 1) + 1;
        bool lmt = line.compare(abbreviation, zone_end - abbreviation, "LMT") == 0;
        long long utc = zdump_time(line.c_str() + zone.size() + 2);
        // The first period's beginning is not listed, so it reaches back to -(2^60).
        if (first_line && periods_.empty())
            periods_.push_back({-(1LL << 60), offset, lmt});
        if (!first_line)
            periods_.push_back({utc, offset, lmt});
        first_line = !first_line;
    }
}

ZdumpReading ZoneHistory::at(long long local) const
{
    ZdumpReading reading;
    for (std::size_t i = 0; i < periods_.size(); ++i) {
        long long utc = local - periods_[i].offset;
        long long end = i + 1 < periods_.size() ? periods_[i + 1].start : (1LL << 60);
        // A skipped time fits no period: 02:30 in Berlin on 2021-03-28 gives 01:30 UT by the old
        // offset, after the change at 01:00, and 00:30 by the new one, before it.
        if (utc >= periods_[i].start && utc < end) {
            ++reading.count;
            reading.utc = utc;
            reading.mean_time = periods_[i].mean_time;
        }
    }
    return reading;
}
