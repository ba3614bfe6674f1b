// vemta-wheel and vemta on the same charts through the bundled calculator:
// the same report byte for byte, and a picture whose every time, house,
// position and cusp is the report's and the listing's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "wheel_support.h"

namespace {

const char* const labels[12] = {"",     "Sun ", "Moon", "Merc", "Venu", "Mars",
                                "Jupi", "Satu", "Uran", "Nept", "Plut", "Chir"};
const char* const names[12] = {"",        "Sun",   "Moon",    "Mercury", "Venus",   "Mars",
                               "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Chiron"};
const char* const glyphs[12] = {"", "☉", "☽", "☿", "♀", "♂", "♃", "♄", "♅", "♆", "♇", "⚷"};
const char* const abbreviations[13] = {"",    "Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                       "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
const char* const sign_glyphs[13] = {"", "♈", "♉", "♊", "♋", "♌", "♍", "♎", "♏", "♐", "♑", "♒", "♓"};

struct ChartCase {
    std::string chart_info;
    std::vector<std::string> options;  // after the input (vemta) or OUTPUT (vemta-wheel)
    bool html = false;
};

// Random charts from 1800 to 2399 with a fixed seed, north and south, east
// and west, some beyond the polar circles, some with another rhythm; and a
// chart from before the ephemeris of Chiron.
std::vector<ChartCase> charts()
{
    std::mt19937 random(1800239);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<ChartCase> cases;
    for (int i = 0; i < 48; ++i) {
        std::string line = random_chart_info(random, i, 1800, 2399, i % 8 == 7 ? 89 : 0);
        ChartCase c{line, {}, i % 3 == 0};
        if (i % 5 == 1)
            c.options = {"-o", std::to_string(pick(1, 24))};
        cases.push_back(c);
    }
    cases.push_back({"@0102\n/qb 9 1 1750 22:00 ST 0:00 2E21 48N52\n", {}, false});
    cases.push_back({"@0102\n/qb 9 1 1750 22:00 ST 0:00 2E21 48N52\n", {"-o", "24"}, true});
    return cases;
}

struct ListingPosition {
    int sign = 0, degree = 0, minutes = 0;
};

// The positions of the listing: the body's position follows its label and
// ": ", a cusp's begins after column 71 of its line.
void read_listing(const std::string& listing, std::map<std::string, ListingPosition>& bodies,
                  std::map<int, ListingPosition>& cusps)
{
    auto position = [](const std::string& text) {
        ListingPosition p;
        char sign[4] = {};
        if (std::sscanf(text.c_str(), "%d%3s%d", &p.degree, sign, &p.minutes) == 3) {
            for (int s = 1; s <= 12; ++s)
                if (std::string(sign) == abbreviations[s])
                    p.sign = s;
        }
        return p;
    };
    std::size_t start = 0;
    while (start < listing.size()) {
        std::size_t end = listing.find('\n', start);
        std::string line = listing.substr(start, end - start);
        start = end == std::string::npos ? listing.size() : end + 1;
        for (int k = 1; k <= 11; ++k) {
            if (line.rfind(std::string(labels[k]) + ":", 0) == 0)
                bodies[labels[k]] = position(line.substr(6));
        }
        std::size_t cusp = line.find("cusp ");
        if (cusp != std::string::npos && line.size() > 71)
            cusps[std::stoi(line.substr(cusp + 5, 2))] = position(line.substr(71));
    }
}

std::string degrees3(const ListingPosition& p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", std::fmod((p.sign - 1) * 30 + p.degree + p.minutes / 60.0, 360.0));
    return text;
}

// The picture against the report and the listing: each body's time and
// house are its report line's, its label and longitude the listing's, its
// marker where its longitude says, its leader line from its marker to its
// own label, and no two labels overlap; each cusp is the listing's.  Tells
// whether Chiron was missing and whether the warning on the houses came.
void expect_picture_as_reported(const std::string& report, const std::string& file,
                                const std::string& listing, const std::string& rhythm, bool html,
                                bool& chiron_missing, bool& warned)
{
    std::map<std::string, ListingPosition> positions;
    std::map<int, ListingPosition> cusps;
    read_listing(listing, positions, cusps);
    Picture picture = read_picture(file);
    // The report lines, in body order.
    std::vector<std::string> report_lines;
    std::size_t at = report.find("years)\n");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t start = at + 7; start < report.size();) {
        std::size_t end = report.find('\n', start);
        std::string line = report.substr(start, end - start);
        if (line.size() > 5 && line[4] == ':')
            report_lines.push_back(line);
        start = end + 1;
    }
    chiron_missing = report.find("\aChiron was not found!\n") != std::string::npos;
    ASSERT_EQ(report_lines.size(), chiron_missing ? 10u : 11u);
    ASSERT_EQ(picture.bodies.size(), report_lines.size());
    for (std::size_t i = 0; i < report_lines.size(); ++i) {
        const std::string& line = report_lines[i];
        const PictureBody& body = picture.bodies[i];
        int k = static_cast<int>(i) + 1;
        SCOPED_TRACE(line);
        int years = 0, months = 0, house = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + 5, "%dY%dM  H%d", &years, &months, &house), 3);
        EXPECT_EQ(line.substr(0, 4), labels[k]);
        EXPECT_EQ(body.name, names[k]);
        EXPECT_EQ(body.time, std::to_string(years) + "Y " + std::to_string(months) + "M");
        EXPECT_EQ(body.house, house);
        const ListingPosition& p = positions[labels[k]];
        char minutes[4];
        std::snprintf(minutes, sizeof minutes, "%02d", p.minutes);
        // Every label shows the time; a compact one leaves the position
        // to the tooltip, the table of the page and the list below a
        // picture's legend.
        std::string position = std::to_string(p.degree) + sign_glyphs[p.sign] + minutes;
        EXPECT_EQ(body.label, std::string(glyphs[k]) + " " + (body.compact ? "" : position) + body.time);
        EXPECT_EQ(body.time, std::to_string(years) + "Y " + std::to_string(months) + "M");
        if (body.compact && !html) {
            EXPECT_NE(picture.text.find(std::string(glyphs[k]) + " " + position), std::string::npos);
        }
        EXPECT_EQ(body.longitude, degrees3(p));
        // The marker is where its longitude says, and its leader runs
        // from it to the edge of its own label's box.
        double angle = (180.0 + std::stod(body.longitude) - picture.ascendant) * std::numbers::pi / 180;
        EXPECT_NEAR(body.marker_x, picture.cx + picture.radius * std::cos(angle), 0.01);
        EXPECT_NEAR(body.marker_y, picture.cy - picture.radius * std::sin(angle), 0.01);
        EXPECT_DOUBLE_EQ(body.leader_x1, body.marker_x);
        EXPECT_DOUBLE_EQ(body.leader_y1, body.marker_y);
        // (A body that lies outside the house its line names has none.)
        double dx = std::fabs(body.leader_x2 - body.label_x), dy = std::fabs(body.leader_y2 - body.label_y);
        if (body.leader_x2 != body.leader_x1 || body.leader_y2 != body.leader_y1) {
            EXPECT_NEAR(std::max(dx / body.label_width, dy / body.label_height), 0.5, 0.001)
                << "the leader ends at " << body.leader_x2 << "," << body.leader_y2;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const PictureBody& other = picture.bodies[j];
            EXPECT_FALSE(std::fabs(other.label_x - body.label_x) < (other.label_width + body.label_width) / 2 &&
                         std::fabs(other.label_y - body.label_y) < (other.label_height + body.label_height) / 2)
                << "the labels of " << body.name << " and " << other.name << " overlap";
        }
    }
    EXPECT_EQ(picture.cusps.size(), 12u);
    for (int h = 1; h <= 12; ++h)
        EXPECT_EQ(picture.cusps[h], degrees3(cusps[h])) << "cusp " << h;
    EXPECT_NEAR(picture.ascendant, std::stod(picture.cusps[1]), 1e-9);

    warned = report.find("DID NOT USE PLACIDUS HOUSES") != std::string::npos;
    EXPECT_EQ(picture.text.find("does not use Placidus houses") != std::string::npos, warned);
    EXPECT_EQ(picture.text.find("Chiron was not found") != std::string::npos, chiron_missing);
    EXPECT_NE(picture.text.find("Rhythm: " + rhythm + (rhythm == "1" ? " year" : " years") + " per house"),
              std::string::npos);
    if (html) {
        for (const PictureBody& body : picture.bodies)
            EXPECT_NE(file.find("<tr><td>" + body.name + "</td><td>" + body.time + "</td><td>" +
                                std::to_string(positions[labels[&body - &picture.bodies[0] + 1]].degree)),
                      std::string::npos);
    }
}

