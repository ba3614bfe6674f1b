// svg: drawing the chart wheel.
#include "svg.h"

#include <algorithm>
#include <charconv>

#include "report.h"

namespace {

// Okabe and Ito's colours, told apart with every kind of colour blindness
// and dark enough to read in print.
constexpr const char* ink = "#222222";
constexpr const char* faint = "#777777";
constexpr const char* marker_colour = "#d55e00";  // vermillion
constexpr const char* timing_colour = "#0072b2";  // blue
constexpr const char* warning_colour = "#8f2d00";
constexpr const char* sign_shade = "#eef2f5";

constexpr const char* body_names[12] = {"",        "Sun",    "Moon",   "Mercury",
                                        "Venus",   "Mars",   "Jupiter", "Saturn",
                                        "Uranus",  "Neptune", "Pluto", "Chiron"};
constexpr const char* body_glyphs[12] = {"", "☉", "☽", "☿", "♀", "♂",
                                         "♃", "♄", "♅", "♆", "♇", "⚷"};
constexpr const char* sign_glyphs[13] = {"?", "♈", "♉", "♊", "♋", "♌", "♍",
                                         "♎", "♏", "♐", "♑", "♒", "♓"};

// The picture is written piece by piece into one buffer, reserved once:
// append(out, ...) takes text, numbers wrapped as Fixed or Whole, and text
// from the chart wrapped as Xml, so that no piece needs a string of its own.
struct Fixed {
    double value;
    int decimals;
};
struct Whole {
    long long value;
};
struct Xml {
    std::string_view text;
};

// A coordinate or a length with two decimals, an angle with three.
Fixed number(double value)
{
    return {value, 2};
}

Fixed degrees3(double value)
{
    return {value, 3};
}

// The value rounded to the nearest whole number, halves away from zero; the
// values of a picture are far from the range of long long, where the
// difference to the truncated value is exact.
long long round_half_away(double value)
{
    long long whole = static_cast<long long>(value);
    double rest = value - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

// Appends the fixed-point text of `value` rounded to `decimals` places;
// never a minus sign on a zero.  A picture holds thousands of them, so the
// digits are written backwards into a small buffer and appended at once.
void append_fixed(std::string& out, double value, int decimals)
{
    constexpr double scales[] = {1, 10, 100, 1000, 10000};
    long long scaled = round_half_away(value * scales[decimals]);
    unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                              : static_cast<unsigned long long>(scaled);
    char text[32];
    char* start = text + sizeof text;
    for (int i = 0; i < decimals; ++i) {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    *--start = '.';
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (scaled < 0)
        *--start = '-';
    out.append(start, static_cast<std::size_t>(text + sizeof text - start));
}

// Text for XML and HTML, appended to `out` (see xml_text).
void append_xml_text(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '>')
                out += "&gt;";
            else if (c == '"')
                out += "&quot;";
            else if (c == '\'')
                out += "&#39;";
            else if (c == '\t')
                out += ' ';
            else if (c >= 0x20 && c != 0x7f)
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of a well-formed sequence starting here, or 0.
        std::size_t length = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3
                                                  : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        bool ok = length != 0 && i + length <= text.size();
        for (std::size_t j = 1; ok && j < length; ++j)
            ok = (static_cast<unsigned char>(text[i + j]) & 0xc0) == 0x80;
        if (ok && length >= 3) {
            unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0) &&
                 !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
            // U+FFFE and U+FFFF are not characters of XML.
            if (ok && c == 0xef && c1 == 0xbf &&
                static_cast<unsigned char>(text[i + 2]) >= 0xbe)
                ok = false;
        }
        if (ok) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xef\xbf\xbd";
            ++i;
        }
    }
}

void put(std::string& out, std::string_view text)
{
    out.append(text);
}

void put(std::string& out, char c)
{
    out.push_back(c);
}

// A bare int would be taken for a char: whole numbers go as Whole.
void put(std::string& out, int) = delete;

