// listing_reader: the fixed-column scan of the chart listing.
#include "listing_reader.h"

#include <cstdio>
#include <limits>

#include "utils.h"

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A cursor over a line with the conversions of a formatted scan.  Each one
// returns false when its field does not match, and then leaves its target
// untouched.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Exactly `count` characters of any kind.
    bool skip(std::size_t count)
    {
        if (text_.size() - pos_ < count)
            return false;
        pos_ += count;
        return true;
    }

    // Blanks skipped, then a decimal integer with an optional sign.  A value
    // that does not fit an int does not match.
    bool integer(int& value)
    {
        skip_blanks();
        std::size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
            negative = text_[p] == '-';
            ++p;
        }
        std::size_t digits_start = p;
        std::int64_t magnitude = 0;
        constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
        bool too_large = false;
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
            if (!too_large) {
                magnitude = magnitude * 10 + (text_[p] - '0');
                too_large = magnitude > limit;
            }
            ++p;
        }
        if (p == digits_start)
            return false;
        if (too_large || (!negative && magnitude == limit))
            return false;
        pos_ = p;
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }

    // Blanks skipped, then one to three characters up to the next blank.
    bool word3(std::string& value)
    {
        skip_blanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && pos_ - start < 3 && !is_space(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return false;
        value.assign(text_.substr(start, pos_ - start));
        return true;
    }

private:
    void skip_blanks()
    {
        while (pos_ < text_.size() && is_space(text_[pos_]))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

constexpr std::string_view body_labels[body_count + 1] = {
    "", "Sun ", "Moon", "Merc", "Venu", "Mars", "Jupi",
    "Satu", "Uran", "Nept", "Plut", "Chir"};

constexpr std::string_view placidus_marker = "  Placidus Houses.";

}  // namespace

LabelHits find_labels(std::string_view line)
{
    LabelHits hits;
    for (int k = 1; k <= body_count; ++k) {
        if (line.find(body_labels[k]) != std::string_view::npos)
            hits.bodies |= 1u << k;
    }
    // Every cusp label is "cusp" and a number written in three columns:
    // " 1" to " 9" after two blanks, "10" to "12" after one.
    for (std::size_t at = line.find("cusp "); at != std::string_view::npos;
         at = line.find("cusp ", at + 1)) {
        if (at + 7 > line.size())
            break;
        char tens = line[at + 5];
        char units = line[at + 6];
        if (tens == ' ' && units >= '1' && units <= '9')
            hits.cusps |= 1u << (units - '0');
        else if (tens == '1' && units >= '0' && units <= '2')
            hits.cusps |= 1u << (10 + units - '0');
    }
    return hits;
}

void scan_body_line(std::string_view line, ScanVariables& vars)
{
    Scanner scan(line);
    (void)(scan.skip(6) && scan.integer(vars.degree) && scan.word3(vars.zodiac_sign) &&
           scan.integer(vars.minutes) && scan.skip(16) && scan.integer(vars.house));
}

void scan_cusp_line(std::string_view line, ScanVariables& vars)
{
    Scanner scan(line);
    (void)(scan.skip(71) && scan.integer(vars.degree) && scan.word3(vars.zodiac_sign) &&
           scan.integer(vars.minutes));
}

void read_listing_line(std::string_view line, ScanVariables& vars, ChartTables& tables,
                       int& placidus_check)
{
    // Scanning a line again for its next label would give the same values,
    // so each kind of scan runs once per line.
    LabelHits hits = find_labels(line);
    if (hits.bodies != 0) {
        scan_body_line(line, vars);
        for (int k = 1; k <= body_count; ++k) {
            if ((hits.bodies & (1u << k)) == 0)
                continue;
            tables.planet_position[row_sign][k] = zsign2number(vars.zodiac_sign);
            tables.planet_position[row_minutes][k] = std::int64_t{vars.degree} * 60 + vars.minutes;
            tables.planet_position[row_house][k] = vars.house;
        }
    }
    if (hits.cusps != 0) {
        scan_cusp_line(line, vars);
        for (int c = 1; c <= house_count; ++c) {
            if ((hits.cusps & (1u << c)) == 0)
                continue;
            tables.house_position[0][c] = zsign2number(vars.zodiac_sign);
            tables.house_position[1][c] = std::int64_t{vars.degree} * 60 + vars.minutes;
        }
    }
    if (line.find(placidus_marker) != std::string_view::npos)
        placidus_check = 0;
}

void read_listing(int listing_fd, int echo, ChartTables& tables)
{
    ScanVariables vars;
    int placidus_check = 1;
    LineReader reader(listing_fd);
    std::string_view line;
    while (reader.next(line)) {
        read_listing_line(line, vars, tables, placidus_check);
        if (echo == 1)
            std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (placidus_check == 1)
        std::fputs("vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n", stdout);
}
