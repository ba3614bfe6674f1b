// The demo chart's picture in a real browser: headless Chromium draws the
// SVG file and the HTML page, and every body's marker shows at the pixel
// that its marks say.  The picture's glyphs are all in DejaVu Sans, so none
// is drawn as a missing-glyph box; xmllint takes the SVG and tidy the page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <png.h>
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

// Chromium without a window, without a network, with a profile of its own.
Image screenshot(const Scratch& dir, const std::string& file, int width, int height)
{
    fs::path profile = dir.path("profile-" + file);
    fs::create_directory(profile);
    std::vector<std::string> argv = {tool("chromium"),
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--user-data-dir=" + profile.string(),
                                     "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                                     "--screenshot=" + dir.path(file + ".png").string()};
    // Chromium's sandbox refuses to start as root; anyone else keeps it.
    if (::geteuid() == 0)
        argv.push_back("--no-sandbox");
    argv.push_back("file://" + dir.path(file).string());
    RunResult run = run_program(argv, dir.dir());
    if (run.status != 0)
        throw std::runtime_error("chromium failed: " + run.err);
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

TEST_F(DemoChartInABrowser, SvgMarkersAtTheirPixels)
{
    Picture picture = read_picture(svg);
    // The viewBox is 1000 by 1140: a window of that size shows it at one
    // pixel per unit.
    Image image = screenshot(dir, "natal.svg", 1000, 1140);
    ASSERT_EQ(image.width, 1000);
    expect_markers_in_place(picture, image, 0, 0, 1.0);
}

TEST_F(DemoChartInABrowser, HtmlMarkersAtTheirPixels)
{
    Picture picture = read_picture(html.substr(html.find("<svg ")));
    // The page puts the picture 16 pixels in from the top left, 700 pixels
    // wide, when the window is wide enough.
    Image image = screenshot(dir, "natal.html", 1400, 1000);
    ASSERT_EQ(image.width, 1400);
    expect_markers_in_place(picture, image, 16, 16, 0.7);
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

TEST_F(DemoChartInABrowser, XmllintAndTidyAccept)
{
    RunResult xml = run_program({tool("xmllint"), "--noout", "natal.svg"}, dir.dir());
    EXPECT_EQ(xml.status, 0) << xml.err;
    EXPECT_EQ(xml.err, "");
    RunResult tidy = run_program({tool("tidy"), "-q", "-e", "natal.html"}, dir.dir());
    EXPECT_EQ(tidy.status, 0) << tidy.out << tidy.err;
    EXPECT_EQ(tidy.out + tidy.err, "");
}

}  // namespace