void put(std::string& out, Fixed value)
{
    append_fixed(out, value.value, value.decimals);
}

void put(std::string& out, Whole value)
{
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, value.value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

void put(std::string& out, Xml text)
{
    append_xml_text(out, text.text);
}

template <typename... Pieces>
void append(std::string& out, const Pieces&... pieces)
{
    (put(out, pieces), ...);
}

// Appends ` x="..." y="..."` with the given attribute names.
void append_point(std::string& out, const Point& p, const char* x, const char* y)
{
    append(out, ' ', x, "=\"", number(p.x), "\" ", y, "=\"", number(p.y), '"');
}

// Appends the end points of a line along the direction `angle`.
void append_radial(std::string& out, const WheelFrame& frame, double from, double to, double angle)
{
    append_point(out, point_at(frame, from, angle), "x1", "y1");
    append_point(out, point_at(frame, to, angle), "x2", "y2");
}

// The position as the listing gives it: degrees, sign glyph, minutes.
void append_position(std::string& out, const WheelBody& body)
{
    std::int64_t sign = body.sign >= 1 && body.sign <= 12 ? body.sign : 0;
    long long minutes = body.minutes % 60;
    append(out, Whole{body.minutes / 60}, sign_glyphs[sign]);
    if (minutes >= 0 && minutes < 10)
        out += '0';
    append(out, Whole{minutes});
}

// A ring sector between two radii, counterclockwise from `from` to `to`.
void append_sector_path(std::string& out, const WheelFrame& frame, double inner, double outer,
                        double from, double to)
{
    double span = to - from;
    if (span < 0)
        span += 360;
    const char* large = span > 180 ? "1" : "0";
    Point a = point_at(frame, outer, from), b = point_at(frame, outer, to);
    Point c = point_at(frame, inner, to), d = point_at(frame, inner, from);
    append(out, 'M', number(a.x), ' ', number(a.y), " A", number(outer), ' ', number(outer), " 0 ",
           large, " 0 ", number(b.x), ' ', number(b.y), " L", number(c.x), ' ', number(c.y), " A",
           number(inner), ' ', number(inner), " 0 ", large, " 1 ", number(d.x), ' ', number(d.y),
           " Z");
}

void append_arc_path(std::string& out, const WheelFrame& frame, double radius, double from,
                     double span)
{
    Point a = point_at(frame, radius, from), b = point_at(frame, radius, from + span);
    append(out, 'M', number(a.x), ' ', number(a.y), " A", number(radius), ' ', number(radius),
           " 0 ", span > 180 ? "1" : "0", " 0 ", number(b.x), ' ', number(b.y));
}

void append_title(std::string& svg, const PictureText& text, int rhythm)
{
    append(svg, "<g class=\"title\">\n",
           "<text x=\"30\" y=\"42\" font-size=\"26\" font-weight=\"bold\">", Xml{text.name},
           "</text>\n", "<text x=\"30\" y=\"70\" font-size=\"16\">", Xml{text.details},
           "</text>\n", "<text x=\"30\" y=\"96\" font-size=\"16\">Rhythm: ", Whole{rhythm},
           " years per house</text>\n");
    double y = 122;
    if (text.placidus_warning) {
        append(svg, "<text class=\"warning\" x=\"30\" y=\"", number(y), "\" font-size=\"16\" fill=\"",
               warning_colour,
               "\" font-weight=\"bold\">Warning: the listing does not use Placidus houses.</text>\n");
        y += 24;
    }
    if (text.chiron_missing) {
        append(svg, "<text class=\"warning\" x=\"30\" y=\"", number(y), "\" font-size=\"16\" fill=\"",
               warning_colour,
               "\" font-weight=\"bold\">Chiron was not found: it is left out.</text>\n");
    }
    svg += "</g>\n";
}

void append_signs(std::string& svg, const WheelChart& chart, const WheelFrame& frame)
{
    svg += "<g class=\"signs\">\n";
    for (int s = 1; s <= 12; ++s) {
        double from = wheel_angle((s - 1) * 30.0, chart.ascendant);
        double to = wheel_angle(s * 30.0, chart.ascendant);
        svg += "<path d=\"";
        append_sector_path(svg, frame, frame.ecliptic, frame.outer, from, to);
        append(svg, "\" fill=\"", s % 2 ? sign_shade : "#ffffff", "\" stroke=\"", ink,
               "\" stroke-width=\"1\"/>\n");
        Point g = point_at(frame, frame.sign_glyphs, wheel_angle(s * 30.0 - 15.0, chart.ascendant));
        svg += "<text class=\"sign\"";
        append_point(svg, g, "x", "y");
        append(svg, " font-size=\"28\" text-anchor=\"middle\" dominant-baseline=\"central\">",
               sign_glyphs[s], "</text>\n");
    }
    for (int d = 0; d < 360; d += 5) {
        double length = d % 10 == 0 ? 12 : 6;
        svg += "<line";
        append_radial(svg, frame, frame.ecliptic, frame.ecliptic + length, wheel_angle(d, chart.ascendant));
        append(svg, " stroke=\"", ink, "\" stroke-width=\"1\"/>\n");
    }
    svg += "</g>\n";
}

void append_houses(std::string& svg, const WheelChart& chart, const WheelFrame& frame)
{
    append(svg, "<g class=\"houses\" fill=\"none\" stroke=\"", ink, "\">\n");
    for (double radius : {frame.houses_outer, frame.houses_inner}) {
        svg += "<circle";
        append_point(svg, {frame.cx, frame.cy}, "cx", "cy");
        append(svg, " r=\"", number(radius), "\" stroke-width=\"1\"/>\n");
    }
    for (int c = 1; c <= house_count; ++c) {
        double angle = wheel_angle(chart.cusp[c], chart.ascendant);
        bool angular = c == 1 || c == 4 || c == 7 || c == 10;
        append(svg, "<line class=\"cusp\" data-cusp=\"", Whole{c}, "\" data-longitude=\"",
               degrees3(chart.cusp[c]), '"');
        append_radial(svg, frame, frame.ecliptic, frame.hub, angle);
        append(svg, " stroke-width=\"", angular ? "2.5" : "1", "\"/>\n");
    }
    for (int h = 1; h <= house_count; ++h) {
        double start = wheel_angle(chart.cusp[h], chart.ascendant);
        double size = static_cast<double>(chart.house_size[h]) / 60.0;
        Point n = point_at(frame, frame.cusp_numbers, start + std::min(6.0, size / 2));
        svg += "<text class=\"cusp-number\"";
        append_point(svg, n, "x", "y");
        append(svg, " font-size=\"15\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"",
               ink, "\" stroke=\"none\">", Whole{h}, "</text>\n");
    }
    // The scale of the rhythm: a tick for every whole year, counted from
    // the cusp that ends the house.
    for (int h = 1; h <= house_count; ++h) {
        if (chart.house_size[h] <= 0)
            continue;
        double end = chart.cusp[h == house_count ? 1 : h + 1];
        for (int k = 0; k <= chart.rhythm; ++k) {
            double angle = wheel_angle(year_tick_longitude(end, chart.house_size[h], chart.rhythm, k),
                                       chart.ascendant);
            append(svg, "<line class=\"year\" data-house=\"", Whole{h}, "\" data-years=\"", Whole{k},
                   '"');
            append_radial(svg, frame, frame.houses_outer, frame.houses_outer - 10, angle);
            append(svg, " stroke=\"", faint, "\" stroke-width=\"1\"/>\n");
        }
    }
    svg += "</g>\n";
}

void append_body(std::string& svg, const WheelBody& body, const WheelChart& chart,
                 const WheelFrame& frame)
{
    double angle = wheel_angle(body.longitude, chart.ascendant);
    Point marker = point_at(frame, frame.ecliptic, angle);
    Point label = point_at(frame, frame.labels, body.label_angle);
    append(svg, "<g class=\"body\" data-body=\"", body_names[body.number], "\" data-longitude=\"",
           degrees3(body.longitude), "\" data-house=\"", Whole{body.house}, "\" data-time=\"",
           body.time, "\">\n");
    // The leader line goes beneath the marker, which is drawn whole on top.
    svg += "<line class=\"leader\"";
    append_point(svg, marker, "x1", "y1");
    append_point(svg, point_at(frame, frame.leader_end, body.label_angle), "x2", "y2");
    append(svg, " stroke=\"", faint, "\" stroke-width=\"0.8\"/>\n");
    svg += "<circle";
    append_point(svg, marker, "cx", "cy");
    append(svg, " r=\"6\" fill=\"", marker_colour, "\"/>\n");
    if (body.distance > 0) {
        double radius = frame.houses_outer - 14 - 9.0 * body.lane;
        svg += "<path class=\"timing\" d=\"";
        append_arc_path(svg, frame, radius, angle, static_cast<double>(body.distance) / 60.0);
        append(svg, "\" fill=\"none\" stroke=\"", timing_colour,
               "\" stroke-width=\"5\" stroke-opacity=\"0.8\"/>\n");
    }
    append(svg, "<text class=\"label\" data-x=\"", number(label.x), "\" data-y=\"", number(label.y),
           "\" x=\"", number(label.x), "\" y=\"", number(label.y - 3),
           "\" text-anchor=\"middle\" font-size=\"15\" fill=\"", ink, "\">",
           body_glyphs[body.number], ' ');
    append_position(svg, body);
    append(svg, "<tspan class=\"time\" x=\"", number(label.x), "\" y=\"", number(label.y + 14),
           "\" font-size=\"12\" fill=\"", timing_colour, "\">", body.time, "</tspan></text>\n",
           "</g>\n");
}

void append_svg(std::string& svg, const WheelChart& chart, const PictureText& text,
                bool standalone, const WheelFrame& frame)
{
    if (standalone)
        svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Inline in a page, the page's style sheet names the fonts.
    append(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 ",
           number(frame.width), ' ', number(frame.height), '"',
           standalone ? " font-family=\"'DejaVu Sans', sans-serif\"" : "", " role=\"img\">\n");
    append(svg, "<title>Chart wheel: ", Xml{text.name}, "</title>\n");
    append(svg, "<desc>The chart ", Xml{text.name}, " (", Xml{text.details},
           ") as a wheel: the twelve signs on the outer ring, the twelve house cusps with cusp 1 "
           "at nine o'clock and the zodiac running counterclockwise, and every body at its "
           "position. For each body a blue arc runs from the body to the cusp that ends its "
           "house, labelled with its time at a rhythm of ",
           Whole{chart.rhythm},
           " years per house; the ticks inside each house mark whole years, counted from the "
           "cusp that ends it.</desc>\n");
    append(svg, "<rect width=\"", number(frame.width), "\" height=\"", number(frame.height),
           "\" fill=\"#ffffff\"/>\n");
    append_title(svg, text, chart.rhythm);
    append(svg, "<g class=\"wheel\" data-cx=\"", number(frame.cx), "\" data-cy=\"", number(frame.cy),
           "\" data-radius=\"", number(frame.ecliptic), "\" data-ascendant=\"",
           degrees3(chart.ascendant), "\">\n");
    append_signs(svg, chart, frame);
    append_houses(svg, chart, frame);
    for (const WheelBody& body : chart.bodies)
        append_body(svg, body, chart, frame);
    svg += "</g>\n</svg>\n";
}

// Room for the whole picture of a chart at the longest rhythm, so that the
// buffer is allocated once.
constexpr std::size_t picture_reserve = 96 * 1024;

}  // namespace

