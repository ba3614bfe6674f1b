// layout: the geometry of the chart wheel, worked out whole before it is
// drawn.
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

namespace {

// The angle brought into [0, 360).  The wheel does its own trigonometry
// (below), so that vemta-wheel needs no maths library: loading it costs
// about 0.1 ms at every start, nearly as much as drawing the picture.
// Angles beyond any that a chart can give count as 0.
double normalised(double degrees)
{
    double d = degrees;
    if (!(std::abs(d) < 1e15))
        return 0.0;
    if (d >= 360.0 || d < 0.0) {
        d -= 360.0 * static_cast<double>(static_cast<long long>(d / 360.0));
        if (d < 0.0)
            d += 360.0;
        if (d >= 360.0)
            d -= 360.0;
    }
    return d >= 360.0 ? 0.0 : d;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

struct SineCosine {
    double sine;
    double cosine;
};

// Sine and cosine of an angle in degrees.  The angle is brought into the
// first eighth of the circle by steps that are exact in floating point (a
// quadrant taken off, an angle above 45 degrees mirrored at 45), and there,
// at most pi/4 in radians, the Taylor series up to the 17th and the 18th
// power leave out less than a thousandth of the last bit.
SineCosine sine_cosine(double degrees)
{
    double d = normalised(degrees);
    int quadrant = d >= 270.0 ? 3 : d >= 180.0 ? 2 : d >= 90.0 ? 1 : 0;
    d -= 90.0 * quadrant;
    bool mirrored = d > 45.0;
    if (mirrored)
        d = 90.0 - d;
    double x = radians(d);
    double x2 = x * x;
    // Horner's scheme, from the highest power down: 1/17!, 1/15!, ... for
    // the sine, 1/18!, 1/16!, ... for the cosine.
    constexpr double sine_terms[] = {1.0 / 355687428096000.0, 1.0 / 1307674368000.0,
                                     1.0 / 6227020800.0,      1.0 / 39916800.0,
                                     1.0 / 362880.0,          1.0 / 5040.0,
                                     1.0 / 120.0,             1.0 / 6.0};
    constexpr double cosine_terms[] = {1.0 / 6402373705728000.0, 1.0 / 20922789888000.0,
                                       1.0 / 87178291200.0,      1.0 / 479001600.0,
                                       1.0 / 3628800.0,          1.0 / 40320.0,
                                       1.0 / 720.0,              1.0 / 24.0,
                                       1.0 / 2.0};
    double s = 0.0;
    for (double term : sine_terms)
        s = term - x2 * s;
    s = x * (1.0 - x2 * s);
    double c = 0.0;
    for (double term : cosine_terms)
        c = term - x2 * c;
    c = 1.0 - x2 * c;
    if (mirrored)
        std::swap(s, c);
    switch (quadrant) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

// The values closest to `targets` that never decrease (least squares, each
// target counted `weights[i]` times, or once when there are no weights), by
// pooling neighbours that are out of order.
std::vector<double> nondecreasing_fit(const std::vector<double>& targets,
                                      const std::vector<double>& weights = {})
{
    struct Block {
        double sum;     // of weight times target
        double weight;
        std::size_t count;
        double mean() const { return sum / weight; }
    };
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        double w = weights.empty() ? 1.0 : weights[i];
        blocks.push_back({w * targets[i], w, 1});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
            Block last = blocks.back();
            blocks.pop_back();
            blocks.back().sum += last.sum;
            blocks.back().weight += last.weight;
            blocks.back().count += last.count;
        }
    }
    std::vector<double> fit;
    for (const Block& b : blocks)
        fit.insert(fit.end(), b.count, b.mean());
    return fit;
}

// The arc sine of `x` (0 <= x < 1) in degrees, by Newton's steps on the
// sine from below: each step stays below the root, so the angle found is
// never too large by more than the last step.  1 or more gives 90.
double arc_sine(double x)
{
    if (x >= 1.0)
        return 90.0;
    if (x <= 0.0)
        return 0.0;
    // In radians; the series of the arc sine has no negative term, so its
    // first five terms start below the root, and for the small values that
    // the wheel asks about within a step of it.
    double x2 = x * x;
    double t = x * (1.0 + x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0 + x2 * (15.0 / 336.0 + x2 * 105.0 / 3456.0))));
    for (int step = 0; step < 40; ++step) {
        SineCosine sc = sine_cosine(t * 180.0 / std::numbers::pi);
        double next = t - (sc.sine - x) / sc.cosine;
        if (!(next > t) || next - t < 1e-13) {
            t = std::max(t, next);
            break;
        }
        t = next;
    }
    // Rounded up a little, so that a box placed by it keeps its distance.
    return t * 180.0 / std::numbers::pi + 1e-9;
}

// DejaVu Sans: its ascent and descent, in ems, and the advance widths of
// its characters in the regular and the bold face, in ems, as the browser
// measures them, rounded up.
constexpr double ascent = 0.93;
constexpr double descent = 0.24;
constexpr double line_height = ascent + descent;

