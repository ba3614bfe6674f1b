// Fuzz harness: the listing reader, the house arithmetic, the report and
// the chart wheel.
//
// Line by line, what the reader stores must equal the model of the format:
// labels found with strstr and fields read with the C library's formatted
// scan, "%6c%d%3s%d%16c%d" for a body line and "%71c%d%3s%d" for a cusp
// line, the scan variables shared by every scan, with the rules of a later
// listing when the first line names one.  The model applies where
// the C scan is defined: lines without NUL bytes and without numbers too
// long for an int.  Elsewhere the model takes over the reader's state and
// goes on from there.  Then the whole listing, read at once with the echo,
// must give the same tables, and the arithmetic, the report and the wheel's
// layout and page run on them (their output goes nowhere; the sanitizers
// watch).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "chart_tables.h"
#include "house_arcs.h"
#include "layout.h"
#include "listing_reader.h"
#include "report.h"
#include "served_read.h"
#include "svg.h"
#include "utils.h"

namespace {

const char* const body_labels[12] = {"",     "Sun ", "Moon", "Merc", "Venu", "Mars",
                                     "Jupi", "Satu", "Uran", "Nept", "Plut", "Chir"};
const char* const cusp_labels[13] = {"",        "cusp  1", "cusp  2", "cusp  3", "cusp  4",
                                     "cusp  5", "cusp  6", "cusp  7", "cusp  8", "cusp  9",
                                     "cusp 10", "cusp 11", "cusp 12"};
const char* const signs[12] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                               "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

struct Model {
    int degree = 0;
    int minutes = 0;
    int house = 0;
    std::string zodiac_sign;
    int placidus_check = 1;
    ChartTables tables;
    int version = 0;  // of a later listing (541 to 799), from its first line; else 0
};

// The version of a later listing's first line: "Astrolog N.NN chart for"
// with N.NN from 5.41 to 7.99 somewhere, and no "Astrolog 5.40 chart for".
int later_version(const std::string& line)
{
    if (line.find("Astrolog 5.40 chart for") != std::string::npos)
        return 0;
    for (std::size_t at = line.find("Astrolog "); at != std::string::npos; at = line.find("Astrolog ", at + 1)) {
        std::string v = line.substr(at + 9, 4);
        if (v.size() == 4 && std::isdigit(static_cast<unsigned char>(v[0])) && v[1] == '.' &&
            std::isdigit(static_cast<unsigned char>(v[2])) && std::isdigit(static_cast<unsigned char>(v[3])) &&
            line.compare(at + 13, 10, " chart for") == 0) {
            int version = std::atoi(v.substr(0, 1).c_str()) * 100 + std::atoi(v.substr(2).c_str());
            if (version >= 541 && version <= 799)
                return version;
        }
    }
    return 0;
}

// A Chiron that Astrolog 6 or 7 could not compute, by its columns.
bool chiron_placeholder(const std::string& line)
{
    return line.compare(6, 7, " 0Ari00") == 0 && line.compare(16, 7, "+ 0:00'") == 0 &&
           (line.compare(45, 6, "+0.000") == 0 || line.compare(45, 6, "-0.000") == 0);
}

int sign_number(const std::string& text)
{
    for (int i = 0; i < 12; ++i) {
        if (text == signs[i])
            return i + 1;
    }
    return 0;
}

void model_line(const std::string& line, Model& m)
{
    const char* text = line.c_str();
    bool body_line = false;
    for (int k = 1; k <= body_count; ++k)
        body_line = body_line || std::strstr(text, body_labels[k]) != nullptr;
    if (body_line) {
        char dummy[80];
        char sign[4];
        int degree, minutes, house;
        // Fields 1 to 6; a scan that stops leaves the later variables alone.
        int n = std::sscanf(text, "%6c%d%3s%d%16c%d", dummy, &degree, sign, &minutes, dummy, &house);
        if (n >= 2)
            m.degree = degree;
        if (n >= 3)
            m.zodiac_sign = sign;
        if (n >= 4)
            m.minutes = minutes;
        if (n >= 6)
            m.house = house;
        for (int k = 1; k <= body_count; ++k) {
            if (std::strstr(text, body_labels[k]) == nullptr)
                continue;
            if (k == chiron && m.version >= 600 && line.size() >= 51 && chiron_placeholder(line))
                continue;
            m.tables.planet_position[row_sign][k] = sign_number(m.zodiac_sign);
            m.tables.planet_position[row_minutes][k] = std::int64_t{m.degree} * 60 + m.minutes;
            m.tables.planet_position[row_house][k] = m.house;
        }
    }
    bool cusp_line = false;
    for (int c = 1; c <= house_count; ++c)
        cusp_line = cusp_line || std::strstr(text, cusp_labels[c]) != nullptr;
    if (cusp_line) {
        char dummy[80];
        char sign[4];
        int degree, minutes;
        int n = std::sscanf(text, "%71c%d%3s%d", dummy, &degree, sign, &minutes);
        if (n >= 2)
            m.degree = degree;
        if (n >= 3)
            m.zodiac_sign = sign;
        if (n >= 4)
            m.minutes = minutes;
        for (int c = 1; c <= house_count; ++c) {
            if (std::strstr(text, cusp_labels[c]) == nullptr)
                continue;
            m.tables.house_position[0][c] = sign_number(m.zodiac_sign);
            m.tables.house_position[1][c] = std::int64_t{m.degree} * 60 + m.minutes;
        }
    }
    if (std::strstr(text, m.version != 0 ? "  Placidus Houses" : "  Placidus Houses.") != nullptr)
        m.placidus_check = 0;
}

// Where the C scan is defined: no NUL byte, no run of ten or more digits.
bool model_applies(std::string_view line)
{
    if (line.find('\0') != std::string_view::npos)
        return false;
    int digits = 0;
    for (char c : line) {
        digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (digits >= 10)
            return false;
    }
    return true;
}

bool same(const ChartTables& a, const ChartTables& b)
{
    return a.planet_position == b.planet_position && a.house_position == b.house_position &&
           a.house_size == b.house_size;
}

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "listing: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The echo, the warning, the messages and the report go nowhere.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Inputs of at most 64 KB: each must run within the fuzzer's second.
    if (size > 64 * 1024)
        return 0;
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    ServeOptions options = take_serve_options(data);
    int rhythm = 1 + options.piece_seed % 24;
    serve(data, options);

