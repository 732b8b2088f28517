#include "engines/nerith/devices/b3soifd/eval.h"
#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/soishared.h"

#include <cmath>
#include <utility>

namespace nerith::b3soifd {

namespace {

using bsim::oneplusbounded;
using bsim::onepluskept;

using bsim::Charge;
using bsim::ExpThreshold;
using bsim::MaxExp;
using bsim::MinExp;
using bsim::SiliconPermittivity;

// The smoothing widths of the body potential's limits.
constexpr double DeltaVbs0eff = 0.02;
constexpr double DeltaVbsmos = 0.005;
constexpr double DeltaVbseff = 0.005;
constexpr double DeltaXcsat = 0.2;

// The short-channel roll-off e (1 + 2 e) of e = exp(x), held at its floor far below.
template <class D> D rolloff(const D& x)
{
    if (x.v > -ExpThreshold) {
        const D e = exp(x);
        return e * (1 + 2 * e);
    }
    return MinExp * (1 + 2 * MinExp);
}

// The threshold voltage at the body voltage `vbs` and the temperature, short of the drain's DIBL
// shift, which is eta theta0vb0 Vds; with the values of the body voltage the current takes.
template <class D> struct Threshold {
    D vth, eta, theta0, phis, sqrtphis, xdep;
};

template <class D> Threshold<D> threshold(const Model& m, const Constants& c, const D& vbs)
{
    const double* p = c.p;
    Threshold<D> t;
    t.phis = c.phi - vbs;
    t.sqrtphis = sqrt(t.phis);
    t.xdep = c.xdep0 * t.sqrtphis / c.sqrtphi;
    const D sqrtxdep = sqrt(t.xdep);
    const D lt1 = c.factor1 * sqrtxdep * onepluskept(p[Dvt2] * vbs);
    const D ltw = c.factor1 * sqrtxdep * onepluskept(p[Dvt2w] * vbs);
    t.theta0 = rolloff(-0.5 * p[Dvt1] * c.leff / lt1);
    const double v0 = c.vbi - c.phi;
    const D deltvth = p[Dvt0] * t.theta0 * v0;
    const D deltvthw = p[Dvt0w] * rolloff(-0.5 * p[Dvt1w] * c.weff * c.leff / ltw) * v0;
    const D deltvthtemp = p[K1] * (std::sqrt(1 + p[Nlx] / c.leff) - 1) * c.sqrtphi
        + (m.kt1 + m.kt1l / c.leff + m.kt2 * vbs) * c.tratio1;
    const double tmp2 = m.tox * c.phi / (c.weff + p[W0]);
    t.eta = p[Eta0] + p[Etab] * vbs;
    if (t.eta.v < 1e-4)
        t.eta = (2e-4 - t.eta) / (3 - 2e4 * t.eta);
    t.vth = m.polarity * p[Vth0] + p[K1] * (t.sqrtphis - c.sqrtphi) - p[K2] * vbs - deltvth - deltvthw
        + (p[K3] + p[K3b] * vbs) * tmp2 + deltvthtemp;
    return t;
}

// The body voltage kept below the surface potential less `margin` (V), smoothed by `delta`.
template <class D> D belowphi(double top, const D& v, double delta, double width)
{
    const D t2 = top - v - delta;
    return top - 0.5 * (t2 + sqrt(t2 * t2 + 4 * delta * width));
}

// The body voltage `vb` lowered by the depletion charge the film holds beyond `top`.
template <class D> D mosbody(const D& top, const D& vb, const Constants& c)
{
    const D t1 = top - vb - DeltaVbsmos;
    const D t3 = 0.5 * (t1 + sqrt(t1 * t1 + DeltaVbsmos * DeltaVbsmos));
    return vb - 0.5 * t3 * t3 * c.csieff / c.qsieff;
}

} // namespace

BackGate backgate(const Model& m, const Constants& c, double ves)
{
    const double* p = c.p;
    BackGate b;
    b.ves = ves;
    b.vbs0t = c.phi - 0.5 * c.qsi / c.csi + p[Vbsa]
        + p[Dvbd0] * (std::exp(-0.5 * p[Dvbd1] * c.leff / c.litl) + 2 * std::exp(-p[Dvbd1] * c.leff / c.litl))
            * (c.vbi - c.phi);
    const Single vesfb = Single::variable(ves, 0) - c.vfbb;
    const double coupling = p[Kb1] / (1 + c.csieff / c.cbox);
    b.vbs0 = belowphi(c.phi - p[Delp], b.vbs0t - coupling * (b.vbs0t - vesfb), DeltaVbseff, 1);
    b.vbs0mos = mosbody(Single(b.vbs0t), b.vbs0, c);
    const Threshold<Single> fd = threshold(m, c, b.vbs0mos);
    b.vth = fd.vth;
    b.eta = fd.eta;
    return b;
}

Evaluation evaluate(const Model& m, const Constants& c, const Bias& v, bool charges, BackGate& last)
{
    const double* p = c.p;
    Evaluation e;
    e.forward = v.vds >= 0;
    const Dual gate = Dual::variable(v.vgs, Vg);
    const Dual drain = Dual::variable(v.vds, Vd);
    const Dual substrate = Dual::variable(v.ves, Ve);
    // The device's own source is the lower of the two.
    const Dual vgs = e.forward ? gate : gate - drain;
    const Dual vds = e.forward ? drain : -drain;
    const Dual ves = e.forward ? substrate : substrate - drain;
    const Dual vesfb = ves - c.vfbb;
    const double k1 = p[K1];
    const double vtm = c.vtm;

    // The gate's poly depletion.
    Dual vgseff = vgs;
    const double flat = c.vfb + c.phi;
    if (p[Ngate] > 1e18 && p[Ngate] < 1e25 && vgs.v > flat) {
        const double t1 = 1e6 * Charge * SiliconPermittivity * p[Ngate] / (c.cox * c.cox);
        const Dual t4 = sqrt(1 + 2 * (vgs - flat) / t1);
        const Dual t2 = t1 * (t4 - 1);
        const Dual t7 = 1.12 - 0.5 * t2 * t2 / t1 - 0.05;
        vgseff = vgs - (1.12 - 0.5 * (t7 + sqrt(t7 * t7 + 0.224)));
    }

    // The body potential of the depleted film: set by the back gate through the buried oxide,
    // below the surface potential, then lowered by the front gate's pull above its threshold.
    if (last.ves != ves.v)
        last = backgate(m, c, ves.v);
    auto along = [&ves](const Single& x) { return ves.along(x.v, x.d[0]); };
    const double vbs0t = last.vbs0t;
    const Dual vbs0 = along(last.vbs0);
    const Dual vbs0mos = along(last.vbs0mos);
    const Dual vthfd = along(last.vth) - along(last.eta) * c.theta0vb0 * vds;
    const Dual t1 = vthfd - vgseff - DeltaVbs0eff;
    const Dual smooth = 0.5 * (t1 + sqrt(t1 * t1 + DeltaVbs0eff * DeltaVbs0eff));
    const Dual vbs0teff = vbs0t - smooth;
    const Dual root = sqrt(c.phi - vbs0mos);
    const Dual nfb
        = 1 / (1 + p[Kb3] * c.cbox / c.cox * sqrt(1 + 4 / (k1 * k1) * (c.phi + k1 * root - vbs0mos)));
    const Dual vbs0eff = vbs0 - nfb * smooth;
    const Dual vbsmos = mosbody(vbs0teff, vbs0eff, c);
    const Dual vbseff = belowphi(c.phi - p[Delp], vbsmos, DeltaVbseff, c.phi - p[Delp]);
    e.vbs0eff = vbs0eff.v;
    e.vbseff = vbseff.v;

    const Threshold<Dual> th = threshold(m, c, vbseff);
    const Dual vth = th.vth - th.eta * c.theta0vb0 * vds;
    e.vth = vth.v;

    // The subthreshold swing and the effective gate drive.
    const Dual t3 = p[Cdsc] + p[Cdscb] * vbseff + p[Cdscd] * vds;
    const Dual n
        = onepluskept((p[Nfactor] * SiliconPermittivity / th.xdep + t3 * th.theta0 + p[Cit]) / c.cox);
    const Dual vgst = vgseff - vth;
    const Dual t10 = 2 * n * vtm;
    const Dual vgstnvt = vgst / t10;
    const Dual exparg = (2 * p[Voff] - vgst) / t10;
    Dual vgsteff, expvgst;
    if (vgstnvt.v > ExpThreshold) {
        vgsteff = vgst;
    } else if (exparg.v > ExpThreshold) {
        expvgst = exp((vgst - p[Voff]) / (n * vtm));
        vgsteff = vtm * c.cdep0 / c.cox * expvgst;
    } else {
        expvgst = exp(vgstnvt);
        vgsteff = t10 * log(1 + expvgst) / (1 + t10 * c.cox / (vtm * c.cdep0) * exp(exparg));
    }
    const Dual vgst2vtm = vgsteff + 2 * vtm;
    e.vgsteff = vgsteff.v;

    const Dual t9 = th.sqrtphis - c.sqrtphi;
    Dual weff = c.weff - 2 * (p[Dwg] * vgsteff + p[Dwb] * t9);
    if (weff.v < 2e-8)
        weff = 2e-8 * (4e-8 - weff) / (6e-8 - 2 * weff);
    const Dual rds = c.rds0 * oneplusbounded(p[Prwg] * vgsteff + p[Prwb] * t9);

    // The bulk charge factor, with the depleted film's share where the body charge saturates.
    Dual abulk0, abulk;
    if (p[A0] != 0) {
        const double t1a = 0.5 * k1 / c.sqrtphi;
        const Dual t9a = sqrt(c.xj * th.xdep);
        const Dual t5 = c.leff / (c.leff + 2 * t9a);
        const Dual t2 = p[A0] * t5 + p[B0] / (c.weff + p[B1]);
        abulk0 = t1a * t2;
        abulk = abulk0 - t1a * p[Ags] * p[A0] * t5 * t5 * t5 * vgsteff;
    }
    if (abulk0.v < 0.01)
        abulk0 = (0.02 - abulk0) / (3 - 200 * abulk0);
    if (abulk.v < 0.01)
        abulk = (0.02 - abulk) / (3 - 200 * abulk);
    const Dual keta = oneplusbounded(p[Keta] * vbseff);
    abulk = 1 + abulk / keta;
    abulk0 = 1 + abulk0 / keta;
    // The body charge's share Vcs is nil: the body stays at its fully depleted potential.
    const double x1 = 1 - DeltaXcsat;
    const double x3 = 1 - 0.5 * (x1 + std::sqrt(x1 * x1 + DeltaXcsat * DeltaXcsat));
    const double xcsat = p[Mxc] * x3 * x3 + (1 - p[Mxc]) * x3;
    const Dual abeff = xcsat * abulk + (1 - xcsat) * c.adice;
    e.abeff = abeff.v;

    // Mobility.
    Dual t5;
    if (m.mobmod == 1) {
        const Dual t = (vgsteff + 2 * vth) / m.tox;
        t5 = t * (c.ua + c.uc * vbseff + c.ub * t);
    } else if (m.mobmod == 2) {
        t5 = vgsteff / m.tox * (c.ua + c.uc * vbseff + c.ub * vgsteff / m.tox);
    } else {
        const Dual t = (vgsteff + 2 * vth) / m.tox;
        t5 = t * (c.ua + c.ub * t) * (1 + c.uc * vbseff);
    }
    const Dual denomi = t5.v >= -0.8 ? 1 + t5 : (0.6 + t5) / (7 + 10 * t5);
    const Dual ueff = c.u0temp / denomi;
    e.ueff = ueff.v;

    // Saturation and the effective drain voltage.
    const Dual wvcox = weff * c.vsattemp * c.cox;
    const Dual wvcoxrds = wvcox * rds;
    const Dual esatl = 2 * c.vsattemp / ueff * c.leff;
    const Dual lambda = bsim::saturationlambda(p[A1], p[A2], vgsteff);
    const Dual vdsat = bsim::saturationvoltage(lambda, vgst2vtm, abeff, esatl, wvcoxrds, rds);
    e.vdsat = vdsat.v;
    const Dual t1d = vdsat - vds - p[Delta];
    Dual vdseff = vdsat - 0.5 * (t1d + sqrt(t1d * t1d + 4 * p[Delta] * vdsat));
    if (vdseff.v > vds.v)
        vdseff.v = vds.v;
    e.vdseff = vdseff.v;
    const Dual diffvds = vds - vdseff;

    // The Early voltage of channel length modulation and DIBL.
    const Dual tmp4 = 1 - 0.5 * abeff * vdsat / vgst2vtm;
    const Dual vasat = (esatl + vdsat + 2 * wvcoxrds * vgsteff * tmp4) / (2 / lambda - 1 + wvcoxrds * abeff);
    Dual vaclm = MaxExp;
    if (p[Pclm] > 0 && diffvds.v > 1e-10)
        vaclm = c.leff * (abeff + vgsteff / esatl) / (p[Pclm] * abeff * c.litl) * diffvds;
    Dual vadibl = MaxExp;
    if (c.thetarout > 0) {
        const Dual t8 = abeff * vdsat;
        vadibl = (vgst2vtm - vgst2vtm * t8 / (vgst2vtm + t8)) / c.thetarout
            / oneplusbounded(p[Pdiblcb] * vbseff);
    }
    const Dual va = vasat + oneplusbounded(p[Pvag] / esatl * vgsteff) * vaclm * vadibl / (vaclm + vadibl);

    // The drain current.
    const Dual beta = ueff * c.cox * weff / c.leff;
    const Dual fgche1 = vgsteff * (1 - 0.5 * abeff * vdseff / vgst2vtm);
    e.qinv = -c.cox * c.weff * c.leff * fgche1.v;
    const Dual fgche2 = 1 + vdseff / esatl;
    const Dual gche = beta * fgche1 / fgche2;
    const Dual idl = gche * vdseff / (1 + gche * rds);
    const Dual ids = idl * (1 + diffvds / va);
    e.ids = e.forward ? ids : -ids;
    if (!charges)
        return e;

    // The channel's charges (CAPMOD 2 and 3 with XPART at least 0).
    Dual qinv, qsrc, qe1;
    if ((m.capmod == 2 || m.capmod == 3) && m.xpart >= 0) {
        const double coxwl = c.cox * c.weffcv * c.leffcv;
        Dual vgcv = vgsteff;
        if (vgstnvt.v > -ExpThreshold && vgstnvt.v < ExpThreshold)
            vgcv = n * vtm * log(1 + expvgst * expvgst);
        vgcv = vgcv + 1e-4; // the charges behave badly at no gate drive
        const Dual abulkcv = abulk0 * c.abulkcvfactor;
        const Dual vdsatcv = vgcv / abulkcv + 1e-5;
        const Dual v4 = vdsatcv - vds - bsim::Delta4;
        const Dual vdseffcv = vdsatcv - 0.5 * (v4 + sqrt(v4 * v4 + 4 * bsim::Delta4 * vdsatcv));
        // The drain voltage the back gate's charge sees.
        Dual vdscv = vdseffcv;
        if (m.capmod == 3) {
            const Dual satcv = vgcv + k1 * th.sqrtphis + 0.5 * k1 * k1
                - k1 * sqrt(vgcv + k1 * th.sqrtphis + th.phis + 0.25 * k1 * k1);
            const Dual t1c = satcv - vdsat;
            if (t1c.v == 0) {
                vdscv = vdseff;
            } else {
                const Dual top = -0.5 * vdsat / t1c;
                const Dual t2c = top * vdsat;
                if (vdseff.v > t2c.v && t1c.v < 0) {
                    vdscv = t2c + t1c * top * top;
                } else {
                    const Dual r = vdseff / vdsat;
                    vdscv = vdseff + t1c * r * r;
                }
            }
            if (vdscv.v < 0)
                vdscv = 0;
            vdscv = vdscv + 1e-4;
            if (vdscv.v > satcv.v - 1e-7)
                vdscv = satcv - 1e-7;
        }
        const double cboxwl = p[Kb3] * c.cbox * c.weffcv * c.leffcv;
        qe1 = -0.5 * c.cboxt * c.weffcv * c.leffcv * vdscv - cboxwl * (vbs0eff - vesfb);
        const Dual t0 = abulkcv * vdseffcv;
        const Dual t12 = 12 * (vgcv - 0.5 * t0 + 1e-20);
        qinv = coxwl * (vgcv - 0.5 * vdseffcv + t0 * vdseffcv / t12);
        qsrc = bsim::sourceshare<Dual>(bsim::partition(m.xpart), coxwl, vgcv, t0, t12, qinv);
    }
    // The drain's and source's shares go to the terminals as given.
    const Dual qdrn = -(qinv + qsrc);
    e.qg = qinv;
    e.qb = -qe1;
    e.qe = qe1;
    e.qd = e.forward ? qdrn : qsrc;
    return e;
}

std::pair<double, double> sourcebottom(const Model& m, const Constants& c, double v)
{
    const auto [q, slope]
        = soi::bottomcharge(m.polarity, c.p[Nsub], c, v, c.csbox, c.csmin, c.st2, c.st3, c.st4);
    return { q + c.csesw * v, slope + c.csesw };
}

std::pair<double, double> drainbottom(const Model& m, const Constants& c, double v)
{
    const auto [q, slope]
        = soi::bottomcharge(m.polarity, c.p[Nsub], c, v, c.cdbox, c.cdmin, c.dt2, c.dt3, c.dt4);
    return { q + c.cdesw * v, slope + c.cdesw };
}

} // namespace nerith::b3soifd
