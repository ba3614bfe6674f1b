// listing: writing the chart listing into a fixed buffer.
//
// The name and the place stand only on the lines before the column header,
// and a name or place never holds two blanks in a row or a line end (see
// switches.cpp), so a reader that takes the last line with a body label
// always ends with the values of the rows, and the house system marker is
// found only where the listing puts it.
#include "listing.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "ephemeris.h"
#include "fields.h"
#include "listing_format.h"

namespace astrocalc {

namespace {

// The header's pieces: texts in fixed buffers.
struct Clock {
    char text[16];
};
struct Location {
    char text[32];
};
struct Offset {
    char text[16];
};

// The clock time as the listing prints it: " 2:40am", or " 2:40" on the
// 24-hour clock.
Clock clock_text(int local_seconds, bool clock24)
{
    Clock clock;
    int hour = local_seconds / 3600;
    int minute = local_seconds / 60 % 60;
    if (clock24)
        std::snprintf(clock.text, sizeof clock.text, "%2d:%02d", hour, minute);
    else
        std::snprintf(clock.text, sizeof clock.text, "%2d:%02d%cm",
                      hour % 12 == 0 ? 12 : hour % 12, minute, hour < 12 ? 'a' : 'p');
    return clock;
}

// "%3d:%02d%c%3d:%02d%c": " 11:30E 48:08N".
Location location_text(const Moment& chart)
{
    Location location;
    int lon = chart.longitude_seconds < 0 ? -chart.longitude_seconds : chart.longitude_seconds;
    int lat = chart.latitude_seconds < 0 ? -chart.latitude_seconds : chart.latitude_seconds;
    std::snprintf(location.text, sizeof location.text, "%3d:%02d%c%3d:%02d%c", lon / 3600,
                  lon / 60 % 60, chart.longitude_seconds > 0 ? 'E' : 'W', lat / 3600,
                  lat / 60 % 60, chart.latitude_seconds < 0 ? 'S' : 'N');
    return location;
}

// "%c%d:%02d" of a signed number of seconds, minutes cut off: "+1:00".
Offset offset_text(int seconds)
{
    Offset offset;
    int value = seconds < 0 ? -seconds : seconds;
    std::snprintf(offset.text, sizeof offset.text, "%c%d:%02d", seconds < 0 ? '-' : '+',
                  value / 3600, value / 60 % 60);
    return offset;
}


static_assert(listing_format::body_count == body_count);

// The texts of the listing's layout, shared with its readers.  Each is a
// literal, so its data() ends with a NUL.
const char* sign_abbreviation(int index)
{
    return listing_format::sign_abbreviations[static_cast<std::size_t>(index)].data();
}

const char* body_label(int k)
{
    return listing_format::body_labels[static_cast<std::size_t>(k - 1)].data();
}

constexpr const char* weekday_abbreviation[7] = {"Mon", "Tue", "Wed", "Thu",
                                                 "Fri", "Sat", "Sun"};
constexpr int rows = 20;

[[gnu::format(printf, 3, 4)]] bool append(Listing& listing, Failure& failure,
                                          const char* format, ...)
{
    std::size_t room = sizeof listing.text - listing.length;
    std::va_list args;
    va_start(args, format);
    int written = std::vsnprintf(listing.text + listing.length, room, format, args);
    va_end(args);
    if (written < 0 || static_cast<std::size_t>(written) >= room)
        return fail(failure, "the listing does not fit its buffer");
    listing.length += static_cast<std::size_t>(written);
    return true;
}

// A position as degree in sign, sign and minute: " 3Ari37".
struct Position {
    int degree;
    const char* sign;
    int minute;
};

Position position_of(double longitude)
{
    int minutes = rounded_minutes(longitude);
    return {minutes % 1800 / 60, sign_abbreviation(minutes / 1800), minutes % 60};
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

const char* ordinal_suffix(int n)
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

bool append_header(const Request& request, const Chart& chart, Listing& listing,
                   Failure& failure)
{
    const Moment& moment = request.chart;
    bool named = request.name[0] != '\0';
    bool placed = request.place[0] != '\0';
    if (!append(listing, failure, "%s%s%s", listing_format::title_540.data(), request.name,
                named ? "\n" : ""))
        return false;
    char date[32];
    if (request.day_first)
        std::snprintf(date, sizeof date, "%2d-%2d-%4d", moment.day, moment.month, moment.year);
    else
        std::snprintf(date, sizeof date, "%s %2d, %d", month_abbreviation[moment.month - 1],
                      moment.day, moment.year);
    const char* kind = moment.dst_seconds == 0 ? "ST" : moment.dst_seconds == 3600 ? "DT" : "AT";
    if (!append(listing, failure, "%s %s %s (%s %s GMT)%s", weekday_abbreviation[chart.weekday],
                date, clock_text(moment.local_seconds, request.clock24).text, kind,
                offset_text(-zone_of(moment)).text, placed && !named ? "\n" : " "))
        return false;
    if (placed && !append(listing, failure, "%s ", request.place))
        return false;
    if (!append(listing, failure, "%s\n", location_text(moment).text))
        return false;
    return append(listing, failure,
                  "Body  Locat. Ret. Lati. Rul.      House  Rul. Veloc.    %s Houses.\n%s",
                  house_system_name[chart.house_system], named || placed ? "" : "\n");
}

bool append_body(const Request& request, const BodyPosition& body, int k, Listing& listing,
                 Failure& failure)
{
    Position at = position_of(body.longitude);
    // The latitude's sign from the exact value, so that -0:00 keeps it.
    double latitude = std::fabs(body.latitude);
    int latitude_minutes = static_cast<int>(latitude * 60.0 + 0.5);
    double speed = std::fabs(body.speed);
    int sign = sign_of(body.longitude);
    return append(listing, failure, "%-4.4s: %2d%s%02d %c %c%2d:%02d' (%c) [%2d%s house] [%c] %c",
                  body_label(k), at.degree, at.sign, at.minute, body.speed < 0 ? 'R' : ' ',
                  body.latitude < 0 ? '-' : '+', latitude_minutes / 60, latitude_minutes % 60,
                  dignity(request, k, sign), body.house, ordinal_suffix(body.house),
                  dignity(request, k, body.house), body.speed < 0 ? '-' : '+') &&
           append(listing, failure, speed < 10 ? "%5.3f" : "%5.2f", speed);
}

bool append_cusp(const Chart& chart, int row, Listing& listing, Failure& failure)
{
    Position cusp = position_of(chart.cusp[row]);
    return append(listing, failure, "%s%2d: %2d%s%02d", listing_format::cusp_entry.data(), row,
                  cusp.degree, cusp.sign, cusp.minute);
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

bool append_counts(const Counts& counts, int row, Listing& listing, Failure& failure)
{
    static constexpr const char* elements[4] = {"Fir", "Ear", "Air", "Wat"};
    static constexpr char marks[6] = {'+', '-', 'M', 'N', 'A', 'D'};
    const int values[6] = {counts.odd,  counts.even,  counts.west,
                           counts.east, counts.above, counts.below};
    if (row == 14)
        return append(listing, failure, "     Car Fix Mut TOT   %c:%2d", marks[0], values[0]);
    if (row <= 18) {
        const int* cell = counts.cell[row - 15];
        return append(listing, failure, "  %s%3d %3d %3d %3d   %c:%2d", elements[row - 15],
                      cell[0], cell[1], cell[2], cell[0] + cell[1] + cell[2], marks[row - 14],
                      values[row - 14]);
    }
    if (row == 19) {
        int mode[3] = {};
        for (const auto& element : counts.cell) {
            for (int m = 0; m < 3; ++m)
                mode[m] += element[m];
        }
        return append(listing, failure, "  TOT %2d %3d %3d %3d   %c:%2d", mode[0], mode[1],
                      mode[2], mode[0] + mode[1] + mode[2], marks[5], values[5]);
    }
    return append(listing, failure, "%23s<:%2d", "", counts.first_half);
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
    listing.length = 0;
    if (!append_header(request, chart, listing, failure))
        return false;
    int bodies[body_count] = {};
    int listed = 0;
    for (int k = 1; k <= body_count; ++k) {
        if (chart.body[k].present)
            bodies[listed++] = k;
    }
    Counts counts = count_bodies(chart);
    for (int row = 1; row <= rows; ++row) {
        bool good = true;
        if (row <= listed) {
            int k = bodies[row - 1];
            good = append_body(request, chart.body[k], k, listing, failure);
        } else {
            good = append(listing, failure, "%*s",
                          static_cast<int>(listing_format::body_row_width), "");
        }
        if (good && row <= 12)
            good = append_cusp(chart, row, listing, failure);
        if (good && row >= 14)
            good = append_counts(counts, row, listing, failure);
        if (!good || !append(listing, failure, "\n"))
            return false;
    }
    return true;
}

}  // namespace astrocalc
