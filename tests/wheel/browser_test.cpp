// The demo chart's picture in a real browser: headless Chromium draws the
// SVG file and the HTML page, and every body's marker shows at the pixel
// that its marks say.  The picture's glyphs are all in DejaVu Sans, so none
// is drawn as a missing-glyph box; xmllint takes the SVG and tidy the page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <png.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2e_support.h"
#include "wheel_support.h"

namespace fs = std::filesystem;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    bool is_marker(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        // #d55e00, the markers' colour and no other colour of the picture.
        return std::abs(p[0] - 0xd5) < 40 && std::abs(p[1] - 0x5e) < 40 && p[2] < 40;
    }
};

Image read_png(const std::string& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + png.message);
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path + ": " + png.message);
    return image;
}

// Chromium without a window, without a network, with a profile of its own
// (`profile`, made in the scratch directory), doing what `flags` ask with
// the file `file` of the scratch directory.  Throws when it fails.
RunResult chromium(const Scratch& dir, const std::string& profile, std::vector<std::string> flags,
                   const std::string& file)
{
    fs::path profile_dir = dir.path("profile-" + profile);
    fs::create_directory(profile_dir);
    std::vector<std::string> argv = {tool("chromium"),
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--user-data-dir=" + profile_dir.string()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    // Chromium's sandbox refuses to start as root; anyone else keeps it.
    if (::geteuid() == 0)
        argv.push_back("--no-sandbox");
    argv.push_back("file://" + dir.path(file).string());
    RunResult run = run_program(argv, dir.dir());
    if (run.status != 0)
        throw std::runtime_error("chromium failed: " + run.err);
    return run;
}

Image screenshot(const Scratch& dir, const std::string& file, int width, int height)
{
    chromium(dir, file,
             {"--window-size=" + std::to_string(width) + "," + std::to_string(height),
              "--screenshot=" + dir.path(file + ".png").string()},
             file);
    return read_png(dir.path(file + ".png").string());
}

// Each marker's pixels are centred where its longitude puts it on the
// ecliptic, drawn at `scale` pixels per unit with the picture's origin at
// (`left`, `top`).
void expect_markers_in_place(const Picture& picture, const Image& image, double left, double top, double scale)
{
    ASSERT_EQ(picture.bodies.size(), 11u);
    for (const PictureBody& body : picture.bodies) {
        SCOPED_TRACE(body.name);
        double angle = (180.0 + std::stod(body.longitude) - picture.ascendant) * std::numbers::pi / 180;
        double x = left + scale * (picture.cx + picture.radius * std::cos(angle));
        double y = top + scale * (picture.cy - picture.radius * std::sin(angle));
        bool crowded = false;
        for (const PictureBody& other : picture.bodies) {
            if (&other != &body && std::hypot(other.marker_x - body.marker_x, other.marker_y - body.marker_y) < 16)
                crowded = true;
        }
        int found = 0;
        double sum_x = 0, sum_y = 0;
        const int reach = static_cast<int>(std::ceil(9 * scale));
        for (int py = static_cast<int>(y) - reach; py <= static_cast<int>(y) + reach; ++py) {
            for (int px = static_cast<int>(x) - reach; px <= static_cast<int>(x) + reach; ++px) {
                if (image.is_marker(px, py)) {
                    ++found;
                    sum_x += px + 0.5;
                    sum_y += py + 0.5;
                }
            }
        }
        ASSERT_GT(found, 0) << "no marker near " << x << "," << y;
        EXPECT_TRUE(image.is_marker(static_cast<int>(x), static_cast<int>(y)));
        if (!crowded) {
            EXPECT_GE(found, static_cast<int>(std::numbers::pi * 25 * scale * scale));
            EXPECT_NEAR(sum_x / found, x, 2.0);
            EXPECT_NEAR(sum_y / found, y, 2.0);
        }
    }
}

// The code points of a UTF-8 text beyond ASCII.
std::set<unsigned> code_points(const std::string& text)
{
    std::set<unsigned> points;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        if (length > 1) {
            unsigned point = c & (0xff >> (length + 1));
            for (int j = 1; j < length; ++j)
                point = (point << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3f);
            points.insert(point);
        }
        i += length;
    }
    return points;
}

class DemoChartInABrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string calculator = std::string(ASTROLOG_DIR) + "/";
        dir.write("vemta.sys", "astrolog_path " + calculator + "\nastrolog_dat_path " + calculator + "\ntempdir ./\n");
        fs::copy_file(fs::path(EXAMPLES_DIR) / "natal.dat", dir.path("natal.dat"));
        for (const char* output : {"natal.svg", "natal.html"}) {
            RunResult run = run_program({WHEEL_BINARY, "natal.dat", output}, dir.dir());
            ASSERT_EQ(run.status, 0) << run.out;
        }
        svg = *dir.read("natal.svg");
        html = *dir.read("natal.html");
    }

    Scratch dir;
    std::string svg, html;
};