    ScanVariables vars;
    ChartTables tables;
    int placidus_check = 1;
    Model model;
    ListingRules rules;
    bool first = true;
    LineReader reader(served_fd());
    std::string_view line;
    while (reader.next(line)) {
        if (first) {
            rules = listing_rules(line);
            model.version = later_version(std::string(line));
            first = false;
        }
        read_listing_line(line, vars, tables, placidus_check, nullptr, rules);
        if (model_applies(line)) {
            model_line(std::string(line), model);
            if (!same(tables, model.tables) || vars.degree != model.degree || vars.minutes != model.minutes ||
                vars.house != model.house || vars.zodiac_sign != model.zodiac_sign ||
                placidus_check != model.placidus_check)
                finding("the reader differs from the C scan");
        } else {
            model.degree = vars.degree;
            model.minutes = vars.minutes;
            model.house = vars.house;
            model.zodiac_sign = vars.zodiac_sign;
            model.placidus_check = placidus_check;
            model.tables = tables;
        }
    }

    serve(data, options);
    ChartTables whole;
    ListingNotes notes;
    bool read_whole = read_listing(served_fd(), 1, whole, notes);
    if (!same(whole, tables))
        finding("the whole listing gives other tables");
    if (!read_whole)
        return 0;

    if (!compute_house_sizes(whole))
        return 0;
    compute_body_distances(whole);
    int chiron_missing = 0;
    if (!check_bodies(whole, chiron_missing))
        return 0;
    std::vector<BodyTiming> timings = time_bodies(whole, rhythm, chiron_missing);
    print_report(timings, "chart", rhythm, chiron_missing);
    PictureText text = picture_text(notes, chiron_missing);
    WheelLayout layout = lay_out_wheel(whole, timings, rhythm, text);
    if (render_html(layout, text, timings, "chart").find("</svg>") == std::string::npos)
        finding("the page has no whole picture");
    return 0;
}
