// layout: where everything of the chart wheel goes.
//
// The wheel is drawn the way astrologers draw it: cusp 1 (the ascendant) at
// nine o'clock and the zodiac running counterclockwise.  Angles on the
// drawing are counted counterclockwise from three o'clock, in degrees, with
// the y axis pointing down as in SVG.  Everything here is plain geometry on
// the values of the chart tables and on the bodies' timings, so that the
// picture shows exactly what the report says.
//
// The layout is finished before anything is drawn: lay_out_wheel works out
// every point, radius, text and box of the picture, and the SVG writer only
// writes what it is given.
//
// Text boxes are those the browser draws for the text in DejaVu Sans: the
// width from the font's advance widths, the height from its ascent and
// descent.  Body labels go inside their body's house, between its cusp
// lines, in rows stacked inward from the ecliptic; a house too narrow for
// its labels gets compact ones (glyph and time: the position is in the
// tooltip, the page's table and the picture's list below its legend), and
// labels that still find no room go outside the sign ring, with a leader
// line from the body's position.  The pieces are in their own files: the
// trigonometry (trig), the texts' widths (font), the rows inside a house
// (house_labels) and the spacing around the circle and at the rim (rim).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart_tables.h"
#include "report.h"

struct Point {
    double x = 0;
    double y = 0;
};

// An axis-aligned box: its top left corner and its size.
struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The drawing's radii, in the units of the SVG's viewBox.  The frame's
// height and the wheel's centre follow from the text above and below the
// wheel (see WheelLayout).
struct WheelFrame {
    double width = 1000;
    double reach = 490;        // nothing of the wheel lies farther from the centre
    double rim = 396;          // cusp degrees, angle names and outside labels begin here
    double outer = 390;        // outer edge of the sign ring
    double sign_glyphs = 360;  // centres of the sign glyphs
    double ecliptic = 330;     // inner edge of the sign ring; the markers sit on it
    double labels_outer = 323; // the body labels inside the houses lie between
    double labels_inner = 180; //   these two radii
    double houses_outer = 176; // the house ring with the year scale and the timing arcs
    double houses_inner = 102;
    double year_numbers = 141;         // centres of the year numbers at a house's ends
    double year_numbers_between = 117; //   and of those between them
    double house_numbers = 82;
    double hub = 24;           // the cusp lines run from here to the ecliptic
};

// The font sizes of the picture.  Labels and year numbers share the
// smallest size that stays readable when the page shows the whole picture
// in a small window.
struct WheelFonts {
    double label = 18;
    double year = 18;
    double rim = 15;
    double house = 16;
    double sign = 24;
    double name = 24;
    double details = 15;
    double legend = 15;
    double arc_glyph = 16;
};

// The longitude in degrees (0 to 360, 0 at 0 Aries) of a position given as
// a sign number and arc minutes within the sign.
double longitude_of(std::int64_t sign, std::int64_t minutes);

// The drawing angle of a longitude when cusp 1 lies at `ascendant`: 180 for
// the ascendant itself, growing with the longitude, in [0, 360).
double wheel_angle(double longitude, double ascendant);

// The point at `radius` from `centre` in the direction `angle`.
Point point_at(const Point& centre, double radius, double angle);

// The angle, in degrees, that a chord of length `chord` spans on a circle
// of `radius`; 180 when the chord is as long as the diameter or longer.
double chord_angle(double chord, double radius);

// Moves the angles apart, each as little as it can, until every two lie at
// least `gap` apart around the circle; the result is in the order of the
// input, each in [0, 360).  Angles already far enough apart stay where they
// are.  With `weights`, an angle of a higher weight moves less.  Needs
// gap * count <= 360.
std::vector<double> spread_angles(const std::vector<double>& wanted, double gap,
                                  const std::vector<double>& weights = {});

// The longitude of the tick for `years` years in a house that ends at
// `end_longitude` and has `size` arc minutes, at `rhythm` years per house:
// the point whose arc to the end is `years` years' share of the house.
double year_tick_longitude(double end_longitude, std::int64_t size, int rhythm, int years);

// The width of a text in DejaVu Sans at `font_size`, in the bold face or
// the regular one, as the browser draws it; never less.
double text_width(const std::string& text, double font_size, bool bold = false);

// A text of the picture, centred on `x` (or beginning there) with its
// baseline at `y`, drawn as its box was measured: at its font size, in
// bold or not.
struct PlacedText {
    std::string text;
    double x = 0;
    double y = 0;
    Box box;               // the box that the browser draws the text in
    double font_size = 0;
    bool bold = false;
    bool warning = false;  // a warning of the title, in its own colour
    bool centred = true;   // else it begins at x
    bool squeezed = false; // too wide for its room: drawn to the box's width
};