// The four numbers of the picture's viewBox: left, top, width, height.
std::vector<double> view_box(const std::string& svg)
{
    std::istringstream numbers(attribute(svg.substr(svg.find("<svg ")), "viewBox"));
    std::vector<double> box(4);
    numbers >> box[0] >> box[1] >> box[2] >> box[3];
    return box;
}

TEST_F(DemoChartInABrowser, SvgMarkersAtTheirPixels)
{
    Picture picture = read_picture(svg);
    // A window of the viewBox's size shows it at one pixel per unit.
    std::vector<double> box = view_box(svg);
    ASSERT_EQ(box[0], 0);
    ASSERT_EQ(box[1], 0);
    Image image = screenshot(dir, "natal.svg", static_cast<int>(box[2]), static_cast<int>(std::ceil(box[3])));
    ASSERT_EQ(image.width, 1000);
    expect_markers_in_place(picture, image, 0, 0, 1.0);
}

TEST_F(DemoChartInABrowser, HtmlMarkersAtTheirPixels)
{
    Picture picture = read_picture(html.substr(html.find("<svg ")));
    // In a window narrower than 1200 pixels the page puts the wheel 8
    // pixels in from the top left, as wide as the window less 16 pixels,
    // when the window is tall enough for all of it; its view is the box of
    // the wheel alone.
    std::vector<double> box = view_box(html);
    const double scale = (1000 - 16) / box[2];
    Image image = screenshot(dir, "natal.html", 1000, static_cast<int>(box[3] * scale) + 20);
    ASSERT_EQ(image.width, 1000);
    expect_markers_in_place(picture, image, 8 - box[0] * scale, 8 - box[1] * scale, scale);
}

TEST_F(DemoChartInABrowser, EveryGlyphIsInDejaVuSans)
{
    RunResult match = run_program({tool("fc-match"), "--format=%{family}", "DejaVu Sans"}, dir.dir());
    ASSERT_EQ(match.status, 0);
    ASSERT_NE(match.out.find("DejaVu Sans"), std::string::npos) << "fonts-dejavu-core is not installed";
    RunResult charset = run_program({tool("fc-match"), "--format=%{charset}", "DejaVu Sans"}, dir.dir());
    ASSERT_EQ(charset.status, 0);
    std::vector<std::pair<unsigned, unsigned>> ranges;
    std::istringstream words(charset.out);
    for (std::string word; words >> word;) {
        std::size_t dash = word.find('-');
        unsigned low = std::stoul(word.substr(0, dash), nullptr, 16);
        unsigned high = dash == std::string::npos ? low : std::stoul(word.substr(dash + 1), nullptr, 16);
        ranges.emplace_back(low, high);
    }
    std::set<unsigned> used = code_points(read_picture(svg).text + html);
    EXPECT_TRUE(used.count(0x26b7)) << "Chiron's glyph";
    EXPECT_TRUE(used.count(0x2648) && used.count(0x2653)) << "Aries to Pisces";
    for (unsigned point : used) {
        bool covered = false;
        for (const auto& [low, high] : ranges)
            covered = covered || (point >= low && point <= high);
        EXPECT_TRUE(covered) << "U+" << std::hex << point << " is not in DejaVu Sans";
    }
}

// Also the pictures of a body on the cusp that ends its house and of a
// house of 0 degrees without bodies.
TEST_F(DemoChartInABrowser, XmllintAndTidyAccept)
{
    for (const char* name : {"on_cusp", "empty_0_degree_house"}) {
        dir.write(std::string(name) + ".txt", fixture(std::string("wheel/") + name + ".txt"));
        for (const char* kind : {".svg", ".html"}) {
            RunResult run = run_program({WHEEL_BINARY, std::string(name) + ".txt", name + std::string(kind)},
                                        dir.dir());
            ASSERT_EQ(run.status, 0) << run.out;
        }
    }
    for (const char* name : {"natal", "on_cusp", "empty_0_degree_house"}) {
        SCOPED_TRACE(name);
        RunResult xml = run_program({tool("xmllint"), "--noout", name + std::string(".svg")}, dir.dir());
        EXPECT_EQ(xml.status, 0) << xml.err;
        EXPECT_EQ(xml.err, "");
        RunResult tidy = run_program({tool("tidy"), "-q", "-e", name + std::string(".html")}, dir.dir());
        EXPECT_EQ(tidy.status, 0) << tidy.out << tidy.err;
        EXPECT_EQ(tidy.out + tidy.err, "");
    }
}