// The printable ASCII characters, from the space to the tilde.
constexpr double ascii_regular[95] = {
    .3179, .4009, .4600, .8379, .6363, .9502, .7798, .2750,  //   ! " # $ % & '
    .3902, .3902, .5000, .8379, .3179, .3609, .3179, .3370,  // ( ) * + , - . /
    .6363, .6363, .6363, .6363, .6363, .6363, .6363, .6363,  // 0 1 2 3 4 5 6 7
    .6363, .6363, .3370, .3370, .8379, .8379, .8379, .5308,  // 8 9 : ; < = > ?
    1.0000, .6841, .6861, .6983, .7701, .6319, .5752, .7750, // @ A B C D E F G
    .7520, .2950, .2950, .6558, .5572, .8628, .7481, .7872,  // H I J K L M N O
    .6031, .7872, .6949, .6348, .6109, .7320, .6841, .9888,  // P Q R S T U V W
    .6851, .6109, .6851, .3902, .3370, .3902, .8379, .5000,  // X Y Z [ \ ] ^ _
    .5000, .6128, .6348, .5499, .6348, .6153, .3521, .6348,  // ` a b c d e f g
    .6338, .2779, .2779, .5792, .2779, .9742, .6338, .6119,  // h i j k l m n o
    .6348, .6348, .4112, .5210, .3921, .6338, .5918, .8179,  // p q r s t u v w
    .5918, .5918, .5250, .6363, .3370, .6363, .8379,         // x y z { | } ~
};
constexpr double ascii_bold[95] = {
    .3482, .4561, .5210, .8379, .6959, 1.0020, .8721, .3062, //   ! " # $ % & '
    .4571, .4571, .5230, .8379, .3799, .4151, .3799, .3653,  // ( ) * + , - . /
    .6959, .6959, .6959, .6959, .6959, .6959, .6959, .6959,  // 0 1 2 3 4 5 6 7
    .6959, .6959, .4000, .4000, .8379, .8379, .8379, .5801,  // 8 9 : ; < = > ?
    1.0000, .7740, .7623, .7339, .8301, .6832, .6832, .8209, // @ A B C D E F G
    .8370, .3721, .3721, .7750, .6373, .9952, .8370, .8501,  // H I J K L M N O
    .7330, .8501, .7701, .7203, .6822, .8121, .7740, 1.1031, // P Q R S T U V W
    .7710, .7242, .7251, .4571, .3653, .4571, .8379, .5000,  // X Y Z [ \ ] ^ _
    .5000, .6749, .7159, .5928, .7159, .6783, .4351, .7159,  // ` a b c d e f g
    .7120, .3428, .3428, .6651, .3428, 1.0420, .7120, .6871, // h i j k l m n o
    .7159, .7159, .4932, .5953, .4781, .7120, .6519, .9239,  // p q r s t u v w
    .6451, .6519, .5821, .7120, .3653, .7120, .8379,         // x y z { | } ~
};

double advance(unsigned code_point, bool bold)
{
    if (code_point >= ' ' && code_point <= '~')
        return (bold ? ascii_bold : ascii_regular)[code_point - ' '];
    // The glyphs are the same in both faces.
    switch (code_point) {
    case 0x263f:  // Mercury
        return 0.6140;
    case 0x2640:  // Venus
    case 0x26b7:  // Chiron
        return 0.7325;
    default:
        break;
    }
    if (code_point >= 0x2600)  // the other bodies' and the signs' glyphs
        return 0.8966;
    // Any other character, such as an accented letter of a name: as wide
    // as the widest letter of Latin-1 and Latin Extended-A (the ligature
    // OE), so that a text's box is never too small.
    return bold ? 1.1670 : 1.0698;
}

struct Extent {
    double half_width;
    double half_height;
};

// Room kept around every text, so that boxes laid out side by side keep
// apart even where the browser rounds their sizes up.
constexpr double text_margin = 1.5;
// Room kept between a label and a cusp line.
constexpr double cusp_margin = 2.0;
// The timing arcs of one house lie this far apart, at most, their strokes
// 3 units wide.
constexpr double arc_pitch = 7.0;

// The directions of a house, sampled from its start to its end at most 3
// degrees apart: the extents of boxes over the house are their largest at
// these, within a sample's step.
std::vector<SineCosine> house_directions(double from, double span)
{
    std::vector<SineCosine> directions;
    int steps = std::max(1, static_cast<int>(span / 3.0) + 1);
    for (int i = 0; i <= steps; ++i) {
        SineCosine sc = sine_cosine(from + span * i / steps);
        directions.push_back({std::abs(sc.sine), std::abs(sc.cosine)});
    }
    return directions;
}

// How much room boxes of one extent need in a house, over its directions.
struct Needs {
    double radial = 0;      // half the box's extent along the radius
    double tangential = 0;  // half its extent across it
    double row_step = 0;    // between two boxes one behind the other along the radius
    double neighbour = 0;   // between two boxes side by side across it
};

Needs needs_of(const Extent& e, const std::vector<SineCosine>& directions)
{
    // Two boxes side by side along a direction clear each other as far
    // apart as the box is wide or as it is high, whichever comes first.
    auto clear = [&](double along_x, double along_y) {
        double by_width = along_x > 1e-9 ? 2.0 * e.half_width / along_x : 1e300;
        double by_height = along_y > 1e-9 ? 2.0 * e.half_height / along_y : 1e300;
        return std::min(by_width, by_height);
    };
    Needs n;
    for (const SineCosine& d : directions) {
        n.radial = std::max(n.radial, e.half_width * d.cosine + e.half_height * d.sine);
        n.tangential = std::max(n.tangential, e.half_width * d.sine + e.half_height * d.cosine);
        n.row_step = std::max(n.row_step, clear(d.cosine, d.sine));
        n.neighbour = std::max(n.neighbour, clear(d.sine, d.cosine));
    }
    n.radial += 0.5;
    n.tangential += 0.5;
    n.row_step += 0.5;
    n.neighbour += 0.5;
    return n;
}

// The smallest angle from a cusp line at `line_angle` to the centre of a
// box at `radius` for which the box keeps `margin` from the line.
double angle_from_line(const Extent& e, double line_angle, double radius, double margin)
{
    SineCosine sc = sine_cosine(line_angle);
    double half_across = e.half_width * std::abs(sc.sine) + e.half_height * std::abs(sc.cosine);
    return arc_sine((margin + half_across) / radius);
}

// The box of a text centred on `x` whose first baseline is at `y`.
Box text_box(double x, double y, double width, double font_size, int lines, double line_step)
{
    return {x - width / 2.0, y - ascent * font_size, width,
            (lines - 1) * line_step + line_height * font_size};
}

// The point where the line from the box's centre toward `target` leaves
// the box.
Point box_edge_toward(const Box& box, const Point& target)
{
    Point c{box.left + box.width / 2.0, box.top + box.height / 2.0};
    double dx = target.x - c.x, dy = target.y - c.y;
    double tx = dx != 0 ? box.width / 2.0 / std::abs(dx) : 1e300;
    double ty = dy != 0 ? box.height / 2.0 / std::abs(dy) : 1e300;
    double t = std::min({tx, ty, 1.0});
    return {c.x + dx * t, c.y + dy * t};
}

// The segment from `from` to `to` along the direction `angle` from `centre`.
Segment radial(const Point& centre, double from, double to, double angle)
{
    SineCosine d = sine_cosine(angle);
    return {{centre.x + from * d.cosine, centre.y - from * d.sine},
            {centre.x + to * d.cosine, centre.y - to * d.sine}};
}

// A house's sector on the drawing.
struct HouseRoom {
    double start = 0;  // drawing angle of the house's own cusp
    double span = 0;   // degrees to the cusp that ends it
};

