#pragma once

// The smoothing the code models round their corners and steps with: quadratics that join straight
// pieces with a continuous slope, so that Newton never meets a kink.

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

} // namespace nerith::codemodels
