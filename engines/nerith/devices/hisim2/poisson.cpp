/*
 * Solves Poisson's equation for the surface potential by damped Newton iteration, for one lane or
 * two lanes under a shared gate voltage, fac1 and PoissonTerms. The iterations use plain values
 * with a single-slot dual carrying only the slope by the potential. After that, each lane is
 * evaluated again with every derivative, and the implicit function theorem turns those into the
 * potential's derivatives. Both exported entry points instantiate the same template.
 */
#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>

namespace nerith::hisim2 {

namespace {

// A lane stops only once both its last step and its residual fall within their tolerances.
constexpr double ResidualTolerance = 1e-8;
constexpr double StepLimit = 0.1;

// Poisson's equation solved for L potentials, each at its body bias `vbs` and quasi-Fermi level
// `shifts` from its start, as it would be alone: side by side their iterations are independent
// chains of operations the processor overlaps.
template <std::size_t L>
std::array<Potential, L> solve(const PoissonTerms& k, const std::array<double, L>& starts, const D& vgp,
    const std::array<D, L>& vbs, const std::array<D, L>& shifts, const D& fac1, int iterations)
{
    // The iteration takes the slope by the potential alone, the biases as constants.
    using S = Dual<1>;
    const double gate = vgp.v, factor = fac1.v;
    std::array<double, L> p = starts;
    std::array<Exponentials, L> e;
    std::array<bool, L> converged {};
    for (std::size_t lane = 0; lane < L; ++lane)
        e[lane].carriers = carrierexponential(k, vbs[lane].v, shifts[lane].v);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        bool done = true;
        for (std::size_t lane = 0; lane < L; ++lane) {
            if (converged[lane])
                continue;
            const double body = vbs[lane].v, level = shifts[lane].v;
            e[lane].surface = surfaceexponential(k, p[lane], body, level);
            const Surface<S> s = poisson(k, S::variable(p[lane], 0), gate, body, level, factor, e[lane]);
            double step = -s.residual.v / s.residual.d[0];
            // The step bound grows with the potential: at p = 0.7 the limit is 0.05 × 2 = 0.1, and
            // at p = 3 it is 0.05 × 4 = 0.2.
            const double limit = 0.5 * StepLimit * (1 + std::max(1.0, std::fabs(p[lane])));
            if (std::fabs(step) > limit)
                step = std::copysign(limit, step);
            // The floor keeps p just above the body bias, so Chi stays positive.
            p[lane] = std::max(p[lane] + step, body + PotentialTolerance / 2);
            converged[lane]
                = std::fabs(step) <= PotentialTolerance && std::fabs(s.residual.v) <= ResidualTolerance;
            // Converged lanes are skipped from then on. If `iterations` runs out first,
            // unconverged lanes keep their last value.
            done = done && converged[lane];
        }
        if (done)
            break;
    }
    std::array<Potential, L> solved;
    for (std::size_t lane = 0; lane < L; ++lane) {
        const double body = vbs[lane].v, level = shifts[lane].v;
        // The exponentials are taken again at the final p, because the last step moved it.
        e[lane].surface = surfaceexponential(k, p[lane], body, level);
        const Surface<S> at = poisson(k, S::variable(p[lane], 0), gate, body, level, factor, e[lane]);
        const Surface<D> explicitly = poisson(k, D(p[lane]), vgp, vbs[lane], shifts[lane], fac1, e[lane]);
        solved[lane] = { D(p[lane]), e[lane] };
        // For each of the four slots, dp/dx = -(∂F/∂x)/(∂F/∂p). Here ∂F/∂x comes from the residual
        // at a constant p, and ∂F/∂p from the single-slot evaluation.
        for (std::size_t j = 0; j < 4; ++j)
            solved[lane].p.d[j] = -explicitly.residual.d[j] / at.residual.d[0];
    }
    return solved;
}

} // namespace

NERITH_WIDE_VECTORS [[gnu::flatten]] Potential solvepotential(const PoissonTerms& k, double start,
    const D& vgp, const D& vbs, const D& shift, const D& fac1, int iterations)
{
    return solve<1>(k, { start }, vgp, { vbs }, { shift }, fac1, iterations)[0];
}

NERITH_WIDE_VECTORS [[gnu::flatten]] std::array<Potential, 2> solvepotentials(const PoissonTerms& k,
    const std::array<double, 2>& starts, const D& vgp, const std::array<D, 2>& vbs,
    const std::array<D, 2>& shifts, const D& fac1, int iterations)
{
    return solve<2>(k, starts, vgp, vbs, shifts, fac1, iterations);
}

} // namespace nerith::hisim2
