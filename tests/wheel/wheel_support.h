// wheel_support: running vemta-wheel, and reading back the marks of its
// picture.
#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

// A body of the picture, from its group's data and its first elements.
struct PictureBody {
    std::string name;       // data-body
    std::string longitude;  // data-longitude, as written
    int house = 0;          // data-house
    std::string time;       // data-time
    double marker_x = 0, marker_y = 0;    // its first circle: the marker
    double leader_x1 = 0, leader_y1 = 0;  // its leader line's first point
    double leader_x2 = 0, leader_y2 = 0;  //   and its last
    double label_x = 0, label_y = 0;      // the label's centre (data-x, data-y)
    double label_width = 0, label_height = 0;  // its box (data-width, data-height)
    bool outside = false;                 // data-place: beyond the sign ring
    bool compact = false;                 // data-compact: without the time
    std::string label;                    // the label's text, tags removed
};

struct Picture {
    double cx = 0, cy = 0, radius = 0, ascendant = 0;
    std::vector<PictureBody> bodies;
    std::map<int, std::string> cusps;  // data-cusp -> data-longitude
    std::string text;                  // every text of the picture, tags removed
};

// Reads the marks of an SVG picture (or of the SVG inside an HTML page).
Picture read_picture(const std::string& svg);

// A chart info file for a random chart, drawn from `random`: a date from
// `first_year` to `last_year`, a time, a zone and a place, east or west,
// north or south as `i` goes round; its latitude from 67 degrees to
// `polar_limit` when that is not 0, else below 63.
std::string random_chart_info(std::mt19937& random, int i, int first_year, int last_year, int polar_limit);

// The full path of a program on PATH, as the test runner starts programs
// by path; throws when it is not installed.
std::string tool(const std::string& name);

// The value of attribute `name` in the first element of `tag` text.
std::string attribute(const std::string& element, const std::string& name);
