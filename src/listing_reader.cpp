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

#include "listing_format.h"
#include "utils.h"
#include "word_hash.h"

namespace {

// The blanks of a formatted scan: space, and tab to carriage return.
bool is_space(char c)
{
    return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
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
        digits_ = p - digits_start;
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }

    // Blanks skipped, then one to three characters up to the next blank.
    bool word3(ScannedSign& value)
    {
        skip_blanks();
        std::size_t start = pos_;
        while (pos_ < text_.size() && pos_ - start < ScannedSign::max_size && !is_space(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            return false;
        digits_ = 0;
        value = text_.substr(start, pos_ - start);
        return true;
    }

    // Where the scan stands, and the digits of the last number matched.
    std::size_t pos() const { return pos_; }
    std::size_t digits() const { return digits_; }

private:
    void skip_blanks()
    {
        while (pos_ < text_.size() && is_space(text_[pos_]))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t digits_ = 0;
};

// Counts the fields of a scan as they match.
class Reach {
public:
    explicit Reach(const Scanner& scan) : scan_(scan) {}

    bool operator()(bool matched)
    {
        if (matched) {
            ++reach_.fields;
            reach_.end = scan_.pos();
            reach_.digits = scan_.digits();
        }
        return matched;
    }

    const ScanReach& result() const { return reach_; }

private:
    const Scanner& scan_;
    ScanReach reach_;
};

using listing_format::cusp_word;
using listing_format::placidus_marker;
static_assert(listing_format::body_count == body_count && listing_format::house_count == house_count);

// The label of body k, 1 Sun ... 11 Chiron.
constexpr std::string_view body_label(int k)
{
    return listing_format::body_labels[static_cast<std::size_t>(k - 1)];
}
// The marker is looked for where its first letter stands, without its
// period first.
constexpr std::size_t placidus_letter = placidus_marker.find('P');
constexpr std::string_view bare_marker = listing_format::placidus_marker_later;
static_assert(placidus_marker.starts_with(bare_marker) && placidus_marker.size() == bare_marker.size() + 1);

// Every body label has four characters, and so have the starts of the cusp
// labels ("cusp") and of the marker ("Plac").  A line is searched for the
// bytes that can start one of these words; at each such byte the four bytes
// there are looked up in a small hash table of the words.
constexpr std::size_t word_size = 4;
static_assert([] {
    for (int k = 1; k <= body_count; ++k) {
        if (body_label(k).size() != word_size)
            return false;
    }
    return true;
}());

// The four bytes as they stand in memory, read as one integer.
constexpr std::uint32_t word_of(std::string_view text)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < word_size; ++i) {
        std::size_t shift = std::endian::native == std::endian::little ? i : word_size - 1 - i;
        word |= std::uint32_t{static_cast<unsigned char>(text[i])} << (8 * shift);
    }
    return word;
}

std::uint32_t word_at(const char* bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

enum class WordKind : std::uint8_t { body, cusp, placidus };

struct LabelWord {
    std::uint32_t word;
    unsigned char first;  // the byte the word starts with
    WordKind kind;
    int body;
};

constexpr LabelWord label_word(std::string_view text, WordKind kind, int body)
{
    return {word_of(text), static_cast<unsigned char>(text[0]), kind, body};
}

constexpr std::size_t label_word_count = body_count + 2;

constexpr std::array<LabelWord, label_word_count> label_words = [] {
    std::array<LabelWord, label_word_count> words{};
    for (int k = 1; k <= body_count; ++k)
        words[k - 1] = label_word(body_label(k), WordKind::body, k);
    words[body_count] = label_word(cusp_word, WordKind::cusp, 0);
    words[body_count + 1] = label_word(placidus_marker.substr(placidus_letter), WordKind::placidus, 0);
    return words;
}();

// The label words' table: 32 slots, looked up by one multiplication.
constexpr int hash_bits = 5;
constexpr std::size_t hash_slots = std::size_t{1} << hash_bits;
static_assert(label_word_count <= hash_slots);

constexpr std::size_t hash_slot(std::uint32_t word, std::uint32_t multiplier)
{
    return word_slot<hash_bits>(word, multiplier);
}

constexpr std::uint32_t hash_multiplier =
    distinct_multiplier<hash_bits>(label_words, [](const LabelWord& label) { return label.word; });

// For each slot, the label word there; a slot without one holds a word of
// zero bytes, which no four bytes from a label's first letter on equal.
// The bodies' bit is kept ready, so that a body label or no label at all
// costs no branch: which it is depends on the text and is hard to foresee.
struct SlotWord {
    std::uint32_t word = 0;
    std::uint32_t body_bit = 0;
    bool special = false;  // cusp or Placidus: the bytes after it are looked at
    WordKind kind = WordKind::body;
};

constexpr std::array<SlotWord, hash_slots> slot_words = [] {
    std::array<SlotWord, hash_slots> slots{};
    for (const LabelWord& label : label_words) {
        SlotWord& slot = slots[hash_slot(label.word, hash_multiplier)];
        slot.word = label.word;
        slot.kind = label.kind;
        slot.special = label.kind != WordKind::body;
        slot.body_bit = label.kind == WordKind::body ? 1u << label.body : 0;
    }
    return slots;
}();
static_assert([] {
    for (const LabelWord& label : label_words) {
        if (label.first == 0)
            return false;
    }
    return true;
}());

// The bytes that start a label word.
constexpr std::array<bool, 256> label_starts = [] {
    std::array<bool, 256> table{};
    for (const LabelWord& label : label_words)
        table[label.first] = true;
    return table;
}();

struct LineMarks {
    LabelHits hits;
    bool placidus = false;             // the marker with its period
    bool placidus_no_period = false;   // the marker, with or without it
};

// Looks up the four bytes at `at` among the label words and notes what
// they start.
inline void match_at(std::string_view line, std::size_t at, LineMarks& marks)
{
    std::size_t left = line.size() - at;
    if (left < word_size)
        return;
    const char* here = line.data() + at;
    std::uint32_t word = word_at(here);
    const SlotWord& slot = slot_words[hash_slot(word, hash_multiplier)];
    const bool same = slot.word == word;
    marks.hits.bodies |= same ? slot.body_bit : 0;
    if (!same || !slot.special)
        return;
    switch (slot.kind) {
    case WordKind::body:
        break;
    case WordKind::cusp:
        // Every cusp label is "cusp" and a number written in three columns:
        // " 1" to " 9" after two blanks, "10" to "12" after one.
        if (left >= cusp_word.size() + 2 && here[word_size] == ' ') {
            char tens = here[5];
            char units = here[6];
            if (tens == ' ' && units >= '1' && units <= '9')
                marks.hits.cusps |= 1u << (units - '0');
            else if (tens == '1' && units >= '0' && units <= '2')
                marks.hits.cusps |= 1u << (10 + units - '0');
        }
        break;
    case WordKind::placidus:
        if (at >= placidus_letter && left >= bare_marker.size() - placidus_letter &&
            std::memcmp(here - placidus_letter, bare_marker.data(), bare_marker.size()) == 0) {
            marks.placidus_no_period = true;
            std::size_t period = bare_marker.size() - placidus_letter;
            if (left > period && here[period] == placidus_marker.back())
                marks.placidus = true;
        }
        break;
    }
}

// The block search looks for every capital letter, which takes a few
// instructions for sixteen bytes, and for the bytes that start a label word
// and are no capital (the "c" of "cusp").
constexpr bool is_capital(int c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr std::size_t other_letter_count = [] {
    std::size_t n = 0;
    for (int c = 0; c < 256; ++c)
        n += label_starts[c] && !is_capital(c) ? 1 : 0;
    return n;
}();

constexpr std::array<char, other_letter_count> other_letters = [] {
    std::array<char, other_letter_count> letters{};
    std::size_t n = 0;
    for (int c = 0; c < 256; ++c) {
        if (label_starts[c] && !is_capital(c))
            letters[n++] = static_cast<char>(c);
    }
    return letters;
}();

// Fills `marks`, which starts empty.  They are the caller's, not a value
// returned: handing the three fields back packed into registers costs a
// stall at every line.
void mark_line(std::string_view line, LineMarks& marks)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a mask of the bytes that start a label.  The
    // last block of a line overlaps the one before it, its bytes already
    // seen masked out.
    constexpr std::size_t block = 16;
    if (line.size() >= block) {
        // Bytes are signed here, so those from 128 up are below 'A'.
        const __m128i below_capitals = _mm_set1_epi8('A' - 1);
        const __m128i above_capitals = _mm_set1_epi8('Z' + 1);
        __m128i others[other_letter_count];
        for (std::size_t i = 0; i < other_letter_count; ++i)
            others[i] = _mm_set1_epi8(other_letters[i]);
        auto starts_in = [&](std::size_t from) {
            __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + from));
            __m128i found = _mm_and_si128(_mm_cmpgt_epi8(bytes, below_capitals),
                                          _mm_cmplt_epi8(bytes, above_capitals));
            for (const __m128i& letter : others)
                found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, letter));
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
        return;
    }
