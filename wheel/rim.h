// rim: spacing things apart around a circle (spread_angles, declared in
// layout.h), and the rim of the wheel outside the sign ring, where the
// cusps' degrees and the outside labels go.
#pragma once

#include <vector>

#include "font.h"
#include "layout.h"

// The values closest to `targets` that never decrease (least squares, each
// target counted `weights[i]` times, or once when there are no weights), by
// pooling neighbours that are out of order.
std::vector<double> nondecreasing_fit(const std::vector<double>& targets,
                                      const std::vector<double>& weights = {});

// Something placed at the rim: a cusp's degree or an outside label.
struct RimItem {
    double wanted;  // drawing angle
    Extent extent;
    double weight;  // how much it holds on to its angle when items crowd
    Point centre;
};

// Spreads the rim's items around the wheel, outside the sign ring, each
// box clear of the ring and of the others.
void place_rim(std::vector<RimItem>& items, const Point& centre, const WheelFrame& frame);
