// svg: writing the chart wheel that the layout has worked out.
#include "svg.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "listing_format.h"
#include "data.h"
#include "fixed_out.h"
#include "text_out.h"

namespace {

// Okabe and Ito's colours, told apart with every kind of colour blindness
// and dark enough to read in print.
constexpr char ink[] = "#222222";
constexpr char faint[] = "#777777";
constexpr char marker_colour[] = "#d55e00";  // vermillion
constexpr char timing_colour[] = "#0072b2";  // blue
constexpr char warning_colour[] = "#8f2d00";
constexpr char sign_shade[] = "#eef2f5";
// An arc's glyph in the arc's colour, on a white edge that sets it off
// from the stroke beneath it.
constexpr std::string_view arc_glyph_paint =
    " fill=\"#0072b2\" stroke=\"#ffffff\" stroke-width=\"3\" paint-order=\"stroke\"";

// The picture is written piece by piece through a TextOut into one
// string, reserved once: append(out, ...) takes text, numbers wrapped as
// Fixed or Whole, and text from the chart wrapped as Xml, so that no piece
// needs a string of its own.
template <int Decimals>
struct Fixed {
    double value;
};
struct Whole {
    long long value;
};
struct Xml {
    std::string_view text;
};

// A coordinate or a length with two decimals, an angle with three.
Fixed<2> number(double value)
{
    return {value};
}

Fixed<3> degrees3(double value)
{
    return {value};
}

// Text for XML and HTML, appended to `out` (see xml_text); without
// `markup`, the text as the picture shows it, nothing escaped.
void append_shown_text(TextOut& out, std::string_view text, bool markup)
{
    // Printable ASCII stands as it is, but for the characters of markup.
    auto as_it_is = [markup](unsigned char c) {
        return c >= 0x20 && c < 0x7f &&
               !(markup && (c == '&' || c == '<' || c == '>' || c == '"' || c == '\''));
    };
    for (std::size_t i = 0; i < text.size();) {
        std::size_t run = i;
        while (run < text.size() && as_it_is(static_cast<unsigned char>(text[run])))
            ++run;
        if (run > i) {
            out.write(text.data() + i, run - i);
            i = run;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (markup && c == '&')
                out.write("&amp;", 5);
            else if (markup && c == '<')
                out.write("&lt;", 4);
            else if (markup && c == '>')
                out.write("&gt;", 4);
            else if (markup && c == '"')
                out.write("&quot;", 6);
            else if (markup && c == '\'')
                out.write("&#39;", 5);
            else if (c == '\t')
                out.write(' ');
            else if (c >= 0x20 && c != 0x7f)
                out.write(static_cast<char>(c));
            ++i;
            continue;
        }
        std::size_t length = well_formed_length(text, i);
        if (length != 0) {
            out.write(text.data() + i, length);
            i += length;
        } else {
            out.write("\xef\xbf\xbd", 3);
            ++i;
        }
    }
}

void append_xml_text(TextOut& out, std::string_view text)
{
    append_shown_text(out, text, true);
}

// A piece of the program's own text: its length is known when the program
// is built, and it is copied as a whole.
template <std::size_t N>
void put(TextOut& out, const char (&text)[N])
{
    out.write(text, N - 1);
}

void put(TextOut& out, std::string_view text)
{
    out.write(text.data(), text.size());
}

void put(TextOut& out, char c)
{
    out.write(c);
}

// A bare int would be taken for a char: whole numbers go as Whole.
void put(TextOut& out, int) = delete;

template <int Decimals>
void put(TextOut& out, Fixed<Decimals> value)
{
    append_fixed<Decimals>(out, value.value);
}


void put(TextOut& out, Xml text)
{
    append_xml_text(out, text.text);
}

// The most bytes of a piece whose length has a bound known when the
// program is built; 0 for text of any length, such as the chart's.
template <typename Piece>
constexpr std::size_t most_bytes = 0;
template <std::size_t N>
constexpr std::size_t most_bytes<char[N]> = N - 1;
template <>
constexpr std::size_t most_bytes<char> = 1;
template <int Decimals>
constexpr std::size_t most_bytes<Fixed<Decimals>> = fixed_most_bytes;
template <>
constexpr std::size_t most_bytes<Whole> = whole_most_bytes;

// The same pieces written in place at `at`; each returns where it ends.
template <std::size_t N>
char* put_at(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + (N - 1);
}

char* put_at(char* at, char c)
{
    *at = c;
    return at + 1;
}

template <int Decimals>
char* put_at(char* at, Fixed<Decimals> value)
{
    return write_fixed<Decimals>(at, value.value);
}

char* put_at(char* at, Whole value)
{
    return write_whole(at, value.value);
}

void put(TextOut& out, Whole value)
{
    char* start = out.room(most_bytes<Whole>);
    out.took(static_cast<std::size_t>(put_at(start, value) - start));
}

// Appends the pieces in turn.  When every piece has a bound, as the
// elements' names and numbers have, the block's room is looked at once for
// all of them.
template <typename... Pieces>
void append(TextOut& out, const Pieces&... pieces)
{
    if constexpr (((most_bytes<Pieces> > 0) && ...)) {
        constexpr std::size_t most = (most_bytes<Pieces> + ...);
        static_assert(most <= TextOut::block_size);
        char* const start = out.room(most);
        char* at = start;
        ((at = put_at(at, pieces)), ...);
        out.took(static_cast<std::size_t>(at - start));
    } else {
        (put(out, pieces), ...);
    }
}

// The names of the coordinates' attributes, such as "cx" and "cy".
template <std::size_t X, std::size_t Y>
void append_point(TextOut& out, const Point& p, const char (&x)[X], const char (&y)[Y])
{
    append(out, ' ', x, "=\"", number(p.x), "\" ", y, "=\"", number(p.y), '"');
}

void append_segment(TextOut& out, const Segment& s)
{
    append_point(out, s.from, "x1", "y1");
    append_point(out, s.to, "x2", "y2");
}

// The box a text was laid out in, as data: its centre and its size.
void append_box_data(TextOut& out, const Box& b)
{
    append(out, " data-x=\"", number(b.left + b.width / 2), "\" data-y=\"",
           number(b.top + b.height / 2), "\" data-width=\"", number(b.width), "\" data-height=\"",
           number(b.height), '"');
}

// A text element: its class, its place, its size and, for a text too wide
// for its room, the width it is drawn to; then a warning's colour and the
// weight, as its box was measured; with `box_data`, the box as data.
void append_text(TextOut& out, const char* css_class, const PlacedText& t,
                 std::string_view extra = {}, bool box_data = false)
{
    append(out, "<text class=\"", css_class, '"');
    if (box_data)
        append_box_data(out, t.box);
    append_point(out, {t.x, t.y}, "x", "y");
    append(out, " font-size=\"", number(t.font_size), '"');
    if (t.centred)
        append(out, " text-anchor=\"middle\"");
    if (t.squeezed)
        append(out, " textLength=\"", number(t.box.width), "\" lengthAdjust=\"spacingAndGlyphs\"");
    if (t.warning)
        append(out, " fill=\"", warning_colour, '"');
    if (t.bold)
        append(out, " font-weight=\"bold\"");
    append(out, extra, '>', Xml{t.text}, "</text>\n");
}

// A circular arc from `from` to `to`, counterclockwise on the drawing.
void append_arc(TextOut& out, const Point& from, const Point& to, double radius, bool large)
{
    append(out, 'M', number(from.x), ' ', number(from.y), " A", number(radius), ' ', number(radius),
           " 0 ", large ? "1" : "0", " 0 ", number(to.x), ' ', number(to.y));
}

void append_title(TextOut& svg, const WheelLayout& layout)
{
    append(svg, "<g class=\"title\">\n");
    for (const PlacedText& line : layout.title)
        append_text(svg, line.warning ? "warning" : "title-line", line);
    append(svg, "</g>\n");
}

void append_signs(TextOut& svg, const WheelLayout& layout)
{
    append(svg, "<g class=\"signs\">\n");
    const WheelFrame& fr = layout.frame;
    for (int s = 1; s <= 12; ++s) {
        const SignSector& sector = layout.signs[s];
        append(svg, "<path d=\"M", number(sector.outer_from.x), ' ', number(sector.outer_from.y), " A",
               number(fr.outer), ' ', number(fr.outer), " 0 0 0 ", number(sector.outer_to.x), ' ',
               number(sector.outer_to.y), " L", number(sector.inner_to.x), ' ',
               number(sector.inner_to.y), " A", number(fr.ecliptic), ' ', number(fr.ecliptic),
               " 0 0 1 ", number(sector.inner_from.x), ' ', number(sector.inner_from.y), " Z\" fill=\"",
               s % 2 ? sign_shade : "#ffffff", "\" stroke=\"", ink, "\" stroke-width=\"1\"/>\n");
        append_text(svg, "sign", sector.glyph);
    }
    // The ticks share their stroke through their group.
    append(svg, "<g class=\"degrees\" stroke=\"", ink, "\" stroke-width=\"1\">\n");
    for (const Segment& tick : layout.degree_ticks) {
        append(svg, "<line");
        append_segment(svg, tick);
        append(svg, "/>\n");
    }
    append(svg, "</g>\n</g>\n");
}

void append_houses(TextOut& svg, const WheelLayout& layout)
{
    const WheelFrame& fr = layout.frame;
    append(svg, "<g class=\"houses\" fill=\"none\" stroke=\"", ink, "\">\n");
    for (double radius : {fr.houses_outer, fr.houses_inner}) {
        append(svg, "<circle");
        append_point(svg, layout.centre, "cx", "cy");
        append(svg, " r=\"", number(radius), "\" stroke-width=\"1\"/>\n");
    }
    for (int c = 1; c <= house_count; ++c) {
        const CuspLine& cusp = layout.cusps[c];
        append(svg, "<line class=\"cusp\" data-cusp=\"", Whole{c}, "\" data-longitude=\"",
               degrees3(cusp.longitude), '"');
        append_segment(svg, cusp.line);
        append(svg, " stroke-width=\"", cusp.angle ? "2.5" : "1", "\"/>\n");
    }
    for (const YearScale& scale : layout.scales) {
        // The scale in words, for the tooltip.
        append(svg, "<g class=\"scale\" data-house=\"", Whole{scale.house}, "\" stroke=\"", faint,
               "\" stroke-width=\"1\">\n<title>House ", Whole{scale.house}, ": ", Whole{layout.rhythm},
               years_after(layout.rhythm), " at cusp ", Whole{scale.house}, ", 0 at cusp ",
               Whole{scale.end_cusp}, ", a tick for every year</title>\n");
        for (const auto& [years, tick] : scale.ticks) {
            append(svg, "<line class=\"year\" data-house=\"", Whole{scale.house}, "\" data-years=\"",
                   Whole{years}, '"');
            append_segment(svg, tick);
            append(svg, "/>\n");
        }
        for (const PlacedText& n : scale.numbers)
            append_text(svg, "year-number", n, " fill=\"#555555\" stroke=\"none\"");
        append(svg, "</g>\n");
    }
    append(svg, "</g>\n");
    append(svg, "<g class=\"numbers\">\n");
    for (int h = 1; h <= house_count; ++h)
        append_text(svg, "house-number", layout.house_numbers[h]);
    for (int c = 1; c <= house_count; ++c)
        append_text(svg, layout.cusps[c].angle ? "cusp-degree angle" : "cusp-degree",
                    layout.cusp_degrees[c], {}, true);
    append(svg, "</g>\n");
}

void append_body(TextOut& svg, const WheelBody& body, const WheelLayout& layout)
{
    const BodyLabel& label = body.label;
    append(svg, "<g class=\"body\" data-body=\"", body_names[body.number], "\" data-longitude=\"",
           degrees3(body.longitude), "\" data-house=\"", Whole{body.house}, "\" data-time=\"",
           body.time, "\" data-place=\"", label.outside ? "outside" : "inside", "\" data-compact=\"",
           label.compact ? "1" : "0", "\">\n<title>", body_names[body.number], ' ', label.position,
           ", house ", Whole{body.house}, ": ", body.time, "</title>\n");
    // The leader goes beneath the marker, which is drawn whole on top.
    append(svg, "<polyline class=\"leader\" points=\"");
    for (std::size_t i = 0; i < label.leader.size(); ++i)
        append(svg, i ? " " : "", number(label.leader[i].x), ',', number(label.leader[i].y));
    append(svg, "\" fill=\"none\" stroke=\"", faint, "\" stroke-width=\"0.8\"/>\n");
    append(svg, "<circle");
    append_point(svg, body.marker, "cx", "cy");
    append(svg, " r=\"6\" fill=\"", marker_colour, "\"/>\n");
    if (body.has_arc) {
        append(svg, "<path class=\"timing\" d=\"");
        append_arc(svg, body.arc_from, body.arc_to, body.arc_radius, body.arc_large);
        append(svg, "\" fill=\"none\" stroke=\"", timing_colour, "\" stroke-width=\"3\"><title>",
               body_names[body.number], ": ", body.time, "</title>\n</path>\n");
        if (!body.arc_glyph.text.empty())
            append_text(svg, "arc-glyph", body.arc_glyph, arc_glyph_paint);
    }
    append(svg, "<text class=\"label\"");
    append_box_data(svg, label.box);
    append(svg, " x=\"", number(label.x), "\" y=\"", number(label.y),
           "\" text-anchor=\"middle\" font-size=\"", number(layout.fonts.label), "\" fill=\"", ink, "\">");
    // A compact label: the glyph and the time on one line.
    if (label.compact)
        append(svg, label.glyph, " <tspan class=\"time\" fill=\"", timing_colour, "\">", body.time, "</tspan>");
    else
        append(svg, label.position, "<tspan class=\"time\" x=\"", number(label.x), "\" y=\"",
               number(label.time_y), "\" fill=\"", timing_colour, "\">", body.time, "</tspan>");
    append(svg, "</text>\n</g>\n");
}

void append_legend(TextOut& svg, const WheelLayout& layout)
{
    const Legend& legend = layout.legend;
    append(svg, "<g class=\"legend\">\n<path d=\"");
    append_arc(svg, legend.arc_from, legend.arc_to, legend.arc_radius, false);
    append(svg, "\" fill=\"none\" stroke=\"", timing_colour, "\" stroke-width=\"3\"/>\n");
    append_text(svg, "arc-glyph", legend.arc_glyph, arc_glyph_paint);
    append(svg, "<line");
    append_segment(svg, legend.scale_line);
    append(svg, " stroke=\"", ink, "\" stroke-width=\"1\"/>\n");
    for (const Segment& tick : legend.scale_ticks) {
        append(svg, "<line");
        append_segment(svg, tick);
        append(svg, " stroke=\"", faint, "\" stroke-width=\"1\"/>\n");
    }
    append_text(svg, "legend-text", legend.arc_text);
    append_text(svg, "legend-text", legend.scale_text);
    for (const PlacedText& line : legend.positions)
        append_text(svg, "positions", line);
    append(svg, "</g>\n");
}

void append_svg(TextOut& svg, const WheelLayout& layout, const PictureText& text,
                bool standalone)
{
    const WheelFrame& fr = layout.frame;
    if (standalone)
        append(svg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // Standalone, the picture has its title above the wheel and its legend
    // below; inline in a page, which has both as text beside or below it,
    // the picture is the wheel alone, and the page's style sheet names the
    // fonts.
    Box view = standalone ? Box{0, 0, fr.width, layout.height} : layout.wheel_box;
    append(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"", number(view.left),
           ' ', number(view.top), ' ', number(view.width), ' ', number(view.height), '"',
           standalone ? " font-family=\"'DejaVu Sans', sans-serif\"" : "", " role=\"img\">\n");
    append(svg, "<title>Chart wheel: ", Xml{text.name}, "</title>\n");
    append(svg, "<desc>The chart ", Xml{text.name}, " (", Xml{text.details},
           ") as a wheel: the twelve signs on the outer ring, the twelve house cusps with cusp 1 "
           "(AC) at nine o'clock and the zodiac running counterclockwise, and every body at its "
           "position. For each body a blue arc runs from the body to the cusp that ends its "
           "house, labelled with its time at a rhythm of ",
           Whole{layout.rhythm}, years_after(layout.rhythm),
           " per house; the ticks inside each house mark whole years, counted from the "
           "cusp that ends it.</desc>\n");
    append(svg, "<rect x=\"", number(view.left), "\" y=\"", number(view.top), "\" width=\"",
           number(view.width), "\" height=\"", number(view.height), "\" fill=\"#ffffff\"/>\n");
    if (standalone)
        append_title(svg, layout);
    append(svg, "<g class=\"wheel\" data-cx=\"", number(layout.centre.x), "\" data-cy=\"",
           number(layout.centre.y), "\" data-radius=\"", number(fr.ecliptic), "\" data-outer=\"",
           number(fr.outer), "\" data-hub=\"", number(fr.hub), "\" data-ascendant=\"",
           degrees3(layout.ascendant), "\">\n");
    append_signs(svg, layout);
    append_houses(svg, layout);
    for (const WheelBody& body : layout.bodies)
        append_body(svg, body, layout);
    append(svg, "</g>\n");
    if (standalone)
        append_legend(svg, layout);
    append(svg, "</svg>\n");
}

// Room for the whole picture of a chart at the longest rhythm, so that the
// buffer is allocated once.
constexpr std::size_t picture_reserve = 112 * 1024;

}  // namespace

std::size_t well_formed_length(std::string_view text, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return 1;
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
        if (ok && c == 0xef && c1 == 0xbf && static_cast<unsigned char>(text[i + 2]) >= 0xbe)
            ok = false;
    }
    return ok ? length : 0;
}

