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

void print_report(const ChartTables& tables, const std::string& input_name, int rhythm,
                  int chiron_missing)
{
    std::fputs("\nVemtarascope 1.1\n", stdout);
    std::fputs("-----------------------------------------------------------------------------\n",
               stdout);
    std::printf("(file: %s, rhythm: %d years)\n", printable_name(input_name).c_str(), rhythm);

    for (int k = 1; k <= body_count - chiron_missing; ++k) {
        std::string label = std::to_string(k);
        number2planet(label);
        std::int64_t j = tables.planet_position[row_house][k];
        std::int64_t d = tables.planet_position[row_distance][k];
        std::int64_t hs = tables.house_size[j];

        std::int64_t months = total_months(rhythm, d, hs);
        std::int64_t years = months / 12;
        months = std::llabs(months - 12 * years);
        double dist_fro = static_cast<double>(d * 100) / static_cast<double>(hs);
        double dist_to = static_cast<double>((hs - d) * 100) / static_cast<double>(hs);
        int corrector = j == 1 ? -11 : 1;

        std::printf("%s: %2" PRId64 "Y%2" PRId64 "M  H%2" PRId64 " %4" PRId64 "': [%2" PRId64
                    "]  <-%4" PRId64 "'(%s%%)->  %s  <-%4" PRId64 "'(%s%%)->  [%2" PRId64 "]\n",
                    label.c_str(), years, months, j, hs, j, d, format_percent(dist_fro).c_str(),
                    label.c_str(), hs - d, format_percent(dist_to).c_str(), j - corrector);
    }
    if (chiron_missing == 1)
        std::fputs("\aChiron was not found!\n", stdout);
}
