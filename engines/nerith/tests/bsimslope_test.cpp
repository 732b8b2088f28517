// A value carried along one direction of the bias gives, once spread over the bias, the very bits
// of the full evaluation along every direction the BSIM frames seed (each derivative 0, 1 or -1).
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/bsimslope.h"

#include <gtest/gtest.h>

namespace {

using nerith::bsim::Dual;
using nerith::bsim::Slope;

// Every operation of a Slope, on both sides of each operator, and the sheet's templates.
template <class D> D chain(const D& x)
{
    const D root = sqrt(x * x + 0.3);
    D y = root / (1.7 - x) * exp(0.5 * x) - 2 / (x + 3) + x / 3 - (0.25 - x) * 1e-3;
    y *= 1 + x * x;
    y = -y + nerith::bsim::onepluskept(-0.7 * x) + nerith::bsim::oneplusbounded(x - 1);
    return y + nerith::bsim::overlapcharge(2e-15, 1e-16, 0.6, x - 0.4);
}

TEST(BsimSlope, SpreadOverTheBiasGivesTheFullEvaluationsBits)
{
    // vbs forward and reversed (vbs - vds), vgs, vgd.
    const Dual directions[] = { { 0, 0, 0, 1 }, { 0, 0, -1, 1 }, { 0, 1, 0, 0 }, { 0, 1, -1, 0 } };
    for (const Dual& direction : directions) {
        for (double v : { -2.5, -0.31, 0.0, 0.02, 0.9, 1.69 }) {
            Dual seed = direction;
            seed.v = v;
            const Dual full = chain(seed);
            const Dual spread = nerith::bsim::spread(chain(Slope::variable(v, 0)), direction);
            EXPECT_EQ(full.v, spread.v) << v;
            EXPECT_EQ(full.g, spread.g) << v;
            EXPECT_EQ(full.d, spread.d) << v;
            EXPECT_EQ(full.b, spread.b) << v;
        }
    }
}

} // namespace
