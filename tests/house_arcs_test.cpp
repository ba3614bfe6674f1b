// Tests of house sizes and body distances.
#include <gtest/gtest.h>

#include "house_arcs.h"

namespace {

// Cusps h at (signs[h-1], minutes[h-1]).
ChartTables with_cusps(const std::array<int, 12>& signs, const std::array<int, 12>& minutes)
{
    ChartTables t;
    for (int c = 1; c <= 12; ++c) {
        t.house_position[0][c] = signs[c - 1];
        t.house_position[1][c] = minutes[c - 1];
    }
    return t;
}

}  // namespace

TEST(HouseArcs, ForwardArc)
{
    const struct {
        int s1, m1, s2, m2;
        std::optional<std::int64_t> arc;
    } cases[] = {
        {4, 600, 4, 900, 300},
        {4, 900, 4, 600, -300},       // equal signs: a plain difference
        {4, 600, 5, 300, 1500},       // the next sign
        {5, 300, 4, 600, 2100},       // the direction is not looked at
        {12, 1700, 1, 100, 200},      // Pisces to Aries
        {1, 100, 3, 50, 3550},        // an intercepted sign
        {11, 1000, 1, 0, 2600},       // Aquarius to Aries
        {1, 0, 4, 0, std::nullopt},   // three signs
        {0, 0, 0, 0, 0},
        {0, 0, 6, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forward_arc(c.s1, c.m1, c.s2, c.m2), c.arc)
            << c.s1 << ' ' << c.m1 << ' ' << c.s2 << ' ' << c.m2;
}

TEST(HouseArcs, HouseSizes)
{
    ChartTables t = with_cusps({5, 6, 6, 8, 9, 10, 11, 12, 12, 2, 3, 4},
                               {725, 220, 1752, 90, 602, 1065, 725, 220, 1752, 90, 602, 1065});
    ASSERT_TRUE(compute_house_sizes(t));
    const std::int64_t expected[] = {1295, 1532, 1938, 2312, 2263, 1460, 1295,
                                     1532, 1938, 2312, 2263, 1460};
    for (int h = 1; h <= 12; ++h)
        EXPECT_EQ(t.house_size[h], expected[h - 1]) << h;
    // Cusps 1 and 2 are copied behind cusp 12.
    EXPECT_EQ(t.house_position[0][13], 5);
    EXPECT_EQ(t.house_position[1][13], 725);
    EXPECT_EQ(t.house_position[0][14], 6);
    EXPECT_EQ(t.house_position[1][14], 220);
}

TEST(HouseArcs, NoCuspsAtAll)
{
    ChartTables t;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(compute_house_sizes(t));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int h = 1; h <= 12; ++h)
        EXPECT_EQ(t.house_size[h], 0);
}

TEST(HouseArcs, RefusedHouses)
{
    const struct {
        const char* name;
        ChartTables tables;
        const char* message;
    } cases[] = {
        {"a house across three signs", with_cusps({1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 1}, {}),
         "vemta error: House size of house 1 could not be calculated.\n"},
        {"a missing cusp 6 after cusp 5 in Virgo",
         with_cusps({1, 2, 3, 4, 6, 0, 7, 8, 9, 10, 11, 12}, {}),
         "vemta error: House size of house 5 could not be calculated.\n"},
        {"the first bad house is reported", with_cusps({1, 2, 6, 7, 8, 12, 1, 1, 1, 1, 1, 1}, {}),
         "vemta error: House size of house 2 could not be calculated.\n"},
    };
    for (auto c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(compute_house_sizes(c.tables)) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
    }
    // A missing cusp 12 after cusp 11 in Aquarius is in reach of sign 0,
    // and so is cusp 1 in Aries after it.
    ChartTables t = with_cusps({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, {});
    EXPECT_TRUE(compute_house_sizes(t));
    EXPECT_EQ(t.house_size[11], 1800);
    EXPECT_EQ(t.house_size[12], 1800);
}

TEST(HouseArcs, BodyDistances)
{
    ChartTables t = with_cusps({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                               {0, 0, 0, 600, 300, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(compute_house_sizes(t));
    auto place = [&](int k, int sign, int minutes, int house) {
        t.planet_position[0][k] = sign;
        t.planet_position[1][k] = minutes;
        t.planet_position[2][k] = house;
    };
    place(1, 4, 1200, 4);     // 20 Cancer before cusp 5 at 5 Leo
    place(2, 12, 1000, 12);   // house 12 ends at cusp 1, taken from column 13
    place(3, 2, 0, 5);        // three signs before cusp 6: no distance
    place(4, 5, 300, 4);      // exactly on the cusp that ends its house
    place(5, 3, 100, 0);      // no house: compared with cusp 1
    place(6, 4, 0, 13);       // out of range: left alone
    place(7, 4, 0, -1);
    place(8, 4, 0, 2147483647);
    compute_body_distances(t);
    // Bodies 9 to 11 have no house and sit at sign 0: one sign before cusp 1.
    const std::int64_t expected[] = {0, 900, 800, 0, 0, 3500, 0, 0, 0, 1800, 1800, 1800};
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(t.planet_position[3][k], expected[k]) << k;
}
