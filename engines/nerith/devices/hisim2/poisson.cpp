#include "engines/nerith/devices/hisim2/poisson.h"

#include <algorithm>
#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double ResidualTolerance = 1e-8;
constexpr double StepLimit = 0.1;

constexpr double Small = 1e-50;
constexpr double Cube2 = 1.259921049894873; // 2^(1/3)
constexpr double Nc3 = 1.414213562373095 / 108;

} // namespace

D depletionguess(const D& vg, const D& vbs, const D& fac1, double beta, bool squared)
{
    const D ty = beta * (vg - vbs);
    const D t1 = 1 / (Nc3 * beta * fac1);
    const D t2 = 81.0 + 3.0 * t1;
    const D t3 = -2916.0 - 81.0 * t1 + 27.0 * t1 * ty;
    const D t4 = squared ? 1458.0 - 81.0 * (54.0 + t1) + 27.0 * t1 * ty : t3;
    const D t5 = power(t3 + squareroot(4 * t2 * t2 * t2 + t4 * t4), 1.0 / 3);
    const D tx = 3.0 - (Cube2 * t2) / (3.0 * t5) + 1 / (3.0 * Cube2) * t5;
    return tx / beta + vbs;
}

D inversionguess(const D& weak, const D& vg, double cnst1, const D& cnstcoxi, double beta)
{
    using std::log;
    const D t2 = 1 / cnst1 / cnstcoxi * vg * vg;
    const D strong = log(t2 + Small) / (beta + 2 / vg);
    return smoothupper(weak, strong, 8e-4);
}

D solvepotential(const PoissonTerms& k, double start, const D& vgp, const D& vbs, const D& shift,
    const D& fac1, int iterations)
{
    using S = Dual<1>;
    const S gate(vgp.v), body(vbs.v), level(shift.v), factor(fac1.v);
    const double floor = vbs.v + PotentialTolerance / 2;
    double p = start;
    bool converged = false;
    for (int iteration = 0; iteration < iterations && !converged; ++iteration) {
        const Surface<S> s = poisson(k, S::variable(p, 0), gate, body, level, factor);
        double step = -s.residual.v / s.residual.d[0];
        const double limit = 0.5 * StepLimit * (1 + std::max(1.0, std::fabs(p)));
        if (std::fabs(step) > limit)
            step = std::copysign(limit, step);
        p = std::max(p + step, floor);
        converged = std::fabs(step) <= PotentialTolerance && std::fabs(s.residual.v) <= ResidualTolerance;
    }
    const Surface<S> at = poisson(k, S::variable(p, 0), gate, body, level, factor);
    const Surface<D> explicitly = poisson(k, D(p), vgp, vbs, shift, fac1);
    D solved(p);
    for (std::size_t j = 0; j < 4; ++j)
        solved.d[j] = -explicitly.residual.d[j] / at.residual.d[0];
    return solved;
}

} // namespace nerith::hisim2
