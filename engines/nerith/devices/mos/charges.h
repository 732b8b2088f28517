#pragma once

#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/mos/process.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The bulk junctions and the gate capacitances of the MOSFET levels 1, 2, 3 and 6.

namespace nerith::mos {

// The largest exponent a junction's exponential takes, below the overflow of a double.
inline constexpr double MaxExponent = 709;

// A junction's current and conductance, GMIN included.
struct JunctionCurrent {
    double i = 0;
    double g = 0;
};

// The bulk diode at `v` (often exactly 0, the bulk being tied to the source): exponential above
// -3 kT/q; below, the saturation current with GMIN
// (`cubic`: tending to it along a cubic that joins the exponential, as level 3 does).
inline JunctionCurrent bulkcurrent(double v, double isat, double vt, double gmin, bool cubic)
{
    if (v == 0)
        return { 0, isat / vt + gmin };
    if (v > -3 * vt) {
        const double e = std::exp(std::min(v / vt, MaxExponent));
        return { isat * (e - 1) + gmin * v, isat * e / vt + gmin };
    }
    if (!cubic)
        return { gmin * v - isat, gmin };
    const double a = 3 * vt / (v * std::numbers::e);
    const double cube = a * a * a;
    return { -isat * (1 + cube) + gmin * v, isat * 3 * cube / v + gmin };
}

// The depletion charge and capacitance of a bulk junction at `v` (often exactly 0, the bulk being
// tied to the source). Inline: every transient load takes two.
[[gnu::always_inline]] inline Depletion bulkdepletion(double v, const BulkJunction& j, const BulkGrading& g)
{
    if (v == 0 || (j.bottom == 0 && j.sidewall == 0))
        return { 0, j.bottom + j.sidewall };
    if (v >= g.corner)
        return { j.f4 + v * (j.f2 + 0.5 * v * j.f3), j.f2 + j.f3 * v };
    const double arg = 1 - v / g.potential;
    double sarg;
    double sargsw;
    if (g.mjsw == g.mj || j.sidewall == 0) {
        // A junction without perimeter (no PD or PS given) takes no power of the sidewall's
        // grading: its sidewall terms are 0 whatever the power.
        sarg = sargsw = gradedpower(arg, g.mj);
    } else if (g.mj == 0.5 || g.mjsw == 0.5) {
        sarg = gradedpower(arg, g.mj);
        sargsw = gradedpower(arg, g.mjsw);
    } else {
        // Both powers of one logarithm.
        const double logarithm = std::log(arg);
        sarg = std::exp(-g.mj * logarithm);
        sargsw = std::exp(-g.mjsw * logarithm);
    }
    return { j.bottom * g.bottomcharge * (1 - arg * sarg) + j.sidewall * g.sidecharge * (1 - arg * sargsw),
        j.bottom * sarg + j.sidewall * sargsw };
}

// Half of each intrinsic gate capacitance of Meyer's model (gate to source, drain and bulk) at the
// bias of normal operation (vgs - vgd >= 0), for the turn-on voltage `von`, the saturation voltage
// `vdsat`, the surface potential `phi` and the gate oxide capacitance `cox`. The charges are
// integrated with the mean of the halves of two points, plus the overlap capacitances.
struct MeyerHalves {
    double gs = 0;
    double gd = 0;
    double gb = 0;
};

// The saturation voltage Meyer's capacitances take at least, so that they stay finite at the edge
// of saturation.
inline constexpr double LeastSaturation = 0.025;

// The halves of gate-source and gate-drain capacitance below saturation, for `scale` times the
// oxide capacitance of the channel.
inline MeyerHalves unsaturated(double vds, double vdsat, double scale)
{
    const double twice = 2 * vdsat - vds;
    const double beyond = vdsat - vds;
    const double squared = twice * twice;
    return { scale * (1 - beyond * beyond / squared), scale * (1 - vdsat * vdsat / squared), 0 };
}

// Meyer's halves; inline, as every transient load takes them.
inline MeyerHalves meyer(double vgs, double vgd, double von, double vdsat, double phi, double cox)
{
    const double vgst = vgs - von;
    vdsat = std::max(vdsat, LeastSaturation);
    const double vds = vgs - vgd;
    if (vgst <= -phi)
        return { 0, 0, cox / 2 };
    if (vgst <= -phi / 2)
        return { 0, 0, -vgst * cox / (2 * phi) };
    if (vgst <= 0) {
        // Depletion: the channel's share grows linearly up to the threshold.
        const double gb = -vgst * cox / (2 * phi);
        const double gs = vgst * cox / (1.5 * phi) + cox / 3;
        if (vds >= vdsat)
            return { gs, 0, gb };
        MeyerHalves h = unsaturated(vds, vdsat, gs);
        h.gb = gb;
        return h;
    }
    if (vds >= vdsat)
        return { cox / 3, 0, 0 };
    return unsaturated(vds, vdsat, cox / 3);
}

} // namespace nerith::mos
