#pragma once

#include "engines/nerith/devices/b3soifd/channel.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/dual.h"

#include <cmath>
#include <utility>

// The fully depleted SOI channel at one bias. The body floats with the film fully depleted: its
// potential follows the gate, drain and back gate, so that the channel's current and charges
// depend on those three voltages against the source and on no body node, and on the device's
// temperature when it heats itself. The polarity is folded in: a P device's voltages and results
// are those of the N device it mirrors.

namespace nerith::b3soifd {

// The quantities of an evaluation, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Ve, Vt, Variables };

using Dual = nerith::Dual<Variables>;
using b3soi::Heating;

// The voltages of a bias against the source.
struct Bias {
    double vgs = 0, vds = 0, ves = 0;
};

struct Evaluation {
    Dual ids; // the channel's current from the drain to the source (of the terminals as given)
    // The intrinsic charges on the gate, drain, back gate and body (of the terminals as given); the
    // source holds what balances them.
    Dual qg, qd, qe, qb;
    Dual power; // the channel's dissipation (W), which heats the device
    // Values of the point, of the device's own source and drain (swapped when vds < 0).
    double vdsat = 0, vth = 0, vbseff = 0, vbs0eff = 0, ueff = 0, vgsteff = 0, abeff = 0, vdseff = 0;
    double qinv = 0; // the inversion charge the thermal noise takes
    double ni = 0; // the intrinsic carrier density at the device's temperature (1/cm3)
    bool forward = true;
};

// The instance's channel at `v`, heated by `heat`; its charges only when `charges` is set. `last`
// is the back gate's share of the body potential of the last evaluation at the run's temperature,
// worked out again when Ves has moved.
Evaluation evaluate(
    const Model& m, const Constants& c, const Bias& v, const Heating& heat, bool charges, BackGate& last);

// The charges outside the channel at `vgs`, `vds` and `ves` (folded), of a Dual `D` whose first two
// derivatives are those by Vgs and Vds: the gate's overlaps over the drain and the source, given
// to `add(side, charge)`, and the gate's over the back gate and the source and drain bottoms
// against it, given to `branch(a, b, charge, capacitance)` as charges between two sides.
enum class Side { Drain, Gate, Source, Substrate };

template <class D, class Add, class Branch>
void extrinsiccharges(
    const Model& m, const Constants& c, double vgs, double vds, double ves, Add add, Branch branch);

// The charge of the source's and of the drain's bottom and sidewall against the substrate at `v`
// (true polarity, side against back gate) with its capacitance: the buried oxide's at the flat
// band, the depleted one past the substrate's threshold.
std::pair<double, double> sourcebottom(const Model& m, const Constants& c, double v);
std::pair<double, double> drainbottom(const Model& m, const Constants& c, double v);

template <class D, class Add, class Branch>
void extrinsiccharges(
    const Model& m, const Constants& c, double vgs, double vds, double ves, Add add, Branch branch)
{
    const double type = m.polarity;
    const D gate = D::variable(vgs, 0);
    const D qgd = bsim::overlapcharge(c.cgdo, c.weffcv * m.cgdl, m.ckappa, gate - D::variable(vds, 1));
    const D qgs = bsim::overlapcharge(c.cgso, c.weffcv * m.cgsl, m.ckappa, gate);
    add(Side::Gate, qgd + qgs);
    add(Side::Drain, -qgd);
    add(Side::Source, -qgs);
    branch(Side::Gate, Side::Substrate, c.cgeo * (vgs - ves), c.cgeo);
    // The bottoms against the substrate are worked out in true polarity.
    const auto [qse, cse] = sourcebottom(m, c, -type * ves);
    const auto [qde, cde] = drainbottom(m, c, type * (vds - ves));
    branch(Side::Source, Side::Substrate, type * qse, cse);
    branch(Side::Drain, Side::Substrate, type * qde, cde);
}

} // namespace nerith::b3soifd
