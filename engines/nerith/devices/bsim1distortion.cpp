#include "engines/nerith/devices/bsim1.h"

#include <cmath>

// BSIM1's distortion products: the channel's current and charges as the exact Taylor polynomials
// of its own equations, the bulk junctions' currents and depletion charges as the load has them.
// The overlaps and the series resistances are linear and add nothing.

namespace nerith::bsim1 {

namespace {

// A bulk junction's current at `v`: linear in reverse bias, as the load has it.
Taylor junctioncurrent(const Junction& j, double v, double gmin)
{
    const Taylor x = Taylor::variable(0, v);
    const double vt = bsim::LimitingVt;
    if (v <= 0)
        return (j.saturation / vt + gmin) * x;
    return j.saturation * (exp(x * (1 / vt)) - 1) + gmin * x;
}

// A bulk junction's depletion charge at `v` from its capacitance and the capacitance's first two
// derivatives; above zero bias the capacitance is continued by a straight line.
Taylor junctioncharge(const Outer& c, const Junction& j, double v)
{
    const double zero[] = { j.bottom, j.sidewall };
    const double phi[] = { c.phib, c.phibsw };
    const double grading[] = { c.mj, c.mjsw };
    double slope = 0, curvature = 0;
    for (std::size_t k = 0; k < 2; ++k) {
        if (zero[k] <= 0)
            continue;
        if (v >= 0) {
            slope += zero[k] * grading[k] / phi[k];
            continue;
        }
        const double arg = phi[k] - v;
        const double capacitance = zero[k] * std::pow(1 - v / phi[k], -grading[k]);
        slope += capacitance * grading[k] / arg;
        curvature += capacitance * grading[k] * (grading[k] + 1) / (arg * arg);
    }
    const Dual q = bsim::depletioncharge(zero, phi, grading, v);
    return Taylor::variable(0, v).apply(q.v, q.b, slope, curvature);
}

} // namespace

void distort(const Model& m, const Constants& c, const Bias& v, const Terminals& at, double multiplier,
    double gmin, Distortion& products)
{
    const double type = m.polarity;

    // The channel in its own frame: with vds < 0 the source is its drain.
    const bsim::Frame f = bsim::frame(v);
    const bool normal = f.mode > 0;
    const int32_t drain = normal ? at.dp : at.sp;
    const int32_t source = normal ? at.sp : at.dp;
    const Expansion e = expand(m, c, { f.vgs.v, f.vds.v, f.vbs.v });
    const auto controls = { Distortion::Control { at.g, source, type },
        Distortion::Control { at.b, source, type }, Distortion::Control { drain, source, type } };
    products.current(multiplier * e.ids, controls, drain, source, type);
    products.charge(multiplier * e.qg, controls, at.g, source, type);
    products.charge(multiplier * e.qb, controls, at.b, source, type);
    products.charge(multiplier * e.qd, controls, drain, source, type);

    // The bulk junctions, to the internal source and drain.
    auto junction = [&](const Junction& j, double vb, int32_t node) {
        const Distortion::Control control { at.b, node, type };
        products.current(multiplier * junctioncurrent(j, vb, gmin), { control }, at.b, node, type);
        products.charge(multiplier * junctioncharge(c, j, vb), { control }, at.b, node, type);
    };
    junction(c.source, v.vbs, at.sp);
    junction(c.drain, v.vbs - v.vds, at.dp);
}

} // namespace nerith::bsim1
