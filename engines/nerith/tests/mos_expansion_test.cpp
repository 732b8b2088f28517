// The MOSFET distortion's Taylor polynomials from differences of values, against functions whose
// homogeneous parts are known in closed form.
#include "engines/nerith/devices/mos/expansion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using nerith::Taylor;
using nerith::mos::expansion;
using nerith::mos::Stencil;

namespace {

using Point = std::array<double, 3>;

// f = exp(x) y^2 + x y z + z^3 about (x0, y0, z0): its parts of order 2 and 3 at u, written out.
std::complex<double> part(int order, const Point& p, const Taylor::Phasors& u)
{
    const double e = std::exp(p[0]);
    const std::complex<double> x = u[0], y = u[1], z = u[2];
    if (order == 2)
        return e * (x * x * p[1] * p[1] / 2.0 + 2.0 * p[1] * x * y + y * y) + x * y * p[2] + x * z * p[1]
            + y * z * p[0] + 3.0 * p[2] * z * z;
    return e * (x * x * x * p[1] * p[1] / 6.0 + p[1] * x * x * y + x * y * y) + x * y * z + z * z * z;
}

TEST(MosExpansion, DifferencesMeetTheClosedFormPartsOfEachOrder)
{
    auto f = [](const Point& p) {
        return std::exp(p[0]) * p[1] * p[1] + p[0] * p[1] * p[2] + p[2] * p[2] * p[2];
    };
    const Taylor::Phasors u { std::complex<double>(0.3, -0.2), std::complex<double>(-0.7, 0.1), 0.5 };
    // Each stencil, the backward one on a variable whose function is the same on both sides.
    for (const auto& stencils : { std::array { Stencil::Central, Stencil::Central, Stencil::Central },
             std::array { Stencil::Central, Stencil::Backward, Stencil::Central },
             std::array { Stencil::Backward, Stencil::Backward, Stencil::Backward } }) {
        const Point p { 0.4, -1.3, 0.8 };
        const Taylor t = expansion<3>(f, p, stencils, 2e-3);
        for (int order : { 2, 3 }) {
            const std::complex<double> want = part(order, p, u);
            EXPECT_NEAR(std::abs(t.at(order, u) - want), 0, 1e-6 * std::abs(want)) << order;
        }
    }
}

// A function that changes its formula at 0 (as a level's bulk term does): differenced from below
// at 0 it is the polynomial of the side below, where central differences would mix the two.
TEST(MosExpansion, BackwardDifferencesKeepToTheSideBelow)
{
    auto kinked
        = [](const std::array<double, 1>& p) { return p[0] <= 0 ? std::sqrt(1 - p[0]) : 1 - p[0] / 2; };
    const Taylor below = expansion<1>(kinked, { 0.0 }, { Stencil::Backward }, 2e-3);
    const Taylor::Phasors u { 1, 0, 0 };
    // sqrt(1 - x) = 1 - x/2 - x^2/8 - x^3/16 - ...
    EXPECT_NEAR(below.at(2, u).real(), -1.0 / 8, 1e-6);
    EXPECT_NEAR(below.at(3, u).real(), -1.0 / 16, 1e-5);
    const Taylor mixed = expansion<1>(kinked, { 0.0 }, { Stencil::Central }, 2e-3);
    EXPECT_GT(std::fabs(mixed.at(2, u).real() + 1.0 / 8), 1e-2);
}

} // namespace