// The value of `"key": ` in a line of the JSON file, up to the next comma
// or brace.
std::string json_value(const std::string& line, const std::string& key)
{
    std::size_t at = line.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return "";
    at += key.size() + 4;
    std::size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
}

// The data file against the report: each body's line of the report is the
// one that its JSON fields print, byte for byte, with the shares as the
// file gives them; the years and months are those of total_months.
void expect_data_as_reported(const std::string& report, const std::string& json, const std::string& rhythm)
{
    EXPECT_NE(json.find("  \"rhythm\": " + rhythm + ",\n"), std::string::npos);
    bool chiron_missing = report.find("\aChiron was not found!\n") != std::string::npos;
    EXPECT_NE(json.find(chiron_missing ? "\"chiron_missing\": true" : "\"chiron_missing\": false"),
              std::string::npos);
    int bodies = 0;
    for (std::size_t start = json.find("    {\"body\""); start != std::string::npos;
         start = json.find("    {\"body\"", start + 1)) {
        std::string line = json.substr(start, json.find('\n', start) - start);
        ++bodies;
        SCOPED_TRACE(line);
        EXPECT_EQ(json_value(line, "body"), "\"" + std::string(names[bodies]) + "\"");
        auto number = [&](const char* key) { return std::stoll(json_value(line, key)); };
        auto share = [&](const char* key) {
            std::string text = json_value(line, key);
            return std::string(text.size() < 4 ? 4 - text.size() : 0, ' ') + text;
        };
        long long total = number("total_months");
        EXPECT_EQ(number("years"), total / 12);
        EXPECT_EQ(number("months"), std::llabs(total - 12 * (total / 12)));
        char expected[200];
        std::snprintf(expected, sizeof expected,
                      "%s: %2lldY%2lldM  H%2lld %4lld': [%2lld]  <-%4lld'(%s%%)->  %s  <-%4lld'(%s%%)->  [%2lld]\n",
                      labels[bodies], number("years"), number("months"), number("house"), number("house_size"),
                      number("house"), number("to_next"), share("to_next_percent").c_str(), labels[bodies],
                      number("from_own"), share("from_own_percent").c_str(), number("previous_house"));
        EXPECT_NE(report.find(expected), std::string::npos) << expected;
        EXPECT_EQ(number("house_size"), number("to_next") + number("from_own"));
    }
    EXPECT_EQ(bodies, chiron_missing ? 10 : 11);
}

