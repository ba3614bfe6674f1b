// from: the file read and told apart, its charts gathered, the daylight
// time that a file leaves open looked up, then each chart written into
// NEW or DIR.
#include "from.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>

#include "aaf.h"
#include "batch.h"
#include "chart_files.h"
#include "chart_writer.h"
#include "clock.h"
#include "failure.h"
#include "input_file.h"
#include "places.h"
#include "zones.h"

namespace chart {

namespace {

// "48:08:33N" for arc seconds; the seconds only when there are any.
std::string angle_text(int seconds, char plus, char minus)
{
    // The sign goes into the letter and the digits come from the size alone, so the divisions
    // below never see a negative number. Zero takes the plus letter: 0 prints as 0:00N or 0:00E.
    char letter = seconds < 0 ? minus : plus;
    int size = seconds < 0 ? -seconds : seconds;
    char text[32];
    // Worked through: 173313 gives 173313 / 3600 = 48, then 2888 % 60 = 8, then 33, so 48:08:33N;
    // 173280 has no odd seconds and gives 48:08N.
    if (size % 60 != 0)
        std::snprintf(text, sizeof text, "%d:%02d:%02d%c", size / 3600, size / 60 % 60, size % 60,
                      letter);
    else
        std::snprintf(text, sizeof text, "%d:%02d%c", size / 3600, size / 60 % 60, letter);
    return text;
}

// The line that says what the chart's file holds, in the form of the
// command line's.
std::string summary_of(const FromChart& chart)
{
    // Both clock texts come from the same moment: the local one with no shift, the universal one
    // shifted back by the whole offset east, daylight time included.
    const astrocalc::Moment& moment = chart.moment;
    int offset = offset_east(moment);
    std::string local = clock_text(moment, 0, chart.with_seconds);
    std::string universal = clock_text(moment, -offset, chart.with_seconds);
    const std::size_t date_length = local.find(' ') + 1;
    // When both texts begin with the same date, the universal one is cut to its time. When the
    // offset carries it into another day the date stays, so that the reader sees the change.
    if (universal.compare(0, date_length, local, 0, date_length) == 0)
        universal = time_part(universal);
    // The zone is negated because zone_seconds counts west as positive, while offset_name is given
    // seconds east here, as it is for the whole offset further on. The first offset shown is the
    // zone alone, the one in brackets the zone with any daylight time.
    return (chart.place.empty() ? "" : chart.place + ": ") +
           coordinates_in_seconds(moment.latitude_seconds, moment.longitude_seconds) + ", " +
           (moment.mean_time ? std::string("LMT")
                             : std::string(astrocalc::offset_name(-moment.zone_seconds).text)) +
           "; " + local + " local = " + universal + " UT (" + astrocalc::offset_name(offset).text +
           ", " + chart.kind + ")";
}

// Great-circle distance by the haversine formula, on a sphere of 6371 km radius; arguments in
// degrees. One degree of latitude comes out as about 111.2 km, a little more than the 111 that
// nearest_town multiplies by, so its shortcut drops no town that would have been nearer.
double distance_km(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double radians = 3.14159265358979323846 / 180;
    double dlat = (lat2 - lat1) * radians;
    double dlon = (lon2 - lon1) * radians;
    double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dlon / 2) *
                   std::sin(dlon / 2);
    // Rounding can lift the value slightly above 1 for points on opposite sides of the globe, and
    // asin would then give NaN; the min holds it at 1.
    return 2 * 6371.0 * std::asin(std::sqrt(std::min(1.0, a)));
}

// The atlas's town nearest to the chart's place; -1 for an empty atlas.
int nearest_town(const Places& places, const astrocalc::Moment& moment, double& km)
{
    double lat = moment.latitude_seconds / 3600.0;
    double lon = moment.longitude_seconds / 3600.0;
    int best = -1;
    // Infinity lets the first town through the latitude test, and it is what the caller gets with
    // -1 for an empty atlas. Each nearer town then tightens the test: with 50 km found, a town
    // half a degree north (55.5 km) is skipped.
    km = std::numeric_limits<double>::infinity();
    const std::vector<Town>& towns = places.towns();
    for (std::size_t i = 0; i < towns.size(); ++i) {
        // A degree of latitude is 111 km: farther towns need no sine.
        if (std::fabs(towns[i].latitude - lat) * 111.0 > km)
            continue;
        double d = distance_km(lat, lon, towns[i].latitude, towns[i].longitude);
        // Strictly less, so of two towns equally far the earlier in the atlas is kept.
        if (d < km) {
            best = static_cast<int>(i);
            km = d;
        }
    }
    return best;
}

// The local date alone, for the refusals of find_daylight: the clock text up to its first blank.
std::string date_text(const astrocalc::Moment& moment)
{
    std::string clock = clock_text(moment, 0, false);
    return clock.substr(0, clock.find(' '));
}

// The daylight time of a chart whose file leaves it open: from --zone or
// --dst, else from the nearest town's zone.
bool find_daylight(FromChart& chart, const Zone* zone, Dst dst, Atlas& atlas, FilesRead& read,
                   std::string& error)
{
    astrocalc::Moment& moment = chart.moment;
    // The file's offset in seconds east, the sense in which the zone's standard offset is compared
    // with it below.
    const int file_zone = -moment.zone_seconds;
    std::string zone_name;
    std::string where;
    // A bare --dst settles the matter without opening the atlas or a zone file. Given together
    // with --zone, it is passed on to resolve_clock instead.
    if (zone == nullptr && dst != Dst::unsaid) {
        moment.dst_seconds = dst == Dst::yes ? 3600 : 0;
        chart.kind = dst == Dst::yes ? "daylight saving time" : "standard time";
        return true;
    }
    if (zone != nullptr) {
        zone_name = zone->name;
    } else {
        // The atlas is asked for only when no --zone was given, so a chart with a named zone does
        // not depend on it.
        const Places* places = atlas.places(error);
        if (places == nullptr)
            return false;
        double km = 0;
        int town = nearest_town(*places, moment, km);
        if (town < 0) {
            error = "daylight time unknown and the atlas holds no town; give --zone (a tz "
                    "name) or --dst yes|no";
            return false;
        }
        const Town& t = places->towns()[town];
        zone_name = t.zone;
        where = std::string(t.name) + ", " + std::string(t.country_code) + ", " +
                std::to_string(std::lround(km)) + " km";
        // The test uses the unrounded distance: 100.4 km is refused although it rounds to 100,
        // which is why the message shows at least 101.
        if (km > 100) {
            // A town just beyond the bound never reads as 100 km away.
            error = "daylight time unknown; the nearest town, " + std::string(t.name) + ", " +
                    std::string(t.country_code) + " (" +
                    std::to_string(std::max(std::lround(km), 101L)) +
                    " km), is more than 100 km away; give --zone (a tz name) or --dst yes|no";
            return false;
        }
    }
    // The zone's file is read, and so never written over.
    read.add((std::string(astrocalc::zone_directory) + "/" + zone_name).c_str());
    // The clock is resolved on a copy, so a refusal below leaves the chart's own moment as the
    // file gave it.
    astrocalc::Moment trial = moment;
    Zone named;
    named.name = zone_name;
    std::string kind;
    if (!resolve_clock(trial, named, dst, chart.with_seconds, kind, error))
        return false;
    // The offset without daylight time. A date that the zone keeps in local mean time has no such
    // split, so its whole offset is taken.
    const int standard = trial.mean_time ? offset_east(trial) : -trial.zone_seconds;
    // A zone is believed only if its standard offset on that date is the file's own. A file at one
    // hour east (3600) agrees with Europe/Berlin in a modern winter or summer, but not with
    // Europe/London in winter, whose 0 is refused.
    if (standard != file_zone) {
        if (zone != nullptr)
            error = "--zone " + zone_name + " keeps " + astrocalc::offset_name(standard).text +
                    " as its standard offset on " + date_text(moment) + ", not the file's " +
                    astrocalc::offset_name(file_zone).text;
        else
            error = "daylight time unknown; the nearest town, " +
                    where.substr(0, where.rfind(", ")) + " (" + where.substr(where.rfind(", ") + 2) +
                    "), keeps " + zone_name + ", whose standard offset on " + date_text(moment) +
                    " is " + astrocalc::offset_name(standard).text + ", not the file's " +
                    astrocalc::offset_name(file_zone).text + "; give --zone (a tz name) or --dst yes|no";
        return false;
    }
    // Only the daylight part is taken over from the trial; the file's zone and clock time stay.
    // Local mean time has no daylight part, hence 0.
    moment.dst_seconds = trial.mean_time ? 0 : trial.dst_seconds;
    chart.kind = moment.dst_seconds != 0 ? "daylight saving time" : "standard time";
    // The note tells the user that the zone was inferred from a town; with --zone the user chose
    // it, so nothing is said.
    if (zone == nullptr)
        chart.notes.push_back("daylight time taken from " + zone_name + " (" + where + ")");
    return true;
}

// The coordinates of the atlas's one town for a record's place.
bool town_of(const std::string& place, Atlas& atlas, int& latitude, int& longitude,
             std::string& error)
{
    // Called through the lambda that run_from hands to aaf_chart; on failure the reason is left in
    // `error` and the coordinates are not touched.
    const Places* places = atlas.places(error);
    if (places == nullptr)
        return false;
    int chosen = -1;
    if (!town_for_place(*places, place, chosen, error)) {
        // In a file the way on is the record's own coordinates.
        std::size_t way = error.find(smaller_town);
        // The hint written for the command line is swapped for one that fits a record. If the
        // message does not contain it, the message stays as it is.
        if (way != std::string::npos)
            error.replace(way, std::string_view(smaller_town).size(),
                          "For a smaller town: give the record its coordinates and zone");
        error = "it has no coordinates, and " + error;
        return false;
    }
    const Town& town = places->towns()[chosen];
    // From degrees to arc minutes, then times 60 to the arc seconds in which a moment holds its
    // coordinates.
    latitude = arc_minutes(town.latitude) * 60;
    longitude = arc_minutes(town.longitude) * 60;
    return true;
}

// The chart's file text and its line; false with the chart's fault.
bool chart_text(FromChart& chart, const Settings& settings, astrocalc::ChartFile& file,
                std::string& summary)
{
    std::string name;
    std::string place;
    // The order matters: the file text is built from the cleaned name and place, and the first
    // step that fails stops the chain with its reason in chart.fault.
    if (!clean_text(chart.name, name_limit, settings.ascii, "the name", name, chart.fault) ||
        !clean_text(chart.place, place_limit, settings.ascii, "the place", place, chart.fault) ||
        !chart_file_text(chart.moment, name, place, file, chart.fault))
        return false;
    // The summary is made from a copy that carries the cleaned place, so it shows the place as the
    // file has it while the chart keeps the original.
    FromChart shown = chart;
    shown.place = place;
    summary = summary_of(shown);
    return true;
}

void say_left_out(const std::string& source, const std::string& left_out)
{
    if (!left_out.empty())
        std::fprintf(stderr, "vemta-chart: %s: left out: %s (a chart info file made here holds "
                             "only the chart)\n",
                     source.c_str(), left_out.c_str());
}

}  // namespace

