// Geometry of the chart wheel: where a longitude goes, the year ticks, and
// the spreading of labels on crowded charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "layout.h"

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
    const double r = frame.ecliptic;
    struct Case {
        double ascendant, longitude;
        double x, y;  // where the point lands
    } cases[] = {
        {118.133, 118.133, frame.cx - r, frame.cy},       // the ascendant: nine o'clock
        {118.133, 118.133 + 90, frame.cx, frame.cy + r},  // 90 degrees on: six o'clock
        {118.133, 118.133 + 180, frame.cx + r, frame.cy}, // the descendant: three o'clock
        {118.133, 118.133 - 90, frame.cx, frame.cy - r},  // the midheaven side: twelve o'clock
        {350.0, 20.0, frame.cx - r * std::cos(std::numbers::pi / 6), frame.cy + r * std::sin(std::numbers::pi / 6)},
        {0.0, 0.0, frame.cx - r, frame.cy},
    };
    for (const Case& c : cases) {
        Point p = point_at(frame, r, wheel_angle(c.longitude, c.ascendant));
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.ascendant << " " << c.longitude;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.ascendant << " " << c.longitude;
    }
    EXPECT_DOUBLE_EQ(wheel_angle(200, 200), 180);
    EXPECT_DOUBLE_EQ(wheel_angle(10, 200), 350);
}

// The wheel computes its own sines and cosines: every direction, in each
// quadrant, at the quadrants' and half-quadrants' edges, and past a full
// turn either way, lands where the maths library puts it.
TEST(WheelGeometry, DirectionsAsTheMathsLibraryHasThem)
{
    WheelFrame frame;
    const double r = frame.outer;
    std::vector<double> angles;
    for (double a = -720.0; a <= 1080.0; a += 0.37)
        angles.push_back(a);
    for (int k = -8; k <= 12; ++k) {
        angles.push_back(45.0 * k);
        angles.push_back(std::nextafter(45.0 * k, -1e9));
        angles.push_back(std::nextafter(45.0 * k, 1e9));
    }
    for (double a : angles) {
        Point p = point_at(frame, r, a);
        double radians = a * std::numbers::pi / 180.0;
        EXPECT_NEAR(p.x, frame.cx + r * std::cos(radians), 1e-9) << a;
        EXPECT_NEAR(p.y, frame.cy - r * std::sin(radians), 1e-9) << a;
    }
    for (double radius : {frame.labels, 100.0, 50.0, 40.0, 39.4, 10.0}) {
        LabelBox box;
        double half = std::hypot(box.width, box.height) / (2.0 * radius);
        double expected = half >= 1.0 ? 180.0 : 2.0 * std::asin(half) * 180.0 / std::numbers::pi;
        EXPECT_NEAR(label_gap(box, radius), expected, 1e-9) << radius;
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
                EXPECT_EQ(time_text(c.rhythm, c.size * k / c.rhythm, c.size),
                          std::to_string(k) + "Y 0M");
            }
        }
        EXPECT_NEAR(year_tick_longitude(c.end, c.size, c.rhythm, 0), c.end, 1e-9);
    }
    EXPECT_EQ(time_text(7, 570, 1291), "3Y 1M");
    EXPECT_EQ(time_text(7, 0, 1291), "0Y 0M");
    EXPECT_EQ(time_text(24, 1500, 1500), "24Y 0M");
    EXPECT_EQ(time_text(7, -14 * 1500 / 84, 1500), "-1Y 2M");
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
    const double gap = label_gap(LabelBox{}, WheelFrame{}.labels);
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

TEST(LabelSpreading, RandomCrowdedCharts)
{
    std::mt19937 random(20261231);
    const double gap = label_gap(LabelBox{}, WheelFrame{}.labels);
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

// Label boxes at the placed angles: no two overlap, and each leader line
// runs from its own body's marker to its own label.
TEST(LabelSpreading, LabelBoxesOfAStelliumDoNotOverlap)
{
    ChartTables tables;
    for (int c = 1; c <= 12; ++c) {
        tables.house_position[0][c] = c;
        tables.house_position[1][c] = 0;
        tables.house_size[c] = 1800;
    }
    // Six bodies within 5 degrees of Leo, the others spread.
    const std::int64_t minutes[12] = {0, 600, 660, 720, 780, 840, 899, 100, 900, 1500, 1700, 30};
    const std::int64_t signs[12] = {0, 5, 5, 5, 5, 5, 5, 1, 9, 9, 12, 12};
    for (int k = 1; k <= 11; ++k) {
        tables.planet_position[row_sign][k] = signs[k];
        tables.planet_position[row_minutes][k] = minutes[k];
        tables.planet_position[row_house][k] = signs[k];
        tables.planet_position[row_distance][k] = 1800 - minutes[k];
    }
    WheelFrame frame;
    LabelBox box;
    WheelChart chart = lay_out_wheel(tables, 7, 0, frame, box);
    ASSERT_EQ(chart.bodies.size(), 11u);
    for (std::size_t i = 0; i < chart.bodies.size(); ++i) {
        Point a = point_at(frame, frame.labels, chart.bodies[i].label_angle);
        for (std::size_t j = i + 1; j < chart.bodies.size(); ++j) {
            Point b = point_at(frame, frame.labels, chart.bodies[j].label_angle);
            bool overlap = std::fabs(a.x - b.x) < box.width && std::fabs(a.y - b.y) < box.height;
            EXPECT_FALSE(overlap) << "labels of bodies " << i + 1 << " and " << j + 1;
        }
        EXPECT_EQ(chart.bodies[i].number, static_cast<int>(i) + 1);
        EXPECT_NEAR(chart.bodies[i].longitude, (signs[i + 1] - 1) * 30 + minutes[i + 1] / 60.0, 1e-9);
        // Within the stellium the labels keep the bodies' order.
        if (i >= 1 && i < 6) {
            EXPECT_GT(chart.bodies[i].label_angle, chart.bodies[i - 1].label_angle);
        }
    }
    // Bodies of one house get timing arcs of their own.
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(chart.bodies[k - 1].lane, k - 1);
    EXPECT_EQ(chart.bodies[6].lane, 0);
    EXPECT_EQ(chart.bodies[0].time, "4Y 8M");  // 10 of 30 degrees into house 5 at 7 years
}

}  // namespace
