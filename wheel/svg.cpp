// svg: drawing the chart wheel.
#include "svg.h"

#include <charconv>
#include <cmath>
#include <cstdio>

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

// Appends the fixed-point text of a coordinate or an angle, rounded to
// `decimals` places (the values of a picture are far from the range of long
// long); never a minus sign on a zero.  A picture holds thousands of them,
// so they are written straight into the picture.
void append_fixed(std::string& out, double value, int decimals)
{
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    long long scaled = std::llround(value * static_cast<double>(scale));
    if (scaled < 0)
        out += '-';
    unsigned long long magnitude = scaled < 0 ? 0ULL - static_cast<unsigned long long>(scaled)
                                              : static_cast<unsigned long long>(scaled);
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, magnitude / static_cast<unsigned long long>(scale)).ptr;
    *end++ = '.';
    unsigned long long fraction = magnitude % static_cast<unsigned long long>(scale);
    for (int i = decimals - 1; i >= 0; --i) {
        end[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    out.append(text, end + decimals);
}

std::string fixed(double value, int decimals)
{
    std::string text;
    append_fixed(text, value, decimals);
    return text;
}

std::string number(double value)
{
    return fixed(value, 2);
}

std::string degrees3(double value)
{
    return fixed(value, 3);
}

// Appends ` x="..." y="..."` with the given attribute names.
void append_point(std::string& out, const Point& p, const char* x, const char* y)
{
    out += ' ';
    out += x;
    out += "=\"";
    append_fixed(out, p.x, 2);
    out += "\" ";
    out += y;
    out += "=\"";
    append_fixed(out, p.y, 2);
    out += '"';
}

std::string point_attributes(const Point& p, const char* x, const char* y)
{
    std::string text;
    append_point(text, p, x, y);
    return text;
}

// Appends the end points of a line along the direction `angle`.
void append_radial(std::string& out, const WheelFrame& frame, double from, double to, double angle)
{
    append_point(out, point_at(frame, from, angle), "x1", "y1");
    append_point(out, point_at(frame, to, angle), "x2", "y2");
}

// The position as the listing gives it: degrees, sign glyph, minutes.
std::string position_text(const WheelBody& body)
{
    std::int64_t sign = body.sign >= 1 && body.sign <= 12 ? body.sign : 0;
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02d", static_cast<int>(body.minutes % 60));
    return std::to_string(body.minutes / 60) + sign_glyphs[sign] + minutes;
}

// A ring sector between two radii, counterclockwise from `from` to `to`.
std::string sector_path(const WheelFrame& frame, double inner, double outer, double from,
                        double to)
{
    double span = to - from;
    if (span < 0)
        span += 360;
    const char* large = span > 180 ? "1" : "0";
    Point a = point_at(frame, outer, from), b = point_at(frame, outer, to);
    Point c = point_at(frame, inner, to), d = point_at(frame, inner, from);
    return "M" + number(a.x) + " " + number(a.y) + " A" + number(outer) + " " + number(outer) +
           " 0 " + large + " 0 " + number(b.x) + " " + number(b.y) + " L" + number(c.x) + " " +
           number(c.y) + " A" + number(inner) + " " + number(inner) + " 0 " + large + " 1 " +
           number(d.x) + " " + number(d.y) + " Z";
}

std::string arc_path(const WheelFrame& frame, double radius, double from, double span)
{
    Point a = point_at(frame, radius, from), b = point_at(frame, radius, from + span);
    return "M" + number(a.x) + " " + number(a.y) + " A" + number(radius) + " " + number(radius) +
           " 0 " + (span > 180 ? "1" : "0") + " 0 " + number(b.x) + " " + number(b.y);
}

void append_title(std::string& svg, const PictureText& text, int rhythm)
{
    svg += "<g class=\"title\">\n";
    svg += "<text x=\"30\" y=\"42\" font-size=\"26\" font-weight=\"bold\">" + xml_text(text.name) +
           "</text>\n";
    svg += "<text x=\"30\" y=\"70\" font-size=\"16\">" + xml_text(text.details) + "</text>\n";
    svg += "<text x=\"30\" y=\"96\" font-size=\"16\">Rhythm: " + std::to_string(rhythm) +
           " years per house</text>\n";
    double y = 122;
    if (text.placidus_warning) {
        svg += "<text class=\"warning\" x=\"30\" y=\"" + number(y) + "\" font-size=\"16\" fill=\"" +
               warning_colour + "\" font-weight=\"bold\">Warning: the listing does not use Placidus houses.</text>\n";
        y += 24;
    }
    if (text.chiron_missing) {
        svg += "<text class=\"warning\" x=\"30\" y=\"" + number(y) + "\" font-size=\"16\" fill=\"" +
               warning_colour + "\" font-weight=\"bold\">Chiron was not found: it is left out.</text>\n";
    }
    svg += "</g>\n";
}

void append_signs(std::string& svg, const WheelChart& chart, const WheelFrame& frame)
{
    svg += "<g class=\"signs\">\n";
    for (int s = 1; s <= 12; ++s) {
        double from = wheel_angle((s - 1) * 30.0, chart.ascendant);
        double to = wheel_angle(s * 30.0, chart.ascendant);
        svg += "<path d=\"" + sector_path(frame, frame.ecliptic, frame.outer, from, to) +
               "\" fill=\"" + (s % 2 ? sign_shade : "#ffffff") + "\" stroke=\"" + ink +
               "\" stroke-width=\"1\"/>\n";
        Point g = point_at(frame, frame.sign_glyphs, wheel_angle(s * 30.0 - 15.0, chart.ascendant));
        svg += "<text class=\"sign\"" + point_attributes(g, "x", "y") +
               " font-size=\"28\" text-anchor=\"middle\" dominant-baseline=\"central\">" +
               sign_glyphs[s] + "</text>\n";
    }
    for (int d = 0; d < 360; d += 5) {
        double length = d % 10 == 0 ? 12 : 6;
        svg += "<line";
        append_radial(svg, frame, frame.ecliptic, frame.ecliptic + length, wheel_angle(d, chart.ascendant));
        svg += " stroke=\"";
        svg += ink;
        svg += "\" stroke-width=\"1\"/>\n";
    }
    svg += "</g>\n";
}

void append_houses(std::string& svg, const WheelChart& chart, const WheelFrame& frame)
{
    svg += "<g class=\"houses\" fill=\"none\" stroke=\"" + std::string(ink) + "\">\n";
    svg += "<circle" + point_attributes({frame.cx, frame.cy}, "cx", "cy") + " r=\"" +
           number(frame.houses_outer) + "\" stroke-width=\"1\"/>\n";
    svg += "<circle" + point_attributes({frame.cx, frame.cy}, "cx", "cy") + " r=\"" +
           number(frame.houses_inner) + "\" stroke-width=\"1\"/>\n";
    for (int c = 1; c <= house_count; ++c) {
        double angle = wheel_angle(chart.cusp[c], chart.ascendant);
        bool angular = c == 1 || c == 4 || c == 7 || c == 10;
        svg += "<line class=\"cusp\" data-cusp=\"" + std::to_string(c) + "\" data-longitude=\"" +
               degrees3(chart.cusp[c]) + "\"";
        append_radial(svg, frame, frame.ecliptic, frame.hub, angle);
        svg += " stroke-width=\"";
        svg += angular ? "2.5" : "1";
        svg += "\"/>\n";
    }
    for (int h = 1; h <= house_count; ++h) {
        double start = wheel_angle(chart.cusp[h], chart.ascendant);
        double size = static_cast<double>(chart.house_size[h]) / 60.0;
        Point n = point_at(frame, frame.cusp_numbers, start + std::min(6.0, size / 2));
        svg += "<text class=\"cusp-number\"" + point_attributes(n, "x", "y") +
               " font-size=\"15\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"" +
               ink + "\" stroke=\"none\">" + std::to_string(h) + "</text>\n";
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
            svg += "<line class=\"year\" data-house=\"";
            svg += std::to_string(h);
            svg += "\" data-years=\"";
            svg += std::to_string(k);
            svg += '"';
            append_radial(svg, frame, frame.houses_outer, frame.houses_outer - 10, angle);
            svg += " stroke=\"";
            svg += faint;
            svg += "\" stroke-width=\"1\"/>\n";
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
    svg += "<g class=\"body\" data-body=\"" + std::string(body_names[body.number]) +
           "\" data-longitude=\"" + degrees3(body.longitude) + "\" data-house=\"" +
           std::to_string(body.house) + "\" data-time=\"" + body.time + "\">\n";
    // The leader line goes beneath the marker, which is drawn whole on top.
    svg += "<line class=\"leader\"" + point_attributes(marker, "x1", "y1") +
           point_attributes(point_at(frame, frame.leader_end, body.label_angle), "x2", "y2") +
           " stroke=\"" + faint + "\" stroke-width=\"0.8\"/>\n";
    svg += "<circle" + point_attributes(marker, "cx", "cy") + " r=\"6\" fill=\"" + marker_colour +
           "\"/>\n";
    if (body.distance > 0) {
        double radius = frame.houses_outer - 14 - 9.0 * body.lane;
        svg += "<path class=\"timing\" d=\"" +
               arc_path(frame, radius, angle, static_cast<double>(body.distance) / 60.0) +
               "\" fill=\"none\" stroke=\"" + timing_colour + "\" stroke-width=\"5\" stroke-opacity=\"0.8\"/>\n";
    }
    svg += "<text class=\"label\" data-x=\"" + number(label.x) + "\" data-y=\"" + number(label.y) +
           "\" x=\"" + number(label.x) + "\" y=\"" + number(label.y - 3) +
           "\" text-anchor=\"middle\" font-size=\"15\" fill=\"" + ink + "\">" +
           body_glyphs[body.number] + " " + position_text(body) + "<tspan class=\"time\" x=\"" +
           number(label.x) + "\" y=\"" + number(label.y + 14) + "\" font-size=\"12\" fill=\"" +
           timing_colour + "\">" + body.time + "</tspan></text>\n";
    svg += "</g>\n";
}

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
    return out;
}

std::string render_svg(const WheelChart& chart, const PictureText& text, bool standalone,
                       const WheelFrame& frame)
{
    std::string svg;
    svg.reserve(64 * 1024);
    if (standalone)
        svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Inline in a page, the page's style sheet names the fonts.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"0 0 " +
           number(frame.width) + " " + number(frame.height) + "\"" +
           (standalone ? " font-family=\"'DejaVu Sans', sans-serif\"" : "") + " role=\"img\">\n";
    svg += "<title>Chart wheel: " + xml_text(text.name) + "</title>\n";
    svg += "<desc>The chart " + xml_text(text.name) + " (" + xml_text(text.details) +
           ") as a wheel: the twelve signs on the outer ring, the twelve house cusps with cusp 1 "
           "at nine o'clock and the zodiac running counterclockwise, and every body at its "
           "position. For each body a blue arc runs from the body to the cusp that ends its "
           "house, labelled with its time at a rhythm of " +
           std::to_string(chart.rhythm) +
           " years per house; the ticks inside each house mark whole years, counted from the "
           "cusp that ends it.</desc>\n";
    svg += "<rect width=\"" + number(frame.width) + "\" height=\"" + number(frame.height) +
           "\" fill=\"#ffffff\"/>\n";
    append_title(svg, text, chart.rhythm);
    svg += "<g class=\"wheel\" data-cx=\"" + number(frame.cx) + "\" data-cy=\"" + number(frame.cy) +
           "\" data-radius=\"" + number(frame.ecliptic) + "\" data-ascendant=\"" +
           degrees3(chart.ascendant) + "\">\n";
    append_signs(svg, chart, frame);
    append_houses(svg, chart, frame);
    for (const WheelBody& body : chart.bodies)
        append_body(svg, body, chart, frame);
    svg += "</g>\n</svg>\n";
    return svg;
}

std::string render_html(const WheelChart& chart, const PictureText& text,
                        const std::string& input_name, const WheelFrame& frame)
{
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Chart wheel: " + xml_text(text.name) + "</title>\n"
        "<style>\n"
        "body { margin: 0; font-family: 'DejaVu Sans', sans-serif; color: #222222; background: #ffffff; }\n"
        "main { display: flex; flex-wrap: wrap; align-items: flex-start; gap: 16px; padding: 16px; }\n"
        "figure { margin: 0; width: min(700px, 100%); }\n"
        "section { flex: 1 1 24rem; min-width: 0; overflow-x: auto; }\n"
        "figure svg { display: block; width: 100%; height: auto; }\n"
        "table { border-collapse: collapse; }\n"
        "caption { text-align: left; font-weight: bold; padding-bottom: 6px; }\n"
        "h1 { font-size: 1.6rem; margin: 0 0 0.5rem; }\n"
        "th, td { padding: 3px 8px; border-bottom: 1px solid #bbbbbb; text-align: right; }\n"
        "td { white-space: nowrap; }\n"
        "th:first-child, td:first-child { text-align: left; }\n"
        "</style>\n</head>\n<body>\n<main>\n<figure>\n";
    page += render_svg(chart, text, false, frame);
    page += "</figure>\n<section>\n<h1>" + xml_text(text.name) + "</h1>\n<p>" +
            xml_text(text.details) + "</p>\n";
    if (text.placidus_warning)
        page += "<p><strong>Warning: the listing does not use Placidus houses.</strong></p>\n";
    page += "<table>\n<caption>Times within the houses (file: " + xml_text(input_name) +
            ", rhythm: " + std::to_string(chart.rhythm) +
            " years)</caption>\n<thead>\n<tr><th scope=\"col\">Body</th><th scope=\"col\">Time</th>"
            "<th scope=\"col\">House</th><th scope=\"col\">Size</th>"
            "<th scope=\"col\">To the next cusp</th><th scope=\"col\">Share</th>"
            "<th scope=\"col\">From its own cusp</th><th scope=\"col\">Share</th></tr>\n"
            "</thead>\n<tbody>\n";
    for (const WheelBody& body : chart.bodies) {
        std::int64_t hs = chart.house_size[body.house];
        double to_next = static_cast<double>(body.distance * 100) / static_cast<double>(hs);
        double from_own = static_cast<double>((hs - body.distance) * 100) / static_cast<double>(hs);
        page += "<tr><td>" + std::string(body_names[body.number]) + "</td><td>" + body.time +
                "</td><td>" + std::to_string(body.house) + "</td><td>" + std::to_string(hs) +
                "′</td><td>" + std::to_string(body.distance) + "′</td><td>" +
                format_percent(to_next) + " %</td><td>" + std::to_string(hs - body.distance) +
                "′</td><td>" + format_percent(from_own) + " %</td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
    if (text.chiron_missing)
        page += "<p><strong>Chiron was not found: it is left out.</strong></p>\n";
    page += "</section>\n</main>\n</body>\n</html>\n";
    return page;
}
