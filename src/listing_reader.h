// listing_reader: reading a chart listing in the layout of Astrolog 5.40
// into the tables.
//
// The listing is read once, line by line, by fixed columns.  A line that
// carries a body label ("Sun ", "Moon", ... "Chir") anywhere is scanned from
// its first character as: six characters skipped, the degrees, the sign
// abbreviation, the minutes, sixteen characters skipped, the house number.
// A line that carries a cusp label ("cusp  1" ... "cusp 12") anywhere is
// scanned as: seventy-one characters skipped, then degrees, sign and
// minutes.  A scan stops at the first field that does not match; the scan
// variables it did not reach keep the values of the last scan that set
// them, and the values are stored all the same.  The last line carrying a
// label wins, and a line with several labels stores the same values for
// each of them.
//
// A listing cut short (a copy or a save interrupted) is told from a whole
// one by how it ends: an entry whose last field may have been cut at the
// very end of the file, or cusps that began but stop short of the twelfth
// within a line of the last row that holds a label.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chart_tables.h"

// The sign's abbreviation as a scan last set it: at most three characters,
// held in place, since a scan sets it on nearly every line of a listing.
class ScannedSign {
public:
    static constexpr std::size_t max_size = 3;

    ScannedSign() = default;
    // Keeps the first three characters of `text`.
    ScannedSign& operator=(std::string_view text)
    {
        size_ = text.size() < max_size ? text.size() : max_size;
        for (std::size_t i = 0; i < size_; ++i)
            text_[i] = text[i];
        return *this;
    }

    std::string_view view() const { return {text_, size_}; }
    operator std::string_view() const { return view(); }
    friend bool operator==(const ScannedSign& sign, std::string_view text) { return sign.view() == text; }

private:
    char text_[max_size] = {};
    std::size_t size_ = 0;
};

// The scan variables, shared by every scan of a run.
struct ScanVariables {
    int degree = 0;
    int minutes = 0;
    int house = 0;
    ScannedSign zodiac_sign;
};

// Which labels a line carries: bit k for body k, bit c for cusp c.
struct LabelHits {
    std::uint32_t bodies = 0;
    std::uint32_t cusps = 0;
};

LabelHits find_labels(std::string_view line);

// How far a scan got: the fields it matched (the skipped columns not
// counted), where the last of them ends in the line, and how many digits
// that field had when it was a number.
struct ScanReach {
    int fields = 0;
    std::size_t end = 0;
    std::size_t digits = 0;
};

inline constexpr int body_fields = 4;  // degrees, sign, minutes, house
inline constexpr int cusp_fields = 3;  // degrees, sign, minutes

// The scan of a body line and of a cusp line, as described above.
ScanReach scan_body_line(std::string_view line, ScanVariables& vars);
ScanReach scan_cusp_line(std::string_view line, ScanVariables& vars);

// Follows the reads of a listing to tell where it seems to be cut short.
class ListingEnd {
public:
    // Notes one read, the labels it holds and how far their scans got.
    void note(std::string_view read, const LabelHits& hits, const ScanReach& body,
              const ScanReach& cusp);

    // Empty for a listing that may end where it ends.  Otherwise the entry
    // at which it seems cut short: when the last read has no line end and
    // holds an entry that may have been cut, the first such one (bodies Sun
    // to Chiron, then cusps 1 to 12); else, when cusp 1 was read whole and
    // cusp 12 was not and no read with a line end follows the last row that
    // holds a label, the lowest cusp not read whole.  A body is named by its
    // label without the trailing blank ("Sun", "Jupi"), a cusp as
    // "house cusp  9".
    std::string cut_entry() const;

private:
    std::uint32_t whole_cusps_ = 0;  // bit c: cusp c's last entry had its three fields
    std::uint32_t open_bodies_ = 0;  // entries of the last read that may have been cut
    std::uint32_t open_cusps_ = 0;
    bool last_has_end_ = true;
    bool label_seen_ = false;
    bool line_end_since_label_ = false;
};

// What a listing's first line says about how the rest is read.  A listing
// of a later version is one whose first line holds "Astrolog N.NN chart
// for" with N.NN from 5.41 to 7.99 and does not hold "Astrolog 5.40 chart
// for".  Its Placidus marker may come without the period
// ("  Placidus Houses"); and from 6.00 on, Astrolog lists a Chiron that it
// could not compute (its asteroid file missing) at " 0Ari00" with the
// latitude "+ 0:00'" and the speed "+0.000" or "-0.000" in their columns:
// such a line stores nothing for Chiron, which is then missing, while
// every other label on it is read as always.  A listing of 5.40 has
// neither rule.
struct ListingRules {
    bool placidus_without_period = false;
    bool chiron_not_computed = false;
};

ListingRules listing_rules(std::string_view first_line);

// Reads one line into the tables by `rules`; clears `placidus_check` when
// the line holds the marker of Placidus houses.  `end`, when given, notes
// the line.
void read_listing_line(std::string_view line, ScanVariables& vars, ChartTables& tables,
                       int& placidus_check, ListingEnd* end = nullptr,
                       const ListingRules& rules = {});

// What a run learns from a listing besides the tables: its first two lines
// (the chart's name and its date, time, zone and place, without line ends)
// and whether the warning on houses other than Placidus was printed.
struct ListingNotes {
    std::string first_line;
    std::string second_line;
    bool placidus_warning = false;
};

// Reads the whole listing from `listing_fd` by the rules of its first
// line, printing every line when `echo` is 1.  A listing that seems cut short is then an error: its
// message is printed and the result is false.  Otherwise warns when the
// listing does not use Placidus houses.
bool read_listing(int listing_fd, int echo, ChartTables& tables, ListingNotes& notes);