// A row of label centres at one radius, from the house's start.
struct Row {
    double radius;
    double lower, upper;  // the centres' angles from the house's start
    double gap;           // between neighbouring centres
    int capacity;
};

// The rows of a house for boxes of extent `e`.  Tight rows keep the
// neighbours in a row and the rows apart only as far as the boxes need
// where they stand (to be checked box by box); loose rows keep them apart
// whatever the boxes' directions.
std::vector<Row> house_rows(const HouseRoom& room, const Extent& e, const WheelFrame& frame,
                            const std::vector<SineCosine>& directions, bool tight)
{
    std::vector<Row> rows;
    if (room.span <= 0 || room.span >= 170)
        return rows;
    Extent m{e.half_width + text_margin, e.half_height + text_margin};
    Needs needs = needs_of(m, directions);
    double radial = needs.radial, tangential = needs.tangential;
    double row_step = needs.row_step, neighbour = tight ? needs.neighbour : 2.0 * tangential;
    // The first row as far out as its boxes' corners allow, the next ones
    // inward, each clear of the one before.
    double outer_sq = frame.labels_outer * frame.labels_outer - tangential * tangential;
    if (outer_sq <= 0)
        return rows;
    double r = std::sqrt(outer_sq) - radial;
    while (r - radial >= frame.labels_inner) {
        double lower = angle_from_line(m, room.start, r, cusp_margin);
        double upper = room.span - angle_from_line(m, room.start + room.span, r, cusp_margin);
        double gap = chord_angle(neighbour, r);
        int capacity = upper >= lower ? static_cast<int>((upper - lower) / gap) + 1 : 0;
        rows.push_back({r, lower, upper, gap, capacity});
        if (tight) {
            r -= row_step;
            continue;
        }
        double inner_edge = r - radial;
        double next_sq = inner_edge * inner_edge - tangential * tangential;
        if (next_sq <= 0)
            break;
        r = std::sqrt(next_sq) - radial;
    }
    return rows;
}

// Angles for labels that want `wanted` (nondecreasing), each at least `gap`
// from the next, all within [lower, upper], as close to the wanted ones as
// that allows.
std::vector<double> spread_in_row(const std::vector<double>& wanted, double lower, double upper,
                                  double gap)
{
    std::size_t n = wanted.size();
    std::vector<double> shifted(n);
    for (std::size_t i = 0; i < n; ++i)
        shifted[i] = wanted[i] - static_cast<double>(i) * gap;
    std::vector<double> fit = nondecreasing_fit(shifted);
    double high = upper - static_cast<double>(n - 1) * gap;
    std::vector<double> placed(n);
    for (std::size_t i = 0; i < n; ++i)
        placed[i] = std::clamp(fit[i], lower, std::max(lower, high)) + static_cast<double>(i) * gap;
    return placed;
}

struct LabelSpot {
    double radius;
    double angle;  // drawing angle of the centre
};

// Spots for `wanted.size()` labels in the house's rows, or none when they
// do not all fit.  `wanted` holds the bodies' angles from the house's
// start, in zodiac order.
std::vector<LabelSpot> fit_house(const HouseRoom& room, const std::vector<double>& wanted,
                                 const std::vector<Row>& rows)
{
    std::size_t n = wanted.size();
    std::size_t rows_used = 0, room_for = 0;
    while (rows_used < rows.size() && room_for < n)
        room_for += static_cast<std::size_t>(rows[rows_used++].capacity);
    if (room_for < n)
        return {};
    // Round the rows in turn, skipping a full one, so that neighbours in
    // the zodiac sit in neighbouring rows.
    std::vector<std::vector<std::size_t>> members(rows_used);
    std::size_t row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (members[row].size() >= static_cast<std::size_t>(rows[row].capacity))
            row = (row + 1) % rows_used;
        members[row].push_back(i);
        row = (row + 1) % rows_used;
    }
    std::vector<LabelSpot> spots(n);
    for (std::size_t k = 0; k < rows_used; ++k) {
        if (members[k].empty())
            continue;
        std::vector<double> want;
        for (std::size_t i : members[k])
            want.push_back(std::clamp(wanted[i], rows[k].lower, rows[k].upper));
        std::vector<double> placed = spread_in_row(want, rows[k].lower, rows[k].upper, rows[k].gap);
        for (std::size_t j = 0; j < members[k].size(); ++j)
            spots[members[k][j]] = {rows[k].radius, normalised(room.start + placed[j])};
    }
    return spots;
}

// True when no two boxes of extent `e` at the spots overlap.
bool apart(const std::vector<LabelSpot>& spots, const Extent& e, const Point& centre)
{
    std::vector<Point> at;
    for (const LabelSpot& spot : spots)
        at.push_back(point_at(centre, spot.radius, spot.angle));
    double w = 2.0 * (e.half_width + text_margin), h = 2.0 * (e.half_height + text_margin);
    for (std::size_t i = 0; i < at.size(); ++i) {
        for (std::size_t j = i + 1; j < at.size(); ++j) {
            if (std::abs(at[i].x - at[j].x) < w && std::abs(at[i].y - at[j].y) < h)
                return false;
        }
    }
    return true;
}

