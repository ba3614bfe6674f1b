// listing: writing the chart listing into a fixed buffer.
//
// The name and the place stand only on the lines before the column header,
// and a name or place never holds two blanks in a row or a line end (see
// switches.cpp), so a reader that takes the last line with a body label
// always ends with the values of the rows, and the house system marker is
// found only where the listing puts it.
#include "listing.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ephemeris.h"
#include "fields.h"
#include "listing_format.h"
#include "names.h"
#include "text_buffer.h"

namespace astrocalc {

namespace {

static_assert(listing_format::body_count == body_count);

// The texts of the listing's layout, shared with its readers.
std::string_view sign_abbreviation(int index)
{
    return listing_format::sign_abbreviations[static_cast<std::size_t>(index)];
}

// Four characters each: the label fills its column as it is.
std::string_view body_label(int k)
{
    return listing_format::body_labels[static_cast<std::size_t>(k - 1)];
}
static_assert(std::ranges::all_of(listing_format::body_labels,
                                  [](std::string_view label) { return label.size() == 4; }));

constexpr std::string_view weekday_abbreviation[7] = {"Mon", "Tue", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"};
constexpr int rows = 20;

// The clock time: " 2:40am", or " 2:40" on the 24-hour clock.
void put_clock(TextBuffer& out, int local_seconds, bool clock24)
{
    int hour = local_seconds / 3600;
    int minute = local_seconds / 60 % 60;
    put_integer(out, clock24 ? hour : hour % 12 == 0 ? 12 : hour % 12, 2);
    put(out, ':');
    put_integer(out, minute, 2, '0');
    if (!clock24)
        put(out, hour < 12 ? "am" : "pm");
}

// Degrees and minutes of an angle, three columns for the degrees: " 11:30".
void put_angle(TextBuffer& out, int seconds)
{
    int value = seconds < 0 ? -seconds : seconds;
    put_integer(out, value / 3600, 3);
    put(out, ':');
    put_integer(out, value / 60 % 60, 2, '0');
}

// The place: " 11:30E 48:08N".
void put_location(TextBuffer& out, const Moment& chart)
{
    put_angle(out, chart.longitude_seconds);
    put(out, chart.longitude_seconds > 0 ? 'E' : 'W');
    put_angle(out, chart.latitude_seconds);
    put(out, chart.latitude_seconds < 0 ? 'S' : 'N');
}

// A signed number of seconds as hours and minutes, seconds cut off: "+1:00".
void put_offset(TextBuffer& out, int seconds)
{
    int value = seconds < 0 ? -seconds : seconds;
    put(out, seconds < 0 ? '-' : '+');
    put_integer(out, value / 3600, 0);
    put(out, ':');
    put_integer(out, value / 60 % 60, 2, '0');
}

// "Aug 21, 1978", or "21- 8-1978" with the day first.
void put_date(TextBuffer& out, const Moment& moment, bool day_first)
{
    if (day_first) {
        put_integer(out, moment.day, 2);
        put(out, '-');
        put_integer(out, moment.month, 2);
        put(out, '-');
        put_integer(out, moment.year, 4);
        return;
    }
    put(out, month_abbreviation[moment.month - 1]);
    put(out, ' ');
    put_integer(out, moment.day, 2);
    put(out, ", ");
    put_integer(out, moment.year, 0);
}

// A position as degree in sign, sign and minute: " 3Ari37".
void put_position(TextBuffer& out, double longitude)
{
    int minutes = rounded_minutes(longitude);
    put_integer(out, minutes % 1800 / 60, 2);
    put(out, sign_abbreviation(minutes / 1800));
    put_integer(out, minutes % 60, 2, '0');
}

// The sign of the unrounded position, 1 Aries ... 12 Pisces.
int sign_of(double longitude)
{
    int sign = static_cast<int>(longitude / 30.0) + 1;
    return sign > 12 ? 12 : sign < 1 ? 1 : sign;
}

int opposite(int sign)
{
    return (sign + 5) % 12 + 1;
}

// R rules, F opposite a ruled sign, e exalted, d opposite the exaltation.
char dignity(const Request& request, int body, int sign)
{
    const int* rules = request.rules[body];
    for (int i = 0; i < 2; ++i) {
        if (rules[i] != 0 && rules[i] == sign)
            return 'R';
    }
    for (int i = 0; i < 2; ++i) {
        if (rules[i] != 0 && opposite(rules[i]) == sign)
            return 'F';
    }
    int exalted = request.exalted[body];
    if (exalted != 0 && exalted == sign)
        return 'e';
    if (exalted != 0 && opposite(exalted) == sign)
        return 'd';
    return '-';
}

std::string_view ordinal_suffix(int n)
{
    switch (n) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

void put_header(TextBuffer& out, const Request& request, const Chart& chart)
{
    const Moment& moment = request.chart;
    bool named = request.name[0] != '\0';
    bool placed = request.place[0] != '\0';
    put(out, listing_format::title_540);
    put(out, request.name);
    if (named)
        put(out, '\n');
    put(out, weekday_abbreviation[chart.weekday]);
    put(out, ' ');
    put_date(out, moment, request.day_first);
    put(out, ' ');
    put_clock(out, moment.local_seconds, request.clock24);
    put(out, moment.dst_seconds == 0 ? " (ST " : moment.dst_seconds == 3600 ? " (DT " : " (AT ");
    put_offset(out, -zone_of(moment));
    put(out, " GMT)");
    put(out, placed && !named ? '\n' : ' ');
    if (placed) {
        put(out, request.place);
        put(out, ' ');
    }
    put_location(out, moment);
    put(out, "\nBody  Locat. Ret. Lati. Rul.      House  Rul. Veloc.    ");
    put(out, house_system_name[chart.house_system]);
    put(out, " Houses.\n");
    if (!named && !placed)
        put(out, '\n');
}

// "Sun : 27Leo40   + 0:00' (-) [ 2nd house] [-] +0.963".
void put_body(TextBuffer& out, const Request& request, const BodyPosition& body, int k)
{
    put(out, body_label(k));
    put(out, ": ");
    put_position(out, body.longitude);
    put(out, body.speed < 0 ? " R " : "   ");
    // The latitude's sign from the exact value, so that -0:00 keeps it.
    put(out, body.latitude < 0 ? '-' : '+');
    int latitude_minutes = static_cast<int>(std::fabs(body.latitude) * 60.0 + 0.5);
    put_integer(out, latitude_minutes / 60, 2);
    put(out, ':');
    put_integer(out, latitude_minutes % 60, 2, '0');
    put(out, "' (");
    put(out, dignity(request, k, sign_of(body.longitude)));
    put(out, ") [");
    put_integer(out, body.house, 2);
    put(out, ordinal_suffix(body.house));
    put(out, " house] [");
    put(out, dignity(request, k, body.house));
    put(out, "] ");
    put(out, body.speed < 0 ? '-' : '+');
    // Three decimals below 10 degrees a day, two from there on.
    double speed = std::fabs(body.speed);
    put_fixed(out, speed, 5, speed < 10 ? 3 : 2);
}

// "  -  House cusp  1: 28Can08".
void put_cusp(TextBuffer& out, const Chart& chart, int row)
{
    put(out, listing_format::cusp_entry);
    put_integer(out, row, 2);
    put(out, ": ");
    put_position(out, chart.cusp[row]);
}

// The counts of rows 14 to 20.
struct Counts {
    int cell[4][3] = {};  // element (fire, earth, air, water) by mode
    int odd = 0, even = 0, west = 0, east = 0, above = 0, below = 0, first_half = 0;
};

Counts count_bodies(const Chart& chart)
{
    Counts counts;
    for (int k = 1; k <= body_count; ++k) {
        const BodyPosition& body = chart.body[k];
        if (!body.present)
            continue;
        int sign = sign_of(body.longitude);
        counts.cell[(sign - 1) % 4][(sign - 1) % 3] += 1;
        (sign % 2 == 1 ? counts.odd : counts.even) += 1;
        (body.house >= 7 ? counts.west : counts.east) += 1;
        (body.house >= 10 || body.house <= 3 ? counts.above : counts.below) += 1;
        counts.first_half += sign <= 6 ? 1 : 0;
    }
    return counts;
}

// Four counts in a row, "%2d %3d %3d %3d" or, where an element names the
// row, "%3d %3d %3d %3d".
void put_four(TextBuffer& out, const int (&count)[4], std::size_t first_width)
{
    put_integer(out, count[0], first_width);
    for (int i = 1; i < 4; ++i) {
        put(out, ' ');
        put_integer(out, count[i], 3);
    }
}

// "   +: 6": the mark of a count and the count.
void put_mark(TextBuffer& out, char mark, int value)
{
    put(out, "   ");
    put(out, mark);
    put(out, ':');
    put_integer(out, value, 2);
}

void put_counts(TextBuffer& out, const Counts& counts, int row)
{
    static constexpr std::string_view elements[4] = {"Fir", "Ear", "Air", "Wat"};
    static constexpr char marks[6] = {'+', '-', 'M', 'N', 'A', 'D'};
    const int values[6] = {counts.odd,  counts.even,  counts.west,
                           counts.east, counts.above, counts.below};
    if (row == 14) {
        put(out, "     Car Fix Mut TOT");
        put_mark(out, marks[0], values[0]);
        return;
    }
    if (row <= 18) {
        const int* cell = counts.cell[row - 15];
        put(out, "  ");
        put(out, elements[row - 15]);
        put_four(out, {cell[0], cell[1], cell[2], cell[0] + cell[1] + cell[2]}, 3);
        put_mark(out, marks[row - 14], values[row - 14]);
        return;
    }
    if (row == 19) {
        int mode[3] = {};
        for (const auto& element : counts.cell) {
            for (int m = 0; m < 3; ++m)
                mode[m] += element[m];
        }
        put(out, "  TOT ");
        put_four(out, {mode[0], mode[1], mode[2], mode[0] + mode[1] + mode[2]}, 2);
        put_mark(out, marks[5], values[5]);
        return;
    }
    put_blanks(out, 23);
    put(out, "<:");
    put_integer(out, counts.first_half, 2);
}

}  // namespace

int rounded_minutes(double longitude)
{
    long minutes = static_cast<long>(std::floor(longitude * 60.0 + 0.5));
    minutes %= 360 * 60;
    if (minutes < 0)
        minutes += 360 * 60;
    return static_cast<int>(minutes);
}

bool make_listing(const Request& request, const Chart& chart, Listing& listing,
                  Failure& failure)
{
    // The last byte of the buffer is never used: a listing holds at most
    // sizeof text - 1 bytes.
    TextBuffer out{listing.text, sizeof listing.text - 1};
    put_header(out, request, chart);
    int bodies[body_count] = {};
    int listed = 0;
    for (int k = 1; k <= body_count; ++k) {
        if (chart.body[k].present)
            bodies[listed++] = k;
    }
    Counts counts = count_bodies(chart);
    for (int row = 1; row <= rows; ++row) {
        if (row <= listed) {
            int k = bodies[row - 1];
            put_body(out, request, chart.body[k], k);
        } else {
            put_blanks(out, listing_format::body_row_width);
        }
        if (row <= 12)
            put_cusp(out, chart, row);
        if (row >= 14)
            put_counts(out, counts, row);
        put(out, '\n');
    }
    if (out.full)
        return fail(failure, "the listing does not fit its buffer");
    listing.length = out.length;
    return true;
}

}  // namespace astrocalc
