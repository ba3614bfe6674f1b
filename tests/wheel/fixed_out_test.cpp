// Numbers with a fixed count of decimals: the short way for the common
// magnitudes writes exactly what the general way writes, at its edges too;
// and whole numbers, whose short way for those below 100 writes what
// std::to_chars writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixed_out.h"

namespace {

template <int Decimals>
std::string fixed(double value)
{
    std::string text;
    TextOut out(text);
    append_fixed<Decimals>(out, value);
    out.flush();
    return text;
}

template <int Decimals>
std::string general(double value)
{
    std::string text;
    TextOut out(text);
    append_fixed_general<Decimals>(out, value);
    out.flush();
    return text;
}

TEST(FixedOut, RoundsHalvesAwayFromZeroAndNeverWritesMinusZero)
{
    struct Case {
        double value;
        const char* two;
        const char* three;
    } cases[] = {
        {0.0, "0.00", "0.000"},
        {-0.0, "0.00", "0.000"},
        {-0.004, "0.00", "-0.004"},
        {-0.0004, "0.00", "0.000"},
        {0.005, "0.01", "0.005"},     // 0.5 hundredths exactly: away from zero
        {-0.005, "-0.01", "-0.005"},
        {1.005, "1.00", "1.005"},     // just below 100.5 hundredths in binary
        {2.675, "2.68", "2.675"},
        {-2.675, "-2.68", "-2.675"},
        {0.0005, "0.00", "0.001"},
        {1.0005, "1.00", "1.001"},    // just below in binary, 1000.5 thousandths once multiplied
        {359.9995, "360.00", "360.000"},
        {9.995, "9.99", "9.995"},     // the digits before the point grow at the rounding
        {9.996, "10.00", "9.996"},
        {99.995, "100.00", "99.995"},
        {999.995, "1000.00", "999.995"},
        {-999.995, "-1000.00", "-999.995"},
        {9999.99, "9999.99", "9999.990"},
        {9999.995, "10000.00", "9999.995"},   // the general way's first value
        {9999.9995, "10000.00", "10000.000"},
        {-9999.995, "-10000.00", "-9999.995"},
        {12345.678, "12345.68", "12345.678"},
        {1e15, "1000000000000000.00", "1000000000000000.000"},
        {-4.5e13, "-45000000000000.00", "-45000000000000.000"},
        {42949672.95, "42949672.95", "42949672.950"},   // 2^32 - 1 hundredths
        {42949672.96, "42949672.96", "42949672.960"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixed<2>(c.value), c.two) << c.value;
        EXPECT_EQ(fixed<3>(c.value), c.three) << c.value;
        EXPECT_EQ(general<2>(c.value), c.two) << c.value;
        EXPECT_EQ(general<3>(c.value), c.three) << c.value;
    }
}

// Values on both sides of every place where the short way changes what it
// does: a digit more before the point, the rounding of a half, the end of
// the short way; and a sweep over a picture's range.
TEST(FixedOut, ShortWayWritesWhatTheGeneralWayWrites)
{
    std::vector<double> values;
    for (double edge : {0.0, 0.005, 0.0005, 1.0, 9.995, 10.0, 99.995, 100.0, 999.995, 1000.0, 9999.99,
                        9999.995, 9999.9995, 10000.0, 99999.995}) {
        double below = edge, above = edge;
        for (int k = 0; k < 4; ++k) {
            below = std::nextafter(below, -1e300);
            above = std::nextafter(above, 1e300);
            values.insert(values.end(), {below, above, -below, -above});
        }
        values.insert(values.end(), {edge, -edge});
    }
    for (long k = -12000000; k <= 12000000; k += 997)
        values.push_back(static_cast<double>(k) / 1000.0);
    for (long k = -2000000; k <= 2000000; k += 3)
        values.push_back(static_cast<double>(k) * 0.005);
    values.push_back(std::numeric_limits<double>::denorm_min());
    values.push_back(-std::numeric_limits<double>::min());
    for (double v : values) {
        ASSERT_EQ(fixed<2>(v), general<2>(v)) << v;
        ASSERT_EQ(fixed<3>(v), general<3>(v)) << v;
    }
}

TEST(FixedOut, WholeNumbersAsToCharsWritesThem)
{
    std::vector<long long> values;
    for (long long v = -1100; v <= 1100; ++v)
        values.push_back(v);
    for (long long v : {9999LL, 10000LL, 123456789LL, -123456789LL, std::numeric_limits<long long>::max(),
                        std::numeric_limits<long long>::min()})
        values.push_back(v);
    for (long long v : values) {
        char expected[whole_most_bytes], written[whole_most_bytes];
        char* expected_end = std::to_chars(expected, expected + whole_most_bytes, v).ptr;
        char* written_end = write_whole(written, v);
        ASSERT_EQ(std::string(written, written_end), std::string(expected, expected_end)) << v;
    }
}

}  // namespace