#endif
    for (; at < line.size(); ++at) {
        if (label_starts[static_cast<unsigned char>(line[at])])
            match_at(line, at, marks);
    }
}

// A Chiron line as Astrolog 6 and 7 write it when they could not compute
// Chiron: its position, latitude and speed columns.
bool is_chiron_not_computed(std::string_view line)
{
    using namespace listing_format;
    auto field = [&](std::size_t column, std::size_t width) {
        return line.size() >= column + width ? line.substr(column, width) : std::string_view();
    };
    std::string_view speed = field(speed_column, speed_width);
    return field(position_column, position_width) == " 0Ari00" &&
           field(latitude_column, latitude_width) == "+ 0:00'" &&
           (speed == "+0.000" || speed == "-0.000");
}

}  // namespace

ListingRules listing_rules(std::string_view first_line)
{
    ListingRules rules;
    // 5.40's title wins, as it does for the input's first line.
    constexpr std::string_view title_540 = listing_format::title_540.substr(0, 23);
    static_assert(title_540 == "Astrolog 5.40 chart for");
    if (first_line.find(title_540) != std::string_view::npos)
        return rules;
    int version = listing_format::later_title_version(first_line);
    rules.placidus_without_period = version != 0;
    rules.chiron_not_computed = version >= 600;
    return rules;
}

