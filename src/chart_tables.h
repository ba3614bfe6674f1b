// chart_tables: everything a run learns about the chart.
//
// The listing reader fills the body and cusp columns, the house arithmetic
// adds the house sizes and the arcs, and the report reads them all.  Every
// table is indexed from 1 (body 1 to 11, house or cusp 1 to 12; cusps 13 and
// 14 are copies of cusps 1 and 2); index 0 and every index beyond those named
// stay 0.  Positions are whole arc minutes, held as 64-bit integers so that
// no value read from a listing can make the arithmetic overflow.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int body_count = 11;    // Sun ... Pluto, Chiron
inline constexpr int house_count = 12;
inline constexpr int chiron = 11;
inline constexpr int arc_minutes_per_sign = 1800;

// Rows of planet_position.
inline constexpr int row_sign = 0;       // sign number, 0 = none
inline constexpr int row_minutes = 1;    // degrees * 60 + minutes in the sign
inline constexpr int row_house = 2;      // house number read, 0 = no body line
inline constexpr int row_distance = 3;   // arc to the cusp that ends the house

struct ChartTables {
    std::array<std::array<std::int64_t, 15>, 4> planet_position{};
    std::array<std::array<std::int64_t, 15>, 2> house_position{};
    std::array<std::int64_t, 15> house_size{};
};
