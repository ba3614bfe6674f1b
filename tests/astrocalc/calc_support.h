// calc_support: running the chart calculator and swetest, and reading a
// listing the way vemta reads it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"

// The arguments with which vemta runs the calculator on `chart`.
std::vector<std::string> vemta_arguments(const std::string& chart);

// Runs the built calculator with `args` in `dir`.
RunResult run_astrolog(const std::vector<std::string>& args, const std::filesystem::path& dir,
                       const std::optional<std::string>& stdout_path = std::nullopt);

// What vemta takes from a listing: every line is searched for each body and
// cusp label, and a line that holds one is scanned from its first column
// with "%6c%d%3s%d%16c%d" (bodies) or "%71c%d%3s%d" (cusps) into variables
// that keep their values from line to line; the last such line wins.
struct VemtaView {
    int body_sign[12] = {};     // 1 Ari ... 12 Pis, 0 for no sign; index 1 to 11
    int body_minutes[12] = {};  // arc minutes in the sign
    int body_house[12] = {};
    int cusp_sign[13] = {};     // index 1 to 12
    int cusp_minutes[13] = {};
    bool placidus = false;      // some line holds "  Placidus Houses."
};
VemtaView read_like_vemta(const std::string& listing);

// Positions from swetest for a moment in universal time and a place.
struct SwetestChart {
    bool chiron = false;         // swetest had Chiron
    double longitude[12] = {};   // index 1 Sun ... 11 Chiron
    double latitude[12] = {};    // ecliptic latitude
    double speed[12] = {};
    double cusp[13] = {};
};
// `date` as D.M.YYYY, `time` as H:MM:SS (both universal time), degrees east
// and north, `house_system` a swetest letter such as 'P' or 'O'.
SwetestChart run_swetest(const std::string& date, const std::string& time, double longitude,
                         double latitude, char house_system);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);
