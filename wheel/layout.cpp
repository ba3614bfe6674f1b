// layout: the geometry of the chart wheel, worked out whole before it is
// drawn.
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "fixed_out.h"
#include "font.h"
#include "house_labels.h"
#include "rim.h"
#include "trig.h"

namespace {

// The timing arcs of one house lie this far apart, at most, their strokes
// 3 units wide.
constexpr double arc_pitch = 7.0;

bool is_angle(int cusp)
{
    return cusp == 1 || cusp == 4 || cusp == 7 || cusp == 10;
}

const char* const body_glyphs[12] = {"", "☉", "☽", "☿", "♀", "♂", "♃", "♄", "♅", "♆", "♇", "⚷"};
const char* const sign_glyph_texts[13] = {"?", "♈", "♉", "♊", "♋", "♌", "♍",
                                          "♎", "♏", "♐", "♑", "♒", "♓"};
const char* const angle_names[13] = {"", "AC ", "", "", "IC ", "", "", "DC ", "", "", "MC ", "", ""};

}  // namespace

double year_tick_longitude(double end_longitude, std::int64_t size, int rhythm, int years)
{
    double arc = static_cast<double>(size) * years / rhythm / 60.0;
    return normalised(end_longitude - arc);
}

const char* const legend_arc_words =
    "Blue arc: the body's time, from the body (its glyph) to the cusp that ends its house";

const char* years_after(int count)
{
    return count == 1 ? " year" : " years";
}

std::string legend_scale_words(int rhythm)
{
    return "Year scale: " + std::to_string(rhythm) + years_after(rhythm) +
           " at a house's own cusp down to 0 at the cusp that ends it";
}

// Both texts are put together in a buffer of their greatest length and
// made a string once.
std::string time_text(const BodyTiming& timing)
{
    char text[2 * whole_most_bytes + 3];
    char* at = write_whole(text, timing.years);
    *at++ = 'Y';
    *at++ = ' ';
    at = write_whole(at, timing.months);
    *at++ = 'M';
    return std::string(text, at);
}

