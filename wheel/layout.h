// layout: where everything of the chart wheel goes.
//
// The wheel is drawn the way astrologers draw it: cusp 1 (the ascendant) at
// nine o'clock and the zodiac running counterclockwise.  Angles on the
// drawing are counted counterclockwise from three o'clock, in degrees, with
// the y axis pointing down as in SVG.  Everything here is plain geometry on
// the values of the chart tables, so that the picture shows exactly what
// the report says.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart_tables.h"

struct Point {
    double x = 0;
    double y = 0;
};

// The drawing's frame and the radii of its rings, in the units of the
// SVG's viewBox.
struct WheelFrame {
    double width = 1000;
    double height = 1140;
    double cx = 500;
    double cy = 640;
    double outer = 470;        // outer edge of the sign ring
    double ecliptic = 410;     // inner edge of the sign ring; the markers sit on it
    double sign_glyphs = 440;  // the sign glyphs
    double labels = 360;       // centres of the body labels
    double leader_end = 400;   // the leader lines run from the marker to here
    double houses_outer = 320; // the house ring with the year ticks
    double houses_inner = 200;
    double cusp_numbers = 182;
    double hub = 24;           // the cusp lines end here
};

// The size of a body label (two lines: glyph and position, then the time).
struct LabelBox {
    double width = 70;
    double height = 36;
};

// The longitude in degrees (0 to 360, 0 at 0 Aries) of a position given as
// a sign number and arc minutes within the sign.
double longitude_of(std::int64_t sign, std::int64_t minutes);

// The drawing angle of a longitude when cusp 1 lies at `ascendant`: 180 for
// the ascendant itself, growing with the longitude, in [0, 360).
double wheel_angle(double longitude, double ascendant);

// The point at `radius` from the centre in the direction `angle`.
Point point_at(const WheelFrame& frame, double radius, double angle);

// The smallest angle between the centres of two labels at `radius` for
// which the labels cannot overlap, whatever their directions.
double label_gap(const LabelBox& box, double radius);

// Moves the angles apart, each as little as it can, until every two lie at
// least `gap` apart around the circle; the result is in the order of the
// input, each in [0, 360).  Angles already far enough apart stay where they
// are.  Needs gap * count <= 360.
std::vector<double> spread_angles(const std::vector<double>& wanted, double gap);

// The longitude of the tick for `years` years in a house that ends at
// `end_longitude` and has `size` arc minutes, at `rhythm` years per house:
// the point whose arc to the end is `years` years' share of the house.
double year_tick_longitude(double end_longitude, std::int64_t size, int rhythm, int years);

// A body as the wheel draws it.
struct WheelBody {
    int number = 0;                // 1 Sun ... 11 Chiron
    double longitude = 0;          // degrees
    std::int64_t sign = 0;         // as read from the listing
    std::int64_t minutes = 0;      // arc minutes in the sign
    std::int64_t house = 0;
    std::int64_t distance = 0;     // arc minutes to the cusp that ends its house
    std::string time;              // "3Y 1M"
    double label_angle = 0;        // where its label went
    int lane = 0;                  // 0 for the outermost timing arc of its house
};

// The chart wheel of one run.
struct WheelChart {
    int rhythm = 7;
    double ascendant = 0;                       // cusp 1, degrees
    std::array<double, 13> cusp{};              // index 1 to 12, degrees
    std::array<std::int64_t, 13> house_size{};  // index 1 to 12, arc minutes
    std::vector<WheelBody> bodies;              // in body order, Chiron left out when missing
};

// The wheel of a chart whose report has been checked (every reported body
// has a house and a house size), laid out in `frame`.
WheelChart lay_out_wheel(const ChartTables& tables, int rhythm, int chiron_missing,
                         const WheelFrame& frame = {}, const LabelBox& box = {});

// A body's time as "3Y 1M", from the same months as its report line.
std::string time_text(int rhythm, std::int64_t distance, std::int64_t house_size);
