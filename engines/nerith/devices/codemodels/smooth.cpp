#include "engines/nerith/devices/codemodels/smooth.h"

namespace nerith::codemodels {

Sloped smoothcorner(double input, double x, double y, double domain, double lower, double upper)
{
    const double xupper = x + domain;
    const double yupper = y + upper * domain;
    const double a = (upper - lower) / 4.0 * (1 / domain);
    const double b = upper - 2.0 * a * xupper;
    const double c = yupper - a * xupper * xupper - b * xupper;
    return { a * input * input + b * input + c, 2.0 * a * input + b };
}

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

} // namespace nerith::codemodels