PictureText picture_text(const ListingNotes& notes, int chiron_missing)
{
    PictureText text;
    const std::string_view prefix = "Astrolog 5.40 chart for ";
    std::string_view first = notes.first_line;
    if (first.starts_with(prefix))
        first.remove_prefix(prefix.size());
    text.name = first;
    if (!std::string_view(notes.second_line).starts_with("Body "))
        text.details = notes.second_line;
    text.placidus_warning = notes.placidus_warning;
    text.chiron_missing = chiron_missing == 1;
    return text;
}

std::string xml_text(std::string_view text)
{
    std::string out;
    append_xml_text(out, text);
    return out;
}

std::string render_svg(const WheelChart& chart, const PictureText& text, bool standalone,
                       const WheelFrame& frame)
{
    std::string svg;
    svg.reserve(picture_reserve);
    append_svg(svg, chart, text, standalone, frame);
    return svg;
}

std::string render_html(const WheelChart& chart, const PictureText& text,
                        const std::string& input_name, const WheelFrame& frame)
{
    std::string page;
    page.reserve(picture_reserve + 8 * 1024);
    append(page,
           "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Chart wheel: ", Xml{text.name}, "</title>\n"
           "<style>\n"
           "body { margin: 0; font-family: 'DejaVu Sans', sans-serif; color: #222222; background: #ffffff; }\n"
           "main { display: flex; flex-wrap: wrap; align-items: flex-start; gap: 16px; padding: 16px; }\n"
           "figure { margin: 0; width: min(700px, 100%); }\n"
           "section { flex: 0 1 auto; max-width: 100%; overflow-x: auto; }\n"
           "figure svg { display: block; width: 100%; height: auto; }\n"
           "table { border-collapse: collapse; }\n"
           "caption { text-align: left; font-weight: bold; padding-bottom: 6px; }\n"
           "h1 { font-size: 1.6rem; margin: 0 0 0.5rem; }\n"
           "th, td { padding: 3px 8px; border-bottom: 1px solid #bbbbbb; text-align: right; }\n"
           "td { white-space: nowrap; }\n"
           "th:first-child, td:first-child { text-align: left; }\n"
           "</style>\n</head>\n<body>\n<main>\n<figure>\n");
    append_svg(page, chart, text, false, frame);
    append(page, "</figure>\n<section>\n<h1>", Xml{text.name}, "</h1>\n<p>", Xml{text.details},
           "</p>\n");
    if (text.placidus_warning)
        page += "<p><strong>Warning: the listing does not use Placidus houses.</strong></p>\n";
    append(page, "<table>\n<caption>Times within the houses (file: ", Xml{input_name},
           ", rhythm: ", Whole{chart.rhythm},
           " years)</caption>\n<thead>\n<tr><th scope=\"col\">Body</th><th scope=\"col\">Time</th>"
           "<th scope=\"col\">House</th><th scope=\"col\">Size</th>"
           "<th scope=\"col\">To the next cusp</th><th scope=\"col\">Share</th>"
           "<th scope=\"col\">From its own cusp</th><th scope=\"col\">Share</th></tr>\n"
           "</thead>\n<tbody>\n");
    for (const WheelBody& body : chart.bodies) {
        std::int64_t hs = chart.house_size[body.house];
        double to_next = static_cast<double>(body.distance * 100) / static_cast<double>(hs);
        double from_own = static_cast<double>((hs - body.distance) * 100) / static_cast<double>(hs);
        append(page, "<tr><td>", body_names[body.number], "</td><td>", body.time, "</td><td>",
               Whole{body.house}, "</td><td>", Whole{hs}, "′</td><td>", Whole{body.distance},
               "′</td><td>", format_percent(to_next), " %</td><td>", Whole{hs - body.distance},
               "′</td><td>", format_percent(from_own), " %</td></tr>\n");
    }
    page += "</tbody>\n</table>\n";
    if (text.chiron_missing)
        page += "<p><strong>Chiron was not found: it is left out.</strong></p>\n";
    page += "</section>\n</main>\n</body>\n</html>\n";
    return page;
}
