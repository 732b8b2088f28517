/*
 * Piecewise functions that return a value with its slope, so code models can output both.
 * smoothcorner fits a parabola that joins two straight slopes around a point. smoothstep,
 * softlimit, tablevalue and hysteresis build their rounded joins from parabolas. hysteresis reads
 * the branch the caller passes in and writes the new branch through a pointer, so the caller keeps
 * that state between calls. lookup is plain linear interpolation with extrapolation at both ends.
 */
#include "engines/nerith/devices/codemodels/smooth.h"

#include <algorithm>

namespace nerith::codemodels {

// The parabola has slope `lower` at x - domain and `upper` at x + domain, and meets the line of
// slope `upper` through (x, y) there. For example x 0, y 0, domain 1, slopes 0 and 1 give a 0.25,
// b 0.5 and c 0.25. That is 0 at -1, 0.25 at 0 and 1 at 1.
Sloped smoothcorner(double input, double x, double y, double domain, double lower, double upper)
{
    const double xupper = x + domain;
    const double yupper = y + upper * domain;
    const double a = (upper - lower) / 4.0 * (1 / domain);
    const double b = upper - 2.0 * a * xupper;
    const double c = yupper - a * xupper * xupper - b * xupper;
    return { a * input * input + b * input + c, 2.0 * a * input + b };
}

// Flat at ylow below xlow and at yhigh from xhigh on; between, two parabolas meet at the centre
// with twice the mean slope. For 0→0 and 2→1, input 0.5 gives 0.125 and input 1 gives 0.5.
Sloped smoothstep(double input, double xlow, double ylow, double xhigh, double yhigh)
{
    if (input < xlow)
        return { ylow, 0 };
    if (input >= xhigh)
        return { yhigh, 0 };
    const double xcenter = (xhigh + xlow) / 2.0;
    const double ycenter = (yhigh + ylow) / 2.0;
    const double slope = 2.0 * (yhigh - ylow) / (xhigh - xlow);
    if (input < xcenter) {
        const double a = slope / (xhigh - xlow);
        const double b = slope - 2.0 * a * xcenter;
        const double c = ycenter - a * xcenter * xcenter - b * xcenter;
        return { a * input * input + b * input + c, 2.0 * a * input + b };
    }
    const double a = -slope / (xhigh - xlow);
    const double b = -2.0 * a * xhigh;
    const double c = yhigh - a * xhigh * xhigh - b * xhigh;
    return { a * input * input + b * input + c, 2.0 * a * input + b };
}

// When the corners overlap, the lower one is checked first and wins.
Sloped softlimit(double out, double lower, double upper, double range)
{
    if (out < lower - range)
        return { lower, 0 };
    if (out < lower + range)
        return smoothcorner(out, lower, lower, range, 0, 1);
    if (out > upper + range)
        return { upper, 0 };
    if (out > upper - range)
        return smoothcorner(out, upper, upper, range, 1, 0);
    return { out, 1 };
}

// Needs at least two points in ascending x. Beyond the midpoint of the first or last segment the
// nearest segment is extended linearly.
Sloped tablevalue(
    std::span<const double> x, std::span<const double> y, double input, double domain, bool fraction)
{
    const std::size_t size = x.size();
    if (input <= (x[0] + x[1]) / 2) {
        const double slope = (y[1] - y[0]) / (x[1] - x[0]);
        return { y[0] + (input - x[0]) * slope, slope };
    }
    if (input >= (x[size - 2] + x[size - 1]) / 2) {
        const double slope = (y[size - 1] - y[size - 2]) / (x[size - 1] - x[size - 2]);
        return { y[size - 1] + (input - x[size - 1]) * slope, slope };
    }
    // The first i whose following midpoint lies above the input owns it; around x[i] the two
    // neighbouring slopes are joined by a corner of half-width `half`.
    for (std::size_t i = 1; i + 1 < size; ++i) {
        if (input >= (x[i] + x[i + 1]) / 2)
            continue;
        const double lower = x[i] - x[i - 1];
        const double upper = x[i + 1] - x[i];
        // With `fraction` set, the corner width scales with the shorter neighbouring segment.
        const double half = fraction ? domain * std::min(lower, upper) : domain;
        const double lowerslope = (y[i] - y[i - 1]) / lower;
        const double upperslope = (y[i + 1] - y[i]) / upper;
        if (input < x[i] - half)
            return { y[i] + (input - x[i]) * lowerslope, lowerslope };
        if (input < x[i] + half)
            return smoothcorner(input, x[i], y[i], half, lowerslope, upperslope);
        return { y[i] + (input - x[i]) * upperslope, upperslope };
    }
    return { 0, 0 };
}

double startingbranch(const Loop& loop, double input)
{
    // Rising unless the input is already past the top corner of the rising branch.
    return input < loop.high + loop.width + loop.domain ? Rising : Falling;
}

Sloped hysteresis(const Loop& loop, double input, double before, double* after)
{
    // Both branches share this slope and run the full in_high - in_low span, shifted by the width:
    // with low 0, high 1 and width 0.1, rising spans 0.1 to 1.1 and falling spans 0.9 to -0.1.
    const double slope = (loop.upper - loop.lower) / (loop.high - loop.low);
    const double domain = loop.domain;
    *after = before;
    if (before == Rising) {
        const double linear = loop.low + loop.width, top = loop.high + loop.width;
        if (input <= linear - domain)
            return { loop.lower, 0 };
        if (input <= linear + domain)
            return smoothcorner(input, linear, loop.lower, domain, 0, slope);
        if (input <= top - domain)
            return { (input - linear) * slope + loop.lower, slope };
        if (input <= top + domain)
            return smoothcorner(input, top, loop.upper, domain, slope, 0);
        *after = Falling;
        return { loop.upper, 0 };
    }
    const double linear = loop.high - loop.width, bottom = loop.low - loop.width;
    if (input >= linear + domain)
        return { loop.upper, 0 };
    if (input >= linear - domain)
        return smoothcorner(input, linear, loop.upper, domain, slope, 0);
    if (input >= bottom + domain)
        return { (input - bottom) * slope + loop.lower, slope };
    if (input >= bottom - domain)
        return smoothcorner(input, bottom, loop.lower, domain, 0, slope);
    *after = Rising;
    return { loop.lower, 0 };
}

// Below x[0], an extrapolated value of zero or less is replaced by `floor`; above the last point
// no floor applies.
double lookup(std::span<const double> x, std::span<const double> y, double control, double floor)
{
    const std::size_t n = x.size();
    if (control <= x[0]) {
        const double value = y[0] + (control - x[0]) * (y[1] - y[0]) / (x[1] - x[0]);
        return value <= 0 ? floor : value;
    }
    if (control >= x[n - 1])
        return y[n - 1] + (control - x[n - 1]) * (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
    double value = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (control < x[i + 1] && control >= x[i])
            value = (control - x[i]) / (x[i + 1] - x[i]) * (y[i + 1] - y[i]) + y[i];
    }
    return value;
}

} // namespace nerith::codemodels