std::string coordinates_in_seconds(int latitude_seconds, int longitude_seconds)
{
    return angle_text(latitude_seconds, 'N', 'S') + " " + angle_text(longitude_seconds, 'E', 'W');
}

// Returns the exit status, 0 or 1. The options are checked first, then the input is read and
// sorted by kind into one list of charts, whatever its format; only then does the way part into a
// single NEW file or a batch in a directory. A fault of one chart stays in that chart, whereas a
// fault of the request or the whole input ends the run at once.
int run_from(const FromRequest& request, const Settings& settings, Atlas& atlas)
{
    // Messages name standard input so, not by the '-' that asks for it.
    const std::string source = std::string_view(request.file) == "-"
                                   ? std::string("standard input")
                                   : std::string(astrocalc::shown(request.file).text);
    // Gives back 1 so that a caller can report and leave in one statement.
    auto fault = [&](const std::string& message) {
        std::fprintf(stderr, "vemta-chart: %s: %s\n", source.c_str(), message.c_str());
        return 1;
    };
    Zone zone;
    Dst dst = Dst::unsaid;
    std::string error;
    if (!request.zone.empty()) {
        if (!parse_zone(request.zone, zone, error))
            return fault(error);
        // A fixed offset or local mean time carries no daylight rules, so it could not answer the
        // question --zone is asked here.
        if (zone.fixed || zone.mean_time)
            return fault("--zone " + std::string(astrocalc::shown(request.zone).text) +
                         ": the daylight time comes from the rules of a tz name such as "
                         "Europe/Berlin");
    }
    if (!request.dst.empty() && !parse_dst(request.dst, dst, error))
        return fault(error);

    // Collects the files this run reads, the atlas's, the input and later the zone files, and goes
    // along to the writing so that none of them is overwritten.
    FilesRead read;
    add_atlas_files(read);
    std::string text;
    if (!read_input(request.file.c_str(), true, text, read, error))
        return fault(error);

    std::vector<FromChart> charts;
    // The word for one chart in messages: record for AAF, and below line for a chart list or chart
    // for a chart info file. The last also switches off the numbering in `where`.
    const char* unit = "record";
    std::string left_out;
    const astrocalc::ChartFileKind kind = astrocalc::chart_text_kind(text);
    if (kind != astrocalc::ChartFileKind::none) {
        ChartFileCharts read_charts = read_chart_files(text, kind, source);
        // Notes are printed before the refusal is looked at, so they appear even when the input is
        // turned down.
        for (const std::string& note : read_charts.notes)
            std::fprintf(stderr, "vemta-chart: note: %s\n", note.c_str());
        if (!read_charts.refusal.empty()) {
            std::fprintf(stderr, "vemta-chart: %s\n", read_charts.refusal.c_str());
            return 1;
        }
        for (const std::string& word : read_charts.left_out)
            left_out += (left_out.empty() ? "" : ", ") + word;
        charts = std::move(read_charts.charts);
        unit = kind == astrocalc::ChartFileKind::chart_list ? "line" : "chart";
    } else if (is_aaf(text)) {
        for (const AafRecord& record : parse_aaf(text))
            charts.push_back(aaf_chart(record, [&atlas](const std::string& place, int& latitude,
                                                        int& longitude, std::string& why) {
                return town_of(place, atlas, latitude, longitude, why);
            }));
    } else {
        return fault("it is neither a chart info file (@0102, @0103, @AI780), a chart list "
                     "(@AL780) nor an AAF file (#A93:)");
    }
    // Charts already at fault do not count, since their daylight time will not be looked up. If no
    // other chart leaves it open, --zone and --dst would have no effect, and they are refused
    // rather than silently ignored.
    bool open_daylight = false;
    for (const FromChart& chart : charts)
        open_daylight = open_daylight || (chart.fault.empty() && chart.daylight_unknown);
    if (!open_daylight && !request.zone.empty())
        return fault("--zone is used only for a chart without its daylight time");
    if (!open_daylight && !request.dst.empty())
        return fault("--dst is used only for a chart without its daylight time");

    // "FILE record 3", or the file alone for a chart info file.
    const bool one_chart_file = std::string_view(unit) == "chart";
    auto where = [&](const FromChart& chart) {
        return one_chart_file ? source : source + " " + unit + " " + std::to_string(chart.number);
    };
    // To be run on a chart before chart_text, which needs the daylight time settled. A failed
    // lookup puts its reason into chart.fault, where the callers look next; the notes are printed
    // either way.
    auto prepare = [&](FromChart& chart) {
        if (chart.fault.empty() && chart.daylight_unknown &&
            find_daylight(chart, request.zone.empty() ? nullptr : &zone, dst, atlas, read,
                          chart.fault))
            chart.daylight_unknown = false;
        for (const std::string& note : chart.notes)
            std::fprintf(stderr, "vemta-chart: %s: %s\n", where(chart).c_str(), note.c_str());
    };

    astrocalc::ChartFile file;
    std::string summary;
    if (!request.new_file.empty()) {
        // NEW can hold one chart only. Otherwise, none included, the message lists up to ten
        // names, with unit and number in place of an empty name, and an ellipsis when there are
        // more.
        if (charts.size() != 1) {
            std::string names;
            for (std::size_t i = 0; i < charts.size() && i < 10; ++i)
                names += (i == 0 ? "" : ", ") +
                         std::string(astrocalc::shown(charts[i].name.empty()
                                                          ? std::string(unit) + " " +
                                                                std::to_string(charts[i].number)
                                                          : charts[i].name)
                                         .text);
            if (charts.size() > 10)
                names += ", …";
            std::fprintf(stderr, "vemta-chart: %s holds %zu charts; give --dir DIR (they are: %s)\n",
                         source.c_str(), charts.size(), names.c_str());
            return 1;
        }
        say_left_out(source, left_out);
        FromChart& chart = charts[0];
        prepare(chart);
        // Each step runs only if the one before succeeded and leaves its reason in chart.fault,
        // which the message after this block prints.
        if (chart.fault.empty() && chart_text(chart, settings, file, summary) &&
            write_chart(AT_FDCWD, request.new_file.c_str(),
                        astrocalc::shown(request.new_file).text,
                        std::string_view(file.text, file.length), settings.force, true, read,
                        chart.fault)) {
            std::printf("%s\n", summary.c_str());
            // The summary may still sit in the buffer after printf; flushing brings out a full
            // disk or closed pipe. The chart file exists by then, so the message says it was
            // written, though the status is 1.
            if (std::fflush(stdout) == 0 && !std::ferror(stdout))
                return 0;
            std::fprintf(stderr, "vemta-chart: could not write to standard output: %s; %s was "
                                 "written\n",
                         std::strerror(errno), astrocalc::shown(request.new_file).text);
            return 1;
        }
        std::fprintf(stderr, "vemta-chart: %s: %s\n", where(chart).c_str(), chart.fault.c_str());
        return 1;
    }

    // The directory must be open before any chart is written, and the batch is told the number of
    // charts before the first one is handed over.
    Batch batch(source, unit, settings, read);
    if (!batch.open(request.directory.c_str()))
        return 1;
    batch.expect(static_cast<int>(charts.size()));
    say_left_out(source, left_out);
    for (FromChart& chart : charts) {
        prepare(chart);
        // A faulty chart is refused under its number and the loop goes on, so one bad record does
        // not keep the others from being written.
        if (!chart.fault.empty() || !chart_text(chart, settings, file, summary))
            batch.refuse(chart.number, chart.fault);
        else
            batch.write(chart.number, chart.name, std::string_view(file.text, file.length),
                        summary);
    }
    // The batch decides the exit status, as it has seen every chart written or refused.
    return batch.finish();
}

