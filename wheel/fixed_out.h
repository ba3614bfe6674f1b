// fixed_out: numbers with a fixed count of decimals written into a TextOut,
// as the picture writes its coordinates, lengths and angles, and its whole
// numbers.
//
// A picture holds more than a thousand of them, nearly all below 10000 in
// magnitude.  Those take a short way, written forward a pair of digits at a
// time; any other value, such as one of a broken chart, takes the general
// way, which counts the digits first.  Both round to the nearest, halves
// away from zero, and never write a minus sign on a zero.  Whole numbers
// below 100, the houses', cusps' and years', come from the same pairs.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text_out.h"

// The value rounded to the nearest whole number, halves away from zero; the
// values of a picture are far from the range of long long, where the
// difference to the truncated value is exact.
inline long long round_half_away(double value)
{
    long long whole = static_cast<long long>(value);
    double rest = value - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

// "00" to "99": two digits at a time take one division.
inline constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The most bytes that the text of a number takes: a sign, the twenty digits
// of the largest magnitude and the point.
constexpr std::size_t fixed_most_bytes = 22;

// Writes the text of `value` rounded to `Decimals` (2 or 3) places at `at`,
// of any magnitude: the general way.  Returns where the text ends.
template <int Decimals>
char* write_fixed_general(char* at, double value);

// Writes the text of `value` rounded to `Decimals` (2 or 3) places at `at`,
// at most fixed_most_bytes of it, and returns where it ends.
template <int Decimals>
inline char* write_fixed(char* at, double value)
{
    static_assert(Decimals == 2 || Decimals == 3);
    constexpr unsigned scale = Decimals == 2 ? 100 : 1000;
    // Below this, the value rounded has at most four digits before the
    // point: the truncated part is at most one less, the rounding adds at
    // most one.
    constexpr double short_way_below = 10000.0 * scale - 1.0;
    double scaled = value * scale;
    if (!(std::abs(scaled) < short_way_below))
        return write_fixed_general<Decimals>(at, value);
    long long rounded = round_half_away(scaled);
    auto magnitude = static_cast<std::uint32_t>(rounded < 0 ? -rounded : rounded);
    std::uint32_t whole = magnitude / scale, fraction = magnitude % scale;
    if (rounded < 0)
        *at++ = '-';
    auto put_pair = [&at](std::uint32_t pair) {
        std::memcpy(at, digit_pairs.data() + 2 * pair, 2);
        at += 2;
    };
    if (whole >= 100) {
        std::uint32_t high = whole / 100;
        if (high >= 10)
            put_pair(high);
        else
            *at++ = static_cast<char>('0' + high);
        put_pair(whole % 100);
    } else if (whole >= 10) {
        put_pair(whole);
    } else {
        *at++ = static_cast<char>('0' + whole);
    }
    *at++ = '.';
    if constexpr (Decimals == 3) {
        *at++ = static_cast<char>('0' + fraction / 100);
        fraction %= 100;
    }
    put_pair(fraction);
    return at;
}

// The most bytes that a whole number takes: the nineteen digits of the
// largest long long and a sign.
constexpr std::size_t whole_most_bytes = 20;

// Writes the digits of `value` at `at`, with a minus sign when it is below
// 0, and returns where they end.
inline char* write_whole(char* at, long long value)
{
    if (value >= 0 && value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (value >= 10 && value < 100) {
        std::memcpy(at, digit_pairs.data() + 2 * value, 2);
        return at + 2;
    }
    return std::to_chars(at, at + whole_most_bytes, value).ptr;
}

// Appends the text of `value` rounded to `Decimals` (2 or 3) places.
template <int Decimals>
inline void append_fixed(TextOut& out, double value)
{
    char* start = out.room(fixed_most_bytes);
    out.took(static_cast<std::size_t>(write_fixed<Decimals>(start, value) - start));
}

// The same by the general way.
template <int Decimals>
inline void append_fixed_general(TextOut& out, double value)
{
    char* start = out.room(fixed_most_bytes);
    out.took(static_cast<std::size_t>(write_fixed_general<Decimals>(start, value) - start));
}
