// The HiSIM smooth bounds: their slopes by a bias that moves both the value and the bound are the
// bound's true slopes (a conductance through a resistance bounded by another is the current's slope).
#include "engines/nerith/devices/hisim2/smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nerith::Dual;
using D = Dual<1>;

TEST(Hisim2Smoothing, MovingBoundsCarryTheirSlopes)
{
    // x = x0 + xs t and the bound b0 + bs t at t = 0, rounded over `delta`: at the corner, within it
    // on either side, far past it, and a negative bound.
    const struct {
        double x0, xs, b0, bs, delta;
    } cases[] = {
        { 1.0, 0.3, 1.0, 2.0, 0.05 },
        { 0.98, 1.0, 1.0, -0.5, 0.05 },
        { 1.03, -0.2, 1.0, 0.7, 0.05 },
        { 0.2, 1.0, 1.0, 3.0, 1e-4 },
        { -1.1, 0.5, -1.0, 1.5, 0.1 },
    };
    constexpr double Step = 1e-6;
    for (const auto& c : cases) {
        const D t = D::variable(0, 0);
        const double xp = c.x0 + c.xs * Step, bp = c.b0 + c.bs * Step;
        const double xm = c.x0 - c.xs * Step, bm = c.b0 - c.bs * Step;
        const D x = c.x0 + c.xs * t, bound = c.b0 + c.bs * t;
        const D upper = nerith::hisim2::smoothupper(x, bound, c.delta);
        const double upperslope
            = (nerith::hisim2::smoothupper(xp, bp, c.delta) - nerith::hisim2::smoothupper(xm, bm, c.delta))
            / (2 * Step);
        EXPECT_NEAR(upper.d[0], upperslope, 1e-6 * (1 + std::fabs(upperslope))) << c.x0 << " " << c.b0;
        const D lower = nerith::hisim2::smoothlower(x, bound, c.delta);
        const double lowerslope
            = (nerith::hisim2::smoothlower(xp, bp, c.delta) - nerith::hisim2::smoothlower(xm, bm, c.delta))
            / (2 * Step);
        EXPECT_NEAR(lower.d[0], lowerslope, 1e-6 * (1 + std::fabs(lowerslope))) << c.x0 << " " << c.b0;
    }
}

} // namespace
