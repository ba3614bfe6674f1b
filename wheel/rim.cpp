// rim: spacing things apart around a circle, and the rim of the wheel
// outside the sign ring, where the cusps' degrees and the outside labels go.
#include "rim.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "font.h"
#include "trig.h"

// The values closest to `targets` that never decrease (least squares, each
// target counted `weights[i]` times, or once when there are no weights), by
// pooling neighbours that are out of order.
std::vector<double> nondecreasing_fit(const std::vector<double>& targets,
                                      const std::vector<double>& weights)
{
    struct Block {
        double sum;     // of weight times target
        double weight;
        std::size_t count;
        double mean() const { return sum / weight; }
    };
    std::vector<Block> blocks;
    blocks.reserve(targets.size());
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
    fit.reserve(targets.size());
    for (const Block& b : blocks)
        fit.insert(fit.end(), b.count, b.mean());
    return fit;
}

// Spreads the rim's items around the wheel, outside the sign ring, each
// box clear of the ring and of the others.
void place_rim(std::vector<RimItem>& items, const Point& centre, const WheelFrame& frame)
{
    if (items.empty())
        return;
    double diagonal = 0;
    for (const RimItem& item : items) {
        double w = item.extent.half_width + text_margin, h = item.extent.half_height + text_margin;
        diagonal = std::max(diagonal, 2.0 * square_root(w * w + h * h));
    }
    std::vector<double> wanted, weights;
    wanted.reserve(items.size());
    weights.reserve(items.size());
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
