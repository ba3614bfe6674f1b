// Towns drawn at random from the atlas (a fixed seed) at dates from 1850 to
// 2030: each file that vemta-chart writes, read back by the calculator,
// gives the Sun, the Moon and the ascendant that swetest gives at the
// file's coordinates for the universal time that zdump gives (or the
// town's own mean time before standard time), to the rounded minute; the
// coordinates are the atlas's to the minute; vemta reports on every file.
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "atlas.h"
#include "calc_support.h"
#include "chart_support.h"

namespace {

// A listed position in arc minutes from 0 Aries against the exact one: the
// listing rounds to the nearest minute.
void expect_rounded(int sign, int minutes, double exact_degrees, const std::string& what)
{
    double listed = (sign - 1) * 1800.0 + minutes;
    double exact = exact_degrees * 60.0;
    double off = std::fabs(listed - exact);
    off = std::min(off, 21600.0 - off);
    EXPECT_LE(off, 0.5 + 1e-6) << what << ": listed " << listed << "', swetest " << exact << "'";
}

std::string two(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

TEST(RandomTowns, FilesGiveTheChartThatSwetestAndZdumpGive)
{
    std::vector<chart::Town> towns;
    std::string_view error;
    ASSERT_TRUE(chart::load_atlas(towns, error)) << error;
    std::mt19937 random(1850);
    std::uniform_int_distribution<int> any_town(0, static_cast<int>(towns.size()) - 1);
    std::uniform_int_distribution<int> any_year(1850, 2030);
    std::uniform_int_distribution<int> any_month(1, 12);
    std::uniform_int_distribution<int> any_day(1, 28);
    std::uniform_int_distribution<int> any_second(0, 86399);

    Scratch scratch;
    scratch.write("vemta.sys", std::string("astrolog_path ") + ASTROLOG_DIR + "/\n" +
                                   "astrolog_dat_path " + ASTROLOG_DIR + "/\ntempdir ./\n");
    int done = 0;
    int mean_time = 0;
    while (done < 40) {
        const chart::Town& town = towns[any_town(random)];
        int year = any_year(random);
        int month = any_month(random);
        int day = any_day(random);
        int second = any_second(random);
        // Every third birth has its seconds.
        bool seconds = done % 3 == 0;
        if (!seconds)
            second -= second % 60;
        ZdumpReading zdump = ZoneHistory(std::string(town.zone))
                                 .at(days_from_civil(year, month, day) * 86400 + second);
        if (zdump.count != 1)
            continue;  // an hour skipped or shown twice: the table has those
        std::string date = std::to_string(year) + "-" + two(month) + "-" + two(day);
        std::string time = two(second / 3600) + ":" + two(second / 60 % 60);
        if (seconds)
            time += std::string(1, ':') + two(second % 60);
        std::string file = std::string("birth") + std::to_string(done) + ".dat";
        SCOPED_TRACE(std::string(town.name) + " (" + std::string(town.id) + ", " +
                     std::string(town.zone) + ") " + date + " " + time);

        RunResult made = run_chart({"--name", "Random " + std::to_string(done), "--date", date,
                                    "--time", time, "--place-id", std::string(town.id), file},
                                   scratch.dir());
        ASSERT_EQ(made.status, 0) << made.err;
        ASSERT_EQ(made.err, "");

        // The coordinates of the file are the atlas's, to the minute.
        std::vector<std::string> lines = lines_of(scratch.read(file).value_or(""));
        ASSERT_EQ(lines.size(), 3u);
        int latitude = static_cast<int>(std::lround(town.latitude * 60));
        int longitude = static_cast<int>(std::lround(town.longitude * 60));
        char place[40];
        std::snprintf(place, sizeof place, "%3d:%02d%c%3d:%02d%c", std::abs(longitude) / 60,
                      std::abs(longitude) % 60, longitude > 0 ? 'E' : 'W', std::abs(latitude) / 60,
                      std::abs(latitude) % 60, latitude < 0 ? 'S' : 'N');
        ASSERT_TRUE(lines[1].ends_with(place)) << lines[1];

        long long utc = zdump.utc;
        if (zdump.mean_time) {
            // The town's own mean time: four minutes of time per degree.
            utc = days_from_civil(year, month, day) * 86400 + second - longitude * 4;
            ++mean_time;
        }
        long long days = utc >= 0 ? utc / 86400 : -((-utc + 86399) / 86400);
        long long rest = utc - days * 86400;
        int y = 0;
        int m = 0;
        int d = 0;
        civil_from_days(days, y, m, d);
        char ut_date[32];
        char ut_time[32];
        std::snprintf(ut_date, sizeof ut_date, "%d.%d.%d", d, m, y);
        std::snprintf(ut_time, sizeof ut_time, "%lld:%02lld:%02lld", rest / 3600, rest / 60 % 60,
                      rest % 60);
        SwetestChart truth =
            run_swetest(ut_date, ut_time, longitude / 60.0, latitude / 60.0, 'O');

        RunResult listing = run_astrolog(vemta_arguments(file), scratch.dir());
        ASSERT_EQ(listing.status, 0) << listing.err;
        VemtaView view = read_like_vemta(listing.out);
        expect_rounded(view.body_sign[1], view.body_minutes[1], truth.longitude[1], "Sun");
        expect_rounded(view.body_sign[2], view.body_minutes[2], truth.longitude[2], "Moon");
        expect_rounded(view.cusp_sign[1], view.cusp_minutes[1], truth.cusp[1], "ascendant");

        RunResult report = scratch.vemta({file});
        EXPECT_EQ(report.status, 0) << report.out;
        EXPECT_NE(report.out.find("(file: " + file), std::string::npos) << report.out;
        ++done;
    }
    // The draw reaches back before standard time in some towns.
    EXPECT_GT(mean_time, 0);
}

}  // namespace
