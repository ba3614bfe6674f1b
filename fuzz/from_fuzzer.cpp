// Fuzz harness: what vemta-chart --from reads, as an AAF file and as a
// chart info file or chart list (the calculator's reading), inputs capped
// at 64 KB.
//
// Every chart that reads cleanly must be a real date with every field in
// its range; the chart info file written of it must read back through the
// calculator's reading as the same moment, zone, daylight time and place.
// A record that is refused must say why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aaf.h"
#include "chart_file.h"
#include "chart_files.h"
#include "fields.h"

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "from: %s\n", what);
    std::abort();
}

// `zone_hours`: the widest zone the reading takes (AAF 14, Astrolog 24).
void check_chart(const chart::FromChart& chart, int zone_hours)
{
    if (!chart.fault.empty() || chart.daylight_unknown)
        return;
    const astrocalc::Moment& m = chart.moment;
    astrocalc::Failure failure;
    if (!astrocalc::check_date(m.year, m.month, m.day, failure))
        finding("a chart whose date the calculator refuses");
    if (m.local_seconds < 0 || m.local_seconds >= 86400)
        finding("a clock time outside its day");
    if (m.latitude_seconds < -90 * 3600 || m.latitude_seconds > 90 * 3600 ||
        m.longitude_seconds < -180 * 3600 || m.longitude_seconds > 180 * 3600)
        finding("a place beyond the poles or the 180th meridian");
    if (!m.mean_time && (m.zone_seconds < -zone_hours * 3600 || m.zone_seconds > zone_hours * 3600))
        finding("a zone wider than its reading takes");
    // AAF's codes give at most two hours; Astrolog's files an offset of
    // up to a day, as 5.40 reads one.
    const int dst_hours = zone_hours == 24 ? 24 : 2;
    if (m.dst_seconds < -dst_hours * 3600 || m.dst_seconds > dst_hours * 3600)
        finding("a daylight time wider than its reading takes");

    // Written as a file of 5.40 and read back by the calculator.
    auto request = std::make_unique<astrocalc::Request>();
    request->chart = m;
    request->chart_given = true;
    astrocalc::ChartFile file;
    if (!astrocalc::make_chart_file(*request, file, failure))
        return;
    astrocalc::ChartFileReading reading;
    if (!astrocalc::read_chart_text(std::string_view(file.text, file.length), "made.dat", reading))
    {
        std::fprintf(stderr, "%s\n%.*s", reading.refusal.c_str(), static_cast<int>(file.length), file.text);
        finding("a chart info file made of a chart is refused by the calculator");
    }
    const astrocalc::Moment& back = reading.charts[0].moment;
    if (back.year != m.year || back.month != m.month || back.day != m.day ||
        back.local_seconds != m.local_seconds || back.mean_time != m.mean_time ||
        (!m.mean_time && back.zone_seconds != m.zone_seconds) ||
        back.dst_seconds != m.dst_seconds || back.latitude_seconds != m.latitude_seconds ||
        back.longitude_seconds != m.longitude_seconds)
        finding("a chart info file made of a chart reads back as another chart");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const astrocalc::ChartFileKind kind = astrocalc::chart_text_kind(text);
    if (kind != astrocalc::ChartFileKind::none) {
        chart::ChartFileCharts charts = chart::read_chart_files(text, kind, "in.as");
        if (charts.refusal.empty() == charts.charts.empty())
            finding("a chart file neither refused nor giving charts");
        for (const chart::FromChart& chart : charts.charts)
            check_chart(chart, 24);
        return 0;
    }
    if (!chart::is_aaf(text))
        return 0;
    std::vector<chart::AafRecord> records = chart::parse_aaf(text);
    if (records.empty())
        finding("an AAF file without a record");
    // A town that every place names, at 48:08N 11:35E.
    auto town = [](const std::string&, int& latitude, int& longitude, std::string&) {
        latitude = (48 * 60 + 8) * 60;
        longitude = (11 * 60 + 35) * 60;
        return true;
    };
    for (const chart::AafRecord& record : records) {
        chart::FromChart chart = chart::aaf_chart(record, town);
        if (chart.number != record.number)
            finding("a chart numbered otherwise than its record");
        check_chart(chart, 14);
    }
    return 0;
}