// A body's label: the glyph and position, and below it the time, or the
// glyph and the time on one line (compact).
struct BodyLabel {
    std::string glyph;     // "☉"
    std::string position;  // "☉ 27♌39"
    double x = 0;          // centre of the text
    double y = 0;          // baseline of the first line
    double time_y = 0;     // baseline of the time's line
    Box box;
    bool compact = false;
    bool outside = false;  // beyond the sign ring, with a leader
    std::vector<Point> leader;  // from the marker to the label's edge
};

// A body as the wheel draws it.
struct WheelBody {
    int number = 0;                // 1 Sun ... 11 Chiron
    double longitude = 0;          // degrees
    double angle = 0;              // its drawing angle
    std::int64_t house = 0;        // the report's house
    std::string time;              // "3Y 1M"
    Point marker;                  // on the ecliptic
    // The timing arc, from the body to the cusp that ends its house.
    bool has_arc = false;
    double arc_radius = 0;
    Point arc_from, arc_to;
    bool arc_large = false;
    PlacedText arc_glyph;  // on the arc, near the body's end
    BodyLabel label;
};

struct Segment {
    Point from, to;
};

// One sign of the sign ring: its sector (30 degrees, corner by corner)
// and its glyph.
struct SignSector {
    Point outer_from, outer_to, inner_to, inner_from;
    PlacedText glyph;
};

struct CuspLine {
    std::int64_t sign = 0;     // as read from the listing
    std::int64_t minutes = 0;
    double longitude = 0;
    Segment line;  // from the ecliptic to the hub, whole
    bool angle = false;  // AC, IC, DC or MC
};

// A house's year scale: a tick for every whole year, and the numbers where
// the house is wide enough for them.
struct YearScale {
    int house = 0;
    int end_cusp = 0;  // the cusp that ends the house, where the scale is at 0
    std::vector<std::pair<int, Segment>> ticks;  // years, tick
    std::vector<PlacedText> numbers;
};

// The legend below the wheel: a sample of the timing arc and of the year
// scale, each with its explanation.
struct Legend {
    Point arc_from, arc_to;
    double arc_radius = 0;
    PlacedText arc_glyph;
    Segment scale_line;
    std::vector<Segment> scale_ticks;
    PlacedText arc_text, scale_text;
    std::vector<PlacedText> positions;  // of the compact labels, where they are listed
};

// The words of the legend, shared by the picture and the page.
extern const char* const legend_arc_words;
std::string legend_scale_words(int rhythm);

// " year" or " years", after a number of years.
const char* years_after(int count);

// The whole picture of one run, laid out.
struct WheelLayout {
    WheelFrame frame;
    WheelFonts fonts;
    double height = 0;   // of the viewBox; its width is frame.width
    Point centre;
    int rhythm = 7;
    double ascendant = 0;                       // cusp 1, degrees
    std::vector<PlacedText> title;              // name, details and warnings
    std::array<SignSector, 13> signs{};         // index 1 to 12
    std::vector<Segment> degree_ticks;          // every 5 degrees on the ecliptic
    std::array<CuspLine, 13> cusps{};           // index 1 to 12
    std::array<PlacedText, 13> cusp_degrees{};  // at the rim, index 1 to 12
    std::array<PlacedText, 13> house_numbers{};
    std::vector<YearScale> scales;              // houses of a size above 0
    std::vector<WheelBody> bodies;              // in body order, Chiron left out when missing
    Legend legend;
    // The box of the wheel alone: the sign ring with everything at its rim
    // (the cusps' degrees and the outside labels), a margin around it.
    Box wheel_box;
};

// The text around the wheel.
struct PictureText {
    std::string name;     // the chart's name
    std::string details;  // date, time, zone and place
    bool placidus_warning = false;
    bool chiron_missing = false;
    // The positions of the compact labels listed below the legend, for a
    // picture that has no table beside it.
    bool list_compact_positions = false;
};

// The wheel of a chart whose report has been checked and timed, laid out.
WheelLayout lay_out_wheel(const ChartTables& tables, const std::vector<BodyTiming>& timings,
                          int rhythm, const PictureText& text, const WheelFrame& frame = {},
                          const WheelFonts& fonts = {});

// A body's time as "3Y 1M", from its report line's years and months.
std::string time_text(const BodyTiming& timing);

// A position as the listing gives it: degrees, sign glyph, minutes ("27♌39").
std::string position_text(std::int64_t sign, std::int64_t minutes);
