// layout: the geometry of the chart wheel.
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

#include "report.h"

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
    SineCosine direction = sine_cosine(angle);
    return {frame.cx + radius * direction.cosine, frame.cy - radius * direction.sine};
}

double label_gap(const LabelBox& box, double radius)
{
    // Two boxes of the same size overlap only when their centres are closer
    // than the box's diagonal in both directions at once, so centres a
    // diagonal apart never overlap: the gap is the angle of a chord one
    // diagonal long, twice the angle whose sine is diagonal / (2 radius).
    // It is found by halving, on the squares (no square root needed).
    double wanted = (box.width * box.width + box.height * box.height) / (4.0 * radius * radius);
    if (wanted >= 1.0)
        return 180.0;
    double low = 0.0;
    double high = 90.0;
    for (int step = 0; step < 64; ++step) {
        double middle = (low + high) / 2.0;
        double sine = sine_cosine(middle).sine;
        if (sine * sine < wanted)
            low = middle;
        else
            high = middle;
    }
    return 2.0 * high;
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
