// layout: the geometry of the chart wheel.
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

#include "report.h"

namespace {

double normalised(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360.0;
    return d >= 360.0 ? 0.0 : d;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The values closest to `targets` that never decrease (least squares), by
// pooling neighbours that are out of order.
std::vector<double> nondecreasing_fit(const std::vector<double>& targets)
{
    struct Block {
        double sum;
        std::size_t count;
        double mean() const { return sum / static_cast<double>(count); }
    };
    std::vector<Block> blocks;
    for (double t : targets) {
        blocks.push_back({t, 1});
        while (blocks.size() > 1 && blocks[blocks.size() - 2].mean() > blocks.back().mean()) {
            Block last = blocks.back();
            blocks.pop_back();
            blocks.back().sum += last.sum;
            blocks.back().count += last.count;
        }
    }
    std::vector<double> fit;
    for (const Block& b : blocks)
        fit.insert(fit.end(), b.count, b.mean());
    return fit;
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

Point point_at(const WheelFrame& frame, double radius, double angle)
{
    return {frame.cx + radius * std::cos(radians(angle)),
            frame.cy - radius * std::sin(radians(angle))};
}

double label_gap(const LabelBox& box, double radius)
{
    // Two boxes of the same size overlap only when their centres are closer
    // than the box's diagonal in both directions at once, so centres a
    // diagonal apart never overlap.
    double diagonal = std::hypot(box.width, box.height);
    return 2.0 * std::asin(std::min(1.0, diagonal / (2.0 * radius))) * 180.0 / std::numbers::pi;
}

std::vector<double> spread_angles(const std::vector<double>& wanted, double gap)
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
    std::vector<double> shifted(n);
    for (std::size_t i = 0; i < n; ++i)
        shifted[i] = row[i] - static_cast<double>(i) * gap;
    std::vector<double> fit = nondecreasing_fit(shifted);
    std::vector<double> result(n);
    for (std::size_t i = 0; i < n; ++i)
        result[i] = fit[i] + static_cast<double>(i) * gap;

    // When the row closes up too far around the circle, the labels go round
    // it evenly, as close to their bodies as that allows.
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

std::string time_text(int rhythm, std::int64_t distance, std::int64_t house_size)
{
    std::int64_t months = total_months(rhythm, distance, house_size);
    std::int64_t years = months / 12;
    months = std::llabs(months - 12 * years);
    return std::to_string(years) + "Y " + std::to_string(months) + "M";
}

WheelChart lay_out_wheel(const ChartTables& tables, int rhythm, int chiron_missing,
                         const WheelFrame& frame, const LabelBox& box)
{
    WheelChart chart;
    chart.rhythm = rhythm;
    for (int c = 1; c <= house_count; ++c) {
        chart.cusp[c] = longitude_of(tables.house_position[0][c], tables.house_position[1][c]);
        chart.house_size[c] = tables.house_size[c];
    }
    chart.ascendant = chart.cusp[1];

    std::array<int, 13> lanes_taken{};
    for (int k = 1; k <= body_count - chiron_missing; ++k) {
        WheelBody body;
        body.number = k;
        body.sign = tables.planet_position[row_sign][k];
        body.minutes = tables.planet_position[row_minutes][k];
        body.longitude = longitude_of(body.sign, body.minutes);
        body.house = tables.planet_position[row_house][k];
        body.distance = tables.planet_position[row_distance][k];
        if (body.house >= 1 && body.house <= house_count && tables.house_size[body.house] != 0) {
            body.time = time_text(rhythm, body.distance, tables.house_size[body.house]);
            body.lane = lanes_taken[body.house]++;
        }
        chart.bodies.push_back(body);
    }

    std::vector<double> wanted;
    for (const WheelBody& body : chart.bodies)
        wanted.push_back(wheel_angle(body.longitude, chart.ascendant));
    std::vector<double> placed = spread_angles(wanted, label_gap(box, frame.labels));
    for (std::size_t i = 0; i < chart.bodies.size(); ++i)
        chart.bodies[i].label_angle = placed[i];
    return chart;
}
