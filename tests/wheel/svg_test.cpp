// The picture's text and names: escaping for XML, the header lines of the
// listing, and the names that OUTPUT may have.
#include <gtest/gtest.h>

#include <string>

#include "data.h"
#include "output.h"
#include "svg.h"

using namespace std::string_literals;

namespace {

TEST(PictureText, XmlTextEscapesAndRepairs)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Test Person", "Test Person"},
        {"A & B <c> \"d\" 'e'", "A &amp; B &lt;c&gt; &quot;d&quot; &#39;e&#39;"},
        {"tab\there", "tab here"},
        {"nul\0bel\a\x1b[1m\x7f"s, "nulbel[1m"},
        {"M\xc3\xbcnchen \xe2\x99\x8c \xf0\x9f\x9c\x80", "M\xc3\xbcnchen \xe2\x99\x8c \xf0\x9f\x9c\x80"},
        {"\x80 \xff \xc3", "\xef\xbf\xbd \xef\xbf\xbd \xef\xbf\xbd"},      // stray and cut-off bytes
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                         // an overlong form
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},         // a surrogate
        {"\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},         // U+FFFF
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // beyond U+10FFFF
        // The first and the last characters of each length, and the bytes
        // just past them.
        {"\xc2\x80\xc2\xb0 \xdf\xbf", "\xc2\x80\xc2\xb0 \xdf\xbf"},
        {"\xc1\xbf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbd", "\xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbd"},
        {"\xe0\x9f\xbf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xef\xbf\xbe", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // U+FFFE
        {"\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", "\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf"},
        {"\xf0\x8f\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf5\x80\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xml_text(c.in), c.out) << c.in;
    // A text that ends inside a character, whatever follows it in memory.
    const std::string longer = "ab\xc3\xa9\xe2\x99\x8c";
    EXPECT_EQ(xml_text(std::string_view(longer).substr(0, 3)), "ab\xef\xbf\xbd");
    EXPECT_EQ(xml_text(std::string_view(longer).substr(0, 6)), "ab\xc3\xa9\xef\xbf\xbd\xef\xbf\xbd");
}

// Names far longer than any chart's, of lengths around the few kilobytes
// in which the picture is gathered before it goes into its text: every
// character arrives, escaped, in order, in the text alone and in the
// picture's title.
TEST(PictureText, LongNamesArriveWhole)
{
    const std::size_t lengths[] = {0, 1, 4095, 4096, 4097, 8192, 12289};
    ChartTables tables;
    for (int c = 1; c <= 12; ++c) {
        tables.house_position[0][c] = c;
        tables.house_size[c] = 1800;
    }
    for (int k = 1; k <= 10; ++k) {
        tables.planet_position[row_sign][k] = k;
        tables.planet_position[row_minutes][k] = 15 * 60;
        tables.planet_position[row_house][k] = k;
        tables.planet_position[row_distance][k] = 900;
    }
    std::vector<BodyTiming> timings = time_bodies(tables, 7, 1);
    for (std::size_t length : lengths) {
        for (const char* filler : {"N", "&", "N&<"}) {
            std::string name, escaped;
            for (std::size_t i = 0; name.size() < length; ++i) {
                char c = filler[i % std::char_traits<char>::length(filler)];
                name += c;
                escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
            }
            EXPECT_EQ(xml_text(name), escaped) << length << " " << filler;
            PictureText text{name, "Somewhere", false, false};
            WheelLayout layout = lay_out_wheel(tables, timings, 7, text);
            std::string svg = render_svg(layout, text, true);
            EXPECT_NE(svg.find("<title>Chart wheel: " + escaped + "</title>\n"), std::string::npos)
                << length << " " << filler;
            EXPECT_TRUE(svg.ends_with("</g>\n</svg>\n")) << length << " " << filler;
        }
    }
}

TEST(PictureText, NameAndDateFromTheListingHeader)
{
    struct Case {
        std::string first, second, name, details;
    } cases[] = {
        {"Astrolog 5.40 chart for Example", "Mon Aug 21, 1978  2:40am (ST +1:00 GMT) Munich  11:30E 48:08N",
         "Example", "Mon Aug 21, 1978  2:40am (ST +1:00 GMT) Munich  11:30E 48:08N"},
        // Without a name the date stands on the first line.
        {"Astrolog 5.40 chart for Mon Aug 21, 1978  2:40am (ST +1:00 GMT)", "Munich  11:30E 48:08N",
         "Mon Aug 21, 1978  2:40am (ST +1:00 GMT)", "Munich  11:30E 48:08N"},
        // Without name and place the column header follows at once.
        {"Astrolog 5.40 chart for Mon Aug 21, 1978  2:40am (ST +1:00 GMT)  11:30E 48:08N",
         "Body  Locat. Ret. Lati. Rul.      House  Rul. Veloc.    Placidus Houses.",
         "Mon Aug 21, 1978  2:40am (ST +1:00 GMT)  11:30E 48:08N", ""},
        {"", "", "", ""},
        // The title of any version, only at the line's start.
        {"Astrolog 7.80 chart for Munich example", "", "Munich example", ""},
        {"Astrolog 9.99 chart for x", "", "x", ""},
        {"Astrolog 7.80 chart for ", "", "", ""},
        {"Astrolog 7.80 chart for", "", "Astrolog 7.80 chart for", ""},
        {"Astrolog 7.80 chart forx", "", "Astrolog 7.80 chart forx", ""},
        {"Astrolog 7.8 chart for x", "", "Astrolog 7.8 chart for x", ""},
        {" Astrolog 7.80 chart for x", "", " Astrolog 7.80 chart for x", ""},
    };
    for (const Case& c : cases) {
        ListingNotes notes{c.first, c.second, false};
        PictureText text = picture_text(notes, 0);
        EXPECT_EQ(text.name, c.name);
        EXPECT_EQ(text.details, c.details);
    }
    PictureText warned = picture_text(ListingNotes{"", "", true}, 1);
    EXPECT_TRUE(warned.placidus_warning);
    EXPECT_TRUE(warned.chiron_missing);
}

TEST(PictureName, OnlySvgAndHtmlNames)
{
    struct Case {
        std::string name;
        std::optional<PictureKind> kind;
    } cases[] = {
        {"natal.svg", PictureKind::svg},
        {"out/natal.html", PictureKind::html},
        {"/tmp/a.b.svg", PictureKind::svg},
        {"natal.json", PictureKind::json},
        {"d/natal.csv", PictureKind::csv},
        // The shortest names of each kind: one character before the ending.
        {"a.svg", PictureKind::svg},
        {"a.html", PictureKind::html},
        {"a.json", PictureKind::json},
        {"d/a.csv", PictureKind::csv},
        {".csv", std::nullopt},
        {"a/.json", std::nullopt},
        {"natal.JSON", std::nullopt},
        {"natal.SVG", std::nullopt},
        {"natal.htm", std::nullopt},
        {"natal.svg.txt", std::nullopt},
        {".svg", std::nullopt},
        {"dir/.html", std::nullopt},
        {"natal.svg/", std::nullopt},
        {"natal", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picture_kind(c.name), c.kind) << c.name;
}

TEST(PictureMarks, WheelAndBodiesCarryTheirData)
{
    ChartTables tables;
    for (int c = 1; c <= 12; ++c) {
        tables.house_position[0][c] = (c + 2) % 12 + 1;  // cusp 1 in Cancer
        tables.house_position[1][c] = 8 * 60 + 30;
        tables.house_size[c] = 1800;
    }
    tables.planet_position[row_sign][1] = 5;
    tables.planet_position[row_minutes][1] = 27 * 60 + 39;
    tables.planet_position[row_house][1] = 2;
    tables.planet_position[row_distance][1] = 1800 - (27 * 60 + 39 - 510);  // 651
    for (int k = 2; k <= 10; ++k) {
        tables.planet_position[row_sign][k] = k;
        tables.planet_position[row_house][k] = (k + 8) % 12 + 1;
        tables.planet_position[row_distance][k] = 900;
    }
    PictureText text{"A <b> & c", "Somewhere", true, true};
    std::vector<BodyTiming> timings = time_bodies(tables, 7, 1);
    WheelLayout layout = lay_out_wheel(tables, timings, 7, text);
    std::string svg = render_svg(layout, text, true);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0.00 0.00 1000.00 1182.00\""), std::string::npos);
    std::string svg_tag = svg.substr(svg.find("<svg "), svg.find('>', svg.find("<svg ")) - svg.find("<svg "));
    EXPECT_EQ(svg_tag.find("width"), std::string::npos) << "no fixed size: " << svg_tag;
    EXPECT_EQ(svg_tag.find("height"), std::string::npos) << "no fixed size: " << svg_tag;
    EXPECT_NE(svg.find("<title>Chart wheel: A &lt;b&gt; &amp; c</title>"), std::string::npos);
    EXPECT_NE(svg.find("<desc>"), std::string::npos);
    EXPECT_NE(svg.find("data-cx=\"500.00\" data-cy=\"628.00\" data-radius=\"330.00\" data-outer=\"390.00\" "
                       "data-hub=\"24.00\" data-ascendant=\"98.500\""),
              std::string::npos);
    EXPECT_NE(svg.find("<g class=\"body\" data-body=\"Sun\" data-longitude=\"147.650\" data-house=\"2\" "
                       "data-time=\"2Y 6M\" data-place=\"inside\""),
              std::string::npos)
        << svg;
    // Its tooltip holds the time also when the label is compact.
    EXPECT_NE(svg.find("<title>Sun ☉ 27♌39, house 2: 2Y 6M</title>\n<polyline class=\"leader\""),
              std::string::npos);
    // The angles named at the rim with their degrees, the others' degrees
    // alone; the legend in the picture.
    EXPECT_NE(svg.find(">AC 8♋30</text>"), std::string::npos);
    EXPECT_NE(svg.find(">MC 8♈30</text>"), std::string::npos);
    EXPECT_NE(svg.find(">8♌30</text>"), std::string::npos);
    EXPECT_NE(svg.find("<g class=\"legend\">"), std::string::npos);
    EXPECT_NE(svg.find("Blue arc: the body&#39;s time, from the body (its glyph) to the cusp that ends its house"),
              std::string::npos);
    EXPECT_NE(svg.find("☉ 27♌39"), std::string::npos);
    EXPECT_NE(svg.find("<line class=\"cusp\" data-cusp=\"1\" data-longitude=\"98.500\""), std::string::npos);
    EXPECT_EQ(svg.find("data-body=\"Chiron\""), std::string::npos) << "a missing Chiron is left out";
    EXPECT_NE(svg.find("Placidus"), std::string::npos);
    EXPECT_NE(svg.find("Chiron was not found"), std::string::npos);

    std::string page = render_html(layout, text, timings, "natal.dat");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_EQ(page.find("<?xml"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http:", page.find("</svg>")), std::string::npos) << "no outside file";
    EXPECT_NE(page.find("<tr><td>Sun</td><td>2Y 6M</td><td>27♌39</td><td>2</td><td>1800′</td><td>651′</td><td>36.2 %</td>"
                        "<td>1149′</td><td>63.8 %</td></tr>"),
              std::string::npos)
        << page;
    // The page has the title and the legend as its own text, and the wheel
    // alone in its picture, whose view is the wheel's box.
    EXPECT_NE(page.find("<h1>A &lt;b&gt; &amp; c</h1>\n<p>Somewhere</p>\n<p>Rhythm: 7 years per house</p>\n"),
              std::string::npos);
    EXPECT_NE(page.find("Blue arc: the body's time"), std::string::npos);
    EXPECT_EQ(page.find("<g class=\"legend\">"), std::string::npos);
    EXPECT_EQ(page.find("<g class=\"title\">"), std::string::npos);
    const Box& b = layout.wheel_box;
    EXPECT_LT(b.left, layout.centre.x - layout.frame.outer);
    EXPECT_GT(b.left + b.width, layout.centre.x + layout.frame.outer);
    char view[100];
    std::snprintf(view, sizeof view, "viewBox=\"%.2f %.2f %.2f %.2f\"", b.left, b.top, b.width, b.height);
    EXPECT_NE(page.find(view), std::string::npos) << view;
}

// Markup in the chart's name, in its details line and in the input's name
// comes out as text: the page holds no element of it.
TEST(PageText, MarkupInTheTextIsEscaped)
{
    ChartTables tables;
    for (int c = 1; c <= 12; ++c) {
        tables.house_position[0][c] = c;
        tables.house_position[1][c] = 0;
        tables.house_size[c] = 1800;
    }
    for (int k = 1; k <= 11; ++k) {
        tables.planet_position[row_sign][k] = k;
        tables.planet_position[row_minutes][k] = 900;
        tables.planet_position[row_house][k] = k;
        tables.planet_position[row_distance][k] = 900;
    }
    const std::string markup = "</title><script>alert(1)</script><b onload=\"x\">&";
    const std::string escaped =
        "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;b onload=&quot;x&quot;&gt;&amp;";
    struct Case {
        PictureText text;
        std::string input_name;
    } cases[] = {
        {{markup, "Somewhere", false, false}, "natal.dat"},
        {{"Test Person", markup, false, false}, "natal.dat"},
        {{"Test Person", "Somewhere", false, false}, markup + ".dat"},
        {{markup, markup, true, false}, markup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.name + " | " + c.text.details + " | " + c.input_name);
        std::vector<BodyTiming> timings = time_bodies(tables, 7, 0);
        WheelLayout layout = lay_out_wheel(tables, timings, 7, c.text);
        std::string page = render_html(layout, c.text, timings, c.input_name);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_EQ(page.find("<b "), std::string::npos);
        EXPECT_EQ(page.find("</title><"), std::string::npos);
        EXPECT_NE(page.find(escaped), std::string::npos);
        std::string svg = render_svg(layout, c.text, true);
        EXPECT_EQ(svg.find("<script"), std::string::npos);
    }
}

}  // namespace

namespace {

// A text field of the CSV file that a spreadsheet would take for a formula
// gets an apostrophe in front; any other stays as it is.
TEST(DataText, CsvFieldsNeverFormulas)
{
    ChartTables tables;
    std::vector<BodyTiming> timings(1);
    timings[0].body = 1;
    struct Case {
        std::string name, field;
    } cases[] = {
        {"=1+2", "'=1+2"}, {"+1", "'+1"}, {"-1", "'-1"}, {"@SUM(A1)", "'@SUM(A1)"},
        {"Ann=1", "Ann=1"}, {"", ""}, {"a,b", "\"a,b\""}, {"x\"y", "\"x\"\"y\""}, {"x\ry", "xy"},
    };
    for (const Case& c : cases) {
        PictureText text;
        text.details = c.name;
        std::string csv = render_csv(DataRun{"f", 7, &tables}, text, timings);
        EXPECT_NE(csv.find("\r\nf,," + c.field + ",7,false,Sun,"), std::string::npos) << c.name << "\n" << csv;
    }
}

}  // namespace
