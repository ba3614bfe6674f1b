// trig: the wheel's own trigonometry, in degrees.
//
// Sine, cosine, arc sine and square root are worked out here rather than
// taken from the maths library, so that vemta-wheel does not load it (see
// the test of the program's libraries): loading it costs about as much at
// every start as drawing the picture.  The public geometry of the wheel
// (longitude_of, wheel_angle, point_at, chord_angle) is declared in
// layout.h and defined here.
#pragma once

#include "layout.h"

struct SineCosine {
    double sine;
    double cosine;
};

// The angle brought into [0, 360); angles beyond any that a chart can give
// count as 0.
double normalised(double degrees);

double radians(double degrees);

// Sine and cosine of an angle in degrees, to the last bit or nearly.
SineCosine sine_cosine(double degrees);

// The arc sine of `x` in degrees, never too small: 0 for 0 or less, 90
// for 1 or more.
double arc_sine(double x);

// The square root of `x`, 0 for 0, a negative `x` or NaN.
double square_root(double x);

// The segment from `from` to `to` along the direction `angle` from `centre`.
Segment radial(const Point& centre, double from, double to, double angle);