// Spots for the first labels of `wanted`, one after the other, each at the
// free point of a fine grid over the house nearest to its body's marker
// `markers[i]`; it stops at the first label that finds no room.
std::vector<LabelSpot> fit_house_on_grid(const HouseRoom& room, const std::vector<Point>& markers,
                                         const Extent& e, const WheelFrame& frame, const Point& centre)
{
    std::vector<LabelSpot> spots;
    if (room.span <= 0 || room.span >= 170)
        return spots;
    Extent m{e.half_width + text_margin, e.half_height + text_margin};
    struct Candidate {
        LabelSpot spot;
        Point at;
    };
    std::vector<Candidate> grid;
    // The grid: radii every 6 units inward, and on each the directions
    // every 1.5 degrees from the first that keeps clear of the cusp.
    for (double r = frame.labels_outer; r >= frame.labels_inner; r -= 6.0) {
        double lower = angle_from_line(m, room.start, r, cusp_margin);
        double upper = room.span - angle_from_line(m, room.start + room.span, r, cusp_margin);
        for (double a = lower; a <= upper; a += 1.5) {
            Point at = point_at(centre, r, room.start + a);
            double x = std::abs(at.x - centre.x), y = std::abs(at.y - centre.y);
            double far_x = x + m.half_width, far_y = y + m.half_height;
            double near_x = std::max(0.0, x - m.half_width), near_y = std::max(0.0, y - m.half_height);
            if (far_x * far_x + far_y * far_y > frame.labels_outer * frame.labels_outer ||
                near_x * near_x + near_y * near_y < frame.labels_inner * frame.labels_inner)
                continue;
            grid.push_back({{r, normalised(room.start + a)}, at});
        }
    }
    std::vector<Point> taken;
    for (const Point& marker : markers) {
        const Candidate* best = nullptr;
        double best_distance = 1e300;
        for (const Candidate& c : grid) {
            bool free = true;
            for (const Point& t : taken)
                free = free && (std::abs(t.x - c.at.x) >= 2.0 * m.half_width ||
                                std::abs(t.y - c.at.y) >= 2.0 * m.half_height);
            double dx = c.at.x - marker.x, dy = c.at.y - marker.y;
            if (free && dx * dx + dy * dy < best_distance) {
                best = &c;
                best_distance = dx * dx + dy * dy;
            }
        }
        if (best == nullptr)
            break;
        spots.push_back(best->spot);
        taken.push_back(best->at);
    }
    return spots;
}

// True when the segments from a to b and from c to d cross.
bool segments_cross(const Point& a, const Point& b, const Point& c, const Point& d)
{
    auto side = [](const Point& p, const Point& q, const Point& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool is_angle(int cusp)
{
    return cusp == 1 || cusp == 4 || cusp == 7 || cusp == 10;
}

const char* const body_glyphs[12] = {"", "☉", "☽", "☿", "♀", "♂", "♃", "♄", "♅", "♆", "♇", "⚷"};
const char* const sign_glyph_texts[13] = {"?", "♈", "♉", "♊", "♋", "♌", "♍",
                                          "♎", "♏", "♐", "♑", "♒", "♓"};
const char* const angle_names[13] = {"", "AC ", "", "", "IC ", "", "", "DC ", "", "", "MC ", "", ""};

// A text placed with its box centred at `centre`, in bold or not.
PlacedText centred_text(std::string text, const Point& centre, double font_size, bool bold = false)
{
    PlacedText t;
    double width = text_width(text, font_size, bold);
    t.text = std::move(text);
    t.font_size = font_size;
    t.bold = bold;
    t.x = centre.x;
    t.y = centre.y - line_height * font_size / 2.0 + ascent * font_size;
    t.box = text_box(t.x, t.y, width, font_size, 1, 0);
    return t;
}

// A text that begins at `x`, with its baseline at `y`, in bold or not,
// squeezed to `room` when it is wider.
PlacedText left_text(std::string text, double x, double y, double font_size, double room,
                     bool bold = false)
{
    PlacedText t;
    double full = text_width(text, font_size, bold);
    t.text = std::move(text);
    t.x = x;
    t.y = y;
    t.font_size = font_size;
    t.bold = bold;
    t.box = {x, y - ascent * font_size, std::min(full, room), line_height * font_size};
    t.centred = false;
    t.squeezed = full > room;
    return t;
}

// Something placed at the rim: a cusp's degree or an outside label.
struct RimItem {
    double wanted;  // drawing angle
    Extent extent;
    double weight;  // how much it holds on to its angle when items crowd
    Point centre;
};

// Spreads the rim's items around the wheel, outside the sign ring, each
// box clear of the ring and of the others.
void place_rim(std::vector<RimItem>& items, const Point& centre, const WheelFrame& frame)
{
    if (items.empty())
        return;
    double diagonal = 0;
    for (const RimItem& item : items) {
        double w = item.extent.half_width + text_margin, h = item.extent.half_height + text_margin;
        diagonal = std::max(diagonal, 2.0 * std::sqrt(w * w + h * h));
    }
    std::vector<double> wanted, weights;
    for (const RimItem& item : items) {
        wanted.push_back(item.wanted);
        weights.push_back(item.weight);
    }
    std::vector<double> placed = spread_angles(wanted, chord_angle(diagonal, frame.rim), weights);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Extent m{items[i].extent.half_width + text_margin, items[i].extent.half_height + text_margin};
        // Its nearest point to the centre at the rim's radius.
        SineCosine d = sine_cosine(placed[i]);
        double r = frame.rim + m.half_width * std::abs(d.cosine) + m.half_height * std::abs(d.sine);
        items[i].centre = {centre.x + r * d.cosine, centre.y - r * d.sine};
    }
}

}  // namespace

double longitude_of(std::int64_t sign, std::int64_t minutes)
{
    return normalised(static_cast<double>((sign - 1) * 30) + static_cast<double>(minutes) / 60.0);
}

double wheel_angle(double longitude, double ascendant)
{
    return normalised(180.0 + longitude - ascendant);
}

Point point_at(const Point& centre, double radius, double angle)
{
    SineCosine direction = sine_cosine(angle);
    return {centre.x + radius * direction.cosine, centre.y - radius * direction.sine};
}

double chord_angle(double chord, double radius)
{
    return 2.0 * arc_sine(chord / (2.0 * radius));
}

double text_width(const std::string& text, double font_size, bool bold)
{
    double ems = 0;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        unsigned point = length == 1 ? c : c & (0xffu >> (length + 1));
        for (int j = 1; j < length && i + j < text.size(); ++j)
            point = (point << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3fu);
        ems += advance(point, bold);
        i += static_cast<std::size_t>(length);
    }
    return ems * font_size;
}

