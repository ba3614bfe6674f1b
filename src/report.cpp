// report: timing and report lines.
#include "report.h"

#include <algorithm>
#include <bit>
#include <charconv>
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

namespace {

// Appends `value` right-aligned in a field of at least `width` characters,
// as printf writes it with that width.
void append_integer(std::string& out, std::int64_t value, std::size_t width)
{
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    auto length = static_cast<std::size_t>(end - digits);
    out.append(width - std::min(width, length), ' ');
    out.append(digits, length);
}

// The tenths in `magnitude` (not negative), rounded to the nearest whole
// number and a tie to the even one, as printf rounds the value's exact
// binary form.  A double is a whole number of 53 bits times a power of two;
// below 10^15 that power is 2^-3 or smaller, so ten times the whole number
// (less than 2^57) shifted right by the power's exponent is the exact count
// of tenths, and the bits shifted out say how to round.  Returns false from
// 10^15 on, and for what is no number.
bool exact_tenths(double magnitude, std::uint64_t& tenths)
{
    if (!(magnitude < 1e15))
        return false;
    auto bits = std::bit_cast<std::uint64_t>(magnitude);
    std::uint64_t exponent_bits = bits >> 52;
    std::uint64_t whole = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    int shift = 1075 - static_cast<int>(exponent_bits);
    // Zero and the numbers below 2^-1022 have no leading bit; a shift by
    // 64 bits or more, which the processor does not make, would leave
    // nothing of ten times the value (less than 2^57 / 2^64).  All of them
    // round to 0.
    if (exponent_bits == 0 || shift >= 64) {
        tenths = 0;
        return true;
    }
    std::uint64_t scaled = whole * 10;
    std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t rest = scaled & ((half << 1) - 1);
    tenths = scaled >> shift;
    if (rest > half || (rest == half && tenths % 2 == 1))
        ++tenths;
    return true;
}

// Appends what format_percent gives.
void append_percent(std::string& out, double value)
{
    std::uint64_t tenths = 0;
    if (!exact_tenths(std::fabs(value), tenths)) {
        // A negative value whose text has no digit but zeros shows as 0.
        char text[400];
        std::snprintf(text, sizeof text, "%4.1f", value);
        bool all_zeros = true;
        for (const char* p = text; *p != '\0'; ++p)
            all_zeros = all_zeros && !(*p >= '1' && *p <= '9');
        if (std::signbit(value) && all_zeros)
            std::snprintf(text, sizeof text, "%4.1f", 0.0);
        out.append(text);
        return;
    }
    // The sign, the whole part, the point and the tenth, right-aligned in
    // four places; a value that rounds to zero has no sign.
    char text[24];
    char* end = text + sizeof text;
    char* start = end;
    *--start = static_cast<char>('0' + tenths % 10);
    *--start = '.';
    std::uint64_t whole = tenths / 10;
    do {
        *--start = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (std::signbit(value) && tenths != 0)
        *--start = '-';
    auto length = static_cast<std::size_t>(end - start);
    out.append(4 - std::min<std::size_t>(4, length), ' ');
    out.append(start, length);
}

// An arc of the report and its share of the house: "<- 570'(44.1%)->".
void append_arc(std::string& out, std::int64_t arc, double percent)
{
    out += "<-";
    append_integer(out, arc, 4);
    out += "'(";
    append_percent(out, percent);
    out += "%)->";
}

}  // namespace

std::string format_percent(double value)
{
    std::string text;
    append_percent(text, value);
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
    // The report is put together first and written at once: a line of
    // printf's formats costs many times what its pieces cost.
    std::string text =
        "\nVemtarascope 1.1\n"
        "-----------------------------------------------------------------------------\n"
        "(file: ";
    text += printable_name(input_name);
    text += ", rhythm: ";
    append_integer(text, rhythm, 0);
    text += " years)\n";

    // Sun :  3Y 1M  H 2 1292': [ 2]  <- 570'(44.1%)->  Sun   <- 722'(55.9%)->  [ 1]
    for (const BodyTiming& t : timings) {
        std::string label = std::to_string(t.body);
        number2planet(label);
        text += label;
        text += ": ";
        append_integer(text, t.years, 2);
        text += 'Y';
        append_integer(text, t.months, 2);
        text += "M  H";
        append_integer(text, t.house, 2);
        text += ' ';
        append_integer(text, t.house_size, 4);
        text += "': [";
        append_integer(text, t.house, 2);
        text += "]  ";
        append_arc(text, t.to_next, t.to_next_percent);
        text += "  ";
        text += label;
        text += "  ";
        append_arc(text, t.from_own, t.from_own_percent);
        text += "  [";
        append_integer(text, t.previous_house, 2);
        text += "]\n";
    }
    if (chiron_missing == 1)
        text += "\aChiron was not found!\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
}
