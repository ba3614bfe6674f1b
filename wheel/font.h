// font: the widths and heights of the picture's texts, and texts placed by
// them.
//
// Text boxes are those the browser draws for the text in DejaVu Sans: the
// width from the font's advance widths (text_width, declared in layout.h),
// the height from its ascent and descent.
#pragma once

#include <string>

#include "layout.h"

// DejaVu Sans: its ascent and descent, in ems.
constexpr double ascent = 0.93;
constexpr double descent = 0.24;
constexpr double line_height = ascent + descent;

// Half the width and half the height of a box.
struct Extent {
    double half_width;
    double half_height;
};

// Room kept around every text, so that boxes laid out side by side keep
// apart even where the browser rounds their sizes up.
constexpr double text_margin = 1.5;

// The box of a text centred on `x` whose first baseline is at `y`.
Box text_box(double x, double y, double width, double font_size, int lines, double line_step);

// A text placed with its box centred at `centre`, in bold or not.
PlacedText centred_text(std::string text, const Point& centre, double font_size, bool bold = false);

// The same for a text whose width at `font_size` is known already.
PlacedText centred_text_of_width(std::string text, const Point& centre, double font_size, double width,
                                 bool bold = false);

// The box of a text `width` wide centred on `centre`, as centred_text
// places it.
Box centred_box(const Point& centre, double width, double font_size);

// A text that begins at `x`, with its baseline at `y`, in bold or not,
// squeezed to `room` when it is wider.
PlacedText left_text(std::string text, double x, double y, double font_size, double room,
                     bool bold = false);
