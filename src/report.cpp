// report: timing and report lines.
#include "report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "utils.h"

std::int64_t total_months(int rhythm, std::int64_t d, std::int64_t hs)
{
    std::int64_t numerator = std::int64_t{12} * rhythm * d;
    std::int64_t denominator = hs;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // |remainder| >= denominator / 2, compared without a division.
    if (2 * (remainder < 0 ? -remainder : remainder) >= denominator)
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

std::string format_percent(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%4.1f", value);
    if (std::signbit(value)) {
        bool all_zeros = true;
        for (const char* p = text; *p != '\0'; ++p) {
            if (*p >= '1' && *p <= '9')
                all_zeros = false;
        }
        if (all_zeros)
            std::snprintf(text, sizeof text, "%4.1f", 0.0);
    }
    return text;
}

bool check_bodies(const ChartTables& tables, int& chiron_missing)
{
    for (int k = 1; k <= body_count; ++k) {
        std::int64_t j = tables.planet_position[row_house][k];
        std::string label = std::to_string(k);
        number2planet(label);
        if (j == 0) {
            if (k == chiron) {
                chiron_missing = 1;
                continue;
            }
            std::printf("vemta: Error: Could not determine house position of %s\n"
                        "       Hint: Maybe %s is missing in an Astrolog output or text file?\a\n",
                        label.c_str(), label.c_str());
            return false;
        }
        if (j < 1 || j > house_count) {
            std::printf("vemta error: House position %" PRId64 " of %s is out of range.\n", j,
                        label.c_str());
            return false;
        }
        if (tables.house_size[j] == 0) {
            std::printf("vemta error: House size of house %" PRId64
                        " is 0, so the time of %s cannot be calculated.\n",
                        j, label.c_str());
            return false;
        }
    }
    return true;
}

std::vector<BodyTiming> time_bodies(const ChartTables& tables, int rhythm, int chiron_missing)
{
    std::vector<BodyTiming> timings;
    for (int k = 1; k <= body_count - chiron_missing; ++k) {
        BodyTiming t;
        t.body = k;
        t.house = tables.planet_position[row_house][k];
        t.to_next = tables.planet_position[row_distance][k];
        t.house_size = tables.house_size[t.house];
        t.from_own = t.house_size - t.to_next;

        t.total_months = total_months(rhythm, t.to_next, t.house_size);
        t.years = t.total_months / 12;
        t.months = std::llabs(t.total_months - 12 * t.years);
        t.to_next_percent =
            static_cast<double>(t.to_next * 100) / static_cast<double>(t.house_size);
        t.from_own_percent =
            static_cast<double>(t.from_own * 100) / static_cast<double>(t.house_size);
        int corrector = t.house == 1 ? -11 : 1;
        t.previous_house = t.house - corrector;
        timings.push_back(t);
    }
    return timings;
}

void print_report(const std::vector<BodyTiming>& timings, const std::string& input_name,
                  int rhythm, int chiron_missing)
{
    std::fputs("\nVemtarascope 1.1\n", stdout);
    std::fputs("-----------------------------------------------------------------------------\n",
               stdout);
    std::printf("(file: %s, rhythm: %d years)\n", printable_name(input_name).c_str(), rhythm);

    for (const BodyTiming& t : timings) {
        std::string label = std::to_string(t.body);
        number2planet(label);
        std::printf("%s: %2" PRId64 "Y%2" PRId64 "M  H%2" PRId64 " %4" PRId64 "': [%2" PRId64
                    "]  <-%4" PRId64 "'(%s%%)->  %s  <-%4" PRId64 "'(%s%%)->  [%2" PRId64 "]\n",
                    label.c_str(), t.years, t.months, t.house, t.house_size, t.house, t.to_next,
                    format_percent(t.to_next_percent).c_str(), label.c_str(), t.from_own,
                    format_percent(t.from_own_percent).c_str(), t.previous_house);
    }
    if (chiron_missing == 1)
        std::fputs("\aChiron was not found!\n", stdout);
}
