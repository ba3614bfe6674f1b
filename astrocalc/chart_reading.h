// chart_reading: the charts that a chart info file or a chart list holds,
// read as the calculator reads them, for a program that takes its charts
// from the files of Astrolog 5.40, 6 and 7 (vemta-chart --from).  It is in
// the library astrocalc_reader, with the calculator's switch reading.
//
// The text's first line (up to its first control character other than a
// tab) decides the kind, in this order:
//   "@0102" anywhere                 a chart info file of Astrolog 5.40
//   "@0103" anywhere                 a chart info file of Astrolog 6
//   "@AI" and three digits anywhere  a chart info file of Astrolog 7
//   "@AL" and three digits anywhere  a chart list of Astrolog 7
// The switches of a file of 5.40 are read as the calculator reads them
// everywhere; in the other kinds the chart's fields are read as Astrolog 7
// writes them (zones 1E, 5:30E, 3:00W, seconds 11:34'56E, milliseconds,
// its own table of zone names).  Everything else is as for any chart info
// file that the calculator reads: the first byte must be '@', -o in any
// spelling is refused (a file never has a file written), -i FILE reads
// FILE (a name relative to the current directory), a switch the
// calculator does not know or a value out of range is refused, and the
// same bounds hold (64 KiB a file, 4 files deep).
//
// A chart info file holds one chart, as the calculator would cast it (the
// last chart switch wins, later -z, -zl, -zt ... change it).  A chart list
// holds one chart for each -qcl (or -qc) switch, one a line:
//   -qcl Feb  3 1985  6:15:00am ST 10:00E 151:12'30E 33:52'15S "Sydney" "Sydney, NSW, AU"
// The switches found that do not make the chart (-c 1, =b0, -R0 ...) are
// listed, so that a program that writes the chart alone can say what it
// leaves out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart.h"

namespace astrocalc {

enum class ChartFileKind {
    none,         // none of the four first lines
    astrolog_5,   // @0102
    astrolog_6,   // @0103
    astrolog_7,   // @AI and three digits
    chart_list,   // @AL and three digits
};

// The kind of a file by its first line (the line without its line end).
ChartFileKind chart_file_kind(std::string_view first_line);

// The kind of a file by its whole text: its first line ends at the first
// control character other than a tab, as the switch reading ends lines.
ChartFileKind chart_text_kind(std::string_view text);

struct ReadChart {
    // Date (calendar as the calculator uses it: Julian up to 4 Oct 1582),
    // clock time to the second, zone in seconds WEST of Greenwich or
    // mean_time (the longitude's own local mean time), daylight saving
    // time, longitude EAST positive and latitude in arc seconds.
    Moment moment;
    // False for 7.x's "Autodetect": the file does not say whether daylight
    // saving time was in force, and moment.dst_seconds (0) means nothing.
    // The calculator itself refuses such a chart.
    bool dst_in_file = true;
    // Only in a file of 5.40: its zone was written with the letter E
    // (1:00E).  The calculator reads it as east of Greenwich, as
    // moment.zone_seconds has it, and notes that a real Astrolog 5.40 reads
    // the same word as that many hours west.
    bool zone_east_letter = false;
    // As the file writes them (-zi NAME PLACE, or the last two words of
    // -qcl), bytes unchanged; empty when the file gives none.
    std::string name;
    std::string place;
};

struct ChartFileReading {
    ChartFileKind kind = ChartFileKind::none;
    // One chart for a chart info file, one for each chart of a list; empty
    // when the text is refused.
    std::vector<ReadChart> charts;
    // Each switch found that does not make the chart, with the words it
    // took, in the order found: "-c 1", "=b0", "-R0 1 2 3" (a word with a
    // blank in double quotes).
    std::vector<std::string> left_out;
    // The calculator's notes on the text, one line each, without
    // "astrolog: note: " ("natal.as: -qb: longitude '11:30' has no letter:
    // read as 11:30W, as Astrolog 5.40 reads it").
    std::vector<std::string> notes;
    // Empty, or the calculator's message that refuses the text, without
    // "astrolog: " ("natal.as: -o: only the command line may ask for a
    // file to be written").
    std::string refusal;
};

// Reads the charts of `text`, a file's whole contents; `name` is the
// file's name as messages show it.  False, with reading.refusal filled,
// when the calculator would refuse the text or it holds no chart.
bool read_chart_text(std::string_view text, std::string_view name, ChartFileReading& reading);

}  // namespace astrocalc