// Checks how --from combines with the other options before any file is touched, and hands over to
// run_from only a request with an input file and exactly one destination.
int run_from_command(const FromRequest& request, const Birth& birth, bool csv_given,
                     const Settings& settings, Atlas& atlas)
{
    auto fault = [](const char* message) {
        std::fprintf(stderr, "vemta-chart: %s\n", message);
        return 1;
    };
    if (csv_given)
        return fault("give --from FILE or --csv BIRTHS.csv, not both");
    if (!birth.name.empty() || !birth.date.empty() || !birth.time.empty() ||
        !birth.place.empty() || !birth.place_id.empty() || !birth.lat.empty() ||
        !birth.lon.empty() || !birth.place_name.empty())
        return fault("--from takes the charts from FILE: give none of --name, --date, --time, "
                     "--place, --place-id, --lat, --lon and --place-name with it");
    if (request.file.empty())
        return fault("the file name is empty");
    // Equal means both empty or both given; the inner choice then tells which of the two it was.
    if (request.new_file.empty() == request.directory.empty())
        return fault(request.new_file.empty()
                         ? "--from FILE needs NEW, the chart file to write, or --dir DIR"
                         : "--from FILE writes into NEW or into --dir DIR, not both");
    return run_from(request, settings, atlas);
}

}  // namespace chart
