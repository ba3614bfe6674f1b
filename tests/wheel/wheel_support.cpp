// wheel_support: reading the marks of a picture.
#include "wheel_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// The text with every tag taken out.
std::string without_tags(const std::string& text)
{
    std::string plain;
    bool in_tag = false;
    for (char c : text) {
        // A '>' outside a tag is kept as ordinary text, and entities are not decoded, so "A &amp;
        // B" comes out with its "&amp;".
        if (c == '<')
            in_tag = true;
        else if (c == '>' && in_tag)
            in_tag = false;
        else if (!in_tag)
            plain += c;
    }
    return plain;
}

// Throws when the attribute is absent or empty, so a mark lacking its data fails here instead of
// yielding a zero.
double number_attribute(const std::string& element, const std::string& name)
{
    std::string value = attribute(element, name);
    if (value.empty())
        throw std::runtime_error("no attribute " + name + " in " + element);
    return std::stod(value);
}

// The first element with this tag name from `from` on.
std::string element_from(const std::string& text, std::size_t from, const std::string& tag)
{
    // The space after the tag keeps "g" from matching longer tag names. A caller may pass a
    // leading attribute along with the tag, as in "g class=\"wheel\"", but then that attribute
    // must come first in the element and another must follow it.
    std::size_t start = text.find("<" + tag + " ", from);
    if (start == std::string::npos)
        return "";
    return text.substr(start, text.find('>', start) - start + 1);
}

}  // namespace

std::string attribute(const std::string& element, const std::string& name)
{
    // The leading space makes the name match whole: without it, "cx" would also be found inside
    // "data-cx".
    const std::string key = " " + name + "=\"";
    std::size_t start = element.find(key);
    if (start == std::string::npos)
        return "";
    start += key.size();
    std::size_t end = element.find('"', start);
    if (end == std::string::npos)
        return "";
    return element.substr(start, end - start);
}

// Throws if the wheel group is missing, because the empty element then has no data-cx.
Picture read_picture(const std::string& svg)
{
    Picture picture;
    std::string wheel = element_from(svg, 0, "g class=\"wheel\"");
    picture.cx = number_attribute(wheel, "data-cx");
    picture.cy = number_attribute(wheel, "data-cy");
    picture.radius = number_attribute(wheel, "data-radius");
    picture.ascendant = number_attribute(wheel, "data-ascendant");
    picture.text = without_tags(svg);

    const std::string body_tag = "<g class=\"body\"";
    for (std::size_t at = svg.find(body_tag); at != std::string::npos; at = svg.find(body_tag, at + 1)) {
        // The group is cut at the first "</g>", so a body's group must not hold a nested group
        // before the marks read below.
        std::size_t end = svg.find("</g>", at);
        std::string group = svg.substr(at, end - at);
        // Only the opening tag is searched for the body's own attributes, so those of its children
        // cannot be mistaken for them.
        std::string head = group.substr(0, group.find('>') + 1);
        PictureBody body;
        body.name = attribute(head, "data-body");
        body.longitude = attribute(head, "data-longitude");
        body.house = std::stoi(attribute(head, "data-house"));
        body.time = attribute(head, "data-time");
        std::string marker = element_from(group, 0, "circle");
        body.marker_x = number_attribute(marker, "cx");
        body.marker_y = number_attribute(marker, "cy");
        // The leader's first and last points.
        std::istringstream points(attribute(element_from(group, 0, "polyline class=\"leader\""), "points"));
        char comma = 0;
        points >> body.leader_x1 >> comma >> body.leader_y1;
        // The last point starts out equal to the first, so a leader of one point has both ends
        // there. For "10,20 30,40 50,60" the first is 10,20 and the loop leaves 50,60 as the last.
        body.leader_x2 = body.leader_x1;
        body.leader_y2 = body.leader_y1;
        for (double x, y; points >> x >> comma >> y;) {
            body.leader_x2 = x;
            body.leader_y2 = y;
        }
        std::size_t label_at = group.find("<text class=\"label\"");
        std::string label_head = group.substr(label_at, group.find('>', label_at) - label_at + 1);
        body.label_x = number_attribute(label_head, "data-x");
        body.label_y = number_attribute(label_head, "data-y");
        body.label_width = number_attribute(label_head, "data-width");
        body.label_height = number_attribute(label_head, "data-height");
        body.outside = attribute(head, "data-place") == "outside";
        body.compact = attribute(head, "data-compact") == "1";
        // The cut starts at the label's own opening tag, which is stripped along with any tags
        // inside the label.
        body.label = without_tags(group.substr(label_at, group.find("</text>", label_at) - label_at));
        picture.bodies.push_back(body);
    }
    const std::string cusp_tag = "<line class=\"cusp\"";
    for (std::size_t at = svg.find(cusp_tag); at != std::string::npos; at = svg.find(cusp_tag, at + 1)) {
        std::string line = svg.substr(at, svg.find('>', at) - at + 1);
        picture.cusps[std::stoi(attribute(line, "data-cusp"))] = attribute(line, "data-longitude");
    }
    return picture;
}

// The index i sets the signs in a cycle of twelve, the rest is random: i = 5 gives zone E,
// longitude E and latitude N. A polar_limit of 0 keeps latitude degrees within 0 to 62; any other
// value must be at least 67, the lower bound of the polar range. Days stop at 28 so that every
// month has them.
std::string random_chart_info(std::mt19937& random, int i, int first_year, int last_year, int polar_limit)
{
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    bool polar = polar_limit != 0;
    char line[160];
    std::snprintf(line, sizeof line, "@0102\n/qb %d %d %d %d:%02d ST %d:00%s %d%c%02d %d%c%02d\n",
                  pick(1, 12), pick(1, 28), pick(first_year, last_year), pick(0, 23), pick(0, 59), pick(0, 11),
                  i % 2 ? "E" : "W", pick(0, 179), i % 3 ? 'E' : 'W', pick(0, 59),
                  polar ? pick(67, polar_limit) : pick(0, 62), i % 4 < 2 ? 'N' : 'S', pick(0, 59));
    return line;
}

// Returns the first match in PATH order and throws if there is none, so callers never get an empty
// path.
std::string tool(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(dirs, d, ':');) {
        std::filesystem::path candidate = std::filesystem::path(d) / name;
        // Empty entries, which a shell would take as the current directory, are skipped.
        if (!d.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    throw std::runtime_error(name + " is not installed (scripts/install-deps.sh installs it)");
}