// The charts of the label rules: random charts from the calculator (a
// fixed seed; 1800 to 2100, north and south, east and west, every sixth
// beyond a polar circle) and the listings of tests/data/wheel: crowded
// houses, bodies on cusps (the Sun on the cusp that ends its house), a
// house of 0 degrees without bodies, and a name of sixty capitals.
std::vector<std::pair<std::string, std::string>> rule_charts(const Scratch& dir)
{
    std::vector<std::pair<std::string, std::string>> charts;  // file, what it is
    std::mt19937 random(17012026);
    for (int i = 0; i < 54; ++i) {
        std::string name = "chart" + std::to_string(i) + ".dat";
        std::string chart = random_chart_info(random, i, 1800, 2100, i % 6 == 5 ? 80 : 0);
        dir.write(name, chart);
        charts.push_back({name, chart.substr(6)});
    }
    for (const char* name : {"stellium.txt", "stellium_12.txt", "stellium_25.txt", "stellium_across_cusp.txt",
                             "stellium_on_ascendant.txt", "polar_2_degree_houses.txt", "on_cusp.txt",
                             "capitals_name.txt", "empty_0_degree_house.txt"}) {
        dir.write(name, fixture(std::string("wheel/") + name));
        charts.push_back({name, name});
    }
    return charts;
}