TEST(SameNumbersAsVemta, ManyChartsThroughTheCalculator)
{
    int chiron_missing_seen = 0, warning_seen = 0, refused_seen = 0;
    for (const ChartCase& c : charts()) {
        SCOPED_TRACE(c.chart_info);
        Scratch dir;
        std::string calculator = std::string(ASTROLOG_DIR) + "/";
        dir.write("vemta.sys", "astrolog_path " + calculator + "\nastrolog_dat_path " + calculator +
                                   "\ntempdir ./\n");
        dir.write("chart.dat", c.chart_info);
        std::string output = c.html ? "wheel.html" : "wheel.svg";

        std::vector<std::string> vemta_args = {VEMTA_BINARY, "chart.dat"};
        vemta_args.insert(vemta_args.end(), c.options.begin(), c.options.end());
        RunResult vemta = run_program(vemta_args, dir.dir());
        std::vector<std::string> wheel_args = {WHEEL_BINARY, "chart.dat", output};
        wheel_args.insert(wheel_args.end(), c.options.begin(), c.options.end());
        RunResult wheel = run_program(wheel_args, dir.dir());
        EXPECT_EQ(wheel.out, vemta.out);
        EXPECT_EQ(wheel.status, vemta.status);
        EXPECT_EQ(wheel.err, vemta.err);
        std::optional<std::string> file = dir.read(output);
        // Far north or south a house can span more signs than the report
        // can take: then both refuse the chart, and there is no picture.
        if (vemta.status != 0) {
            ++refused_seen;
            EXPECT_FALSE(file.has_value());
            continue;
        }
        EXPECT_FALSE(dir.exists("vemta.tmp"));
        ASSERT_TRUE(file.has_value());

        RunResult listing = run_program({ASTROLOG_BINARY, "-i", calculator + "astrolog.dat", "-R0", "1", "2", "3",
                                         "4", "5", "6", "7", "8", "9", "10", "11", "_b0", "-c", "0", "-i",
                                         "chart.dat"},
                                        dir.dir());
        bool chiron_missing = false, warned = false;
        expect_picture_as_reported(vemta.out, *file, listing.out, c.options.empty() ? "7" : c.options[1],
                                   c.html, chiron_missing, warned);
        chiron_missing_seen += chiron_missing;
        warning_seen += warned;

        // The same numbers as data.
        wheel_args[2] = "wheel.json";
        RunResult data = run_program(wheel_args, dir.dir());
        EXPECT_EQ(data.out, vemta.out);
        EXPECT_EQ(data.status, 0);
        expect_data_as_reported(vemta.out, dir.read("wheel.json").value_or(""),
                                c.options.empty() ? "7" : c.options[1]);
    }
    EXPECT_GT(chiron_missing_seen, 0) << "no chart without Chiron among the cases";
    EXPECT_GT(warning_seen, 0) << "no polar chart among the cases";
    EXPECT_LT(refused_seen, 8) << "too few charts that vemta can time";
}

