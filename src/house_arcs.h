// house_arcs: house sizes and the arcs from the bodies to the cusps.
//
// Positions are a sign number and arc minutes within the sign.  An arc runs
// forward from the first position into the same sign, the next sign (the
// signs differ by 1 or 11, the wrap from Pisces to Aries included) or the
// sign after it (2 or 10); the direction of the difference is not looked
// at.  An arc across three or more sign boundaries cannot be represented.
#pragma once

#include <cstdint>
#include <optional>

#include "chart_tables.h"

// The arc from (sign1, minutes1) forward to (sign2, minutes2), or nothing
// when the signs lie too far apart.
std::optional<std::int64_t> forward_arc(std::int64_t sign1, std::int64_t minutes1,
                                        std::int64_t sign2, std::int64_t minutes2);

// Copies cusps 1 and 2 into columns 13 and 14 and computes the twelve house
// sizes.  Prints the message and returns false for the first house whose
// size cannot be computed.
bool compute_house_sizes(ChartTables& tables);

// The arc from each body to the cusp that ends its house.  A body whose
// house is outside 0 to 12, or whose arc cannot be represented, keeps 0.
void compute_body_distances(ChartTables& tables);
