#pragma once

#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/bsimdual.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// The smoothing functions and charge-sheet pieces the BSIM levels' equations share; the templates
// take the BSIM levels' Dual or a wider one.

namespace nerith::bsim {

// The smoothing widths of the flat band, saturation and overlap corners.
inline constexpr double Delta3 = 0.02, Delta4 = 0.02, Delta1 = 0.02;

// 1 + x, bent away from zero below -0.5 as (1 + 3x) / (3 + 8x) so that it stays positive and smooth.
template <class D> D onepluskept(const D& x)
{
    if (x.v >= -0.5)
        return 1 + x;
    return (1 + 3 * x) / (3 + 8 * x);
}

// 1 + x kept positive below -0.9 as (0.8 + x) / (17 + 20x).
template <class D> D oneplusbounded(const D& x)
{
    if (x.v >= -0.9)
        return 1 + x;
    return (0.8 + x) / (17 + 20 * x);
}

// The saturation voltage's factor lambda from A1 and A2, bent smoothly where the gate drive would
// take it past its bounds.
template <class D> D saturationlambda(double a1, double a2, const D& vgsteff)
{
    if (a1 == 0)
        return a2;
    if (a1 > 0) {
        const double t0 = 1 - a2;
        const D t = t0 - a1 * vgsteff - 0.0001;
        return a2 + t0 - 0.5 * (t + sqrt(t * t + 0.0004 * t0));
    }
    const D t = a2 + a1 * vgsteff - 0.0001;
    return 0.5 * (t + sqrt(t * t + 0.0004 * a2));
}

// The saturation voltage: without source-drain resistance and at lambda 1 the velocity-saturated
// one in closed form, else the smaller root of its quadratic. `vgst2vtm` is Vgsteff + 2 vt,
// `esatl` the saturation field times the length, `wvcoxrds` W vsat Cox Rds.
template <class D>
D saturationvoltage(
    const D& lambda, const D& vgst2vtm, const D& abulk, const D& esatl, const D& wvcoxrds, const D& rds)
{
    if (rds.v == 0 && lambda.v == 1)
        return esatl * vgst2vtm / (abulk * esatl + vgst2vtm);
    const D t9 = abulk * wvcoxrds;
    const D a = 2 * abulk * (t9 - 1 + 1 / lambda);
    const D b = vgst2vtm * (2 / lambda - 1) + abulk * esatl + 3 * vgst2vtm * t9;
    const D cc = vgst2vtm * (esatl + 2 * vgst2vtm * wvcoxrds);
    return (b - sqrt(b * b - 2 * a * cc)) / a;
}

// The capacitance of the layer between the interface and the charge centroid in accumulation and
// depletion: the centroid lies LDEB times the exponential of the gate's field (ACDE) deep, kept
// smoothly a thousandth of the oxide's thickness `tox` short of LDEB. `field` is the gate's voltage
// above the flat band.
inline Dual centroidcapacitance(
    double ldeb, double tox, double acde, const Dual& field, double permittivity = SiliconPermittivity)
{
    const Dual ta = field / (1e8 * tox) * acde;
    Dual tcen;
    if (ta.v > -ExpThreshold && ta.v < ExpThreshold)
        tcen = ldeb * exp(ta);
    else
        tcen = ldeb * (ta.v <= -ExpThreshold ? MinExp : MaxExp);
    const double link = 1e-3 * tox;
    const Dual v3 = ldeb - tcen - link;
    tcen = ldeb - 0.5 * (v3 + sqrt(v3 * v3 + 4 * link * ldeb));
    return permittivity / tcen;
}

// The charge partition of the inversion charge to the source, for XPART above, below and at 0.5.
enum class Partition { Zero, Forty, Fifty };

inline Partition partition(double xpart)
{
    return xpart > 0.5 ? Partition::Zero : xpart < 0.5 ? Partition::Forty : Partition::Fifty;
}

// The source's share of the inversion charge of the charge-sheet models: `vg` the effective gate
// drive, `t0` Abulk Vdseff, `t2` 12 (vg - t0 / 2); `inversion` the gate and bulk inversion charges'
// sum for the 50/50 split.
template <class D>
D sourceshare(Partition share, const std::type_identity_t<D>& coxwl, const D& vg,
    const std::type_identity_t<D>& t0, const std::type_identity_t<D>& t2,
    const std::type_identity_t<D>& inversion)
{
    switch (share) {
    case Partition::Zero:
        return -coxwl * (0.5 * vg + 0.25 * t0 - 0.5 * t0 * t0 / t2);
    case Partition::Forty: {
        const D t = t2 / 12;
        const D scale = 0.5 * coxwl / (t * t);
        return -scale * (vg * (2 * t0 * t0 / 3 + vg * (vg - 4 * t0 / 3)) - 2 * t0 * t0 * t0 / 15);
    }
    case Partition::Fifty:
        break;
    }
    return -0.5 * inversion;
}

// The flat band voltage's smooth effective value below which the gate accumulates; the flat band
// `vfb` a constant (double) or biased (Dual).
template <class Voltage, class D> D flatband(const Voltage& vfb, const D& vgseff, const D& vbseffcv)
{
    const D v3 = vfb - vgseff + vbseffcv - Delta3;
    const D t0 = D(vfb).v <= 0 ? sqrt(v3 * v3 - 4 * Delta3 * vfb) : sqrt(v3 * v3 + 4 * Delta3 * vfb);
    return vfb - 0.5 * (v3 + t0);
}

// The depletion charge under the gate of body effect `k1ox` over the oxide capacitance's `coxwl`,
// `t3` the gate drive left to the depletion.
template <class D> D depletioncharge(double k1ox, const std::type_identity_t<D>& coxwl, const D& t3)
{
    const double t0 = 0.5 * k1ox;
    if (k1ox == 0)
        return 0;
    const D t1 = t3.v < 0 ? t0 + t3 / k1ox : sqrt(t0 * t0 + t3);
    return coxwl * k1ox * (t1 - t0);
}

// The gate, bulk and drain charges of a channel, and the inversion charge the thermal noise takes.
struct Charges {
    Dual qg, qb, qd;
    double qinv = 0;
};

// The long-channel charges (CAPMOD 0) of gate oxide `coxwl` (F), flat band `vfb`, surface potential
// `phi` and body effect `k1ox`, of the effective gate voltage `vgseff`, the bulk's `vbseffcv` (both
// against the source), the root of the surface potential `sqrtphis` and the drain's `vds`.
inline Charges longchannel(Partition share, double coxwl, double vfb, double phi, double k1ox,
    const Dual& abulkcv, const Dual& vgseff, const Dual& vbseffcv, const Dual& sqrtphis, const Dual& vds)
{
    Charges out;
    const Dual vth = vfb + phi + k1ox * sqrtphis;
    const Dual vgst = vgseff - vth;
    const Dual arg = vgseff - vbseffcv - vfb;
    if (arg.v <= 0) {
        out.qg = coxwl * arg;
        out.qb = -out.qg;
        return out;
    }
    if (vgst.v <= 0) {
        const double t1 = 0.5 * k1ox;
        out.qg = coxwl * k1ox * (sqrt(t1 * t1 + arg) - t1);
        out.qb = -out.qg;
        return out;
    }
    const Dual vdsat = vgst / abulkcv;
    if (vdsat.v <= vds.v) {
        out.qg = coxwl * (vgseff - vfb - phi - vdsat / 3);
        const Dual t2 = -2.0 / 3 * coxwl * vgst;
        out.qb = -(out.qg + t2);
        out.qd = share == Partition::Zero ? Dual() : share == Partition::Forty ? 0.4 * t2 : 0.5 * t2;
        out.qinv = -(out.qg.v + out.qb.v);
        return out;
    }
    const Dual alphaz = vgst / vdsat;
    const Dual t1 = 2 * vdsat - vds;
    const Dual t2 = vds / (3 * t1);
    const Dual t3 = t2 * vds;
    const Dual t4 = 0.25 * coxwl * alphaz;
    out.qg = coxwl * (vgseff - vfb - phi - 0.5 * (vds - t3));
    switch (share) {
    case Partition::Zero:
        out.qd = t4 * (2 * vds - t1 - 3 * t3);
        out.qb = -(out.qg + out.qd + t4 * (t3 - t1 - 2 * vds));
        break;
    case Partition::Forty: {
        const Dual t6 = 8 * vdsat * vdsat - 6 * vdsat * vds + 1.2 * vds * vds;
        out.qd = t4 * (vds - t1 - t2 / t1 * t6);
        out.qb = -(out.qg - t4 * 2 * (t1 + t3));
        break;
    }
    case Partition::Fifty:
        out.qd = -t4 * (t1 + t3);
        out.qb = -(out.qg + out.qd + out.qd);
        break;
    }
    out.qinv = -(out.qg.v + out.qb.v);
    return out;
}

// The overlap charge of an overlap capacitance `cgo` with a lightly doped part `side` (F) whose
// capacitance falls with the depletion below the flat band, of coefficient `kappa`, at `v`.
template <class D> D overlapcharge(double cgo, double side, double kappa, const D& v)
{
    const D t0 = v + Delta1;
    const D t2 = 0.5 * (t0 - sqrt(t0 * t0 + 4 * Delta1));
    return (cgo + side) * v - side * (t2 + 0.5 * kappa * (sqrt(1 - 4 * t2 / kappa) - 1));
}

// What the oxide trap model of the flicker noise takes of a device: the trap densities NOIA, NOIB
// and NOIC, its oxide capacitance per area, effective length and width, LITL, EM, saturation
// velocity and temperature (K); `modulated` when the channel length modulation's term counts.
struct TrapNoise {
    double a, b, c, cox, leff, weff, litl, em, vsattemp, kelvin;
    bool modulated;
};

// The oxide trap model's flicker noise density at 1 Hz as BSIM3 had it before release 3.2.4, for
// drain current `cd`, mobility `ueff`, threshold `vth` and saturation voltage `vdsat` at `vgs` and
// `vds` of the device's own source: its strong inversion part from the gate voltage over the
// threshold, joined below 0.1 V of it to the weak inversion part.
inline double olderflicker(
    const TrapNoise& n, double cd, double ueff, double vth, double vdsat, double vgs, double vds)
{
    auto strong = [&](double gate) {
        double clm = 0;
        if (n.modulated && vds > vdsat) {
            const double t0 = ((vds - vdsat) / n.litl + n.em) / (2 * n.vsattemp / ueff);
            clm = n.litl * std::log(std::max(t0, 1e-38));
        }
        const double vgst = gate - vth;
        const double n0 = std::max(n.cox * vgst / Charge, 0.0);
        const double nl = std::max(n.cox * (vgst - std::min(vds, vdsat)) / Charge, 0.0);
        const double t1 = Charge * Charge * 8.62e-5 * cd * n.kelvin * ueff;
        const double t2 = 1e8 * n.cox * n.leff * n.leff;
        const double t3 = n.a * std::log(std::max((n0 + 2e14) / (nl + 2e14), 1e-38));
        const double t4 = n.b * (n0 - nl);
        const double t5 = n.c * 0.5 * (n0 * n0 - nl * nl);
        const double t6 = 8.62e-5 * n.kelvin * cd * cd;
        const double t7 = 1e8 * n.leff * n.leff * n.weff;
        const double t8 = n.a + n.b * nl + n.c * nl * nl;
        const double t9 = (nl + 2e14) * (nl + 2e14);
        return t1 / t2 * (t3 + t4 + t5) + t6 / t7 * clm * t8 / t9;
    };
    if (vgs >= vth + 0.1)
        return strong(vgs);
    const double weak = n.a * 8.62e-5 * n.kelvin / (n.weff * n.leff * 4e36) * cd * cd;
    const double limit = strong(vth + 0.1);
    return weak + limit > 0 ? limit * weak / (limit + weak) : 0;
}

} // namespace nerith::bsim
