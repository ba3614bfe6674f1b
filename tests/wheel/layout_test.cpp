// Geometry of the chart wheel: where a longitude goes, the year ticks, and
// the spreading of labels on crowded charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "house_arcs.h"
#include "house_labels.h"
#include "layout.h"
#include "trig.h"

namespace {

double circular_distance(double a, double b)
{
    double d = std::fabs(std::fmod(a - b, 360.0));
    return std::min(d, 360.0 - d);
}

TEST(WheelGeometry, LongitudeOfSignAndMinutes)
{
    struct Case {
        std::int64_t sign, minutes;
        double longitude;
    } cases[] = {
        {1, 0, 0.0},          // 0 Aries
        {5, 27 * 60 + 39, 147.65},  // 27 Leo 39
        {12, 29 * 60 + 59, 359.0 + 59.0 / 60},
        {4, 1800, 120.0},     // a position at the end of its sign is the next sign's start
        {12, 1800, 0.0},      // ... and past Pisces the circle starts again
    };
    for (const Case& c : cases)
        EXPECT_NEAR(longitude_of(c.sign, c.minutes), c.longitude, 1e-9) << c.sign << " " << c.minutes;
}

TEST(WheelGeometry, AscendantAtNineOClockZodiacCounterclockwise)
{
    WheelFrame frame;
    const Point centre{500, 640};
    const double r = frame.ecliptic;
    struct Case {
        double ascendant, longitude;
        double x, y;  // where the point lands
    } cases[] = {
        {118.133, 118.133, centre.x - r, centre.y},       // the ascendant: nine o'clock
        {118.133, 118.133 + 90, centre.x, centre.y + r},  // 90 degrees on: six o'clock
        {118.133, 118.133 + 180, centre.x + r, centre.y}, // the descendant: three o'clock
        {118.133, 118.133 - 90, centre.x, centre.y - r},  // the midheaven side: twelve o'clock
        {350.0, 20.0, centre.x - r * std::cos(std::numbers::pi / 6), centre.y + r * std::sin(std::numbers::pi / 6)},
        {0.0, 0.0, centre.x - r, centre.y},
    };
    for (const Case& c : cases) {
        Point p = point_at(centre, r, wheel_angle(c.longitude, c.ascendant));
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.ascendant << " " << c.longitude;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.ascendant << " " << c.longitude;
    }
    EXPECT_DOUBLE_EQ(wheel_angle(200, 200), 180);
    EXPECT_DOUBLE_EQ(wheel_angle(10, 200), 350);
}

// The wheel computes its own sines and cosines: every direction, in each
// quadrant, at the quadrants' and half-quadrants' edges, and past a full
// turn either way, lands where the maths library puts it.
// The wheel's own square root, from the smallest box to the largest
// distance it takes and beyond: the maths library's, or the next double.
TEST(WheelGeometry, SquareRootAsTheMathsLibraryHasIt)
{
    std::vector<double> values = {1e-300, 1e-12, 0.25, 0.5, 1.0, 2.0, 3.0, 1e6, 1e12, 1e200};
    for (double x = 0.001; x < 2e6; x *= 1.0137)
        values.push_back(x);
    for (double x : values) {
        double root = square_root(x), expected = std::sqrt(x);
        EXPECT_LE(std::fabs(root - expected), std::nextafter(expected, 1e308) - expected) << x;
    }
    EXPECT_EQ(square_root(0.0), 0.0);
    EXPECT_EQ(square_root(-4.0), 0.0);
    EXPECT_EQ(square_root(std::nan("")), 0.0);
    EXPECT_EQ(square_root(16.0), 4.0);
}

TEST(WheelGeometry, DirectionsAsTheMathsLibraryHasThem)
{
    const Point centre{500, 640};
    const double r = WheelFrame{}.outer;
    std::vector<double> angles;
    for (double a = -720.0; a <= 1080.0; a += 0.37)
        angles.push_back(a);
    for (int k = -8; k <= 12; ++k) {
        angles.push_back(45.0 * k);
        angles.push_back(std::nextafter(45.0 * k, -1e9));
        angles.push_back(std::nextafter(45.0 * k, 1e9));
    }
    for (double a : angles) {
        Point p = point_at(centre, r, a);
        double radians = a * std::numbers::pi / 180.0;
        EXPECT_NEAR(p.x, centre.x + r * std::cos(radians), 1e-9) << a;
        EXPECT_NEAR(p.y, centre.y - r * std::sin(radians), 1e-9) << a;
    }
    // The angle of a chord, from nothing to the diameter and beyond.
    for (double radius : {360.0, 100.0, 50.0, 40.0, 39.4, 10.0}) {
        const double chord = std::hypot(70.0, 36.0);
        double half = chord / (2.0 * radius);
        double expected = half >= 1.0 ? 180.0 : 2.0 * std::asin(half) * 180.0 / std::numbers::pi;
        EXPECT_NEAR(chord_angle(chord, radius), expected, 1e-7) << radius;
        EXPECT_GE(chord_angle(chord, radius), expected) << "never too small: " << radius;
    }
    for (double chord : {0.0, 1e-9, 0.5, 99.0, 99.999, 100.0}) {
        double expected = 2.0 * std::asin(chord / 100.0) * 180.0 / std::numbers::pi;
        EXPECT_NEAR(chord_angle(chord, 50.0), expected, 1e-6) << chord;
    }
}

// The time the wheel shows for a body with arc `d` in a house of `size`:
// the report's own timing of it.
std::string timed(int rhythm, std::int64_t d, std::int64_t size)
{
    ChartTables tables;
    tables.house_size[1] = size;
    for (int k = 1; k <= body_count; ++k) {
        tables.planet_position[row_house][k] = 1;
        tables.planet_position[row_distance][k] = d;
    }
    return time_text(time_bodies(tables, rhythm, 0)[0]);
}

// The texts of a position and of a time, for the values a listing gives and
// for any that a broken one could: the minutes always two digits when they
// lie in 0 to 9, a sign out of range as "?", every digit of the extremes.
TEST(WheelText, PositionAndTimeTexts)
{
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Position {
        std::int64_t sign, minutes;
        std::string text;
    } positions[] = {
        {5, 27 * 60 + 39, "27♌39"},
        {1, 0, "0♈00"},
        {12, 29 * 60 + 9, "29♓09"},
        {0, 65, "1?05"},
        {13, 600, "10?00"},
        {3, -61, "-1♊-1"},
        {7, most, std::to_string(most / 60) + "♎07"},
        {7, least, std::to_string(least / 60) + "♎-8"},
    };
    for (const Position& p : positions)
        EXPECT_EQ(position_text(p.sign, p.minutes), p.text) << p.sign << " " << p.minutes;
    struct Time {
        std::int64_t years, months;
        std::string text;
    } times[] = {
        {3, 1, "3Y 1M"},
        {0, 0, "0Y 0M"},
        {24, 11, "24Y 11M"},
        {-2, 5, "-2Y 5M"},
        {least, most, std::to_string(least) + "Y " + std::to_string(most) + "M"},
    };
    for (const Time& t : times) {
        BodyTiming timing;
        timing.years = t.years;
        timing.months = t.months;
        EXPECT_EQ(time_text(timing), t.text);
    }
}

// A body on the tick for k years has the time k years: the tick's arc to
// the cusp that ends the house is k years' share of the house.
TEST(WheelGeometry, YearTicksCountFromTheCuspThatEndsTheHouse)
{
    struct Case {
        double end;
        std::int64_t size;
        int rhythm;
    } cases[] = {{153.5, 1291, 7}, {10.0, 2294, 7}, {359.9, 1800, 24}, {0.0, 977, 1}, {200.25, 3599, 13}};
    for (const Case& c : cases) {
        for (int k = 0; k <= c.rhythm; ++k) {
            double tick = year_tick_longitude(c.end, c.size, c.rhythm, k);
            double arc_minutes = std::fmod(c.end - tick + 360.0, 360.0) * 60.0;
            if (k == c.rhythm && c.size == 21600)
                arc_minutes += 21600;
            EXPECT_NEAR(arc_minutes, static_cast<double>(c.size) * k / c.rhythm, 1e-6);
            // A body whose arc is exactly that long is timed k years.
            if (c.size % c.rhythm == 0) {
                EXPECT_EQ(timed(c.rhythm, c.size * k / c.rhythm, c.size), std::to_string(k) + "Y 0M");
            }
        }
        EXPECT_NEAR(year_tick_longitude(c.end, c.size, c.rhythm, 0), c.end, 1e-9);
    }
    EXPECT_EQ(timed(7, 570, 1291), "3Y 1M");
    EXPECT_EQ(timed(7, 0, 1291), "0Y 0M");
    EXPECT_EQ(timed(24, 1500, 1500), "24Y 0M");
    EXPECT_EQ(timed(7, -14 * 1500 / 84, 1500), "-1Y 2M");
}

// Every two placed angles at least the gap apart; angles already far enough
// apart stay; the order around the circle is kept, so that no two leader
// lines cross and each label stays beside its own body.
void expect_spread(const std::vector<double>& wanted, double gap)
{
    std::vector<double> placed = spread_angles(wanted, gap);
    ASSERT_EQ(placed.size(), wanted.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GE(placed[i], 0.0);
        EXPECT_LT(placed[i], 360.0);
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_GE(circular_distance(placed[i], placed[j]), gap - 1e-9)
                << "labels " << i << " and " << j;
    }
    // The cyclic order of the labels is the cyclic order of their bodies.
    std::vector<std::size_t> by_wanted(wanted.size()), by_placed(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        by_wanted[i] = by_placed[i] = i;
    auto norm = [](double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); };
    std::stable_sort(by_wanted.begin(), by_wanted.end(),
                     [&](std::size_t a, std::size_t b) { return norm(wanted[a]) < norm(wanted[b]); });
    std::stable_sort(by_placed.begin(), by_placed.end(),
                     [&](std::size_t a, std::size_t b) { return placed[a] < placed[b]; });
    if (!wanted.empty()) {
        auto start = std::find(by_placed.begin(), by_placed.end(), by_wanted[0]);
        std::rotate(by_placed.begin(), start, by_placed.end());
        EXPECT_EQ(by_placed, by_wanted);
    }
}

TEST(LabelSpreading, NoOverlapAndOrderKept)
{
    const double gap = chord_angle(std::hypot(70.0, 36.0), 360.0);
    const std::vector<std::vector<double>> charts = {
        {},
        {42.0},
        {10, 60, 110, 160, 210, 260, 310},                 // far apart: nothing moves
        {100, 101, 102, 103, 104, 104.5},                  // a stellium of six within 5 degrees
        {358, 359, 0, 1, 2, 3},                            // a stellium across the start of the circle
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                 // eleven bodies on one point
        {10, 12, 14, 190, 192, 194, 196, 198, 200, 202, 350},
        {0, 33, 66, 99, 132, 165, 198, 231, 264, 297, 330},  // evenly round, just wide enough
    };
    for (const auto& chart : charts)
        expect_spread(chart, gap);

    std::vector<double> far = charts[2];
    std::vector<double> placed = spread_angles(far, gap);
    for (std::size_t i = 0; i < far.size(); ++i)
        EXPECT_DOUBLE_EQ(placed[i], far[i]);

    // The stellium is spread around its middle.
    placed = spread_angles(charts[3], gap);
    double middle = 0;
    for (double p : placed)
        middle += p / 6;
    EXPECT_NEAR(middle, (100 + 101 + 102 + 103 + 104 + 104.5) / 6, 1e-6);
}

// Rows that close the circle: items that fill it exactly at the gap go
// round it evenly; a row whose ends come exactly the gap apart across the
// cut keeps the smallest moves.
TEST(LabelSpreading, RowsThatCloseTheCircle)
{
    struct Case {
        std::vector<double> wanted;
        double gap;
        std::vector<double> placed;
    } cases[] = {
        {{10, 10, 180, 350}, 90, {2.5, 92.5, 182.5, 272.5}},
        {{30, 90, 150, 180, 240, 300, 330}, 50, {30, 90, 140, 190, 240, 290, 340}},
    };
    for (const Case& c : cases) {
        std::vector<double> placed = spread_angles(c.wanted, c.gap);
        ASSERT_EQ(placed.size(), c.placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_NEAR(placed[i], c.placed[i], 1e-9) << c.gap << " " << i;
    }
}

// With weights, the heavier of two items that want one angle moves less:
// as much less as it weighs more, the gap between them kept.
TEST(LabelSpreading, HeavierItemsMoveLess)
{
    struct Case {
        std::vector<double> wanted, weights;
        std::size_t heavy;
        double heavy_at;
    } cases[] = {
        {{100, 100}, {16, 1}, 0, 100 - 10.0 / 17},
        {{100, 100}, {1, 16}, 1, 100 + 10.0 / 17},
        {{355, 0, 5}, {1, 8, 1}, 1, 0},             // across the start of the circle
        {{100, 100}, {}, 0, 95},                    // no weights: both move alike
    };
    for (const Case& c : cases) {
        std::vector<double> placed = spread_angles(c.wanted, 10, c.weights);
        EXPECT_NEAR(circular_distance(placed[c.heavy], c.heavy_at), 0, 1e-9) << c.heavy_at;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_GE(circular_distance(placed[i], placed[j]), 10 - 1e-9);
        }
    }
}

TEST(LabelSpreading, RandomCrowdedCharts)
{
    std::mt19937 random(20261231);
    const double gap = chord_angle(std::hypot(70.0, 36.0), 360.0);
    for (int chart = 0; chart < 300; ++chart) {
        std::uniform_real_distribution<double> centre(0, 360);
        std::uniform_real_distribution<double> spread(0, chart % 3 == 0 ? 5 : chart % 3 == 1 ? 40 : 360);
        std::vector<double> wanted;
        int clusters = 1 + chart % 3;
        for (int c = 0; c < clusters; ++c) {
            double at = centre(random);
            for (int k = c; k < 11; k += clusters)
                wanted.push_back(at + spread(random));
        }
        expect_spread(wanted, gap);
    }
}

bool overlap(const Box& a, const Box& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

double angle_from(const Point& centre, const Point& p, double start)
{
    double a = std::atan2(centre.y - p.y, p.x - centre.x) * 180.0 / std::numbers::pi;
    return std::fmod(std::fmod(a - start, 360.0) + 720.0, 360.0);
}

// A house's labels go round its rows in turn, skipping a full one: no row
// takes more than it holds, each label within its row's room and a gap
// from its neighbours.
TEST(HouseLabels, NoRowTakesMoreThanItHolds)
{
    struct Case {
        std::vector<Row> rows;
        std::vector<double> wanted;
    } cases[] = {
        {{{300, 0, 40, 10, 3}, {250, 0, 5, 10, 1}}, {5, 15, 25, 35}},
        {{{300, 0, 40, 10, 3}, {250, 0, 5, 10, 1}}, {1, 2, 3, 4}},
        {{{300, 0, 20, 10, 2}, {250, 0, 5, 10, 1}, {200, 0, 5, 10, 1}}, {5, 10, 15, 20}},
        {{{300, 0, 50, 10, 5}, {250, 0, 10, 10, 2}}, {0, 10, 20, 30, 40, 50, 60}},
    };
    const HouseRoom room{100, 60};
    for (const Case& c : cases) {
        std::vector<LabelSpot> spots = fit_house(room, c.wanted, c.rows);
        ASSERT_EQ(spots.size(), c.wanted.size());
        for (const Row& row : c.rows) {
            std::vector<double> in_row;
            for (const LabelSpot& spot : spots) {
                if (spot.radius == row.radius)
                    in_row.push_back(spot.angle - room.start);
            }
            EXPECT_LE(in_row.size(), static_cast<std::size_t>(row.capacity)) << row.radius;
            std::sort(in_row.begin(), in_row.end());
            for (std::size_t i = 0; i < in_row.size(); ++i) {
                EXPECT_GE(in_row[i], row.lower - 1e-9);
                EXPECT_LE(in_row[i], row.upper + 1e-9);
                if (i > 0) {
                    EXPECT_GE(in_row[i] - in_row[i - 1], row.gap - 1e-9);
                }
            }
        }
    }
}

// Two leader lines cross only where each passes through the other: not
// where one ends on the other or just short of it, nor side by side.
// The labels take the rows from the outermost on until those hold them
// all, and no row further in: a house keeps its labels near the ecliptic.
TEST(HouseLabels, NoRowBeyondThoseThatHoldTheLabels)
{
    struct Case {
        std::vector<Row> rows;
        std::vector<double> wanted;
        std::size_t rows_taken;
    } cases[] = {
        {{{300, 0, 40, 10, 2}, {250, 0, 40, 10, 3}}, {5, 25}, 1},
        {{{300, 0, 40, 10, 2}, {250, 0, 40, 10, 2}, {200, 0, 40, 10, 5}}, {5, 15, 25, 35}, 2},
        {{{300, 0, 40, 10, 1}, {250, 0, 40, 10, 1}, {200, 0, 40, 10, 1}, {150, 0, 40, 10, 4}}, {5, 15, 25}, 3},
    };
    const HouseRoom room{100, 60};
    for (const Case& c : cases) {
        std::vector<LabelSpot> spots = fit_house(room, c.wanted, c.rows);
        ASSERT_EQ(spots.size(), c.wanted.size());
        for (const LabelSpot& spot : spots)
            EXPECT_GE(spot.radius, c.rows[c.rows_taken - 1].radius) << c.wanted.size();
    }
}

TEST(HouseLabels, LeadersCrossOnlyThroughEachOther)
{
    struct Case {
        Point a, b, c, d;
        bool cross;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},       // side by side
        {{0, 0}, {4.99, 0}, {5, -10}, {5, 10}, false},   // ending just short of the other
        {{10, 0}, {5.01, 0}, {5, -10}, {5, 10}, false},  //   from the other side
        {{4.99, 0}, {0, 0}, {5, -10}, {5, 10}, false},   //   its first end short
        {{5.01, 0}, {10, 0}, {5, -10}, {5, 10}, false},
        {{5, -10}, {5, 10}, {0, 0}, {4.99, 0}, false},   //   the other ending short
        {{5, -10}, {5, 10}, {10, 0}, {5.01, 0}, false},
        {{0, 0}, {5, 0}, {5, -10}, {5, 10}, false},      // ending on the other
        {{5, 0}, {10, 0}, {5, -10}, {5, 10}, false},     // starting on it
        {{5, 0}, {0, 0}, {5, -10}, {5, 10}, false},
        {{0, 0}, {10, 0}, {5, 0}, {5, 5}, false},
        {{0, 0}, {10, 0}, {5, 0}, {5, -5}, false},
        {{0, 0}, {10, 0}, {5, 5}, {5, 0}, false},
        {{0, 0}, {10, 0}, {5, -5}, {5, 0}, false},
        {{0, 0}, {10, 0}, {5, 5}, {5, 0.05}, false},     //   or just short of it
        {{0, 0}, {10, 0}, {5, -5}, {5, -0.05}, false},
        {{0, 0}, {5.01, 0}, {5, -10}, {5, 10}, true},    // just through it
        {{5, -10}, {5, 10}, {10, 0}, {4.99, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(segments_cross(c.a, c.b, c.c, c.d), c.cross)
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " / " << c.c.x << "," << c.c.y << " "
            << c.d.x << "," << c.d.y;
    }
}

// Crowded houses: six bodies within 4 degrees of Leo at the start of house
// 5, which cusp 6 closes after 4, 30 or 59 degrees (then house 6 is 1
// degree wide).  Every label is inside its body's house or outside the
// sign ring, and no two overlap; a house that sends labels outside makes
// its others compact; each body of a house has a timing arc of its own.
TEST(HouseLabels, CrowdedHousesKeepTheirLabels)
{
    struct Case {
        std::int64_t cusp6_sign, cusp6_minutes;
        bool some_outside, all_inside;
    } cases[] = {{5, 240, true, false}, {6, 0, false, false}, {6, 1740, false, true}};
    for (const Case& c6 : cases) {
        SCOPED_TRACE(c6.cusp6_sign * 1800 + c6.cusp6_minutes);
        ChartTables tables;
        for (int c = 1; c <= 12; ++c) {
            tables.house_position[0][c] = c == 6 ? c6.cusp6_sign : c;
            tables.house_position[1][c] = c == 6 ? c6.cusp6_minutes : 0;
        }
        compute_house_sizes(tables);
        const std::int64_t minutes[12] = {0, 0, 40, 80, 120, 160, 200, 100, 900, 1500, 1700, 30};
        const std::int64_t signs[12] = {0, 5, 5, 5, 5, 5, 5, 1, 9, 9, 12, 12};
        for (int k = 1; k <= 11; ++k) {
            tables.planet_position[row_sign][k] = signs[k];
            tables.planet_position[row_minutes][k] = minutes[k];
            tables.planet_position[row_house][k] = signs[k];
        }
        compute_body_distances(tables);
        WheelLayout layout = lay_out_wheel(tables, time_bodies(tables, 7, 0), 7, PictureText{});
        ASSERT_EQ(layout.bodies.size(), 11u);
        bool any_outside = false;
        for (const WheelBody& body : layout.bodies)
            any_outside = any_outside || body.label.outside;
        for (std::size_t i = 0; i < layout.bodies.size(); ++i) {
            const WheelBody& body = layout.bodies[i];
            SCOPED_TRACE(body.number);
            const Box& b = body.label.box;
            for (std::size_t j = i + 1; j < layout.bodies.size(); ++j)
                EXPECT_FALSE(overlap(b, layout.bodies[j].label.box)) << "and " << j + 1;
            const Point corners[] = {{b.left, b.top}, {b.left + b.width, b.top},
                                     {b.left, b.top + b.height}, {b.left + b.width, b.top + b.height}};
            int h = static_cast<int>(body.house);
            double start = wheel_angle(layout.cusps[h].longitude, layout.ascendant);
            double span = static_cast<double>(tables.house_size[h]) / 60.0;
            for (const Point& p : corners) {
                double r = std::hypot(p.x - layout.centre.x, p.y - layout.centre.y);
                if (body.label.outside) {
                    EXPECT_GT(r, layout.frame.outer);
                } else {
                    EXPECT_LT(angle_from(layout.centre, p, start), span);
                    EXPECT_LT(r, layout.frame.ecliptic);
                }
            }
            if (h == 5 && any_outside && !body.label.outside) {
                EXPECT_TRUE(body.label.compact);
            }
            EXPECT_EQ(body.label.leader.front().x, body.marker.x);
            EXPECT_EQ(body.label.leader.front().y, body.marker.y);
            // Within the stellium the arcs lie one inside the other.
            if (i >= 1 && i < 6) {
                EXPECT_LT(body.arc_radius, layout.bodies[i - 1].arc_radius);
            }
        }
        // A house of 59 degrees holds its six; one of 4 degrees cannot.
        if (c6.some_outside) {
            EXPECT_TRUE(any_outside);
        }
        if (c6.all_inside) {
            EXPECT_FALSE(any_outside);
        }
        EXPECT_EQ(layout.bodies[0].time, "7Y 0M");  // the Sun on the house's own cusp
    }
}

}  // namespace

namespace {

// The year numbers of twelve houses of 30 degrees at rhythm 7 and at 24:
// where a house has numbers, the rhythm stands at its own cusp, 0 at the
// cusp that ends it, and every number between at its own tick; wide
// houses all have them.
TEST(YearScale, NumbersAtTheirTicks)
{
    for (int rhythm : {7, 24}) {
        SCOPED_TRACE(rhythm);
        ChartTables tables;
        for (int c = 1; c <= 12; ++c) {
            tables.house_position[0][c] = c;
            tables.house_position[1][c] = 0;
        }
        compute_house_sizes(tables);
        for (int k = 1; k <= 11; ++k) {
            tables.planet_position[row_sign][k] = k;
            tables.planet_position[row_minutes][k] = 900;
            tables.planet_position[row_house][k] = k;
        }
        compute_body_distances(tables);
        WheelLayout layout = lay_out_wheel(tables, time_bodies(tables, rhythm, 0), rhythm, PictureText{});
        ASSERT_EQ(layout.scales.size(), 12u);
        int with_numbers = 0;
        for (const YearScale& scale : layout.scales) {
            SCOPED_TRACE(scale.house);
            EXPECT_EQ(scale.ticks.size(), static_cast<std::size_t>(rhythm + 1));
            if (scale.numbers.empty())
                continue;
            ++with_numbers;
            ASSERT_GE(scale.numbers.size(), 3u);
            EXPECT_EQ(scale.numbers.front().text, std::to_string(rhythm));
            EXPECT_EQ(scale.numbers.back().text, "0");
            for (std::size_t i = 1; i + 1 < scale.numbers.size(); ++i) {
                const PlacedText& n = scale.numbers[i];
                int years = std::stoi(n.text);
                const Segment& tick = scale.ticks[static_cast<std::size_t>(years)].second;
                ASSERT_EQ(scale.ticks[static_cast<std::size_t>(years)].first, years);
                // The number's centre lies on its tick's line from the centre.
                Point c{n.box.left + n.box.width / 2, n.box.top + n.box.height / 2};
                double cross = (tick.from.x - layout.centre.x) * (c.y - layout.centre.y) -
                               (tick.from.y - layout.centre.y) * (c.x - layout.centre.x);
                EXPECT_NEAR(cross / layout.frame.houses_outer, 0, 0.01) << n.text;
            }
        }
        EXPECT_GE(with_numbers, rhythm == 7 ? 12 : 4);
    }
}

}  // namespace

namespace {

// The title's texts carry how they are drawn: the name and the warnings in
// bold, the warnings marked as such, each at its font size; a name too
// wide for the line is squeezed to the room it has, measured in bold.
TEST(TitleText, WeightAndRoomAsDrawn)
{
    ChartTables tables;
    for (int c = 1; c <= 12; ++c) {
        tables.house_position[0][c] = c;
        tables.house_position[1][c] = 0;
    }
    compute_house_sizes(tables);
    for (int k = 1; k <= 11; ++k) {
        tables.planet_position[row_sign][k] = k;
        tables.planet_position[row_minutes][k] = 900;
        tables.planet_position[row_house][k] = k;
    }
    compute_body_distances(tables);
    const std::string capitals = "MARIA WALBURGA GOTTHOLD WENDELIN MOMBERG HOROSKOP WOLKENWAND";
    struct Case {
        std::string name;
        bool squeezed;
    } cases[] = {
        {capitals, true},
        {std::string(60, 'W'), true},
        {std::string(60, 'i'), false},
        {"Test Person", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureText text{c.name, "Mon Aug 21, 1978  2:40 am", true, true};
        WheelLayout layout = lay_out_wheel(tables, time_bodies(tables, 7, 1), 7, text);
        ASSERT_EQ(layout.title.size(), 5u);
        const PlacedText& name = layout.title[0];
        EXPECT_TRUE(name.bold);
        EXPECT_FALSE(name.warning);
        EXPECT_EQ(name.font_size, layout.fonts.name);
        EXPECT_EQ(name.squeezed, c.squeezed);
        EXPECT_LE(name.box.left + name.box.width, layout.frame.width - 24 + 1e-9);
        EXPECT_GT(text_width(c.name, name.font_size, true), text_width(c.name, name.font_size));
        for (std::size_t i = 1; i < layout.title.size(); ++i) {
            EXPECT_EQ(layout.title[i].font_size, layout.fonts.details);
            EXPECT_EQ(layout.title[i].bold, i >= 3) << i;
            EXPECT_EQ(layout.title[i].warning, i >= 3) << i;
        }
    }
    // Bold capitals are wider than the regular ones, as the browser draws
    // them; an unknown character is taken as wide as the widest letter.
    EXPECT_NEAR(text_width("AC ", 100, true), (0.7739 + 0.7339 + 0.3481) * 100, 0.05);
    EXPECT_NEAR(text_width("AC ", 100), (0.6841 + 0.6982 + 0.3179) * 100, 0.05);
    EXPECT_NEAR(text_width("W", 100, true), 110.30, 0.05);
    // The first and the last characters of ASCII, as the browser draws
    // them.
    struct Width {
        const char* text;
        bool bold;
        double ems;
    } widths[] = {
        {" ", false, 0.3179}, {"~", false, 0.8379}, {"}", false, 0.6362},
        {" ", true, 0.3481},  {"~", true, 0.8379},  {"}", true, 0.7119},
    };
    for (const Width& w : widths)
        EXPECT_NEAR(text_width(w.text, 100, w.bold), w.ems * 100, 0.05) << w.text << (w.bold ? " bold" : "");
    EXPECT_GE(text_width("\xc5\x92", 1), 1.0698);  // the ligature OE
    EXPECT_GE(text_width("\xc3\xbc", 1, true), text_width("u", 1, true));
    // A character of each length counts once, whatever its first byte: as
    // wide as another unknown letter, or as a glyph of the bodies.
    const std::pair<const char*, const char*> same_width[] = {
        {"\xc2\xb0", "\xc5\x92"},  {"\xdf\xbf", "\xc5\x92"},         {"\xe0\xa4\x85", "\xc5\x92"},
        {"\xef\xbf\xbd", "\xe2\x99\x83"}, {"\xf0\x90\x80\x80", "\xe2\x99\x83"},
    };
    for (const auto& [one, other] : same_width) {
        EXPECT_DOUBLE_EQ(text_width(std::string(one) + "x", 100), text_width(other, 100) + text_width("x", 100))
            << one;
    }
}

}  // namespace

namespace {

// The timing arcs: one for every body short of its house's end, even by a
// single arc minute, none for a body on the cusp; the arcs of one house a
// lane each, 7 units apart (strokes of 3), each with its glyph on its arc.
TEST(WheelArcs, ALaneAndAGlyphForEveryArc)
{
    ChartTables tables;
    for (int c = 1; c <= 12; ++c) {
        tables.house_position[0][c] = c;
        tables.house_position[1][c] = 0;
        tables.house_size[c] = 1800;
    }
    for (int k = 1; k <= 11; ++k) {
        tables.planet_position[row_sign][k] = k;
        tables.planet_position[row_minutes][k] = 900;
        tables.planet_position[row_house][k] = k;
        tables.planet_position[row_distance][k] = 900;
    }
    tables.planet_position[row_minutes][1] = 1799;  // one arc minute before cusp 2
    tables.planet_position[row_distance][1] = 1;
    tables.planet_position[row_minutes][2] = 1800;  // on cusp 3
    tables.planet_position[row_distance][2] = 0;
    // Three bodies in house 5.
    for (int k : {6, 7}) {
        tables.planet_position[row_sign][k] = 5;
        tables.planet_position[row_minutes][k] = 200 * k;
        tables.planet_position[row_house][k] = 5;
        tables.planet_position[row_distance][k] = 1800 - 200 * k;
    }
    WheelLayout layout = lay_out_wheel(tables, time_bodies(tables, 7, 0), 7, PictureText{});
    EXPECT_TRUE(layout.bodies[0].has_arc);
    EXPECT_FALSE(layout.bodies[1].has_arc);
    const double outermost = layout.frame.houses_outer - 3;
    EXPECT_DOUBLE_EQ(layout.bodies[4].arc_radius, outermost);
    EXPECT_DOUBLE_EQ(layout.bodies[5].arc_radius, outermost - 7);
    EXPECT_DOUBLE_EQ(layout.bodies[6].arc_radius, outermost - 14);
    for (const WheelBody& body : layout.bodies) {
        if (!body.has_arc || body.number == 1)
            continue;
        SCOPED_TRACE(body.number);
        EXPECT_EQ(body.arc_glyph.text, body.label.glyph);
        double r = std::hypot(body.arc_glyph.box.left + body.arc_glyph.box.width / 2 - layout.centre.x,
                              body.arc_glyph.box.top + body.arc_glyph.box.height / 2 - layout.centre.y);
        EXPECT_NEAR(r, body.arc_radius, 1e-6);
    }
}

}  // namespace