LabelHits find_labels(std::string_view line)
{
    LineMarks marks;
    mark_line(line, marks);
    return marks.hits;
}

ScanReach scan_body_line(std::string_view line, ScanVariables& vars)
{
    Scanner scan(line);
    Reach got(scan);
    (void)(scan.skip(listing_format::position_column) && got(scan.integer(vars.degree)) &&
           got(scan.word3(vars.zodiac_sign)) && got(scan.integer(vars.minutes)) &&
           scan.skip(listing_format::minutes_to_house) && got(scan.integer(vars.house)));
    return got.result();
}

ScanReach scan_cusp_line(std::string_view line, ScanVariables& vars)
{
    Scanner scan(line);
    Reach got(scan);
    (void)(scan.skip(listing_format::cusp_position_column) && got(scan.integer(vars.degree)) &&
           got(scan.word3(vars.zodiac_sign)) && got(scan.integer(vars.minutes)));
    return got.result();
}

void ListingEnd::note(std::string_view read, const LabelHits& hits, const ScanReach& body,
                      const ScanReach& cusp)
{
    const bool has_end = !read.empty() && read.back() == '\n';
    // An entry is incomplete at the end of a read when its last field may
    // have been cut: a listing always writes the ordinal after a body's
    // house number, and a cusp's minutes in two digits.
    open_bodies_ = 0;
    open_cusps_ = 0;
    if (hits.bodies != 0 && !has_end && (body.fields < body_fields || body.end == read.size()))
        open_bodies_ = hits.bodies;
    if (hits.cusps != 0) {
        const bool whole = cusp.fields == cusp_fields;
        if (whole)
            whole_cusps_ |= hits.cusps;
        else
            whole_cusps_ &= ~hits.cusps;
        if (!has_end && (!whole || (cusp.digits == 1 && cusp.end == read.size())))
            open_cusps_ = hits.cusps;
    }
    if (hits.bodies != 0 || hits.cusps != 0) {
        label_seen_ = true;
        line_end_since_label_ = false;
    } else if (has_end) {
        line_end_since_label_ = true;
    }
    last_has_end_ = has_end;
}

