// trig: the wheel's own trigonometry, in degrees.
//
// Sine, cosine, arc sine and square root are worked out here rather than
// taken from the maths library, so that vemta-wheel does not load it (see
// the test of the program's libraries): loading it costs about as much at
// every start as drawing the picture.  The public geometry of the wheel
// (longitude_of, wheel_angle, point_at, chord_angle) is declared in
// layout.h and defined here.
#pragma once

#include <cstdlib>
#include <iterator>
#include <numbers>
#include <utility>

#include "layout.h"

struct SineCosine {
    double sine;
    double cosine;
};

// The angle brought into [0, 360); angles beyond any that a chart can give
// count as 0.
inline double normalised(double degrees)
{
    double d = degrees;
    if (!(std::abs(d) < 1e15))
        return 0.0;
    if (d >= 360.0 || d < 0.0) {
        d -= 360.0 * static_cast<double>(static_cast<long long>(d / 360.0));
        if (d < 0.0)
            d += 360.0;
        if (d >= 360.0)
            d -= 360.0;
    }
    return d >= 360.0 ? 0.0 : d;
}

inline double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Sine and cosine of an angle in degrees, to the last bit or nearly.  The
// angle is brought into the first eighth of the circle by steps that are
// exact in floating point (a quadrant taken off, an angle above 45 degrees
// mirrored at 45), and there, at most pi/4 in radians, the Taylor series up
// to the 17th and the 18th power leave out less than a thousandth of the
// last bit.  Defined here, so that the callers that need many directions
// (the points of a ring, the steps of the arc sine) work it out in place.
inline SineCosine sine_cosine(double degrees)
{
    double d = normalised(degrees);
    int quadrant = d >= 270.0 ? 3 : d >= 180.0 ? 2 : d >= 90.0 ? 1 : 0;
    d -= 90.0 * quadrant;
    bool mirrored = d > 45.0;
    if (mirrored)
        d = 90.0 - d;
    double x = radians(d);
    double x2 = x * x;
    // Horner's scheme, from the highest power down: 1/17!, 1/15!, ... for
    // the sine, 1/18!, 1/16!, ... for the cosine.
    constexpr double sine_terms[] = {1.0 / 355687428096000.0, 1.0 / 1307674368000.0,
                                     1.0 / 6227020800.0,      1.0 / 39916800.0,
                                     1.0 / 362880.0,          1.0 / 5040.0,
                                     1.0 / 120.0,             1.0 / 6.0};
    constexpr double cosine_terms[] = {1.0 / 6402373705728000.0, 1.0 / 20922789888000.0,
                                       1.0 / 87178291200.0,      1.0 / 479001600.0,
                                       1.0 / 3628800.0,          1.0 / 40320.0,
                                       1.0 / 720.0,              1.0 / 24.0,
                                       1.0 / 2.0};
    // The two series side by side, step by step, so that the processor
    // can take both steps of a power at once; the cosine has one term more.
    double s = sine_terms[0];
    double c = cosine_terms[0];
    for (std::size_t k = 1; k < std::size(sine_terms); ++k) {
        s = sine_terms[k] - x2 * s;
        c = cosine_terms[k] - x2 * c;
    }
    c = cosine_terms[std::size(sine_terms)] - x2 * c;
    s = x * (1.0 - x2 * s);
    c = 1.0 - x2 * c;
    if (mirrored)
        std::swap(s, c);
    switch (quadrant) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

// The arc sine of `x` in degrees, never too small: 0 for 0 or less, 90
// for 1 or more.
double arc_sine(double x);

// The square root of `x`, 0 for 0, a negative `x` or NaN.
double square_root(double x);

// The segment from `from` to `to` along the direction `angle` from `centre`.
Segment radial(const Point& centre, double from, double to, double angle);

// The same two for a direction worked out once for several of them: the
// point at `radius` from `centre`, and the segment from `from` to `to`.
inline Point point_toward(const Point& centre, double radius, const SineCosine& direction)
{
    return {centre.x + radius * direction.cosine, centre.y - radius * direction.sine};
}

inline Segment radial_toward(const Point& centre, double from, double to, const SineCosine& direction)
{
    return {point_toward(centre, from, direction), point_toward(centre, to, direction)};
}
