// The rows of the listing of a chart made by hand: a body in each of the
// houses 1 to 11, so that the counts of the halves of the chart (west and
// east, above and below) meet their edges; a body and a cusp a hair below
// 360 degrees, shown at 0 Aries; speeds at the edges of their two forms
// (9.9996 rounds to 10.000 and keeps three decimals), a speed backwards
// that rounds to nothing; and a listing that does not fit its buffer.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chart.h"
#include "failure.h"
#include "listing.h"

namespace {

TEST(ListingRows, BodiesCuspsAndCountsOfAChartMadeByHand)
{
    auto request = std::make_unique<astrocalc::Request>();
    auto listing = std::make_unique<astrocalc::Listing>();
    astrocalc::Chart chart;
    const double speeds[] = {0.9856, 13.176, -1.2,   1.25,  -0.0004, 0.0625,
                             -0.03,  0.1875, 9.9996, 10.005, -0.05};
    for (int k = 1; k <= astrocalc::body_count; ++k) {
        astrocalc::BodyPosition& body = chart.body[k];
        body.present = true;
        body.longitude = k == 11 ? 359.9999 : 30.0 * (k - 1) + 15.0;
        body.latitude = k % 2 == 1 ? -1.25 : 2.5;
        body.speed = speeds[k - 1];
        body.house = k;
    }
    for (int h = 1; h <= 12; ++h)
        chart.cusp[h] = h == 12 ? 359.995 : 30.0 * (h - 1);
    astrocalc::Failure failure;
    ASSERT_TRUE(astrocalc::make_listing(*request, chart, *listing, failure)) << failure.text;
    std::string text(listing->text, listing->length);
    // The header's three lines: the title and date, the columns, and the
    // empty line of a chart without name or place.
    std::size_t rows = 0;
    for (int line = 0; line < 3; ++line)
        rows = text.find('\n', rows) + 1;
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Astrolog 5.40 chart for Mon Jan  1, 2000 12:00am (ST +0:00 GMT)   0:00W  0:00N");
    EXPECT_EQ(
        text.substr(rows),
        "Sun : 15Ari00   - 1:15' (e) [ 1st house] [e] +0.986  -  House cusp  1:  0Ari00\n"
        "Moon: 15Tau00   + 2:30' (e) [ 2nd house] [e] +13.18  -  House cusp  2:  0Tau00\n"
        "Merc: 15Gem00 R - 1:15' (R) [ 3rd house] [R] -1.200  -  House cusp  3:  0Gem00\n"
        "Venu: 15Can00   + 2:30' (-) [ 4th house] [-] +1.250  -  House cusp  4:  0Can00\n"
        "Mars: 15Leo00 R - 1:15' (-) [ 5th house] [-] -0.000  -  House cusp  5:  0Leo00\n"
        "Jupi: 15Vir00   + 2:30' (F) [ 6th house] [F] +0.062  -  House cusp  6:  0Vir00\n"
        "Satu: 15Lib00 R - 1:15' (e) [ 7th house] [e] -0.030  -  House cusp  7:  0Lib00\n"
        "Uran: 15Sco00   + 2:30' (e) [ 8th house] [e] +0.188  -  House cusp  8:  0Sco00\n"
        "Nept: 15Sag00   - 1:15' (e) [ 9th house] [e] +10.000  -  House cusp  9:  0Sag00\n"
        "Plut: 15Cap00   + 2:30' (-) [10th house] [-] +10.01  -  House cusp 10:  0Cap00\n"
        "Chir:  0Ari00 R - 1:15' (R) [11th house] [-] -0.050  -  House cusp 11:  0Aqu00\n"
        "                                                     -  House cusp 12:  0Ari00\n"
        "                                                   \n"
        "                                                        Car Fix Mut TOT   +: 5\n"
        "                                                     Fir  1   1   1   3   -: 6\n"
        "                                                     Ear  1   1   1   3   M: 5\n"
        "                                                     Air  1   0   1   2   N: 6\n"
        "                                                     Wat  1   1   1   3   A: 5\n"
        "                                                     TOT  4   3   4  11   D: 6\n"
        "                                                                          <: 6\n");
}

// A chart whose eleven bodies move `speed` degrees a day.
astrocalc::Chart chart_with_speeds(double speed)
{
    astrocalc::Chart chart;
    for (int k = 1; k <= astrocalc::body_count; ++k) {
        chart.body[k].present = true;
        chart.body[k].longitude = 30.0 * (k - 1);
        chart.body[k].speed = speed;
        chart.body[k].house = 1;
    }
    for (int h = 1; h <= 12; ++h)
        chart.cusp[h] = 30.0 * (h - 1);
    return chart;
}

// A listing holds at most 4095 bytes: one that would hold more is refused
// whole.  The speeds widen each body's row until the listing reaches that
// length.
TEST(ListingRows, ListingLongerThanItsBufferIsRefused)
{
    auto request = std::make_unique<astrocalc::Request>();
    auto listing = std::make_unique<astrocalc::Listing>();
    astrocalc::Failure failure;
    ASSERT_TRUE(astrocalc::make_listing(*request, chart_with_speeds(1.0), *listing, failure));
    std::size_t plain = listing->length;
    // Each speed of 2 x 10^n (n >= 1) is written with n + 4 characters,
    // n - 1 more than the 5 of 1.000; the last body takes what is left over.
    std::size_t wanted = sizeof listing->text - 1 - plain;
    int each = static_cast<int>(wanted / astrocalc::body_count);
    int last = static_cast<int>(wanted - static_cast<std::size_t>(each) *
                                             (astrocalc::body_count - 1));
    for (int extra : {0, 1}) {
        astrocalc::Chart chart = chart_with_speeds(1.0);
        for (int k = 1; k <= astrocalc::body_count; ++k)
            chart.body[k].speed =
                2.0 * std::pow(10.0, (k < astrocalc::body_count ? each : last + extra) + 1);
        astrocalc::Failure fault;
        bool made = astrocalc::make_listing(*request, chart, *listing, fault);
        if (extra == 0) {
            ASSERT_TRUE(made) << fault.text;
            EXPECT_EQ(listing->length, sizeof listing->text - 1);
        } else {
            EXPECT_FALSE(made);
            EXPECT_STREQ(fault.text, "the listing does not fit its buffer");
        }
    }
}

}  // namespace
