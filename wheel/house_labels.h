// house_labels: the body labels inside a house, between its cusp lines.
//
// Labels stand in rows stacked inward from the ecliptic.  A house's rows
// are worked out for boxes of one size (the widest label's) over the
// directions the house spans; the labels then take spots in them in the
// order of the zodiac, or, where rows do not hold them, on a fine grid.
#pragma once

#include <vector>

#include "font.h"
#include "layout.h"
#include "trig.h"

// Room kept between a label and a cusp line.
constexpr double cusp_margin = 2.0;

// A house's sector on the drawing.
struct HouseRoom {
    double start = 0;  // drawing angle of the house's own cusp
    double span = 0;   // degrees to the cusp that ends it
    // The directions of its sides, of `start` and of `start + span`, as
    // sine_cosine gives them.
    SineCosine start_direction{}, end_direction{};
};

// A row of label centres at one radius, from the house's start.
struct Row {
    double radius;
    double lower, upper;  // the centres' angles from the house's start
    double gap;           // between neighbouring centres
    int capacity;
};

struct LabelSpot {
    double radius;
    double angle;  // drawing angle of the centre
};

// The directions of a house, sampled from its start to its end at most 3
// degrees apart: the extents of boxes over the house are their largest at
// these, within a sample's step.
std::vector<SineCosine> house_directions(double from, double span);

// The smallest angle from a cusp line at `line_angle` to the centre of a
// box at `radius` for which the box keeps `margin` from the line.
double angle_from_line(const Extent& e, double line_angle, double radius, double margin);

// The same in two steps, for a line and boxes at many radii: how far the
// box reaches across the line's direction from its centre, then the angle
// at a radius.
double half_across(const Extent& e, double line_angle);
double half_across(const Extent& e, const SineCosine& line_direction);
double angle_from_line(double across, double radius, double margin);

// The point where the line from the box's centre toward `target` leaves
// the box.
Point box_edge_toward(const Box& box, const Point& target);

// The rows of a house for boxes of extent `e`, from the outermost inward,
// no more once they hold `enough` boxes: fit_house takes no row beyond
// those.  Tight rows keep the neighbours in a row and the rows apart only
// as far as the boxes need where they stand (to be checked box by box);
// loose rows keep them apart whatever the boxes' directions.
std::vector<Row> house_rows(const HouseRoom& room, const Extent& e, const WheelFrame& frame,
                            const std::vector<SineCosine>& directions, bool tight,
                            std::size_t enough = static_cast<std::size_t>(-1));

// Spots for `wanted.size()` labels in the house's rows, or none when they
// do not all fit.  `wanted` holds the bodies' angles from the house's
// start, in zodiac order.
std::vector<LabelSpot> fit_house(const HouseRoom& room, const std::vector<double>& wanted,
                                 const std::vector<Row>& rows);

// True when no two boxes of extent `e` at the spots overlap.
bool apart(const std::vector<LabelSpot>& spots, const Extent& e, const Point& centre);

// Spots for the first labels of `markers`, one after the other, each at
// the free point of a fine grid over the house nearest to its body's
// marker; it stops at the first label that finds no room.
std::vector<LabelSpot> fit_house_on_grid(const HouseRoom& room, const std::vector<Point>& markers,
                                         const Extent& e, const WheelFrame& frame, const Point& centre);

// True when the segments from a to b and from c to d cross.
bool segments_cross(const Point& a, const Point& b, const Point& c, const Point& d);