std::vector<double> spread_angles(const std::vector<double>& wanted, double gap,
                                  const std::vector<double>& weights)
{
    std::size_t n = wanted.size();
    std::vector<double> placed(n);
    if (n == 0)
        return placed;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> angle(n);
    for (std::size_t i = 0; i < n; ++i)
        angle[i] = normalised(wanted[i]);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return angle[a] < angle[b]; });

    // The circle is cut open in the middle of its widest empty stretch, so
    // that the angles become a row from one end of it to the other.
    std::size_t first = 0;
    double widest = -1;
    for (std::size_t i = 0; i < n; ++i) {
        double from = angle[order[(i + n - 1) % n]];
        double to = angle[order[i]];
        double empty = i == 0 ? to + 360.0 - from : to - from;
        if (empty > widest) {
            widest = empty;
            first = i;
        }
    }
    std::vector<double> row(n);
    for (std::size_t i = 0; i < n; ++i) {
        double a = angle[order[(first + i) % n]];
        if (i > 0 && a < row[i - 1])
            a += 360.0;
        row[i] = a;
    }

    // In a row, p[i+1] >= p[i] + gap is q = p - i * gap never decreasing:
    // the closest such q is the nondecreasing fit of row[i] - i * gap.
    std::vector<double> shifted(n), row_weights;
    for (std::size_t i = 0; i < n; ++i)
        shifted[i] = row[i] - static_cast<double>(i) * gap;
    if (!weights.empty()) {
        for (std::size_t i = 0; i < n; ++i)
            row_weights.push_back(weights[order[(first + i) % n]]);
    }
    std::vector<double> fit = nondecreasing_fit(shifted, row_weights);
    std::vector<double> result(n);
    for (std::size_t i = 0; i < n; ++i)
        result[i] = fit[i] + static_cast<double>(i) * gap;

    // When the row closes up too far around the circle, the items go round
    // it evenly, as close to their wanted angles as that allows.
    if (n > 1 && result[n - 1] - result[0] > 360.0 - gap) {
        double step = 360.0 / static_cast<double>(n);
        double offset = 0;
        for (std::size_t i = 0; i < n; ++i)
            offset += row[i] - static_cast<double>(i) * step;
        offset /= static_cast<double>(n);
        for (std::size_t i = 0; i < n; ++i)
            result[i] = offset + static_cast<double>(i) * step;
    }
    for (std::size_t i = 0; i < n; ++i)
        placed[order[(first + i) % n]] = normalised(result[i]);
    return placed;
}

double year_tick_longitude(double end_longitude, std::int64_t size, int rhythm, int years)
{
    double arc = static_cast<double>(size) * years / rhythm / 60.0;
    return normalised(end_longitude - arc);
}

const char* const legend_arc_words =
    "Blue arc: the body's time, from the body (its glyph) to the cusp that ends its house";

std::string legend_scale_words(int rhythm)
{
    return "Year scale: " + std::to_string(rhythm) +
           " years at a house's own cusp down to 0 at the cusp that ends it";
}

std::string time_text(const BodyTiming& timing)
{
    return std::to_string(timing.years) + "Y " + std::to_string(timing.months) + "M";
}

std::string position_text(std::int64_t sign, std::int64_t minutes)
{
    std::int64_t s = sign >= 1 && sign <= 12 ? sign : 0;
    std::int64_t m = minutes % 60;
    std::string text = std::to_string(minutes / 60) + sign_glyph_texts[s];
    if (m >= 0 && m < 10)
        text += '0';
    return text + std::to_string(m);
}

