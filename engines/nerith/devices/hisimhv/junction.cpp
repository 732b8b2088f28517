/*
 * Computes the current and the depletion charge of the body's drain or source junction, each as a
 * value with its derivative by the junction's own voltage. The current adds the recombination,
 * breakdown, leakage and `gmin` terms to the diffusion current. The diffusion current is
 * exponential below the voltage `j.linear` and continues along its tangent above it. The charge
 * integrates three capacitance parts in reverse bias and switches to a quadratic in forward bias.
 */
#include "engines/nerith/devices/hisimhv/junction.h"

#include <cmath>

namespace nerith::hisimhv {

Junction junctioncurrent(
    const Model& m, const Sized& s, const Heated<double>& h, bool drain, const Junction& v, double gmin)
{
    using std::exp;
    // Below x = -102 the exponential (about 5e-45) is taken as 0 with no derivative.
    constexpr double ExpThreshold = 34;
    const Heated<double>::Junction& j = drain ? h.drain : h.source;
    const double cvb = m[drain ? Cvbd : Cvbs], cisb = m[drain ? Cisbd : Cisbs];
    const double cisbk = s.p[drain ? Cisbkd : Cisbks], divx = m[drain ? Divxd : Divxs];
    const Junction reverse = exp(-v * cvb * j.nvtinverse);
    const Junction breakdown = m.generation == 1 ? exp(-v * m[Cvbk] * j.nvtinverse) : reverse;
    // Every term is 0 at v = 0, so the junction carries no current without bias.
    Junction i = j.saturation2 * cisb * j.exptemp * (reverse - 1) + cisbk * (breakdown - 1)
        + divx * j.saturation2 * v + gmin * v;
    if (v.v < j.linear) {
        const Junction x = v * j.nvtinverse;
        i = i + j.saturation * ((x.v < -3 * ExpThreshold ? Junction(0) : exp(x)) - 1);
    } else {
        // At v = j.linear both branches give saturation·(linearexp − 1) and the slope
        // saturation·nvtinverse·linearexp, so the current and its derivative stay continuous.
        i = i + j.saturation * (j.linearexp - 1) + j.saturation * j.nvtinverse * j.linearexp * (v - j.linear);
    }
    return i;
}

Junction junctioncharge(const Model& m, const Sized& s, double kelvin, bool drain, const Junction& v)
{
    const double rise = kelvin - s.ktnom;
    const double area = drain ? s.g.ad : s.g.as, perimeter = drain ? s.g.pd : s.g.ps;
    struct Part {
        double zero, potential, grading;
    };
    const auto part = [&](Value cj, Value tcj, Value pb, Value mj, double size) {
        return Part { m[cj] * size * (1 + m[tcj] * rise), m[pb], m[mj] };
    };
    // If the perimeter exceeds the effective width, the excess is sidewall and the width is gate
    // edge; otherwise the whole perimeter is gate edge. For example, a perimeter of 10e-6 with
    // width 4e-6 gives 6e-6 and 4e-6.
    const bool sidewall = perimeter > s.weffnf;
    const Part parts[] = {
        part(drain ? Cjd : Cjs, drain ? Tcjbd : Tcjbs, drain ? Pbd : Pbs, drain ? Mjd : Mjs, area),
        part(drain ? Cjswd : Cjsws, drain ? Tcjbdsw : Tcjbssw, drain ? Pbswd : Pbsws, drain ? Mjswd : Mjsws,
            sidewall ? perimeter - s.weffnf : 0),
        part(drain ? Cjswgd : Cjswgs, drain ? Tcjbdswg : Tcjbsswg, drain ? Pbswgd : Pbswgs,
            drain ? Mjswgd : Mjswgs, sidewall ? s.weffnf : perimeter),
    };
    Junction q;
    // In reverse bias each part is the integral from 0 to v of zero·(1 − v/pb)^(−mj). Parts of
    // zero capacitance are skipped.
    if (v.v < 0) {
        for (const Part& p : parts) {
            if (p.zero > 0) {
                const Junction arg = 1 - v / p.potential;
                q = q + p.potential * p.zero * (1 - pow(arg, 1 - p.grading)) / (1 - p.grading);
            }
        }
    } else {
        // In forward bias the capacitance is extended linearly as the sum of zero·(1 + mj·v/pb).
        // This keeps its value and slope at 0 equal to the reverse branch's, and the charge is its
        // integral from 0.
        double linear = 0, quadratic = 0;
        for (const Part& p : parts) {
            linear += p.zero;
            quadratic += p.zero * p.grading / p.potential;
        }
        q = v * (linear + 0.5 * quadratic * v);
    }
    return q;
}

} // namespace nerith::hisimhv