std::string position_text(std::int64_t sign, std::int64_t minutes)
{
    std::int64_t s = sign >= 1 && sign <= 12 ? sign : 0;
    std::int64_t m = minutes % 60;
    const std::string_view glyph = sign_glyph_texts[s];
    char text[2 * whole_most_bytes + 8];
    char* at = write_whole(text, minutes / 60);
    at = std::copy(glyph.begin(), glyph.end(), at);
    if (m >= 0 && m < 10)
        *at++ = '0';
    at = write_whole(at, m);
    return std::string(text, at);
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
    layout.title.push_back(left_text("Rhythm: " + std::to_string(layout.rhythm) + years_after(layout.rhythm) + " per house",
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
    // The directions every 5 degrees of the zodiac, from 0 Aries round to
    // it again: the sign boundaries, the signs' middles and the degree
    // ticks all lie on them.
    std::array<SineCosine, 73> every_five{};
    for (int k = 0; k <= 72; ++k)
        every_five[k] = sine_cosine(wheel_angle(5.0 * k, layout.ascendant));
    // The corners on the sign boundaries, each shared by the two signs
    // beside it.
    std::array<Point, 13> outer{}, inner{};
    for (int k = 0; k <= 12; ++k) {
        outer[k] = point_toward(layout.centre, fr.outer, every_five[6 * k]);
        inner[k] = point_toward(layout.centre, fr.ecliptic, every_five[6 * k]);
    }
    for (int s = 1; s <= 12; ++s) {
        SignSector& sector = layout.signs[s];
        sector.outer_from = outer[s - 1];
        sector.outer_to = outer[s];
        sector.inner_to = inner[s];
        sector.inner_from = inner[s - 1];
        sector.glyph = centred_text(sign_glyph_texts[s],
                                    point_toward(layout.centre, fr.sign_glyphs, every_five[6 * s - 3]),
                                    layout.fonts.sign);
    }
    layout.degree_ticks.reserve(72);
    for (int k = 0; k < 72; ++k) {
        double length = k % 2 == 0 ? 12 : 6;
        layout.degree_ticks.push_back(
            radial_toward(layout.centre, fr.ecliptic, fr.ecliptic + length, every_five[k]));
    }
}

void lay_out_year_scales(WheelLayout& layout, const std::array<std::int64_t, 13>& size,
                         const std::array<HouseRoom, 13>& houses)
{
    const WheelFrame& fr = layout.frame;
    const double fs = layout.fonts.year;
    layout.scales.reserve(house_count);
    // The years between the ends, nearest the middle of the scale first,
    // and the numbers placed for them: the same for every house, and their
    // room taken once.
    std::vector<int> years;
    years.reserve(static_cast<std::size_t>(std::max(0, layout.rhythm - 1)));
    for (int k = 1; k < layout.rhythm; ++k)
        years.push_back(k);
    double half = layout.rhythm / 2.0;
    std::stable_sort(years.begin(), years.end(),
                     [half](int a, int b) { return std::abs(a - half) < std::abs(b - half); });
    std::vector<std::pair<int, PlacedText>> between;  // years, number
    between.reserve(years.size());
    // The numbers' texts and widths from 0 up to the last between the
    // ends, and the rhythm, the widest number of a scale, which sets the
    // numbers' room.
    std::vector<std::pair<std::string, double>> numbers;
    numbers.reserve(years.size() + 1);
    for (int k = 0; k == 0 || k < layout.rhythm; ++k) {
        std::string n = std::to_string(k);
        double width = text_width(n, fs);
        numbers.emplace_back(std::move(n), width);
    }
    const std::string widest = std::to_string(layout.rhythm);
    const double widest_width = text_width(widest, fs);
    const Extent e{widest_width / 2.0 + text_margin, line_height * fs / 2.0 + text_margin};
    for (int h = 1; h <= house_count; ++h) {
        if (size[h] <= 0)
            continue;
        YearScale scale;
        scale.house = h;
        scale.ticks.reserve(static_cast<std::size_t>(layout.rhythm) + 1);
        int end_cusp = h == house_count ? 1 : h + 1;
        scale.end_cusp = end_cusp;
        double end = layout.cusps[end_cusp].longitude;
        double start_angle = houses[h].start;
        double span = houses[h].span;
        // The tick for 0 years lies on the cusp that ends the house.
        for (int k = 0; k <= layout.rhythm; ++k) {
            SineCosine direction =
                k == 0 ? houses[end_cusp].start_direction
                       : sine_cosine(wheel_angle(year_tick_longitude(end, size[h], layout.rhythm, k),
                                                 layout.ascendant));
            scale.ticks.push_back(
                {k, radial_toward(layout.centre, fr.houses_outer, fr.houses_outer - 8, direction)});
        }
        // Numbers at both ends and at least one whole year between them,
        // where the house has room for them at the labels' size: the ends
        // just inside the house's cusps, the years between at their ticks
        // a row further in, so that they need no room beside the ends.
        if (span > 0 && span < 170) {
            const double r_end = fr.year_numbers, r_mid = fr.year_numbers_between;
            double across_start = half_across(e, houses[h].start_direction);
            double across_end = half_across(e, houses[h].end_direction);
            double lower = angle_from_line(across_start, r_end, cusp_margin);
            double upper = span - angle_from_line(across_end, r_end, cusp_margin);
            bool has_ends = upper >= lower;
            std::array<PlacedText, 2> ends;
            if (has_ends) {
                ends = {centred_text_of_width(widest, point_at(layout.centre, r_end, start_angle + lower), fs,
                                              widest_width),
                        centred_text_of_width(numbers[0].first, point_at(layout.centre, r_end, start_angle + upper),
                                              fs, numbers[0].second)};
            }
            auto clear_of = [](const PlacedText& a, const PlacedText& b) {
                const Box &p = a.box, &q = b.box;
                return p.left + p.width + 2 * text_margin <= q.left ||
                       q.left + q.width + 2 * text_margin <= p.left ||
                       p.top + p.height + 2 * text_margin <= q.top ||
                       q.top + q.height + 2 * text_margin <= p.top;
            };
            between.clear();
            if (has_ends && clear_of(ends[0], ends[1])) {
                double low = angle_from_line(across_start, r_mid, cusp_margin);
                double high = span - angle_from_line(across_end, r_mid, cusp_margin);
                for (int k : years) {
                    double at = span * (layout.rhythm - k) / layout.rhythm;
                    if (at < low || at > high)
                        continue;
                    const auto& [text, width] = numbers[static_cast<std::size_t>(k)];
                    PlacedText n = centred_text_of_width(text, point_at(layout.centre, r_mid, start_angle + at),
                                                         fs, width);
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
                scale.numbers.reserve(between.size() + 2);
                scale.numbers.push_back(std::move(ends[0]));
                for (auto& number : between)
                    scale.numbers.push_back(std::move(number.second));
                scale.numbers.push_back(std::move(ends[1]));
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
        spread_angles(wanted, chord_angle(2.0 * square_root(w * w + hh * hh), fr.house_numbers));
    for (int h = 1; h <= house_count; ++h)
        layout.house_numbers[h] = centred_text(
            std::to_string(h), point_at(layout.centre, fr.house_numbers, placed[h - 1]), fs);
}

// The body's label boxes and leaders, house by house, then the rim: the
// cusps' degrees and the labels that found no room in their house.
void lay_out_labels(WheelLayout& layout, const std::array<HouseRoom, 13>& houses)
{
    const WheelFrame& fr = layout.frame;
    const double fs = layout.fonts.label;
    const double line_step = 1.15 * fs;
    // Each body's label box, full and compact, measured once.
    struct LabelExtents {
        Extent full, compact;
    };
    std::vector<LabelExtents> extents;
    extents.reserve(layout.bodies.size());
    for (const WheelBody& body : layout.bodies) {
        double full = std::max(text_width(body.label.position, fs), text_width(body.time, fs));
        double compact = text_width(body.label.glyph + " " + body.time, fs);
        extents.push_back({{full / 2.0, (line_step + line_height * fs) / 2.0},
                           {compact / 2.0, line_height * fs / 2.0}});
    }
    auto extent_of = [&](std::size_t i, bool compact) {
        return compact ? extents[i].compact : extents[i].full;
    };
    auto set_box = [&](std::size_t i, const Point& c, bool compact) {
        WheelBody& body = layout.bodies[i];
        Extent e = extent_of(i, compact);
        body.label.compact = compact;
        body.label.x = c.x;
        body.label.y = c.y - e.half_height + ascent * fs;
        body.label.time_y = body.label.y + line_step;
        body.label.box = {c.x - e.half_width, c.y - e.half_height, 2 * e.half_width, 2 * e.half_height};
    };

    std::vector<std::size_t> outside;
    outside.reserve(layout.bodies.size());
    // A house's bodies, their angles from its start, their markers and
    // their labels' centres: room for all bodies, taken once.
    std::vector<std::size_t> members;
    std::vector<double> wanted;
    std::vector<Point> markers, centres;
    members.reserve(layout.bodies.size());
    wanted.reserve(layout.bodies.size());
    markers.reserve(layout.bodies.size());
    centres.reserve(layout.bodies.size());
    for (int h = 1; h <= house_count; ++h) {
        const HouseRoom& room = houses[h];
        members.clear();
        wanted.clear();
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
            Extent a = extent_of(i, false), b = extent_of(i, true);
            full = {std::max(full.half_width, a.half_width), std::max(full.half_height, a.half_height)};
            compact = {std::max(compact.half_width, b.half_width), std::max(compact.half_height, b.half_height)};
        }
        // Full labels if they fit, else compact ones: in rows, tight ones
        // if no two boxes touch there, else loose ones, else anywhere on a
        // grid over the house.  A house that holds only some of its labels
        // keeps the first of them in the zodiac; the others go outside.
        markers.clear();
        for (std::size_t i : members)
            markers.push_back(layout.bodies[i].marker);
        std::vector<SineCosine> directions = house_directions(room.start, room.span);
        auto try_fit = [&](const Extent& e) {
            for (bool tight : {true, false}) {
                std::vector<LabelSpot> found =
                    fit_house(room, wanted, house_rows(room, e, fr, directions, tight, wanted.size()));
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
        centres.clear();
        for (std::size_t j = 0; j < inside; ++j)
            centres.push_back(point_at(layout.centre, spots[j].radius, spots[j].angle));
        // Two leaders that cross change labels: the two are then shorter
        // together, so that this ends.
        for (int round = 0; round < 100; ++round) {
            bool crossed = false;
            for (std::size_t a = 0; a < inside; ++a) {
                for (std::size_t b = a + 1; b < inside; ++b) {
                    if (segments_cross(markers[a], centres[a], markers[b], centres[b])) {
                        std::swap(spots[a], spots[b]);
                        std::swap(centres[a], centres[b]);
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
            set_box(members[j], centres[j], is_compact);
            // A body that lies outside the house the listing gives it has
            // no leader: it would cross the cusp between them.
            if (normalised(body.angle - room.start) <= room.span)
                body.label.leader = {body.marker, box_edge_toward(body.label.box, body.marker)};
            else
                body.label.leader = {body.marker};
        }
    }

    // The rim: the twelve cusps' degrees, the four angles named, and the
    // outside labels, spread together in the order of the zodiac.
    std::vector<RimItem> items;
    items.reserve(house_count + outside.size());
    std::array<std::string, 13> degree_texts{};
    std::array<double, 13> degree_widths{};
    for (int c = 1; c <= house_count; ++c) {
        const CuspLine& cusp = layout.cusps[c];
        degree_texts[c] = angle_names[c] + position_text(cusp.sign, cusp.minutes);
        degree_widths[c] = text_width(degree_texts[c], layout.fonts.rim, cusp.angle);
        // The angles' names, drawn in bold, keep to their lines most, the
        // other cusps' degrees next, and the outside labels give way.
        items.push_back({wheel_angle(cusp.longitude, layout.ascendant),
                         {degree_widths[c] / 2.0, line_height * layout.fonts.rim / 2.0},
                         cusp.angle ? 16.0 : 4.0,
                         {}});
    }
    std::stable_sort(outside.begin(), outside.end(), [&](std::size_t a, std::size_t b) {
        return layout.bodies[a].longitude < layout.bodies[b].longitude;
    });
    for (std::size_t i : outside)
        items.push_back({layout.bodies[i].angle, extent_of(i, false), 1.0, {}});
    place_rim(items, layout.centre, fr);
    for (int c = 1; c <= house_count; ++c)
        layout.cusp_degrees[c] = centred_text_of_width(std::move(degree_texts[c]), items[c - 1].centre,
                                                       layout.fonts.rim, degree_widths[c], layout.cusps[c].angle);
    for (std::size_t j = 0; j < outside.size(); ++j) {
        WheelBody& body = layout.bodies[outside[j]];
        set_box(outside[j], items[house_count + j].centre, false);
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
    legend.arc_glyph = centred_text("☉", legend.arc_from, layout.fonts.arc_glyph);
    legend.arc_text = left_text(legend_arc_words, 96, y, fs, room);
    y += 26;
    legend.scale_line = {{24, y - 5}, {64, y - 5}};
    legend.scale_ticks.reserve(5);
    for (int k = 0; k <= 4; ++k)
        legend.scale_ticks.push_back({{24.0 + 10.0 * k, y - 5}, {24.0 + 10.0 * k, y + 3}});
    legend.scale_text = left_text(legend_scale_words(layout.rhythm), 96, y, fs, room);
    if (list_positions) {
        // The positions that compact labels leave out, as many to a line as
        // the width takes.
        std::string line = "Positions:";
        double full_room = layout.frame.width - 48.0;
        y += 4;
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

// The box around the arc of `radius` about `centre` from the drawing angle
// `from` up to `to` (less than a turn further): its ends and the points
// where it crosses an axis.
Box arc_bounds(const Point& centre, double radius, double from, double to)
{
    Point a = point_at(centre, radius, from), b = point_at(centre, radius, to);
    double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    for (int axis = 0; axis <= 720; axis += 90) {
        if (axis < from || axis > to)
            continue;
        switch (axis % 360) {
        case 0:
            right = centre.x + radius;
            break;
        case 90:
            top = centre.y - radius;
            break;
        case 180:
            left = centre.x - radius;
            break;
        default:
            bottom = centre.y + radius;
            break;
        }
    }
    return {left, top, right - left, bottom - top};
}

// Each timing arc's glyph on the arc, as near to the body's end as the
// glyphs of the other arcs, the year numbers and the labels leave room,
// else before the arc's start in its lane; clear of the house's cusps.
void lay_out_arc_glyphs(WheelLayout& layout, const std::array<HouseRoom, 13>& houses)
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
    std::vector<Box> near;  // the boxes taken that may be in a lane's way
    near.reserve(taken.size() + layout.bodies.size());
    for (WheelBody& body : layout.bodies) {
        if (!body.has_arc)
            continue;
        const std::string& glyph = body.label.glyph;
        double r = body.arc_radius;
        const HouseRoom& house = houses[static_cast<std::size_t>(body.house)];
        double start = house.start;
        double span = house.span;
        double from = std::min(normalised(body.angle - start), span);
        // In a crowded house the glyphs get smaller before they give up
        // their place at the arc.
        bool found = false;
        PlacedText placed;
        for (double fs = layout.fonts.arc_glyph; !found && fs >= 9.0; fs -= 2.0) {
            double width = text_width(glyph, fs);
            Extent e{width / 2.0 + 0.5, line_height * fs / 2.0 + 0.5};
            double lower = angle_from_line(half_across(e, house.start_direction), r, 1.0);
            double upper = span - angle_from_line(half_across(e, house.end_direction), r, 1.0);
            double half = chord_angle(2.0 * e.half_width, r) / 2.0;
            // Every place tried lies on the arc from lower to upper: only a
            // box that meets the box around that arc, widened by the
            // glyph's box and the margin (and a little for the rounding of
            // the places), can be in its way.
            near.clear();
            if (lower <= upper) {
                Box lane = arc_bounds(layout.centre, r, start + lower, start + upper);
                double grow_x = width / 2.0 + 1.0 + 1e-6, grow_y = line_height * fs / 2.0 + 1.0 + 1e-6;
                lane = {lane.left - grow_x, lane.top - grow_y, lane.width + 2.0 * grow_x,
                        lane.height + 2.0 * grow_y};
                for (const Box& b : taken) {
                    if (boxes_overlap(lane, b, 0.0))
                        near.push_back(b);
                }
            }
            auto fits_at = [&](double a) {
                Point at = point_at(layout.centre, r, start + a);
                Box box = centred_box(at, width, fs);
                if (std::any_of(near.begin(), near.end(),
                                [&](const Box& b) { return boxes_overlap(box, b, 1.0); }))
                    return false;
                placed = centred_text(glyph, at, fs);
                return true;
            };
            // Along the body's lane in the house: first on the arc from
            // the body's end on, then before it.
            for (double a = std::max(from + half, lower); !found && a <= upper; a += 0.5)
                found = fits_at(a);
            for (double a = std::min(from + half, upper) - 0.5; !found && a >= lower; a -= 0.5)
                found = fits_at(a);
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
    // The houses' sectors on the drawing and the directions of their sides,
    // for the cusps' lines, the year scales, the labels and the arcs.
    std::array<HouseRoom, 13> houses{};
    for (int h = 1; h <= house_count; ++h) {
        houses[h].start = wheel_angle(layout.cusps[h].longitude, layout.ascendant);
        houses[h].start_direction = sine_cosine(houses[h].start);
        layout.cusps[h].line = radial_toward(layout.centre, frame.ecliptic, frame.hub, houses[h].start_direction);
    }
    for (int h = 1; h <= house_count; ++h) {
        houses[h].span = normalised(houses[h == house_count ? 1 : h + 1].start - houses[h].start);
        houses[h].end_direction = sine_cosine(houses[h].start + houses[h].span);
    }
    lay_out_signs(layout);
    lay_out_house_numbers(layout);
    lay_out_year_scales(layout, size, houses);

    std::array<int, 13> in_house{};
    for (const BodyTiming& t : timings) {
        if (t.house >= 1 && t.house <= house_count)
            ++in_house[t.house];
    }
    std::array<int, 13> lanes_taken{};
    layout.bodies.reserve(timings.size());
    for (const BodyTiming& t : timings) {
        WheelBody body;
        body.number = t.body;
        body.house = t.house;
        body.time = time_text(t);
        std::int64_t sign = tables.planet_position[row_sign][t.body];
        std::int64_t minutes = tables.planet_position[row_minutes][t.body];
        body.longitude = longitude_of(sign, minutes);
        body.angle = wheel_angle(body.longitude, layout.ascendant);
        SineCosine direction = sine_cosine(body.angle);
        body.marker = point_toward(layout.centre, frame.ecliptic, direction);
        body.label.glyph = body_glyphs[t.body];
        body.label.position = body.label.glyph + " " + position_text(sign, minutes);
        if (t.to_next > 0 && t.house >= 1 && t.house <= house_count) {
            // Each body of a house has an arc of its own, the first
            // outermost, the strokes further apart than they are wide.
            double step = std::min(arc_pitch, 69.0 / std::max(1, in_house[t.house] - 1));
            double span = static_cast<double>(t.to_next) / 60.0;
            body.has_arc = true;
            body.arc_radius = frame.houses_outer - 3 - step * lanes_taken[t.house]++;
            body.arc_from = point_toward(layout.centre, body.arc_radius, direction);
            body.arc_to = point_at(layout.centre, body.arc_radius, body.angle + span);
            body.arc_large = span > 180;
        }
        layout.bodies.push_back(std::move(body));
    }
    lay_out_labels(layout, houses);
    lay_out_arc_glyphs(layout, houses);
    lay_out_legend(layout, layout.centre.y + frame.reach, text.list_compact_positions);
    layout.wheel_box = wheel_box_of(layout);
    return layout;
}
