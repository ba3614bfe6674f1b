// chart_reading: a chart info file or a chart list read through the
// calculator's switch reading, with what it gathers beside the chart.
#include "chart_reading.h"

#include <cstring>
#include <memory>

#include "digit_scan.h"
#include "fields.h"
#include "switch_reading.h"

namespace astrocalc {

namespace {

using digit_scan::is_digit;

// `mark` followed by three digits, anywhere in `line`.
bool holds_numbered(std::string_view line, std::string_view mark)
{
    // The search goes on one byte after a mark that lacks its digits, so "@AI7 @AI700" still
    // matches at the second mark.
    for (std::size_t at = line.find(mark); at != std::string_view::npos;
         at = line.find(mark, at + 1)) {
        std::size_t digits = at + mark.size();
        // The length test has to come first: it keeps the three indexes inside the line when the
        // mark stands at its end.
        if (digits + 3 <= line.size() && is_digit(line[digits]) && is_digit(line[digits + 1]) &&
            is_digit(line[digits + 2]))
            return true;
    }
    return false;
}

// The first line of a text: up to its first control character but the
// tab, as the switch reading ends lines.
std::string_view first_line_of(std::string_view text)
{
    std::size_t end = 0;
    // Without the cast, the bytes of a UTF-8 character would be negative where char is signed and
    // would end the line early.
    while (end < text.size() &&
           (static_cast<unsigned char>(text[end]) >= 0x20 || text[end] == '\t'))
        ++end;
    return text.substr(0, end);
}

// Bounds as for a switch file the calculator reads.
constexpr std::size_t text_limit_bytes = 64 * 1024;

}  // namespace

ChartFileKind chart_file_kind(std::string_view first_line)
{
    if (first_line.find("@0102") != std::string_view::npos)
        return ChartFileKind::astrolog_5;
    if (first_line.find("@0103") != std::string_view::npos)
        return ChartFileKind::astrolog_6;
    if (holds_numbered(first_line, "@AI"))
        return ChartFileKind::astrolog_7;
    if (holds_numbered(first_line, "@AL"))
        return ChartFileKind::chart_list;
    return ChartFileKind::none;
}

ChartFileKind chart_text_kind(std::string_view text)
{
    return chart_file_kind(first_line_of(text));
}

namespace reading {

namespace {

// The switches whose effect is in the chart itself.
bool makes_chart(Handler handler)
{
    // Handlers are told apart by address. One that changes the chart but is absent here would have
    // its switch reported as left out.
    for (Handler chart : {chart_q, chart_full, chart_named, chart_julian, chart_now, set_zone,
                          set_dst, set_place, set_field, set_names, set_clock_offset, read_file}) {
        if (handler == chart)
            return true;
    }
    return false;
}

}  // namespace

void gather_switch(const Entry& entry, const Call& call)
{
    if (makes_chart(entry.handler))
        return;
    std::string text(call.word);
    for (std::size_t i = 0; i < call.count; ++i) {
        std::string_view word = call.args[i];
        // An empty word is quoted too, or it would vanish from the text between two blanks.
        bool quoted = word.empty() || word.find_first_of(" \t") != std::string_view::npos;
        text += ' ';
        if (quoted)
            text += '"';
        text += word;
        if (quoted)
            text += '"';
    }
    call.run.gathering->reading.left_out.push_back(std::move(text));
}

}  // namespace reading

bool read_chart_text(std::string_view text, std::string_view name, ChartFileReading& reading)
{
    using namespace reading;
    // Results of an earlier call are dropped first, since the handlers append to this same object
    // through the Gathering below.
    reading = ChartFileReading();
    reading.kind = chart_text_kind(text);
    const std::string where(name);
    const Shown shown_name = shown(where);
    // A list may be refused after some of its charts were gathered: those go, while the kind, the
    // notes and the switches left out stay.
    auto refused = [&reading](const Failure& failure) {
        reading.refusal = failure.text;
        reading.charts.clear();
        return false;
    };
    Failure failure;
    if (where.empty() || where.find('\0') != std::string::npos) {
        fail(failure, "'%s' is no usable file name", shown_name.text);
        return refused(failure);
    }
    if (text.size() > text_limit_bytes) {
        fail(failure, "%s: longer than %zu bytes", shown_name.text, text_limit_bytes);
        return refused(failure);
    }
    if (text.empty() || text.front() != '@') {
        fail(failure, "%s: not a switch file: its first byte is not @", shown_name.text);
        return refused(failure);
    }

    auto request = std::make_unique<Request>();
    auto macros = std::make_unique<Macros>();
    Budget budget;
    budget.bytes = text.size();
    Gathering gathering{reading};
    gathering.list = reading.kind == ChartFileKind::chart_list;
    // The pointer to `gathering` makes the handlers keep names, zone letters and list charts, and
    // makes them accept Autodetect, which they refuse when it is null.
    Run run{*request, budget, failure, *macros, false, 0, {}, &gathering};
    Source source;
    source.where = where.c_str();
    source.depth = 1;
    // Chooses the field rules for time, year, zone, DST and place; a text of kind none is read by
    // those of 5.40.
    source.later = reading.kind == ChartFileKind::astrolog_6 ||
                   reading.kind == ChartFileKind::astrolog_7 || gathering.list;
    bool good = process_text(text, source, run);

    // The notes, good or not: one line each.
    std::string_view notes(request->notes.text, request->notes.length);
    while (!notes.empty()) {
        std::size_t end = notes.find('\n');
        // Each note is copied, as the view points into `request`, which ends with this call. A
        // last note without a line end is taken whole and empties the view.
        reading.notes.emplace_back(notes.substr(0, end));
        notes.remove_prefix(end == std::string_view::npos ? notes.size() : end + 1);
    }
    if (request->notes.left_out > 0)
        reading.notes.push_back(std::to_string(request->notes.left_out) + " more note" +
                                (request->notes.left_out == 1 ? "" : "s") + " left out");
    if (!good) {
        // A located failure already begins with the file's name, which would otherwise stand there
        // twice.
        if (!run.located)
            fail_at(failure, shown_name.text);
        return refused(failure);
    }
    // chart_named has stored a copy of each chart as it was read, so the request, which holds just
    // the latest one, is not used for a list.
    if (gathering.list) {
        if (reading.charts.empty()) {
            fail(failure, "%s: the chart list holds no chart (-qcl)", shown_name.text);
            return refused(failure);
        }
        return true;
    }
    // Switches such as -zi or -zl fill in parts of the request without setting chart_given, so
    // they alone do not make a chart.
    if (!request->chart_given) {
        fail(failure, "%s: the file holds no chart (-qb, -qa)", shown_name.text);
        return refused(failure);
    }
    const Moment& chart = request->chart;
    // The date is checked again because -zd, -zm and -zy each change one field without looking at
    // the others: January 31 followed by -zm Feb leaves February 31.
    if (!check_date(chart.year, chart.month, chart.day, failure)) {
        fail_at(failure, shown_name.text);
        return refused(failure);
    }
    ReadChart read;
    read.moment = chart;
    read.dst_in_file = !gathering.dst_unknown;
    read.zone_east_letter = gathering.east_letter;
    // The name and place come from `gathering`, which has the words as written; those in the
    // request went through keep_text, which changes blanks and '@' and cuts at text_limit.
    read.name = gathering.name;
    read.place = gathering.place;
    reading.charts.push_back(std::move(read));
    return true;
}

}  // namespace astrocalc