std::string shown_text(std::string_view text)
{
    std::string shown;
    TextOut out(shown);
    append_shown_text(out, text, false);
    out.flush();
    return shown;
}

PictureText picture_text(const ListingNotes& notes, int chiron_missing)
{
    PictureText text;
    text.name = listing_format::name_in_title(notes.first_line);
    if (!std::string_view(notes.second_line).starts_with("Body "))
        text.details = notes.second_line;
    text.placidus_warning = notes.placidus_warning;
    text.chiron_missing = chiron_missing == 1;
    return text;
}

std::string xml_text(std::string_view text)
{
    std::string xml;
    TextOut out(xml);
    append_xml_text(out, text);
    out.flush();
    return xml;
}

std::string render_svg(const WheelLayout& layout, const PictureText& text, bool standalone)
{
    std::string svg;
    svg.reserve(picture_reserve);
    TextOut out(svg);
    append_svg(out, layout, text, standalone);
    out.flush();
    return svg;
}

std::string render_html(const WheelLayout& layout, const PictureText& text,
                        const std::vector<BodyTiming>& timings, const std::string& input_name)
{
    std::string html;
    html.reserve(picture_reserve + 8 * 1024);
    TextOut page(html);
    // The wheel as large as the window allows with all of it in view; the
    // title, the legend and the table beside it in a wide window, below it
    // in a narrow one; in print the title first and all on one A4 page.
    append(page,
           "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Chart wheel: ", Xml{text.name}, "</title>\n"
           "<style>\n"
           "body { margin: 0; font-family: 'DejaVu Sans', sans-serif; color: #222222; background: #ffffff; }\n"
           "main { display: grid; grid-template-columns: minmax(0, 1fr); grid-template-areas: \"wheel\" \"head\" \"rest\";"
           " gap: 0 16px; padding: 8px; }\n"
           "figure { grid-area: wheel; margin: 0 0 16px 0; min-width: 0; }\n"
           "figure svg { display: block; width: 100%; height: auto; max-height: calc(100vh - 16px); }\n"
           "header { grid-area: head; }\n"
           "section { grid-area: rest; max-width: 100%; overflow-x: auto; }\n"
           "h1 { font-size: 20px; margin: 0 0 4px 0; overflow-wrap: anywhere; }\n"
           "header p, .legend p { font-size: 14px; margin: 0 0 4px 0; overflow-wrap: anywhere; }\n"
           ".warning { color: #8f2d00; font-weight: bold; }\n"
           ".legend { margin: 8px 0 12px 0; }\n"
           ".legend svg { vertical-align: middle; margin-right: 6px; }\n"
           "@media (min-width: 1200px) {\n"
           "  main { grid-template-columns: minmax(0, 1fr) min-content; grid-template-rows: auto 1fr;"
           " grid-template-areas: \"wheel head\" \"wheel rest\"; }\n"
           "  figure { margin: 0; }\n"
           "}\n"
           "table { border-collapse: collapse; font-size: 14px; }\n"
           "caption { text-align: left; font-weight: bold; padding-bottom: 6px; overflow-wrap: anywhere; }\n"
           "th, td { padding: 3px 6px; border-bottom: 1px solid #bbbbbb; text-align: right; }\n"
           "td { white-space: nowrap; }\n"
           "th { vertical-align: bottom; }\n"
           "th:first-child, td:first-child { text-align: left; }\n"
           "@page { size: A4 portrait; margin: 12mm; }\n"
           "@media print {\n"
           "  main { display: block; padding: 0; }\n"
           "  header { margin-bottom: 2mm; }\n"
           "  h1 { font-size: 13pt; }\n"
           "  header p, .legend p { font-size: 9pt; margin: 0; }\n"
           "  figure { margin: 0; }\n"
           "  figure svg { width: auto; height: 168mm; max-height: none; max-width: 100%; margin: 0 auto; }\n"
           "  .legend { margin: 2mm 0; }\n"
           "  section { overflow: visible; }\n"
           "  table { font-size: 9pt; }\n"
           "  th, td { padding: 1px 6px; }\n"
           "  figure, section { break-inside: avoid; }\n"
           "}\n"
           "</style>\n</head>\n<body>\n<main>\n<header>\n<h1>", Xml{text.name}, "</h1>\n");
    if (!text.details.empty())
        append(page, "<p>", Xml{text.details}, "</p>\n");
    append(page, "<p>Rhythm: ", Whole{layout.rhythm}, years_after(layout.rhythm), " per house</p>\n");
    if (text.placidus_warning)
        append(page, "<p class=\"warning\">Warning: the listing does not use Placidus houses.</p>\n");
    if (text.chiron_missing)
        append(page, "<p class=\"warning\">Chiron was not found: it is left out.</p>\n");
    append(page, "</header>\n<figure>\n");
    append_svg(page, layout, text, false);
    append(page, "</figure>\n<section>\n<div class=\"legend\">\n<p><svg width=\"40\" height=\"16\" "
           "viewBox=\"0 0 40 16\" aria-hidden=\"true\"><path d=\"M2 12 A40 40 0 0 1 38 12\" fill=\"none\" stroke=\"",
           timing_colour, "\" stroke-width=\"3\"/></svg>", legend_arc_words,
           "; the arcs of one house side by side, the first body's outermost.</p>\n"
           "<p><svg width=\"40\" height=\"16\" viewBox=\"0 0 40 16\" aria-hidden=\"true\"><path d=\"M0 5 H40 "
           "M0 5 V13 M10 5 V13 M20 5 V13 M30 5 V13 M39.5 5 V13\" fill=\"none\" stroke=\"",
           faint, "\" stroke-width=\"1\"/></svg>", legend_scale_words(layout.rhythm), ".</p>\n</div>\n");
    append(page, "<table>\n<caption>Times within the houses (file: ",
           Xml{input_name}, ", rhythm: ", Whole{layout.rhythm}, years_after(layout.rhythm),
           ")</caption>\n<thead>\n<tr><th scope=\"col\">Body</th><th scope=\"col\">Time</th>"
           "<th scope=\"col\">Position</th><th scope=\"col\">House</th><th scope=\"col\">Size</th>"
           "<th scope=\"col\">To next cusp</th><th scope=\"col\">Share</th>"
           "<th scope=\"col\">From own cusp</th><th scope=\"col\">Share</th></tr>\n"
           "</thead>\n<tbody>\n");
    for (std::size_t i = 0; i < timings.size(); ++i) {
        const BodyTiming& t = timings[i];
        std::string_view position = std::string_view(layout.bodies[i].label.position);
        position.remove_prefix(position.find(' ') + 1);
        append(page, "<tr><td>", body_names[t.body], "</td><td>", time_text(t), "</td><td>", position,
               "</td><td>", Whole{t.house}, "</td><td>", Whole{t.house_size}, "′</td><td>",
               Whole{t.to_next}, "′</td><td>", format_percent(t.to_next_percent), " %</td><td>",
               Whole{t.from_own}, "′</td><td>", format_percent(t.from_own_percent), " %</td></tr>\n");
    }
    append(page, "</tbody>\n</table>\n</section>\n</main>\n</body>\n</html>\n");
    page.flush();
    return html;
}