namespace {

// The title above the wheel: the chart's name, its date and place, the
// rhythm and the warnings, one line each.
double lay_out_title(WheelLayout& layout, const PictureText& text)
{
    const WheelFonts& f = layout.fonts;
    double room = layout.frame.width - 48.0;
    double y = 34;
    // The name in bold, the warnings in bold and in their own colour.
    layout.title.push_back(left_text(text.name, 24, y, f.name, room, true));
    y += 26;
    if (!text.details.empty()) {
        layout.title.push_back(left_text(text.details, 24, y, f.details, room));
        y += 22;
    }
    layout.title.push_back(left_text("Rhythm: " + std::to_string(layout.rhythm) + " years per house",
                                     24, y, f.details, room));
    const std::pair<bool, const char*> warnings[] = {
        {text.placidus_warning, "Warning: the listing does not use Placidus houses."},
        {text.chiron_missing, "Chiron was not found: it is left out."},
    };
    for (const auto& [warned, warning] : warnings) {
        if (!warned)
            continue;
        y += 22;
        layout.title.push_back(left_text(warning, 24, y, f.details, room, true));
        layout.title.back().warning = true;
    }
    return y + 12;
}

void lay_out_signs(WheelLayout& layout)
{
    const WheelFrame& fr = layout.frame;
    for (int s = 1; s <= 12; ++s) {
        double from = wheel_angle((s - 1) * 30.0, layout.ascendant);
        double to = wheel_angle(s * 30.0, layout.ascendant);
        SignSector& sector = layout.signs[s];
        sector.outer_from = point_at(layout.centre, fr.outer, from);
        sector.outer_to = point_at(layout.centre, fr.outer, to);
        sector.inner_to = point_at(layout.centre, fr.ecliptic, to);
        sector.inner_from = point_at(layout.centre, fr.ecliptic, from);
        sector.glyph = centred_text(sign_glyph_texts[s],
                                    point_at(layout.centre, fr.sign_glyphs,
                                             wheel_angle(s * 30.0 - 15.0, layout.ascendant)),
                                    layout.fonts.sign);
    }
    for (int d = 0; d < 360; d += 5) {
        double length = d % 10 == 0 ? 12 : 6;
        double a = wheel_angle(d, layout.ascendant);
        layout.degree_ticks.push_back(
            radial(layout.centre, fr.ecliptic, fr.ecliptic + length, a));
    }
}

void lay_out_year_scales(WheelLayout& layout, const std::array<std::int64_t, 13>& size)
{
    const WheelFrame& fr = layout.frame;
    const double fs = layout.fonts.year;
    for (int h = 1; h <= house_count; ++h) {
        if (size[h] <= 0)
            continue;
        YearScale scale;
        scale.house = h;
        int end_cusp = h == house_count ? 1 : h + 1;
        double end = layout.cusps[end_cusp].longitude;
        double start_angle = wheel_angle(layout.cusps[h].longitude, layout.ascendant);
        double span = normalised(wheel_angle(end, layout.ascendant) - start_angle);
        for (int k = 0; k <= layout.rhythm; ++k) {
            double a = wheel_angle(year_tick_longitude(end, size[h], layout.rhythm, k), layout.ascendant);
            scale.ticks.push_back({k, radial(layout.centre, fr.houses_outer, fr.houses_outer - 8, a)});
        }
        scale.summary = "House " + std::to_string(h) + ": " + std::to_string(layout.rhythm) +
                        " years at cusp " + std::to_string(h) + ", 0 at cusp " +
                        std::to_string(end_cusp) + ", a tick for every year";
        // Numbers at both ends and at least one whole year between them,
        // where the house has room for them at the labels' size: the ends
        // just inside the house's cusps, the years between at their ticks
        // a row further in, so that they need no room beside the ends.
        std::string widest = std::to_string(layout.rhythm);
        Extent e{text_width(widest, fs) / 2.0 + text_margin, line_height * fs / 2.0 + text_margin};
        if (span > 0 && span < 170) {
            const double r_end = fr.year_numbers, r_mid = fr.year_numbers_between;
            double lower = angle_from_line(e, start_angle, r_end, cusp_margin);
            double upper = span - angle_from_line(e, start_angle + span, r_end, cusp_margin);
            std::vector<PlacedText> ends;
            if (upper >= lower) {
                ends = {centred_text(widest, point_at(layout.centre, r_end, start_angle + lower), fs),
                        centred_text("0", point_at(layout.centre, r_end, start_angle + upper), fs)};
            }
            auto clear_of = [](const PlacedText& a, const PlacedText& b) {
                const Box &p = a.box, &q = b.box;
                return p.left + p.width + 2 * text_margin <= q.left ||
                       q.left + q.width + 2 * text_margin <= p.left ||
                       p.top + p.height + 2 * text_margin <= q.top ||
                       q.top + q.height + 2 * text_margin <= p.top;
            };
            std::vector<std::pair<int, PlacedText>> between;  // years, number
            if (ends.size() == 2 && clear_of(ends[0], ends[1])) {
                double low = angle_from_line(e, start_angle, r_mid, cusp_margin);
                double high = span - angle_from_line(e, start_angle + span, r_mid, cusp_margin);
                std::vector<int> years;
                for (int k = 1; k < layout.rhythm; ++k)
                    years.push_back(k);
                double half = layout.rhythm / 2.0;
                std::stable_sort(years.begin(), years.end(), [half](int a, int b) {
                    return std::abs(a - half) < std::abs(b - half);
                });
                for (int k : years) {
                    double at = span * (layout.rhythm - k) / layout.rhythm;
                    if (at < low || at > high)
                        continue;
                    PlacedText n = centred_text(std::to_string(k),
                                                point_at(layout.centre, r_mid, start_angle + at), fs);
                    bool free = clear_of(n, ends[0]) && clear_of(n, ends[1]);
                    for (const auto& other : between)
                        free = free && clear_of(n, other.second);
                    if (free)
                        between.push_back({k, std::move(n)});
                }
            }
            if (!between.empty()) {
                // In the order of the scale: the rhythm first, 0 last.
                std::sort(between.begin(), between.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
                scale.numbers.push_back(ends[0]);
                for (auto& number : between)
                    scale.numbers.push_back(std::move(number.second));
                scale.numbers.push_back(ends[1]);
            }
        }
        layout.scales.push_back(std::move(scale));
    }
}

void lay_out_house_numbers(WheelLayout& layout)
{
    const WheelFrame& fr = layout.frame;
    const double fs = layout.fonts.house;
    std::vector<double> wanted;
    for (int h = 1; h <= house_count; ++h) {
        double from = wheel_angle(layout.cusps[h].longitude, layout.ascendant);
        double to = wheel_angle(layout.cusps[h == house_count ? 1 : h + 1].longitude, layout.ascendant);
        wanted.push_back(from + normalised(to - from) / 2.0);
    }
    double w = text_width("12", fs) / 2.0 + text_margin, hh = line_height * fs / 2.0 + text_margin;
    std::vector<double> placed =
        spread_angles(wanted, chord_angle(2.0 * std::sqrt(w * w + hh * hh), fr.house_numbers));
    for (int h = 1; h <= house_count; ++h)
        layout.house_numbers[h] = centred_text(
            std::to_string(h), point_at(layout.centre, fr.house_numbers, placed[h - 1]), fs);
}

// The body's label boxes and leaders, house by house, then the rim: the
// cusps' degrees and the labels that found no room in their house.
void lay_out_labels(WheelLayout& layout)
{
    const WheelFrame& fr = layout.frame;
    const double fs = layout.fonts.label;
    const double line_step = 1.15 * fs;
    auto extent_of = [&](const WheelBody& body, bool compact) {
        double width = compact ? text_width(body.label.glyph + " " + body.time, fs)
                               : std::max(text_width(body.label.position, fs), text_width(body.time, fs));
        double height = compact ? line_height * fs : line_step + line_height * fs;
        return Extent{width / 2.0, height / 2.0};
    };
    auto set_box = [&](WheelBody& body, const Point& c, bool compact) {
        Extent e = extent_of(body, compact);
        body.label.compact = compact;
        body.label.x = c.x;
        body.label.y = c.y - e.half_height + ascent * fs;
        body.label.time_y = body.label.y + line_step;
        body.label.box = {c.x - e.half_width, c.y - e.half_height, 2 * e.half_width, 2 * e.half_height};
    };

    std::vector<std::size_t> outside;
    for (int h = 1; h <= house_count; ++h) {
        HouseRoom room;
        room.start = wheel_angle(layout.cusps[h].longitude, layout.ascendant);
        room.span = normalised(
            wheel_angle(layout.cusps[h == house_count ? 1 : h + 1].longitude, layout.ascendant) -
            room.start);
        std::vector<std::size_t> members;
        std::vector<double> wanted;
        for (std::size_t i = 0; i < layout.bodies.size(); ++i) {
            if (layout.bodies[i].house == h)
                members.push_back(i);
        }
        auto from_start = [&](std::size_t i) {
            double a = normalised(layout.bodies[i].angle - room.start);
            // A body that the listing puts in a house it does not lie in
            // is labelled at the nearer end of that house.
            return a <= room.span ? a : a > room.span + (360.0 - room.span) / 2.0 ? 0.0 : room.span;
        };
        std::stable_sort(members.begin(), members.end(),
                         [&](std::size_t a, std::size_t b) { return from_start(a) < from_start(b); });
        for (std::size_t i : members)
            wanted.push_back(from_start(i));
        if (members.empty())
            continue;

        // The widest label of the house sets the boxes' size.
        Extent full{0, 0}, compact{0, 0};
        for (std::size_t i : members) {
            Extent a = extent_of(layout.bodies[i], false), b = extent_of(layout.bodies[i], true);
            full = {std::max(full.half_width, a.half_width), std::max(full.half_height, a.half_height)};
            compact = {std::max(compact.half_width, b.half_width), std::max(compact.half_height, b.half_height)};
        }
        // Full labels if they fit, else compact ones: in rows, tight ones
        // if no two boxes touch there, else loose ones, else anywhere on a
        // grid over the house.  A house that holds only some of its labels
        // keeps the first of them in the zodiac; the others go outside.
        std::vector<Point> markers;
        for (std::size_t i : members)
            markers.push_back(layout.bodies[i].marker);
        std::vector<SineCosine> directions = house_directions(room.start, room.span);
        auto try_fit = [&](const Extent& e) {
            for (bool tight : {true, false}) {
                std::vector<LabelSpot> found =
                    fit_house(room, wanted, house_rows(room, e, fr, directions, tight));
                if (!found.empty() && (!tight || apart(found, e, layout.centre)))
                    return found;
            }
            return fit_house_on_grid(room, markers, e, fr, layout.centre);
        };
        bool is_compact = false;
        std::vector<LabelSpot> spots = try_fit(full);
        if (spots.size() < members.size()) {
            is_compact = true;
            spots = try_fit(compact);
        }
        std::size_t inside = spots.size();
        // Two leaders that cross change labels: the two are then shorter
        // together, so that this ends.
        for (int round = 0; round < 100; ++round) {
            bool crossed = false;
            for (std::size_t a = 0; a < inside; ++a) {
                for (std::size_t b = a + 1; b < inside; ++b) {
                    Point pa = point_at(layout.centre, spots[a].radius, spots[a].angle);
                    Point pb = point_at(layout.centre, spots[b].radius, spots[b].angle);
                    if (segments_cross(layout.bodies[members[a]].marker, pa,
                                       layout.bodies[members[b]].marker, pb)) {
                        std::swap(spots[a], spots[b]);
                        crossed = true;
                    }
                }
            }
            if (!crossed)
                break;
        }
        for (std::size_t j = 0; j < members.size(); ++j) {
            WheelBody& body = layout.bodies[members[j]];
            if (j >= inside) {
                outside.push_back(members[j]);
                continue;
            }
            Point c = point_at(layout.centre, spots[j].radius, spots[j].angle);
            set_box(body, c, is_compact);
            // A body that lies outside the house the listing gives it has
            // no leader: it would cross the cusp between them.
            body.label.leader = {body.marker};
            if (normalised(body.angle - room.start) <= room.span)
                body.label.leader.push_back(box_edge_toward(body.label.box, body.marker));
        }
    }

    // The rim: the twelve cusps' degrees, the four angles named, and the
    // outside labels, spread together in the order of the zodiac.
    std::vector<RimItem> items;
    std::array<std::string, 13> degree_texts{};
    for (int c = 1; c <= house_count; ++c) {
        const CuspLine& cusp = layout.cusps[c];
        degree_texts[c] = angle_names[c] + position_text(cusp.sign, cusp.minutes);
        // The angles' names, drawn in bold, keep to their lines most, the
        // other cusps' degrees next, and the outside labels give way.
        items.push_back({wheel_angle(cusp.longitude, layout.ascendant),
                         {text_width(degree_texts[c], layout.fonts.rim, cusp.angle) / 2.0,
                          line_height * layout.fonts.rim / 2.0},
                         cusp.angle ? 16.0 : 4.0,
                         {}});
    }
    std::stable_sort(outside.begin(), outside.end(), [&](std::size_t a, std::size_t b) {
        return layout.bodies[a].longitude < layout.bodies[b].longitude;
    });
    for (std::size_t i : outside)
        items.push_back({layout.bodies[i].angle, extent_of(layout.bodies[i], false), 1.0, {}});
    place_rim(items, layout.centre, fr);
    for (int c = 1; c <= house_count; ++c)
        layout.cusp_degrees[c] =
            centred_text(degree_texts[c], items[c - 1].centre, layout.fonts.rim, layout.cusps[c].angle);
    for (std::size_t j = 0; j < outside.size(); ++j) {
        WheelBody& body = layout.bodies[outside[j]];
        set_box(body, items[house_count + j].centre, false);
        body.label.outside = true;
        // From the body's position across the sign ring, then to the label.
        Point rim_point = point_at(layout.centre, fr.outer + 2, body.angle);
        body.label.leader = {body.marker, rim_point, box_edge_toward(body.label.box, rim_point)};
    }
}

void lay_out_legend(WheelLayout& layout, double top, bool list_positions)
{
    Legend& legend = layout.legend;
    const double fs = layout.fonts.legend;
    double room = layout.frame.width - 24.0 - 96.0;
    double y = top + 22;
    // A short piece of a timing arc, as drawn in the wheel, with a glyph.
    legend.arc_radius = 60;
    Point c{24 + 40, y - 5 + 60};
    legend.arc_from = point_at(c, 60, 70);
    legend.arc_to = point_at(c, 60, 110);
    legend.arc_glyph = centred_text("☉", point_at(c, 60, 70), layout.fonts.arc_glyph);
    legend.arc_text = left_text(legend_arc_words, 96, y, fs, room);
    y += 26;
    legend.scale_line = {{24, y - 5}, {64, y - 5}};
    for (int k = 0; k <= 4; ++k)
        legend.scale_ticks.push_back({{24.0 + 10.0 * k, y - 5}, {24.0 + 10.0 * k, y + 3}});
    legend.scale_text = left_text(legend_scale_words(layout.rhythm), 96, y, fs, room);
    if (list_positions) {
        // The positions that compact labels leave out, as many to a line as
        // the width takes.
        std::string line = "Positions:";
        double full_room = layout.frame.width - 48.0;
        for (const WheelBody& body : layout.bodies) {
            if (!body.label.compact)
                continue;
            std::string item = "  " + body.label.position;
            if (text_width(line + item, fs) > full_room) {
                y += 22;
                legend.positions.push_back(left_text(line, 24, y, fs, full_room));
                line = item.substr(2);
            } else {
                line += item;
            }
        }
        if (line != "Positions:") {
            y += 22;
            legend.positions.push_back(left_text(line, 24, y, fs, full_room));
        }
    }
    layout.height = y + 16;
}

bool boxes_overlap(const Box& p, const Box& q, double margin)
{
    return !(p.left + p.width + margin <= q.left || q.left + q.width + margin <= p.left ||
             p.top + p.height + margin <= q.top || q.top + q.height + margin <= p.top);
}

// Each timing arc's glyph on the arc, as near to the body's end as the
// glyphs of the other arcs, the year numbers and the labels leave room,
// else before the arc's start in its lane; clear of the house's cusps.
void lay_out_arc_glyphs(WheelLayout& layout)
{
    std::vector<Box> taken;
    for (const YearScale& scale : layout.scales) {
        for (const PlacedText& n : scale.numbers)
            taken.push_back(n.box);
    }
    for (int h = 1; h <= house_count; ++h)
        taken.push_back(layout.house_numbers[h].box);
    for (const WheelBody& body : layout.bodies)
        taken.push_back(body.label.box);
    for (WheelBody& body : layout.bodies) {
        if (!body.has_arc)
            continue;
        const std::string& glyph = body.label.glyph;
        double r = body.arc_radius;
        int end_cusp = body.house == house_count ? 1 : static_cast<int>(body.house) + 1;
        double start = wheel_angle(layout.cusps[body.house].longitude, layout.ascendant);
        double span = normalised(wheel_angle(layout.cusps[end_cusp].longitude, layout.ascendant) - start);
        double from = std::min(normalised(body.angle - start), span);
        // In a crowded house the glyphs get smaller before they give up
        // their place at the arc.
        bool found = false;
        PlacedText placed;
        for (double fs = layout.fonts.arc_glyph; !found && fs >= 9.0; fs -= 2.0) {
            Extent e{text_width(glyph, fs) / 2.0 + 0.5, line_height * fs / 2.0 + 0.5};
            double lower = angle_from_line(e, start, r, 1.0);
            double upper = span - angle_from_line(e, start + span, r, 1.0);
            double half = chord_angle(2.0 * e.half_width, r) / 2.0;
            // Along the body's lane in the house: first on the arc from
            // the body's end on, then before it.
            std::vector<double> candidates;
            for (double a = std::max(from + half, lower); a <= upper; a += 0.5)
                candidates.push_back(a);
            for (double a = std::min(from + half, upper) - 0.5; a >= lower; a -= 0.5)
                candidates.push_back(a);
            for (double a : candidates) {
                placed = centred_text(glyph, point_at(layout.centre, r, start + a), fs);
                found = true;
                for (const Box& b : taken)
                    found = found && !boxes_overlap(placed.box, b, 1.0);
                if (found)
                    break;
            }
        }
        // A lane without room for it, in a house of a few degrees, leaves
        // the glyph to the arc's tooltip.
        if (!found)
            continue;
        taken.push_back(placed.box);
        body.arc_glyph = std::move(placed);
    }
}

// The box of the sign ring and of every text at its rim, with a margin.
Box wheel_box_of(const WheelLayout& layout)
{
    const double r = layout.frame.outer + 2.0;
    double left = layout.centre.x - r, top = layout.centre.y - r;
    double right = layout.centre.x + r, bottom = layout.centre.y + r;
    auto take = [&](const Box& b) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.left + b.width);
        bottom = std::max(bottom, b.top + b.height);
    };
    for (int c = 1; c <= house_count; ++c)
        take(layout.cusp_degrees[c].box);
    for (const WheelBody& body : layout.bodies) {
        if (body.label.outside)
            take(body.label.box);
    }
    const double margin = 4.0;
    return {left - margin, top - margin, right - left + 2 * margin, bottom - top + 2 * margin};
}

}  // namespace