// Six bodies within 5 degrees and a seventh close by, from a saved
// listing: the labels spread apart and each leader still finds its body.
TEST(SameNumbersAsVemta, CrowdedListing)
{
    Scratch dir;
    dir.write_local_config();
    dir.write("stellium.txt", fixture("wheel/stellium.txt"));
    RunResult vemta = run_program({VEMTA_BINARY, "stellium.txt"}, dir.dir());
    for (const char* output : {"wheel.svg", "wheel.html"}) {
        RunResult wheel = run_program({WHEEL_BINARY, "stellium.txt", output}, dir.dir());
        ASSERT_EQ(vemta.status, 0) << vemta.out;
        EXPECT_EQ(wheel.out, vemta.out);
        EXPECT_EQ(wheel.status, 0);
        bool chiron_missing = true, warned = true;
        expect_picture_as_reported(vemta.out, *dir.read(output), fixture("wheel/stellium.txt"), "7",
                                   std::string(output).ends_with(".html"), chiron_missing, warned);
        EXPECT_FALSE(chiron_missing);
        EXPECT_FALSE(warned);
    }
}

// The crowded listings of the browser tests: their data files say what
// their reports say.
TEST(SameNumbersAsVemta, DataOfTheCrowdedListings)
{
    for (const char* name : {"stellium.txt", "stellium_12.txt", "stellium_25.txt", "stellium_across_cusp.txt",
                             "stellium_on_ascendant.txt", "polar_2_degree_houses.txt", "on_cusp.txt",
                             "capitals_name.txt", "empty_0_degree_house.txt"}) {
        SCOPED_TRACE(name);
        Scratch dir;
        dir.write_local_config();
        dir.write(name, fixture(std::string("wheel/") + name));
        RunResult vemta = run_program({VEMTA_BINARY, name, "-o", "9"}, dir.dir());
        ASSERT_EQ(vemta.status, 0) << vemta.out;
        RunResult data = run_program({WHEEL_BINARY, name, "out.json", "-o", "9"}, dir.dir());
        EXPECT_EQ(data.out, vemta.out);
        expect_data_as_reported(vemta.out, dir.read("out.json").value_or(""), "9");
    }
}

}  // namespace
