/*
 * Works out one side's series conductance for RDSMOD 1 as a Dual whose derivatives run in the
 * gate, drain and body voltages and, when the device heats itself, the temperature rise. A
 * bias-dependent resistance per width is joined to the side's sheet conductance gs as gs / (1 +
 * gs·R). A side whose sheet conductance is 0 returns 0 before any of this is evaluated.
 */
#include "engines/nerith/devices/b4soi/series.h"

#include <algorithm>

namespace nerith::b4soi {

Dual seriesconductance(const Model& m, const Size& s, const Setting& set, const Bias& bias, bool drain)
{
    const double sheet = drain ? s.gdrain : s.gsource;
    if (sheet == 0)
        return 0;
    const double* p = s.p;
    const Card& c = s.card;
    const Dual dt = set.selfheat ? Dual::variable(bias.dt, Vt) : Dual(0);
    const Dual rm1 = (s.kelvin + dt) / s.tnom - 1;
    const double denominator = s.rds0denom * set.nf;
    Dual width = (p[drain ? Rdw : Rsw] + p[Prt] * rm1) / denominator;
    Dual least = (c[drain ? Rdwmin : Rswmin] + p[Prt] * rm1) / denominator;
    // At the circuit's temperature a negative value is taken as 0 (warned of with the size).
    if (!set.selfheat) {
        width = std::max(width.v, 0.0);
        least = std::max(least.v, 0.0);
    }
    const Dual vgs = Dual::variable(bias.vgs, Vg), vbs = Dual::variable(bias.vbs, Vb);
    const Dual vds = Dual::variable(bias.vds, Vd);
    // On the drain side the gate and body voltages are taken against the drain: vgd = vgs − vds
    // and vbd = vbs − vds.
    const Dual vg = drain ? vgs - vds : vgs, vb = drain ? vbs - vds : vbs;
    const Dual t0 = vg - s.vfbsd;
    // Smooth max(vg − vfbsd, 0). At t0 = 0 it gives 0.5·sqrt(1e-4) = 0.005 V.
    const Dual vgeff = 0.5 * (t0 + sqrt(t0 * t0 + 1e-4));
    const Dual t2 = 1 / (1 + p[Prwg] * vgeff) - p[Prwb] * vb;
    // The factor (t2 + sqrt(t2² + 0.01))/2 stays positive and is 0.05 at t2 = 0, so the resistance
    // never falls below `least`.
    const Dual resistance = least + (t2 + sqrt(t2 * t2 + 0.01)) * 0.5 * width;
    return sheet / (1 + sheet * resistance);
}

} // namespace nerith::b4soi
