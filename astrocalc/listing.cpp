// listing: writing the chart listing into a fixed buffer.
//
// Only the two lines before the column header carry the chart's name and
// place.  A reader that looks for body labels anywhere in a line, and lets
// the last line with a label win, therefore always ends with the values of
// the rows, whatever the name: "Sun City" or "Mars Lab" cannot overwrite a
// body.  The second line starts with the weekday and the month, so a reader
// that takes a number from column 7 finds a letter there and gets nothing.
#include "listing.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace astrocalc {

namespace {

constexpr const char* sign_abbreviation[12] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                               "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
constexpr const char* body_label[body_count + 1] = {"",     "Sun ", "Moon", "Merc",
                                                    "Venu", "Mars", "Jupi", "Satu",
                                                    "Uran", "Nept", "Plut", "Chir"};
constexpr const char* month_abbreviation[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* weekday_abbreviation[7] = {"Mon", "Tue", "Wed", "Thu",
                                                 "Fri", "Sat", "Sun"};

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

// A position as degree in sign, sign and minute: " 3Ari38".
struct Position {
    int degree;
    const char* sign;
    int minute;
};

Position position_of(double longitude)
{
    int minutes = truncated_minutes(longitude);
    return {minutes % 1800 / 60, sign_abbreviation[minutes / 1800], minutes % 60};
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

// An angle in whole seconds as D:MM:SS and the letter of its direction.
struct Dms {
    int degrees;
    int minutes;
    int seconds;
    char letter;
};

Dms dms_of(int signed_seconds, char plus, char minus)
{
    int value = signed_seconds < 0 ? -signed_seconds : signed_seconds;
    return {value / 3600, value / 60 % 60, value % 60, signed_seconds < 0 ? minus : plus};
}

bool append_title(const Request& request, const Chart& chart, Listing& listing,
                  Failure& failure)
{
    const char* month = month_abbreviation[request.month - 1];
    int clock = request.local_seconds;
    if (!append(listing, failure, "Astrolog 5.40 chart for "))
        return false;
    bool named = request.name[0] != '\0';
    if (named && !append(listing, failure, "%s\n", request.name))
        return false;
    if (!named && !append(listing, failure, "%s %d, %d %2d:%02d:%02d\n", month, request.day,
                          request.year, clock / 3600, clock / 60 % 60, clock % 60))
        return false;

    // The zone in hours west or east of Greenwich, as it is written in.
    Dms zone = dms_of(request.zone_seconds, 'W', 'E');
    char zone_text[24];
    if (request.zone_seconds == 0)
        std::snprintf(zone_text, sizeof zone_text, "0:00");
    else if (zone.seconds != 0)
        std::snprintf(zone_text, sizeof zone_text, "%d:%02d:%02d%c", zone.degrees, zone.minutes,
                      zone.seconds, zone.letter);
    else
        std::snprintf(zone_text, sizeof zone_text, "%d:%02d%c", zone.degrees, zone.minutes,
                      zone.letter);
    Dms lon = dms_of(request.longitude_seconds, 'E', 'W');
    Dms lat = dms_of(request.latitude_seconds, 'N', 'S');
    if (!append(listing, failure,
                "%s %s %d, %d %2d:%02d:%02d (%s Zone %s) %d:%02d:%02d%c %d:%02d:%02d%c",
                weekday_abbreviation[chart.weekday], month, request.day, request.year,
                clock / 3600, clock / 60 % 60, clock % 60, request.dst_hours ? "DT" : "ST",
                zone_text, lon.degrees, lon.minutes, lon.seconds, lon.letter, lat.degrees,
                lat.minutes, lat.seconds, lat.letter))
        return false;
    if (request.place[0] != '\0' && !append(listing, failure, " %s", request.place))
        return false;
    return append(listing, failure, "\n\n");
}

bool append_body(const BodyPosition& body, int k, Listing& listing, Failure& failure)
{
    Position at = position_of(body.longitude);
    // The declination cut off to the minute, its sign kept apart so that
    // -0:30 keeps its minus.
    double decl = body.declination;
    int decl_minutes = static_cast<int>(std::fabs(decl) * 60.0);
    return append(listing, failure, "%s: %2d%s%02d %c %c%2d:%02d       %2d%s house] %+8.4f       ",
                  body_label[k], at.degree, at.sign, at.minute, body.speed < 0 ? 'R' : ' ',
                  decl < 0 ? '-' : '+', decl_minutes / 60, decl_minutes % 60, body.house,
                  ordinal_suffix(body.house), body.speed);
}

}  // namespace

int truncated_minutes(double longitude)
{
    int minutes = static_cast<int>(std::floor(longitude * 60.0));
    // A longitude a hair below 360 can round up to the full circle.
    if (minutes >= 360 * 60 || minutes < 0)
        minutes = 0;
    return minutes;
}

bool make_listing(const Request& request, const Chart& chart, Listing& listing,
                  Failure& failure)
{
    listing.length = 0;
    if (!append_title(request, chart, listing, failure))
        return false;
    const char* system = chart.placidus ? "Placidus" : "Porphyry";
    if (!append(listing, failure,
                "Body  Locat.  R Decl.        House          Speed       %s Houses.\n\n",
                system))
        return false;
    for (int i = 1; i <= 12; ++i) {
        bool carries_body = i <= body_count && chart.body[i].present;
        if (carries_body && !append_body(chart.body[i], i, listing, failure))
            return false;
        if (!carries_body && !append(listing, failure, "%56s", ""))
            return false;
        Position cusp = position_of(chart.cusp[i]);
        if (!append(listing, failure, "House cusp %2d: %2d%s%02d\n", i, cusp.degree, cusp.sign,
                    cusp.minute))
            return false;
    }
    return true;
}

}  // namespace astrocalc
