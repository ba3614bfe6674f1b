// listing_reader: the fixed-column scan of the chart listing.
#include "listing_reader.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::string_view cusp_word = "cusp ";
constexpr std::string_view placidus_marker = "  Placidus Houses.";
// The marker is looked for where its first letter stands.
constexpr std::size_t placidus_letter = placidus_marker.find('P');

// Every label starts with one of a few letters, so a line is searched once
// for those letters and each one found is compared with the labels that
// start with it.  For each byte: the bodies whose label starts with it.
constexpr std::array<std::uint16_t, 256> bodies_starting_with = [] {
    std::array<std::uint16_t, 256> table{};
    for (int k = 1; k <= body_count; ++k)
        table[static_cast<unsigned char>(body_labels[k][0])] |= std::uint16_t(1u << k);
    return table;
}();

constexpr bool starts_a_label(unsigned char c)
{
    return bodies_starting_with[c] != 0 || c == static_cast<unsigned char>(cusp_word[0]) ||
           c == static_cast<unsigned char>(placidus_marker[placidus_letter]);
}

constexpr std::array<bool, 256> label_starts = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = starts_a_label(static_cast<unsigned char>(c));
    return table;
}();

// The distinct letters that start a label, for the block search.
constexpr std::size_t start_letter_count = [] {
    std::size_t n = 0;
    for (int c = 0; c < 256; ++c)
        n += label_starts[c] ? 1 : 0;
    return n;
}();

constexpr std::array<char, start_letter_count> start_letters = [] {
    std::array<char, start_letter_count> letters{};
    std::size_t n = 0;
    for (int c = 0; c < 256; ++c) {
        if (label_starts[c])
            letters[n++] = static_cast<char>(c);
    }
    return letters;
}();

// All body labels have four characters, so each is compared as one word.
constexpr std::size_t body_label_size = 4;
static_assert([] {
    for (int k = 1; k <= body_count; ++k) {
        if (body_labels[k].size() != body_label_size)
            return false;
    }
    return true;
}());

struct LineMarks {
    LabelHits hits;
    bool placidus = false;
};

// Compares the labels that start with the letter at `at` with the line.
inline void match_at(std::string_view line, std::size_t at, LineMarks& marks)
{
    const char* here = line.data() + at;
    std::size_t left = line.size() - at;
    unsigned char c = static_cast<unsigned char>(*here);
    std::uint32_t bodies = bodies_starting_with[c];
    if (bodies != 0 && left >= body_label_size) {
        for (; bodies != 0; bodies &= bodies - 1) {
            int k = std::countr_zero(bodies);
            if (std::memcmp(here, body_labels[k].data(), body_label_size) == 0)
                marks.hits.bodies |= 1u << k;
        }
    }
    if (c == static_cast<unsigned char>(cusp_word[0]) && left >= cusp_word.size() + 2 &&
        std::memcmp(here, cusp_word.data(), cusp_word.size()) == 0) {
        // Every cusp label is "cusp" and a number written in three columns:
        // " 1" to " 9" after two blanks, "10" to "12" after one.
        char tens = here[5];
        char units = here[6];
        if (tens == ' ' && units >= '1' && units <= '9')
            marks.hits.cusps |= 1u << (units - '0');
        else if (tens == '1' && units >= '0' && units <= '2')
            marks.hits.cusps |= 1u << (10 + units - '0');
    }
    if (c == static_cast<unsigned char>(placidus_marker[placidus_letter]) && at >= placidus_letter &&
        left >= placidus_marker.size() - placidus_letter &&
        std::memcmp(here - placidus_letter, placidus_marker.data(), placidus_marker.size()) == 0)
        marks.placidus = true;
}

LineMarks mark_line(std::string_view line)
{
    LineMarks marks;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a mask of the bytes that start a label.  The
    // last block of a line overlaps the one before it, its bytes already
    // seen masked out.
    constexpr std::size_t block = 16;
    if (line.size() >= block) {
        __m128i letters[start_letter_count];
        for (std::size_t i = 0; i < start_letter_count; ++i)
            letters[i] = _mm_set1_epi8(start_letters[i]);
        auto starts_in = [&](std::size_t from) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + from));
            __m128i found = _mm_cmpeq_epi8(bytes, letters[0]);
            for (std::size_t i = 1; i < start_letter_count; ++i)
                found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, letters[i]));
            return static_cast<unsigned>(_mm_movemask_epi8(found));
        };
        for (; line.size() - at > block; at += block) {
            for (unsigned mask = starts_in(at); mask != 0; mask &= mask - 1)
                match_at(line, at + static_cast<std::size_t>(std::countr_zero(mask)), marks);
        }
        std::size_t last = line.size() - block;
        unsigned mask = starts_in(last) & (0xFFFFu << (at - last));
        for (; mask != 0; mask &= mask - 1)
            match_at(line, last + static_cast<std::size_t>(std::countr_zero(mask)), marks);
        return marks;
    }
#endif
    for (; at < line.size(); ++at) {
        if (label_starts[static_cast<unsigned char>(line[at])])
            match_at(line, at, marks);
    }
    return marks;
}

}  // namespace

LabelHits find_labels(std::string_view line)
{
    return mark_line(line).hits;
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
    LineMarks marks = mark_line(line);
    const LabelHits& hits = marks.hits;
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
    if (marks.placidus)
        placidus_check = 0;
}

void read_listing(int listing_fd, int echo, ChartTables& tables)
{
    ScanVariables vars;
    int placidus_check = 1;
    LineReader reader(listing_fd);
    // The echo is gathered into large writes: standard output to a terminal
    // would otherwise be written line by line.
    constexpr std::size_t echo_block = 64 * 1024;
    std::string echoed;
    if (echo == 1)
        echoed.reserve(echo_block + LineReader::max_line);
    std::string_view line;
    while (reader.next(line)) {
        read_listing_line(line, vars, tables, placidus_check);
        if (echo == 1) {
            echoed.append(line);
            if (echoed.size() >= echo_block) {
                std::fwrite(echoed.data(), 1, echoed.size(), stdout);
                echoed.clear();
            }
        }
    }
    if (!echoed.empty())
        std::fwrite(echoed.data(), 1, echoed.size(), stdout);
    if (placidus_check == 1)
        std::fputs("vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n", stdout);
}
