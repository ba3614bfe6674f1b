// calc_support: the calculator and swetest as child processes, and the
// fixed-column reading of a listing.
#include "calc_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#ifndef ASTROLOG_BINARY
#error "ASTROLOG_BINARY must name the built calculator"
#endif

namespace {

// The twelve entries run from index 0, left empty, to 11, so that an index here is also the index
// into the arrays of VemtaView. An empty label would be found in every line, so the search starts
// at 1.
constexpr const char* body_labels[12] = {"",     "Sun ", "Moon", "Merc", "Venu", "Mars",
                                         "Jupi", "Satu", "Uran", "Nept", "Plut", "Chir"};
constexpr const char* sign_names[13] = {"",    "Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                        "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};
// swetest's names of the bodies, in the calculator's order.
constexpr const char* swetest_names[12] = {"",        "Sun",    "Moon",   "Mercury",
                                           "Venus",   "Mars",   "Jupiter", "Saturn",
                                           "Uranus",  "Neptune", "Pluto", "Chiron"};

// The match is exact, case included. Text that is no sign name, the empty string among them, gives
// 0.
int sign_number(const char* text)
{
    for (int s = 1; s <= 12; ++s) {
        if (std::strcmp(text, sign_names[s]) == 0)
            return s;
    }
    return 0;
}

std::string trimmed(const std::string& text)
{
    // For an empty or all-blank text the search gives npos, and substr would throw on that start,
    // hence the test before it.
    std::size_t start = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

}  // namespace

std::vector<std::string> vemta_arguments(const std::string& chart)
{
    return {"-i", std::string(ASTROLOG_DIR) + "/astrolog.dat", "-R0", "1", "2", "3", "4", "5",
            "6",  "7", "8", "9", "10", "11", "_b0", "-c", "0", "-i", chart};
}

RunResult run_astrolog(const std::vector<std::string>& args, const std::filesystem::path& dir,
                       const std::optional<std::string>& stdout_path)
{
    std::vector<std::string> argv = {ASTROLOG_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv, dir, stdout_path);
}

std::vector<std::string> lines_of(const std::string& text)
{
    // A newline at the end of the text adds no empty line after it, while blank lines in between
    // are kept and count.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

VemtaView read_like_vemta(const std::string& listing)
{
    // These variables stand outside the loop on purpose: a scan that stops early leaves the later
    // ones as an earlier line set them.
    VemtaView view;
    int degree = 0;
    int minutes = 0;
    int house = 0;
    char sign[4] = "";
    char dummy[80];
    for (const std::string& bare : lines_of(listing)) {
        // The line end goes back on because %c conversions count it as a character like any other.
        std::string line = bare + "\n";
        for (int k = 1; k <= 11; ++k) {
            if (line.find(body_labels[k]) == std::string::npos)
                continue;
            // The widths keep the scan within its buffers: %3s fills sign[4] with its terminator,
            // and %6c and %16c write no terminator, so dummy is never read as a string. After six
            // columns, "28Leo07" gives sign 5 and 28 * 60 + 7 = 1687 minutes.
            std::sscanf(line.c_str(), "%6c%d%3s%d%16c%d", dummy, &degree, sign, &minutes, dummy,
                        &house);
            view.body_sign[k] = sign_number(sign);
            view.body_minutes[k] = degree * 60 + minutes;
            view.body_house[k] = house;
        }
        for (int c = 1; c <= 12; ++c) {
            char label[16];
            // The number is padded to two columns, so cusp 1 is sought as "cusp  1" and isn't
            // found in "cusp 10".
            std::snprintf(label, sizeof label, "cusp %2d", c);
            if (line.find(label) == std::string::npos)
                continue;
            std::sscanf(line.c_str(), "%71c%d%3s%d", dummy, &degree, sign, &minutes);
            view.cusp_sign[c] = sign_number(sign);
            view.cusp_minutes[c] = degree * 60 + minutes;
        }
        if (line.find("  Placidus Houses.") != std::string::npos)
            view.placidus = true;
    }
    return view;
}

SwetestChart run_swetest(const std::string& date, const std::string& time, double longitude,
                         double latitude, char house_system)
{
    char house[96];
    std::snprintf(house, sizeof house, "-house%.10f,%.10f,%c", longitude, latitude, house_system);
    // An empty directory as the working directory: swetest also looks for
    // ephemeris files in the current one.
    Scratch empty;
    // The -f letters fix the order of the columns read below: name, longitude, latitude, speed,
    // with -g, putting commas between them.
    RunResult run = run_program({SWETEST_PROGRAM, std::string("-edir") + EPHE_DIR, "-b" + date,
                                 "-ut" + time, "-p0123456789D", house, "-fPlbs", "-head", "-g,"},
                                empty.dir());
    if (run.status != 0)
        throw std::runtime_error("swetest failed: " + run.err + run.out);
    SwetestChart chart;
    bool chiron_error = false;
    for (const std::string& line : lines_of(run.out)) {
        if (line.rfind("error:", 0) == 0 && line.find("seas_") != std::string::npos)
            chiron_error = true;
        std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        std::string name = trimmed(line.substr(0, comma));
        double values[3] = {};
        // Columns that are missing or no numbers stay 0.
        std::sscanf(line.c_str() + comma + 1, "%lf,%lf,%lf", &values[0], &values[1], &values[2]);
        for (int k = 1; k <= 11; ++k) {
            if (name == swetest_names[k]) {
                chart.longitude[k] = values[0];
                chart.latitude[k] = values[1];
                chart.speed[k] = values[2];
                chart.chiron = chart.chiron || k == 11;
            }
        }
        int cusp = 0;
        // The range test keeps a house number outside 1 to 12 from writing past the cusp array.
        if (std::sscanf(name.c_str(), "house %d", &cusp) == 1 && cusp >= 1 && cusp <= 12)
            chart.cusp[cusp] = values[0];
    }
    // Applied after the loop, so an error line counts whether it comes before or after Chiron's
    // row.
    chart.chiron = chart.chiron && !chiron_error;
    return chart;
}
