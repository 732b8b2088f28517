#pragma once

#include "engines/nerith/devices/bsim3size.h"
#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/bsimslope.h"

#include <cmath>

// The parts of a BSIM3 instance outside its channel, each of one side's voltage: the overlaps'
// charges and the bulk junctions' charges and currents. Inline, so that the load works out both
// sides' latency chains side by side.

namespace nerith::bsim3 {

using bsim::Diode;
using bsim::Dual;
using bsim::Slope;
using bsim::spread;

// The overlap charges of gate to source and drain with the overlaps' own bias dependence
// (CAPMOD 1 to 3), of the gate-source or gate-drain voltage (its derivatives each 0, 1 or -1).
inline Dual overlapcharge(const Model& m, const Constants& c, double cgo, double cgl, const Dual& v)
{
    if (c.capmod == 0)
        return cgo * v;
    const double side = c.weffcv * cgl;
    const double kappa = c.p[Ckappa];
    // A function of v alone, carried along it.
    const Slope x = Slope::variable(v.v, 0);
    if (c.capmod == 1) {
        if (v.v < 0)
            return spread(cgo * x - side * 0.5 * kappa * (sqrt(1 - 4 * x / kappa) - 1), v);
        return spread((side + cgo) * x, v);
    }
    return spread(bsim::overlapcharge(cgo, side, kappa, x), v);
}

// The depletion charge of a bulk junction side at `v` (bulk against the side), its capacitance in
// the derivative.
inline Dual junctioncharge(const Constants& c, const Junction& j, double v)
{
    const double zero[] = { j.bottom, j.sidewall, j.gateside };
    const double phi[] = { c.phib, c.phibsw, c.phibswg };
    const double grading[] = { c.mj, c.mjsw, c.mjswg };
    return bsim::depletioncharge(zero, phi, grading, v);
}

// The current of a bulk junction side at `v` with its conductance, `gmin` across it.
inline Diode junctioncurrent(const Junction& j, double nvtm, double v, double gmin)
{
    Diode d;
    if (j.saturation <= 0) {
        d.g = gmin;
        d.i = gmin * v;
        return d;
    }
    if (j.held && v <= -j.vjm) {
        d.g = gmin;
        d.i = -j.saturation + gmin * v;
        return d;
    }
    if (j.held && v >= j.vjm) {
        d.g = gmin;
        d.i = j.isevjm - j.saturation + gmin * v;
        return d;
    }
    if (!j.linear || v < j.vjm) {
        const double e = std::exp(v / nvtm);
        d.g = j.saturation * e / nvtm + gmin;
        d.i = j.saturation * (e - 1) + gmin * v;
        return d;
    }
    const double slope = j.isevjm / nvtm;
    d.g = slope + gmin;
    d.i = j.isevjm - j.saturation + slope * (v - j.vjm) + gmin * v;
    return d;
}

} // namespace nerith::bsim3