// The text for an HTML attribute in double quotes.
std::string attribute_text(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every chart's page in a window of 1400 by 1100 and one of 800 by 600, in
// one page that headless Chromium loads once: the script measures the
// rendered boxes against the rules of the picture (see measure_wheel.js).
TEST(WheelRules, LabelsHousesAndSizesOnManyCharts)
{
    Scratch dir;
    std::string calculator = std::string(ASTROLOG_DIR) + "/";
    dir.write("vemta.sys", "astrolog_path " + calculator + "\nastrolog_dat_path " + calculator + "\ntempdir ./\n");
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>wheels</title></head><body>\n";
    int pictures = 0, reported_times = 0;
    for (const auto& [file, what] : rule_charts(dir)) {
        std::string output = file + ".html";
        RunResult run = run_program({WHEEL_BINARY, file, output}, dir.dir());
        // A chart beyond the polar circles may have a house that spans too
        // many signs: vemta refuses it, and so does vemta-wheel.
        if (run.status != 0) {
            EXPECT_NE(run.out.find("could not be calculated"), std::string::npos) << what << run.out;
            continue;
        }
        std::string html = attribute_text(*dir.read(output));
        // The report's times, Sun first.
        std::string times;
        int bodies = 0;
        for (std::size_t at = run.out.find("years)\n"); at != std::string::npos; at = run.out.find('\n', at + 1)) {
            int years = 0, months = 0;
            if (run.out.size() > at + 6 && run.out[at + 5] == ':' &&
                std::sscanf(run.out.c_str() + at + 6, "%dY%dM", &years, &months) == 2) {
                times += (times.empty() ? "" : "|") + std::to_string(years) + "Y " + std::to_string(months) + "M";
                ++bodies;
            }
        }
        EXPECT_GE(bodies, 10) << run.out;
        reported_times += bodies;
        const std::pair<const char*, const char*> frames[] = {
            {"big", "width=\"1400\" height=\"1100\""},
            {"small", "width=\"800\" height=\"600\""},
            {"wide", "width=\"1920\" height=\"1080\""}};
        for (const auto& [name, size] : frames)
            page += std::string("<iframe class=\"") + name + "\" data-chart=\"" + file + "\" data-times=\"" + times +
                    "\" " + size + " srcdoc=\"" + html + "\"></iframe>\n";
        ++pictures;
    }
    ASSERT_GE(pictures, 50 + 9);
    page += "<pre id=\"results\">not measured</pre>\n<script>\n" + read_file(MEASURE_SCRIPT) +
            "</script>\n</body></html>\n";
    dir.write("all.html", page);

    RunResult run = chromium(dir, "rules", {"--window-size=1500,1200", "--dump-dom"}, "all.html");
    std::size_t from = run.out.find("<pre id=\"results\">");
    ASSERT_NE(from, std::string::npos) << run.out.substr(0, 2000);
    std::istringstream results(run.out.substr(from + 18, run.out.find("</pre>", from) - from - 18));
    int measured = -1, sizes = 0, rings = 0, times_shown = 0, arcs = 0, arc_glyphs = 0;
    for (std::string line; std::getline(results, line);) {
        if (line.rfind("FAIL ", 0) == 0)
            ADD_FAILURE() << line;
        else if (line.rfind("DONE ", 0) == 0)
            measured = std::stoi(line.substr(5));
        else if (line.rfind("SIZE ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string chart, window;
            double pixels = 0;
            words >> chart >> window >> pixels;
            EXPECT_GE(pixels, window == "small" ? 9.0 : 12.0) << chart << " at " << window;
            ++sizes;
        } else if (line.rfind("RING ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string chart, window;
            double share = 0;
            words >> chart >> window >> share;
            EXPECT_GE(share, 0.85) << chart << " at " << window;
            ++rings;
        } else if (line.rfind("ARCS ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string chart, window;
            int count = 0, with_glyph = 0;
            words >> chart >> window >> count >> with_glyph;
            arcs += count;
            arc_glyphs += with_glyph;
        } else if (line.rfind("TIMES ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::string chart, window;
            int shown = 0;
            words >> chart >> window >> shown;
            times_shown += shown;
        } else
            ADD_FAILURE() << "the script says: " << line;
    }
    EXPECT_EQ(measured, 3 * pictures) << "every picture measured at every size";
    EXPECT_EQ(sizes, 3 * pictures);
    EXPECT_EQ(rings, 2 * pictures) << "the big and the wide window";
    EXPECT_EQ(times_shown, 3 * reported_times) << "every time of every report visible at every size";
    // Only arcs in houses of a few degrees, beyond the polar circles or in
    // the crowded fixtures, may lack their glyph.
    EXPECT_GE(arc_glyphs, arcs * 97 / 100) << arc_glyphs << " of " << arcs << " arcs carry their glyph";
    std::printf("%d of %d timing arcs carry their glyph\n", arc_glyphs / 3, arcs / 3);
}

// Printed, the page of the crowded chart and that of the demo chart are
// one A4 page each, the wheel and the table together.
TEST_F(DemoChartInABrowser, PrintedOnOneA4Page)
{
    dir.write("crowded.txt", fixture("wheel/stellium_12.txt"));
    RunResult made = run_program({WHEEL_BINARY, "crowded.txt", "crowded.html"}, dir.dir());
    ASSERT_EQ(made.status, 0) << made.out;
    for (const char* page : {"natal.html", "crowded.html"}) {
        std::string pdf = dir.path(std::string(page) + ".pdf").string();
        chromium(dir, std::string("print-") + page, {"--no-pdf-header-footer", "--print-to-pdf=" + pdf}, page);
        RunResult info = run_program({tool("pdfinfo"), pdf}, dir.dir());
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("\nPages:           1\n"), std::string::npos) << page << "\n" << info.out;
        // A4 portrait: 595 by 842 points.
        EXPECT_NE(info.out.find("Page size:       594.96 x 841.92 pts (A4)"), std::string::npos) << info.out;

        // Every time on paper twice, on its label and in the table, as
        // text of 7 points or more: a word's box is the font's ascent and
        // descent high, 1.17 of its size.
        std::string words_file = dir.path(std::string(page) + ".words").string();
        RunResult words = run_program({tool("pdftotext"), "-bbox", pdf, words_file}, dir.dir());
        ASSERT_EQ(words.status, 0) << words.err;
        std::multiset<std::string> printed;
        double smallest = 1e9;
        std::string text = read_file(words_file), previous;
        double previous_height = 0;
        for (std::size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
            std::size_t close = text.find('>', at);
            std::string element = text.substr(at, close - at + 1);
            std::string word = text.substr(close + 1, text.find('<', close) - close - 1);
            double height = std::stod(attribute(element, "yMax")) - std::stod(attribute(element, "yMin"));
            auto is_count = [](const std::string& w, char unit) {
                return w.size() >= 2 && w.back() == unit &&
                       w.find_first_not_of("0123456789") == w.size() - 1;
            };
            if (is_count(previous, 'Y') && is_count(word, 'M')) {
                printed.insert(previous + " " + word);
                smallest = std::min({smallest, previous_height, height});
            }
            previous = word;
            previous_height = height;
        }
        std::multiset<std::string> expected;
        RunResult report = run_program({WHEEL_BINARY, page == std::string("natal.html") ? "natal.dat" : "crowded.txt",
                                        "again.json"},
                                       dir.dir());
        for (std::size_t at = report.out.find("years)\n"); at != std::string::npos; at = report.out.find('\n', at + 1)) {
            int years = 0, months = 0;
            if (report.out.size() > at + 6 && report.out[at + 5] == ':' &&
                std::sscanf(report.out.c_str() + at + 6, "%dY%dM", &years, &months) == 2) {
                for (int twice = 0; twice < 2; ++twice)
                    expected.insert(std::to_string(years) + "Y " + std::to_string(months) + "M");
            }
        }
        EXPECT_EQ(expected.size(), 22u);
        EXPECT_EQ(printed, expected) << page;
        EXPECT_GE(smallest / 1.17, 7.0) << page;
    }
}
}  // namespace
