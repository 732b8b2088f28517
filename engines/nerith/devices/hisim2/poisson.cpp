#include "engines/nerith/devices/hisim2/poisson.h"

#include <algorithm>

namespace nerith::hisim2 {

namespace {

constexpr double ResidualTolerance = 1e-8;
constexpr double StepLimit = 0.1;

} // namespace

Potential solvepotential(const PoissonTerms& k, double start, const D& vgp, const D& vbs, const D& shift,
    const D& fac1, int iterations)
{
    // The iteration takes the slope by the potential alone, the biases as constants.
    using S = Dual<1>;
    const double gate = vgp.v, body = vbs.v, level = shift.v, factor = fac1.v;
    const double floor = body + PotentialTolerance / 2;
    Exponentials e { carrierexponential(k, body, level) };
    double p = start;
    bool converged = false;
    for (int iteration = 0; iteration < iterations && !converged; ++iteration) {
        e.surface = surfaceexponential(k, p, body, level);
        const Surface<S> s = poisson(k, S::variable(p, 0), gate, body, level, factor, e);
        double step = -s.residual.v / s.residual.d[0];
        const double limit = 0.5 * StepLimit * (1 + std::max(1.0, std::fabs(p)));
        if (std::fabs(step) > limit)
            step = std::copysign(limit, step);
        p = std::max(p + step, floor);
        converged = std::fabs(step) <= PotentialTolerance && std::fabs(s.residual.v) <= ResidualTolerance;
    }
    e.surface = surfaceexponential(k, p, body, level);
    const Surface<S> at = poisson(k, S::variable(p, 0), gate, body, level, factor, e);
    const Surface<D> explicitly = poisson(k, D(p), vgp, vbs, shift, fac1, e);
    Potential solved { D(p), e };
    for (std::size_t j = 0; j < 4; ++j)
        solved.p.d[j] = -explicitly.residual.d[j] / at.residual.d[0];
    return solved;
}

} // namespace nerith::hisim2
