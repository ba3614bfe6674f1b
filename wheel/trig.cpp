// trig: the wheel's own trigonometry, in degrees.
#include "trig.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numbers>

// Angles beyond any that a chart can give count as 0.
double normalised(double degrees)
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

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Sine and cosine of an angle in degrees.  The angle is brought into the
// first eighth of the circle by steps that are exact in floating point (a
// quadrant taken off, an angle above 45 degrees mirrored at 45), and there,
// at most pi/4 in radians, the Taylor series up to the 17th and the 18th
// power leave out less than a thousandth of the last bit.
SineCosine sine_cosine(double degrees)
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

// The arc sine of `x` (0 <= x < 1) in degrees, by Newton's steps on the
// sine from below: each step stays below the root, so the angle found is
// never too large by more than the last step.  1 or more gives 90.
double arc_sine(double x)
{
    if (x >= 1.0)
        return 90.0;
    if (x <= 0.0)
        return 0.0;
    // In radians; the series of the arc sine has no negative term, so its
    // first five terms start below the root, and for the small values that
    // the wheel asks about within a step of it.
    double x2 = x * x;
    double t = x * (1.0 + x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0 + x2 * (15.0 / 336.0 + x2 * 105.0 / 3456.0))));
    for (int step = 0; step < 40; ++step) {
        SineCosine sc = sine_cosine(t * 180.0 / std::numbers::pi);
        double next = t - (sc.sine - x) / sc.cosine;
        if (!(next > t) || next - t < 1e-13) {
            t = std::max(t, next);
            break;
        }
        t = next;
    }
    // Rounded up a little, so that a box placed by it keeps its distance.
    return t * 180.0 / std::numbers::pi + 1e-9;
}

// The segment from `from` to `to` along the direction `angle` from `centre`.
Segment radial(const Point& centre, double from, double to, double angle)
{
    SineCosine d = sine_cosine(angle);
    return {{centre.x + from * d.cosine, centre.y - from * d.sine},
            {centre.x + to * d.cosine, centre.y - to * d.sine}};
}

double square_root(double x)
{
    if (!(x > 0.0))
        return 0.0;
    if (x >= 1e300)
        return 1e150;
    // Newton's steps from above: from a first guess at or above the root
    // every step stays above it and comes closer, so that the steps end,
    // at the first that would no longer make it smaller (at most about a
    // thousand, for the largest x).
    double r = x >= 1.0 ? x : 1.0;
    for (;;) {
        double next = 0.5 * (r + x / r);
        if (!(next < r))
            return r;
        r = next;
    }
}

double longitude_of(std::int64_t sign, std::int64_t minutes)
{
    return normalised(static_cast<double>((sign - 1) * 30) + static_cast<double>(minutes) / 60.0);
}

double wheel_angle(double longitude, double ascendant)
{
    return normalised(180.0 + longitude - ascendant);
}

Point point_at(const Point& centre, double radius, double angle)
{
    SineCosine direction = sine_cosine(angle);
    return {centre.x + radius * direction.cosine, centre.y - radius * direction.sine};
}

double chord_angle(double chord, double radius)
{
    return 2.0 * arc_sine(chord / (2.0 * radius));
}