WheelLayout lay_out_wheel(const ChartTables& tables, const std::vector<BodyTiming>& timings,
                          int rhythm, const PictureText& text, const WheelFrame& frame,
                          const WheelFonts& fonts)
{
    WheelLayout layout;
    layout.frame = frame;
    layout.fonts = fonts;
    layout.rhythm = rhythm;
    double top = lay_out_title(layout, text);
    layout.centre = {frame.width / 2.0, top + frame.reach};

    std::array<std::int64_t, 13> size{};
    for (int c = 1; c <= house_count; ++c) {
        CuspLine& cusp = layout.cusps[c];
        cusp.sign = tables.house_position[0][c];
        cusp.minutes = tables.house_position[1][c];
        cusp.longitude = longitude_of(cusp.sign, cusp.minutes);
        cusp.angle = is_angle(c);
        size[c] = tables.house_size[c];
    }
    layout.ascendant = layout.cusps[1].longitude;
    for (int c = 1; c <= house_count; ++c) {
        double a = wheel_angle(layout.cusps[c].longitude, layout.ascendant);
        layout.cusps[c].line = radial(layout.centre, frame.ecliptic, frame.hub, a);
    }
    lay_out_signs(layout);
    lay_out_house_numbers(layout);
    lay_out_year_scales(layout, size);

    std::array<int, 13> in_house{};
    for (const BodyTiming& t : timings) {
        if (t.house >= 1 && t.house <= house_count)
            ++in_house[t.house];
    }
    std::array<int, 13> lanes_taken{};
    for (const BodyTiming& t : timings) {
        WheelBody body;
        body.number = t.body;
        body.house = t.house;
        body.time = time_text(t);
        std::int64_t sign = tables.planet_position[row_sign][t.body];
        std::int64_t minutes = tables.planet_position[row_minutes][t.body];
        body.longitude = longitude_of(sign, minutes);
        body.angle = wheel_angle(body.longitude, layout.ascendant);
        body.marker = point_at(layout.centre, frame.ecliptic, body.angle);
        body.label.glyph = body_glyphs[t.body];
        body.label.position = body.label.glyph + " " + position_text(sign, minutes);
        if (t.to_next > 0 && t.house >= 1 && t.house <= house_count) {
            // Each body of a house has an arc of its own, the first
            // outermost, the strokes further apart than they are wide.
            double step = std::min(arc_pitch, 69.0 / std::max(1, in_house[t.house] - 1));
            double span = static_cast<double>(t.to_next) / 60.0;
            body.has_arc = true;
            body.arc_radius = frame.houses_outer - 3 - step * lanes_taken[t.house]++;
            body.arc_from = point_at(layout.centre, body.arc_radius, body.angle);
            body.arc_to = point_at(layout.centre, body.arc_radius, body.angle + span);
            body.arc_large = span > 180;
        }
        layout.bodies.push_back(body);
    }
    lay_out_labels(layout);
    lay_out_arc_glyphs(layout);
    lay_out_legend(layout, layout.centre.y + frame.reach, text.list_compact_positions);
    layout.wheel_box = wheel_box_of(layout);
    return layout;
}
