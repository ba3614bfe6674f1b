// house_labels: rows of label boxes inside a house, between its cusp lines,
// and the spots of a house's labels in them.
#include "house_labels.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "font.h"
#include "rim.h"
#include "trig.h"

// The directions of a house, sampled from its start to its end at most 3
// degrees apart: the extents of boxes over the house are their largest at
// these, within a sample's step.
std::vector<SineCosine> house_directions(double from, double span)
{
    std::vector<SineCosine> directions;
    int steps = std::max(1, static_cast<int>(span / 3.0) + 1);
    directions.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        SineCosine sc = sine_cosine(from + span * i / steps);
        directions.push_back({std::abs(sc.sine), std::abs(sc.cosine)});
    }
    return directions;
}

namespace {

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

}  // namespace

double half_across(const Extent& e, double line_angle)
{
    return half_across(e, sine_cosine(line_angle));
}

double half_across(const Extent& e, const SineCosine& line_direction)
{
    return e.half_width * std::abs(line_direction.sine) + e.half_height * std::abs(line_direction.cosine);
}

double angle_from_line(double across, double radius, double margin)
{
    return arc_sine((margin + across) / radius);
}

double angle_from_line(const Extent& e, double line_angle, double radius, double margin)
{
    return angle_from_line(half_across(e, line_angle), radius, margin);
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

// The rows of a house for boxes of extent `e`.  Tight rows keep the
// neighbours in a row and the rows apart only as far as the boxes need
// where they stand (to be checked box by box); loose rows keep them apart
// whatever the boxes' directions.
std::vector<Row> house_rows(const HouseRoom& room, const Extent& e, const WheelFrame& frame,
                            const std::vector<SineCosine>& directions, bool tight, std::size_t enough)
{
    std::vector<Row> rows;
    rows.reserve(8);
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
    double r = square_root(outer_sq) - radial;
    double across_start = half_across(m, room.start_direction);
    double across_end = half_across(m, room.end_direction);
    std::size_t held = 0;
    while (r - radial >= frame.labels_inner && held < enough) {
        double lower = angle_from_line(across_start, r, cusp_margin);
        double upper = room.span - angle_from_line(across_end, r, cusp_margin);
        double gap = chord_angle(neighbour, r);
        int capacity = upper >= lower ? static_cast<int>((upper - lower) / gap) + 1 : 0;
        rows.push_back({r, lower, upper, gap, capacity});
        held += static_cast<std::size_t>(capacity);
        if (tight) {
            r -= row_step;
            continue;
        }
        double inner_edge = r - radial;
        double next_sq = inner_edge * inner_edge - tangential * tangential;
        if (next_sq <= 0)
            break;
        r = square_root(next_sq) - radial;
    }
    return rows;
}

namespace {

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
    std::vector<double> placed = nondecreasing_fit(shifted);
    double high = upper - static_cast<double>(n - 1) * gap;
    for (std::size_t i = 0; i < n; ++i)
        placed[i] = std::clamp(placed[i], lower, std::max(lower, high)) + static_cast<double>(i) * gap;
    return placed;
}

}  // namespace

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
        want.reserve(members[k].size());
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
    at.reserve(spots.size());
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
    double across_start = half_across(m, room.start_direction);
    double across_end = half_across(m, room.end_direction);
    // The grid: rings every 6 units inward, and on each the directions
    // every 1.5 degrees from the first that keeps clear of the cusp.  A
    // ring's points are worked out only when a label first looks at them,
    // the rings in turn from the outermost: most labels find their point
    // on the outer rings.
    struct Candidate {
        LabelSpot spot;
        Point at;
    };
    // The points of the rings ready so far, ring after ring; each ring
    // knows where its own begin and end.
    std::vector<Candidate> grid;
    struct Ring {
        double radius;
        bool ready = false;
        std::size_t begin = 0, end = 0;
    };
    std::vector<Ring> rings;
    rings.reserve(static_cast<std::size_t>(std::max(0.0, (frame.labels_outer - frame.labels_inner) / 6.0)) + 2);
    for (double r = frame.labels_outer; r >= frame.labels_inner; r -= 6.0)
        rings.push_back({r});
    // Room for every ring's points: a ring has at most one every 1.5
    // degrees of the house.
    grid.reserve(rings.size() * (static_cast<std::size_t>(room.span / 1.5) + 1));
    // A box whose centre lies at r in the direction t has its far corner at
    // r + hw |cos t| + hh |sin t| out or farther; over the house that is
    // least at its cusps or where it crosses an axis.  A ring where even
    // that corner lies beyond the outer edge holds no point (the allowance
    // covers the rounding of the points).
    auto reach = [&](const SineCosine& sc) {
        return m.half_width * std::abs(sc.cosine) + m.half_height * std::abs(sc.sine);
    };
    double least = std::min(reach(room.start_direction), reach(room.end_direction));
    for (int axis = 0; axis <= 720; axis += 90) {
        if (axis > room.start && axis < room.start + room.span)
            least = std::min(least, axis % 180 == 0 ? m.half_width : m.half_height);
    }
    const double outer_sq = frame.labels_outer * frame.labels_outer;
    auto make_ready = [&](Ring& ring) {
        const double r = ring.radius;
        ring.ready = true;
        ring.begin = grid.size();
        if (r * r + 2.0 * r * least + m.half_width * m.half_width + m.half_height * m.half_height <=
            outer_sq * (1.0 + 1e-9) + 1e-6) {
            double lower = angle_from_line(across_start, r, cusp_margin);
            double upper = room.span - angle_from_line(across_end, r, cusp_margin);
            for (double a = lower; a <= upper; a += 1.5) {
                Point at = point_at(centre, r, room.start + a);
                double x = std::abs(at.x - centre.x), y = std::abs(at.y - centre.y);
                double far_x = x + m.half_width, far_y = y + m.half_height;
                double near_x = std::max(0.0, x - m.half_width), near_y = std::max(0.0, y - m.half_height);
                if (far_x * far_x + far_y * far_y > outer_sq ||
                    near_x * near_x + near_y * near_y < frame.labels_inner * frame.labels_inner)
                    continue;
                grid.push_back({{r, normalised(room.start + a)}, at});
            }
        }
        ring.end = grid.size();
    };
    std::vector<Point> taken;
    taken.reserve(markers.size());
    spots.reserve(markers.size());
    for (const Point& marker : markers) {
        // No point of a ring inside the marker's distance from the centre
        // is nearer to it than the ring is: the rings from the first that
        // lies farther than the best point found so far can only be farther
        // (the allowance covers the rounding of the points).
        double mx = marker.x - centre.x, my = marker.y - centre.y;
        double marker_radius = square_root(mx * mx + my * my);
        // A copy: the rings made ready later may move the grid.
        Candidate best{};
        bool found = false;
        double best_distance = 1e300;
        for (Ring& ring : rings) {
            double beyond = marker_radius - ring.radius - 1e-6;
            if (beyond > 0 && beyond * beyond > best_distance)
                break;
            if (!ring.ready)
                make_ready(ring);
            for (const Candidate& c : std::span(grid).subspan(ring.begin, ring.end - ring.begin)) {
                bool free = std::all_of(taken.begin(), taken.end(), [&](const Point& t) {
                    return std::abs(t.x - c.at.x) >= 2.0 * m.half_width ||
                           std::abs(t.y - c.at.y) >= 2.0 * m.half_height;
                });
                double dx = c.at.x - marker.x, dy = c.at.y - marker.y;
                if (free && dx * dx + dy * dy < best_distance) {
                    best = c;
                    found = true;
                    best_distance = dx * dx + dy * dy;
                }
            }
        }
        if (!found)
            break;
        spots.push_back(best.spot);
        taken.push_back(best.at);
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
