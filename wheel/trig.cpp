// trig: the wheel's own trigonometry, in degrees.
#include "trig.h"

#include <algorithm>
#include <numbers>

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
    return radial_toward(centre, from, to, sine_cosine(angle));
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
    return point_toward(centre, radius, sine_cosine(angle));
}

double chord_angle(double chord, double radius)
{
    return 2.0 * arc_sine(chord / (2.0 * radius));
}
