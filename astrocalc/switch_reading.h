// switch_reading: what the parts of the calculator's switch reading share.
//
// switches.cpp reads the words of the command line and of switch files,
// switch_table.cpp holds the one table of switches (the words each takes
// and what it does), chart_switches.cpp has the switches that make the
// chart and listing_switches.cpp those that shape the listing.  A switch
// is read as a Call: its prefix, its words and the Run it belongs to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chart.h"
#include "chart_reading.h"
#include "failure.h"

namespace astrocalc::reading {

// Where the words of a line come from.
struct Source {
    const char* where = "";  // "command line" or the file's name
    bool outer = false;      // the command line itself
    bool settings = false;   // a settings file: unknown switches are skipped
    int depth = 0;           // 0 command line, 1 a file it names, ...
    bool later = false;      // a chart file of Astrolog 6 or 7: its fields as 7.x writes them
};

struct Budget {
    std::size_t bytes = 0;
};

// The words of one line, read from the front.
struct Cursor {
    const std::string_view* words = nullptr;
    std::size_t count = 0;
    std::size_t next = 0;
    std::size_t left() const { return count - next; }
    // A word past the line's end is empty, which no switch takes.
    std::string_view peek(std::size_t ahead = 0) const
    {
        return ahead < left() ? words[next + ahead] : std::string_view();
    }
};

// A setting of the listing that the calculator cannot make, decided by
// its final state once every switch is read: a switch file may turn one
// on and a later switch off again (vemta's own _b0 after =b0 in a settings
// file).  While it is on, `message` names where and by which switch.
struct Pending {
    bool on = false;
    char message[2 * sizeof Shown::text + 128] = {};
};

// The settings that are decided at the end, in the order they are refused.
struct Finals {
    Pending sidereal;        // -s, =s: the sidereal zodiac
    Pending offset;          // :s X: a zodiac offset other than 0
    Pending equatorial;      // -sr
    Pending degree_form;     // -sh, -sd; -sz sets it back
    Pending seconds;         // -b0, =b0
    Pending relative_speed;  // -v0
    Pending day_search;      // -d
    Pending wheel;           // -w
    Pending interpretation;  // -I
};

// The macros of a run (-M0 N TEXT), numbered 1 to macro_count.  A macro's
// switches count as coming from where it was defined: from a file they
// may not write a file.
constexpr int macro_count = 48;

constexpr std::size_t macro_limit = 255;  // bytes of text: a line of 5.40
constexpr int macro_nesting_limit = 4;
// A macro holds only what it was given: most runs define none.
struct Macro {
    bool defined = false;
    std::string text;
    std::string where;  // "command line" or the file's name
    bool settings = false;
    int depth = 0;
    bool later = false;
};

struct Macros {
    Macro macro[macro_count + 1];
};

// What a reader of chart files gathers beside the Request
// (chart_reading.cpp): the switches that do not make the chart, the name
// and place as written, and what the chart's fields leave open.
struct Gathering {
    ChartFileReading& reading;
    bool list = false;         // a chart list: each -qc, -qcl adds a chart
    bool dst_unknown = false;  // the current chart's DST is Autodetect
    bool east_letter = false;  // its zone, in a file of 5.40, was written 1:00E
    std::string name = {};     // -zi, as written
    std::string place = {};
};

struct Run {
    Request& request;
    Budget& budget;
    Failure& failure;
    Macros& macros;
    bool located = false;  // the failure names its file or the command line
    int macro_depth = 0;   // macros running inside each other
    Finals finals;
    Gathering* gathering = nullptr;  // only when chart files are read for their charts
};

// One switch with its words.
struct Call {
    char prefix;              // '-' (also for '/' and none), '=', '_' or ':'
    std::string_view word;    // as written
    const std::string_view* args;
    std::size_t count;
    const Source& source;
    Run& run;
    const char* reason;       // the table's word on a refused switch
};

using Handler = bool (*)(Call&);

// How many words a switch takes.
enum class Take {
    none,       // no words
    fixed,      // `count` words
    range,      // A B and then B - A + 1 values, A and B from `low` to `high`
    zone,       // a zone if the next word reads as one
    number,     // a value if the next word reads as a number or zone name
    sidereal,   // a value if the next word is a number that is not 0
    nonzero,    // a value if the next word is a non-zero number
    objects,    // the following object numbers or names
    output,     // a file name; on the command line also the words up to a switch
    window,     // a width, and a height if the next word is a number
};

struct Entry {
    std::string_view name;  // the switch without its prefix
    Take take;
    int count;
    int low;
    int high;
    Handler handler;
    const char* reason;  // for a refused switch: why
};

// The table (switch_table.cpp) ------------------------------------------

// The entry of a switch named without its prefix, or nullptr.
const Entry* find_switch(std::string_view name);

// The switches that only chart files of Astrolog 6 and 7 may hold (-qc),
// or nullptr.
const Entry* find_later_switch(std::string_view name);

// The words that `entry` takes from `cursor`, in a file of Astrolog 6 or 7
// when `later`; a fault when the line holds too few or its range is out of
// bounds.
bool words_taken(const Entry& entry, const Cursor& cursor, bool later, std::size_t& taken,
                 Failure& failure);

// Object numbers as Astrolog counts them (1 to 87), or the first three
// letters of the name of one of the eleven bodies.
bool object_number(std::string_view word, int& object);

// A number other than 0.
bool is_nonzero_number(std::string_view word);

// Reading words and files (switches.cpp) ---------------------------------

// Splits a line into words: blanks and tabs separate them; a word that
// begins with '"' runs to the next '"' or the end of the line.  A line that
// begins with a comment gives that word alone.
void split_line(std::string_view line, std::vector<std::string_view>& words);

// The switches of one line from `source`.
bool process_line(const std::vector<std::string_view>& words, const Source& source, Run& run);

// The switches of a switch file's whole text, line by line: every control
// character but the tab ends a line.
bool process_text(std::string_view text, const Source& source, Run& run);

// Whether a switch file's fields are read as Astrolog 7 writes them: its
// first line holds @0103 or @AI and three digits, and not @0102.
bool later_rules(std::string_view text);

bool read_file(Call& call);     // -i FILE
bool define_macro(Call& call);  // -M0 N TEXT
bool run_macro(Call& call);     // -M N

// The switches that make the chart (chart_switches.cpp) -----------------

bool chart_q(Call& call);           // -q, -qd, -qm, -qy
bool chart_full(Call& call);        // -qa, -qb
bool chart_named(Call& call);       // -qc, -qcl (files of Astrolog 6 and 7)
bool chart_julian(Call& call);      // -qj
bool chart_now(Call& call);         // -n, -nd, -nm, -ny
bool set_zone(Call& call);          // -z
bool set_dst(Call& call);           // -z0
bool set_place(Call& call);         // -zl
bool set_field(Call& call);         // -zt, -zd, -zm, -zy
bool set_names(Call& call);         // -zi
bool set_clock_offset(Call& call);  // -Yz
bool set_output(Call& call);        // -o

// The form of -qa (false) or -qb (true) with an example.
const char* chart_form(bool with_dst);

// The switches that shape the listing (listing_switches.cpp) ------------

bool accept(Call& call);  // read, without effect on the listing
bool refuse(Call& call);  // not supported, for the table's reason
bool set_house_system(Call& call);    // -c
bool set_zodiac(Call& call);          // -s, =s, _s, :s
bool set_position_form(Call& call);   // -sr, -sh, -sd, -sz
bool set_seconds(Call& call);         // -b0
bool set_relative_speed(Call& call);  // -v0
bool set_chart_kind(Call& call);      // -d, -w, -I
bool ask_usage(Call& call);           // -H, --help
bool restrict_objects(Call& call);    // -R, -R0, -R1
bool restriction_flags(Call& call);   // -YR
bool set_dignity(Call& call);         // -YJ, -YJ0
bool set_date_format(Call& call);     // -Yd
bool set_clock_format(Call& call);    // -Yt

// Reading chart files for their charts (chart_reading.cpp) ---------------

// After a switch has done its part: one that does not make the chart is
// listed as left out.
void gather_switch(const Entry& entry, const Call& call);

// The first setting still in effect once every switch is read that the
// calculator cannot make: a fault naming where it was left on.
bool check_finals(Run& run);

}  // namespace astrocalc::reading
