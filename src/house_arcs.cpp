// house_arcs: house sizes and body distances in whole arc minutes.
#include "house_arcs.h"

#include <cstdio>

std::optional<std::int64_t> forward_arc(std::int64_t sign1, std::int64_t minutes1,
                                        std::int64_t sign2, std::int64_t minutes2)
{
    if (sign1 == sign2)
        return minutes2 - minutes1;
    std::int64_t d = sign1 > sign2 ? sign1 - sign2 : sign2 - sign1;
    // A difference of 11 is the step between Pisces and Aries: from sign 12, minute 1740, to sign
    // 1, minute 60, the arc is 60 + 1800 - 1740 = 120.
    if (d == 1 || d == 11)
        return minutes2 + arc_minutes_per_sign - minutes1;
    if (d == 2 || d == 10)
        return minutes2 + 2 * arc_minutes_per_sign - minutes1;
    return std::nullopt;
}

bool compute_house_sizes(ChartTables& tables)
{
    auto& cusp = tables.house_position;
    // Row 0 holds signs, row 1 minutes. With cusp 1 repeated in column 13, house 12 can end at
    // cusp h + 1 like the others.
    for (int row = 0; row < 2; ++row) {
        cusp[row][13] = cusp[row][1];
        cusp[row][14] = cusp[row][2];
    }
    for (int h = 1; h <= house_count; ++h) {
        auto size = forward_arc(cusp[0][h], cusp[1][h], cusp[0][h + 1], cusp[1][h + 1]);
        if (!size) {
            std::printf("vemta error: House size of house %d could not be calculated.\n", h);
            return false;
        }
        tables.house_size[h] = *size;
    }
    return true;
}

void compute_body_distances(ChartTables& tables)
{
    auto& body = tables.planet_position;
    const auto& cusp = tables.house_position;
    for (int k = 1; k <= body_count; ++k) {
        std::int64_t j = body[row_house][k];
        // The check keeps j + 1 within columns 1 to 13. House 12 reads column 13, so
        // compute_house_sizes must run first; house 0 is measured to cusp 1.
        if (j < 0 || j > house_count)
            continue;
        auto distance = forward_arc(body[row_sign][k], body[row_minutes][k], cusp[0][j + 1],
                                    cusp[1][j + 1]);
        if (distance)
            body[row_distance][k] = *distance;
    }
}