std::string ListingEnd::cut_entry() const
{
    auto cusp_name = [](int c) {
        char name[32];
        std::snprintf(name, sizeof name, "house cusp %2d", c);
        return std::string(name);
    };
    if (!last_has_end_ && open_bodies_ != 0) {
        std::string_view label = body_label(std::countr_zero(open_bodies_));
        return std::string(label.substr(0, label.find_last_not_of(' ') + 1));
    }
    if (!last_has_end_ && open_cusps_ != 0)
        return cusp_name(std::countr_zero(open_cusps_));
    // Cusps began but the last ones are missing, and nothing but a part
    // of a line follows the last row that holds a label.
    const std::uint32_t first = 1u << 1;
    const std::uint32_t last = 1u << house_count;
    if ((whole_cusps_ & first) != 0 && (whole_cusps_ & last) == 0 && label_seen_ &&
        !line_end_since_label_)
        return cusp_name(std::countr_zero(~whole_cusps_ & ~1u));
    return {};
}

// The label search and the scans are most of the reading of a listing, and
// calls of them cost a tenth more than their work: everything called here
// is inlined (flatten).
[[gnu::flatten]]
void read_listing_line(std::string_view line, ScanVariables& vars, ChartTables& tables,
                       int& placidus_check, ListingEnd* end, const ListingRules& rules)
{
    // Scanning a line again for its next label would give the same values,
    // so each kind of scan runs once per line, and its values are worked
    // out once for all the labels on the line.
    LineMarks marks;
    mark_line(line, marks);
    const LabelHits& hits = marks.hits;
    ScanReach body;
    ScanReach cusp;
    if (hits.bodies != 0) {
        body = scan_body_line(line, vars);
        std::int64_t sign = zsign2number(vars.zodiac_sign);
        std::int64_t minutes = std::int64_t{vars.degree} * 60 + vars.minutes;
        std::uint32_t stored = hits.bodies;
        if (rules.chiron_not_computed && is_chiron_not_computed(line))
            stored &= ~(1u << chiron);
        for (std::uint32_t left = stored; left != 0; left &= left - 1) {
            int k = std::countr_zero(left);
            tables.planet_position[row_sign][k] = sign;
            tables.planet_position[row_minutes][k] = minutes;
            tables.planet_position[row_house][k] = vars.house;
        }
    }
    if (hits.cusps != 0) {
        cusp = scan_cusp_line(line, vars);
        std::int64_t sign = zsign2number(vars.zodiac_sign);
        std::int64_t minutes = std::int64_t{vars.degree} * 60 + vars.minutes;
        for (std::uint32_t left = hits.cusps; left != 0; left &= left - 1) {
            int c = std::countr_zero(left);
            tables.house_position[0][c] = sign;
            tables.house_position[1][c] = minutes;
        }
    }
    if (marks.placidus || (rules.placidus_without_period && marks.placidus_no_period))
        placidus_check = 0;
    if (end != nullptr)
        end->note(line, hits, body, cusp);
}

bool read_listing(int listing_fd, int echo, ChartTables& tables, ListingNotes& notes)
{
    notes = ListingNotes();
    ListingEnd end;
    int line_count = 0;
    ScanVariables vars;
    int placidus_check = 1;
    ListingRules rules;
    LineReader reader(listing_fd);
    // The echo is gathered into large writes: standard output to a terminal
    // would otherwise be written line by line.
    constexpr std::size_t echo_block = 64 * 1024;
    std::string echoed;
    if (echo == 1)
        echoed.reserve(echo_block + LineReader::max_line);
    std::string_view line;
    while (reader.next(line)) {
        if (line_count < 2) {
            std::string& kept = line_count == 0 ? notes.first_line : notes.second_line;
            kept = line.substr(0, line.size() - (!line.empty() && line.back() == '\n'));
            if (line_count == 0)
                rules = listing_rules(line);
            ++line_count;
        }
        read_listing_line(line, vars, tables, placidus_check, &end, rules);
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
    std::string cut = end.cut_entry();
    if (!cut.empty()) {
        std::printf("vemta: Error: The listing ends at the entry of %s; the file seems to be cut short.\n",
                    cut.c_str());
        return false;
    }
    if (placidus_check == 1) {
        std::fputs("vemta: WARNING! ASTROLOG DID NOT USE PLACIDUS HOUSES!\a\n", stdout);
        notes.placidus_warning = true;
    }
    return true;
}
