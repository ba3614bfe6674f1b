// chart_files: the calculator's readings made into charts.
#include "chart_files.h"

namespace chart {

namespace {

// For a file of one chart `number` is 1; for a chart list it is the line's number, so several
// charts read from one line share it.
FromChart chart_of(const astrocalc::ReadChart& read, int number)
{
    FromChart chart;
    chart.number = number;
    chart.moment = read.moment;
    chart.name = read.name;
    chart.place = read.place;
    // Judged by the value, not by how it was written: 10:20:30 is 37230 seconds, remainder 30, so
    // true; 10:20:00 leaves 0 and counts as a time without seconds.
    chart.with_seconds = read.moment.local_seconds % 60 != 0;
    chart.daylight_unknown = !read.dst_in_file;
    // Mean time is asked first and so wins over any daylight saving seconds.
    chart.kind = read.moment.mean_time      ? "local mean time"
                 : read.moment.dst_seconds ? "daylight saving time"
                                           : "standard time";
    return chart;
}

// The calculator's message without the file's name before it.
std::string without_name(const std::string& message, const std::string& name)
{
    // A message that does not begin with the name and a colon is returned whole.
    const std::string prefix = name + ": ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

void add_all(std::vector<std::string>& to, const std::vector<std::string>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

ChartFileCharts read_chart_files(std::string_view text, astrocalc::ChartFileKind kind,
                                 const std::string& name)
{
    ChartFileCharts result;
    astrocalc::ChartFileReading reading;
    if (kind != astrocalc::ChartFileKind::chart_list) {
        if (!astrocalc::read_chart_text(text, name, reading))
            result.refusal = reading.refusal;
        else
            result.charts.push_back(chart_of(reading.charts[0], 1));
        result.left_out = reading.left_out;
        result.notes = reading.notes;
        return result;
    }
    // The header line, then each line as a list of one line.
    std::size_t end = text.find('\n');
    const std::string header(text.substr(0, end));
    int line_number = 1;
    // The test for npos matters: npos + 1 wraps to 0, and the header would be read again as a
    // chart line.
    for (std::string_view rest = end == std::string_view::npos ? "" : text.substr(end + 1);
         !rest.empty();) {
        ++line_number;
        end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == ';')
            continue;
        const std::string one = header + "\n" + std::string(line) + "\n";
        bool good = astrocalc::read_chart_text(one, name, reading);
        // Taken before `good` is looked at, so a refused line's notes and switches are kept too.
        add_all(result.notes, reading.notes);
        add_all(result.left_out, reading.left_out);
        if (good) {
            for (const astrocalc::ReadChart& read : reading.charts)
                result.charts.push_back(chart_of(read, line_number));
            continue;
        }
        // A line of other switches alone makes no chart and is left out.
        if (reading.refusal.find("holds no chart") != std::string::npos)
            continue;
        // A refused line still takes its place among the charts, with its number and fault but no
        // moment read.
        FromChart refused;
        refused.number = line_number;
        refused.fault = without_name(reading.refusal, name);
        result.charts.push_back(std::move(refused));
    }
    // Refused lines count as charts here, so this is reached only when every line after the header
    // was blank, a comment or without a chart.
    if (result.charts.empty())
        result.refusal = name + ": the chart list holds no chart (-qcl)";
    return result;
}

}  // namespace chart
