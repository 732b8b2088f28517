#pragma once

// The smoothing the code models round their corners and steps with: quadratics that join straight
// pieces with a continuous slope, so that Newton never meets a kink.

#include <span>

namespace nerith::codemodels {

struct Sloped {
    double value;
    double slope;
};

// Near the corner at (x, y) between slopes `lower` and `upper`: the parabola over [x - domain,
// x + domain] that meets both lines there.
Sloped smoothcorner(double input, double x, double y, double domain, double lower, double upper);

// A step from `ylow` below `xlow` to `yhigh` above `xhigh`, two parabolas meeting at the middle.
Sloped smoothstep(double input, double xlow, double ylow, double xhigh, double yhigh);

// The output bounded to [lower, upper], its corners rounded over `range`; the slope is that against
// the output.
Sloped softlimit(double out, double lower, double upper, double range);

// Through the points of a table (x ascending), straight between them and beyond the ends, the
// corners rounded over `domain` either side (with `fraction`, that share of the shorter segment).
Sloped tablevalue(
    std::span<const double> x, std::span<const double> y, double input, double domain, bool fraction);

// A hysteresis loop: rising, the output climbs from `lower` to `upper` between `low` and `high`
// moved up by `width`; falling, between them moved down by it. Its corners are rounded over `domain`.
struct Loop {
    double low, high, width, lower, upper, domain;
};
inline constexpr double Rising = 1;
inline constexpr double Falling = 0;

// The loop's branch a first call starts on.
double startingbranch(const Loop& loop, double input);

// The output on the branch `before`; *after the branch the input leaves it on.
Sloped hysteresis(const Loop& loop, double input, double before, double* after);

// A control table's value at `control`: straight between its points and beyond its ends; below
// the first point at least `floor` (where the extrapolation falls to zero or under).
double lookup(std::span<const double> x, std::span<const double> y, double control, double floor);

} // namespace nerith::codemodels
