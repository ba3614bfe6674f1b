// run: the fields of a birth in the order they are checked, the atlas's
// answer for its town, and the command line.
#include "run.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "atlas.h"
#include "batch.h"
#include "chart_writer.h"
#include "clock.h"
#include "from_chart.h"
#include "failure.h"
#include "zones.h"

namespace chart {

namespace {

// The town that --place or --place-id names; false with the message of an
// unknown or ambiguous one.
bool choose_town(const Birth& birth, const Places& places, int& town, std::string& error)
{
    // An id is looked up on its own and place is then not read. make_birth has already refused a
    // birth that gives both, and calls here only when one of them is filled, so past this block
    // place is not empty.
    if (!birth.place_id.empty()) {
        town = places.by_id(birth.place_id);
        if (town < 0) {
            error = "no town with the GeoNames id '" +
                    std::string(astrocalc::shown(birth.place_id).text) + "' in the atlas";
            return false;
        }
        return true;
    }
    return town_for_place(places, birth.place, town, error);
}

// The state is left out when it is empty or repeats the town's name, so a town Berlin in a state
// Berlin gives "Berlin, " and its country, not the name twice.
std::string town_text(const Town& town)
{
    std::string text(town.name);
    if (!town.state.empty() && town.state != town.name)
        text += ", " + std::string(town.state);
    return text + ", " + std::string(town.country);
}

}  // namespace

// The one town that PLACE names; false with the message of an unknown or
// ambiguous one, or of a name that only begins like towns'.
bool town_for_place(const Places& places, std::string_view place, int& town, std::string& error)
{
    // This has to come before find, which returns no towns for an overlong place or an unknown
    // region alike. Without it both would end in the message about a missing town and its nearest
    // names.
    if (std::string why = place_fault(places, place); !why.empty()) {
        error = why;
        return false;
    }
    Found found = places.find(place);
    // One match is not enough: a single town found at the prefix level goes on to the candidate
    // list below. `town` is written only here, so on failure the caller's value is untouched.
    if (found.towns.size() == 1 && found.level != Level::prefix) {
        town = found.towns[0];
        return true;
    }
    if (found.towns.empty()) {
        error = no_such_town(places, place);
        return false;
    }
    // A name that only begins like a town's is never taken for it.
    if (found.level == Level::prefix) {
        error = "no town is named ";
        error += astrocalc::shown(place).text;
        error += "; towns whose names begin so:";
    } else {
        error = std::to_string(found.towns.size());
        error += " towns match ";
        error += astrocalc::shown(place).text;
        error += "; name one of them:";
    }
    // The candidates keep the order find gave them, most populous first, each on a line of its
    // own, so the error runs over several lines.
    for (int candidate : found.towns) {
        error += '\n';
        error += places.candidate_line(candidate);
    }
    return false;
}

std::string no_such_town(const Places& places, std::string_view place)
{
    std::string message = "no town " + std::string(astrocalc::shown(place).text) +
                          " in the atlas; the nearest names: ";
    std::vector<std::string> near = places.nearest_names(place, 3);
    for (std::size_t i = 0; i < near.size(); ++i)
        message += (i == 0 ? "" : ", ") + near[i];
    return message + "\n" + smaller_town;
}

std::string place_fault(const Places& places, std::string_view place)
{
    // Length is tested first because unknown_region answers false for a place that is too long;
    // asked alone, it would let such a place pass as faultless.
    if (places.too_long(place))
        return "the place is " + std::to_string(place.size()) +
               " bytes long; no town, state and country are longer than " +
               std::to_string(places.longest_place());
    if (!places.unknown_region(place))
        return {};
    // For "Ulm, Atlantis" the last comma is at 3, so the region starts at 4 as " Atlantis" and the
    // loops below trim the blank. Without a comma, npos + 1 wraps to 0 and the whole place is
    // taken.
    std::string_view region = place.substr(place.rfind(',') + 1);
    while (!region.empty() && (region.front() == ' ' || region.front() == '\t'))
        region.remove_prefix(1);
    while (!region.empty() && (region.back() == ' ' || region.back() == '\t'))
        region.remove_suffix(1);
    std::string message = "no country or state is named " +
                          std::string(astrocalc::shown(region).text) + "; ";
    if (places.country_translations())
        return message + "name the country in English, in another language or by its ISO "
                         "code (Germany, Deutschland or DE)";
    return message + "the names of countries in other languages come with the package "
                     "iso-codes, which is not installed: name the country in English or by "
                     "its ISO code (Germany or DE)";
}

const Places* Atlas::places(std::string& error)
{
    if (!tried_) {
        // Set before the load, so that a failed load is remembered too: later calls repeat the
        // kept error_ instead of reading the atlas again.
        tried_ = true;
        std::vector<Town> towns;
        std::string_view why;
        if (load_atlas(towns, why))
            places_ = std::make_unique<Places>(std::move(towns));
        else
            error_ = why;
    }
    if (!places_)
        error = error_;
    // The Atlas keeps ownership; the pointer is good for as long as the Atlas lives, and null
    // means that `error` has been filled.
    return places_.get();
}

bool make_birth(const Birth& birth, const Settings& settings, Atlas& atlas,
                astrocalc::ChartFile& file, std::string& summary, std::string& zone_file,
                std::string& error)
{
    // Cleared first, so that a birth refused before its zone is known does not leave the path of
    // an earlier one with the caller.
    zone_file.clear();
    if (birth.date.empty() || birth.time.empty()) {
        error = birth.date.empty() ? "the date is missing (--date 1992-10-05)"
                                   : "the time is missing (--time 06:30)";
        return false;
    }
    Date date;
    Time time;
    // The || stops at the first fault, so the error speaks of the date when both date and time are
    // bad.
    if (!parse_date(birth.date, date, error) || !parse_time(birth.time, time, error))
        return false;
    bool by_town = !birth.place.empty() || !birth.place_id.empty();
    bool by_coordinates = !birth.lat.empty() || !birth.lon.empty();
    // Equal flags mean both ways were used or neither was; exactly one must be. A lone latitude or
    // longitude already counts as coordinates, and its missing partner is reported further down.
    if (by_town == by_coordinates) {
        error = by_town ? "give the place either as a town (--place, --place-id) or as "
                          "coordinates (--lat, --lon), not both"
                        : "the place is missing: give --place TOWN, or --lat, --lon and --zone";
        return false;
    }
    if (!birth.place.empty() && !birth.place_id.empty()) {
        error = "give --place or --place-id, not both";
        return false;
    }
    Zone zone;
    if (!birth.zone.empty() && !parse_zone(birth.zone, zone, error))
        return false;
    Dst dst = Dst::unsaid;
    if (!birth.dst.empty() && !parse_dst(birth.dst, dst, error))
        return false;

    astrocalc::Moment moment;
    moment.year = date.year;
    moment.month = date.month;
    moment.day = date.day;
    moment.local_seconds = time.seconds;
    std::string place_text;
    std::string place_field;
    int latitude_seconds = 0;
    int longitude_seconds = 0;
    if (by_town) {
        const Places* places = atlas.places(error);
        if (places == nullptr)
            return false;
        int town = -1;
        if (!choose_town(birth, *places, town, error))
            return false;
        // A reference into the vector held by the atlas, so nothing of the town is copied until
        // its texts are needed.
        const Town& t = places->towns()[town];
        place_text = town_text(t);
        place_field = t.name;
        // A zone given with the birth wins over the town's own.
        if (birth.zone.empty())
            zone.name = std::string(t.zone);
        // The given name replaces only what goes into the file; place_text, and with it the
        // summary, still names the atlas's town, which shows what was really chosen.
        if (!birth.place_name.empty())
            place_field = birth.place_name;
        // A town's position is taken to the whole arc minute: 40.65 degrees are 2439 minutes, kept
        // as 146340 seconds.
        latitude_seconds = arc_minutes(t.latitude) * 60;
        longitude_seconds = arc_minutes(t.longitude) * 60;
    } else {
        if (birth.lat.empty() || birth.lon.empty()) {
            error = birth.lat.empty() ? "the latitude is missing (--lat)"
                                      : "the longitude is missing (--lon)";
            return false;
        }
        if (birth.zone.empty()) {
            error = "the zone is missing: with --lat and --lon give --zone (a tz name such as "
                    "Europe/Berlin, UT or UT+1:00)";
            return false;
        }
        // Seconds are kept: the file holds them in the decimal form.
        if (!parse_latitude(birth.lat, latitude_seconds, error) ||
            !parse_longitude(birth.lon, longitude_seconds, error))
            return false;
        place_field = birth.place_name;
    }
    moment.latitude_seconds = latitude_seconds;
    moment.longitude_seconds = longitude_seconds;

    std::string kind;
    // A fixed offset or a mean time needs no tz file and leaves zone_file empty. The path is set
    // before resolve_clock runs, so the caller has it even when that fails.
    if (!zone.fixed && !zone.mean_time)
        zone_file = std::string(astrocalc::zone_directory) + "/" + zone.name;
    if (!resolve_clock(moment, zone, dst, time.with_seconds, kind, error))
        return false;

    std::string name;
    std::string place;
    if (!clean_text(birth.name, name_limit, settings.ascii, "the name", name, error) ||
        !clean_text(place_field, place_limit, settings.ascii, "the place", place, error))
        return false;
    // The calculator's own casting decides: a date it cannot cast is
    // refused, one it casts without its files is written with a note.
    const std::string local_date = clock_text(moment, 0, false);
    // Cuts the clock text at its first blank: "1992-10-05 06:30" leaves "1992-10-05" for the
    // messages.
    const std::string date_text = local_date.substr(0, local_date.find(' '));
    Cast cast = cast_moment(moment);
    // The range of years is asked for only after a failed cast, so births that succeed never pay
    // for working it out.
    const YearSpan castable = cast.cast ? YearSpan() : atlas.cast_years().castable();
    if (!cast.cast) {
        // A fault within the years it casts is no matter of the date.
        bool inside = castable.any && moment.year >= castable.first && moment.year <= castable.last;
        // The range is named only when it is known and the year lies outside it; otherwise the
        // cast's own fault is passed on.
        error = castable.any && !inside
                    ? date_text + ": the calculator can cast charts from " + years_text(castable)
                    : cast.fault;
        return false;
    }
    if (!chart_file_text(moment, name, place, file, error))
        return false;
    // Only a note: the chart text is already made and the birth still succeeds.
    if (cast.built_in || cast.chiron_missing) {
        const YearSpan& files = atlas.cast_years().from_files();
        const char* built_in = "the positions come from the built-in formulas";
        const char* no_chiron = "Chiron will be left out";
        std::fprintf(stderr,
                     "vemta-chart: note: %s lies outside the installed ephemeris files (%s): "
                     "%s%s%s\n",
                     date_text.c_str(), files.any ? years_text(files).c_str() : "none cover 2000",
                     cast.built_in ? built_in : "",
                     cast.built_in && cast.chiron_missing ? " and " : "",
                     cast.chiron_missing ? no_chiron : "");
    }

    // Given by the birth, the place is said as it was written.
    if (!by_town)
        place_text = birth.place_name;
    int offset = offset_east(moment);
    std::string local = clock_text(moment, 0, time.with_seconds);
    // The offset counts east of UT, so it is taken away to reach UT: at UT-4:00, 06:30 local
    // becomes 10:30.
    std::string universal = clock_text(moment, -offset, time.with_seconds);
    // The same date is not said twice.
    const std::size_t date_length = local.find(' ') + 1;
    // Date and following blank are compared, 11 characters for "1992-10-05 ". At UT-4:00, 22:30
    // local is 02:30 UT on the next day, so there the UT date stays.
    if (universal.compare(0, date_length, local, 0, date_length) == 0)
        universal = time_part(universal);
    // A birth by coordinates without a place name starts straight with the coordinates. A fixed
    // zone is shown by its offset, others by their name.
    summary = (place_text.empty() ? "" : place_text + ": ") +
              coordinates_in_seconds(latitude_seconds, longitude_seconds) + ", " +
              (zone.fixed ? std::string(astrocalc::offset_name(zone.offset_east).text) : zone.name) +
              "; " + local + " local = " + universal + " UT (" +
              astrocalc::offset_name(offset).text + ", " + kind + ")";
    return true;
}

}  // namespace chart
