#pragma once

#include "engines/nerith/devices/b3soifd/size.h"
#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/dual.h"

#include <cmath>
#include <type_traits>

// The channel of the depleted film, which the fully and the dynamically depleted SOI models share:
// the body potential the back gate sets, the threshold, the effective gate drive and the drain
// current, as Duals of whichever voltages the model takes as its own. The dynamically depleted
// model adds a body node, whose voltage the body potential follows through `Body`.

namespace nerith::b3soifd {

// The body's potential as the back gate sets it, before the front gate's pull, at a Ves of the
// device's own source: the film's values as `D` of Ves (and of the temperature, for a heated
// device), those that follow the temperature alone as `Number`.
template <class D, class Number> struct Film {
    Number vbs0t {}; // the body voltage of the depleted film
    D vbs0, vbs0mos; // the back gate's, and that which the threshold takes
    D vth, eta; // the threshold there short of the DIBL shift, and the DIBL's coefficient
};

// The film's values at Ves `ves` of a device at the run's temperature, with their derivatives by
// Ves. They are kept between evaluations, since the back gate seldom moves against the source.
using Single = nerith::Dual<1>;
struct BackGate : Film<Single, double> {
    double ves = std::nan("");
};

namespace film {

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

template <class D, class Number>
Threshold<D> threshold(const Model& m, const Constants& c, const Heat<Number>& heat, const D& vbs)
{
    const double* p = c.p;
    Threshold<D> t;
    t.phis = heat.phi - vbs;
    t.sqrtphis = sqrt(t.phis);
    t.xdep = heat.xdep0 * t.sqrtphis / heat.sqrtphi;
    const D sqrtxdep = sqrt(t.xdep);
    const D lt1 = c.factor1 * sqrtxdep * onepluskept(p[Dvt2] * vbs);
    const D ltw = c.factor1 * sqrtxdep * onepluskept(p[Dvt2w] * vbs);
    t.theta0 = rolloff(-0.5 * p[Dvt1] * c.leff / lt1);
    const Number v0 = heat.at.vbi - heat.phi;
    const D deltvth = p[Dvt0] * t.theta0 * v0;
    const D deltvthw = p[Dvt0w] * rolloff(-0.5 * p[Dvt1w] * c.weff * c.leff / ltw) * v0;
    const D deltvthtemp = p[K1] * (std::sqrt(1 + p[Nlx] / c.leff) - 1) * heat.sqrtphi
        + (m.kt1 + m.kt1l / c.leff + m.kt2 * vbs) * heat.at.tratio1;
    const double tmp2 = m.tox * heat.phi / (c.weff + p[W0]);
    t.eta = p[Eta0] + p[Etab] * vbs;
    if (t.eta.v < 1e-4)
        t.eta = (2e-4 - t.eta) / (3 - 2e4 * t.eta);
    t.vth = m.polarity * p[Vth0] + p[K1] * (t.sqrtphis - heat.sqrtphi) - p[K2] * vbs - deltvth - deltvthw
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

} // namespace film

// The film's values at `ves` of the device's own source, at the temperature `heat` gives.
template <class D, class Number>
Film<D, Number> backgate(const Model& m, const Constants& c, const Heat<Number>& heat, const D& ves)
{
    using namespace film;
    const double* p = c.p;
    Film<D, Number> b;
    b.vbs0t = heat.phi - 0.5 * c.qsi / c.csi + p[Vbsa]
        + p[Dvbd0] * (std::exp(-0.5 * p[Dvbd1] * c.leff / c.litl) + 2 * std::exp(-p[Dvbd1] * c.leff / c.litl))
            * (heat.at.vbi - heat.phi);
    const D vesfb = ves - heat.at.vfbb;
    const double coupling = p[Kb1] / (1 + c.csieff / c.cbox);
    b.vbs0 = belowphi(heat.phi - p[Delp], b.vbs0t - coupling * (b.vbs0t - vesfb), DeltaVbseff, 1);
    b.vbs0mos = mosbody(D(b.vbs0t), b.vbs0, c);
    const Threshold<D> fd = threshold(m, c, heat, b.vbs0mos);
    b.vth = fd.vth;
    b.eta = fd.eta;
    return b;
}

// The film's values at `ves` of a device: at the run's temperature those kept in `last`, worked out
// again when Ves has moved; a heated device's at every evaluation, its temperature having moved.
template <class D, class Number>
Film<D, Number> backgateat(
    const Model& m, const Constants& c, const Heat<Number>& heat, const D& ves, BackGate& last)
{
    if constexpr (std::is_same_v<Number, double>) {
        if (last.ves != ves.v) {
            static_cast<Film<Single, double>&>(last) = backgate(m, c, heat, Single::variable(ves.v, 0));
            last.ves = ves.v;
        }
        auto along = [&ves](const Single& x) { return ves.along(x.v, x.d[0]); };
        return { last.vbs0t, along(last.vbs0), along(last.vbs0mos), along(last.vth), along(last.eta) };
    }
    return backgate(m, c, heat, ves);
}

// The channel at a bias of the device's own source and drain, with what its charges take.
template <class D> struct Channel {
    D vgs, vds, ves; // against the device's own source
    D vgseff; // past the gate's poly depletion
    D vbs0t, vbs0, vbs0mos; // the film's body voltage, the back gate's share of the body potential
    D vbs0eff, vbsdio, vbseff, vcs; // the body potentials, and the body charge's share Vcs
    D vth, n, vgsteff, expvgst;
    double vgstnvt = 0;
    D phis, sqrtphis;
    D abulk0, abeff, ueff, esatl, vdsat, vdseff;
    D ids; // from the device's own drain to its own source
    double qinv = 0; // the inversion charge the thermal noise takes
};

// The channel's operating-point values an evaluation `e` reports.
template <class E, class D> void reportchannel(E& e, const Channel<D>& ch)
{
    e.vdsat = ch.vdsat.v;
    e.vth = ch.vth.v;
    e.vbseff = ch.vbseff.v;
    e.vbs0eff = ch.vbs0eff.v;
    e.ueff = ch.ueff.v;
    e.vgsteff = ch.vgsteff.v;
    e.abeff = ch.abeff.v;
    e.vdseff = ch.vdseff.v;
    e.qinv = ch.qinv;
}

// The channel at `vgs`, `vds` and `ves` of the device's own source (vds at least 0) and the
// temperature `heat` gives. `last` is the back gate's share of the body potential of the last
// evaluation at the run's temperature; `body` gives the body voltage the channel sees from the
// back gate's Vbs0eff.
template <class D, class Number, class Body>
Channel<D> channel(const Model& m, const Constants& c, const Heat<Number>& heat, const D& vgs, const D& vds,
    const D& ves, BackGate& last, Body body)
{
    using namespace film;
    const double* p = c.p;
    Channel<D> e;
    e.vgs = vgs;
    e.vds = vds;
    e.ves = ves;
    const double k1 = p[K1];
    const Number& vtm = heat.at.vtm;

    // The gate's poly depletion.
    D vgseff = vgs;
    const double flat = c.vfb + heat.phi;
    if (p[Ngate] > 1e18 && p[Ngate] < 1e25 && vgs.v > flat) {
        const double t1 = 1e6 * Charge * SiliconPermittivity * p[Ngate] / (c.cox * c.cox);
        const D t4 = sqrt(1 + 2 * (vgs - flat) / t1);
        const D t2 = t1 * (t4 - 1);
        const D t7 = 1.12 - 0.5 * t2 * t2 / t1 - 0.05;
        vgseff = vgs - (1.12 - 0.5 * (t7 + sqrt(t7 * t7 + 0.224)));
    }
    e.vgseff = vgseff;

    // The body potential of the depleted film: set by the back gate through the buried oxide,
    // below the surface potential, then lowered by the front gate's pull above its threshold.
    const Film<D, Number> film = backgateat(m, c, heat, ves, last);
    const Number& vbs0t = film.vbs0t;
    const D& vbs0 = film.vbs0;
    const D& vbs0mos = film.vbs0mos;
    const D vthfd = film.vth - film.eta * c.theta0vb0 * vds;
    const D t1 = vthfd - vgseff - DeltaVbs0eff;
    const D smooth = 0.5 * (t1 + sqrt(t1 * t1 + DeltaVbs0eff * DeltaVbs0eff));
    const D vbs0teff = vbs0t - smooth;
    const D root = sqrt(heat.phi - vbs0mos);
    const D nfb
        = 1 / (1 + p[Kb3] * c.cbox / c.cox * sqrt(1 + 4 / (k1 * k1) * (heat.phi + k1 * root - vbs0mos)));
    const D vbs0eff = vbs0 - nfb * smooth;
    const D vbsdio = body(vbs0eff);
    const D vbsmos = mosbody(vbs0teff, vbsdio, c);
    const D vbseff = belowphi(heat.phi - p[Delp], vbsmos, DeltaVbseff, heat.phi - p[Delp]);
    e.vbs0t = vbs0t;
    e.vbs0 = vbs0;
    e.vbs0mos = vbs0mos;
    e.vbs0eff = vbs0eff;
    e.vbsdio = vbsdio;
    e.vbseff = vbseff;
    e.vcs = vbsdio - vbs0eff;

    const Threshold<D> th = threshold(m, c, heat, vbseff);
    const D vth = th.vth - th.eta * c.theta0vb0 * vds;
    e.vth = vth;
    e.phis = th.phis;
    e.sqrtphis = th.sqrtphis;

    // The subthreshold swing and the effective gate drive.
    const D t3 = p[Cdsc] + p[Cdscb] * vbseff + p[Cdscd] * vds;
    const D n = onepluskept((p[Nfactor] * SiliconPermittivity / th.xdep + t3 * th.theta0 + p[Cit]) / c.cox);
    e.n = n;
    const D vgst = vgseff - vth;
    const D t10 = 2 * n * vtm;
    const D vgstnvt = vgst / t10;
    e.vgstnvt = vgstnvt.v;
    const D exparg = (2 * p[Voff] - vgst) / t10;
    D vgsteff, expvgst;
    if (vgstnvt.v > ExpThreshold) {
        vgsteff = vgst;
    } else if (exparg.v > ExpThreshold) {
        expvgst = exp((vgst - p[Voff]) / (n * vtm));
        vgsteff = vtm * c.cdep0 / c.cox * expvgst;
    } else {
        expvgst = exp(vgstnvt);
        vgsteff = t10 * log(1 + expvgst) / (1 + t10 * c.cox / (vtm * c.cdep0) * exp(exparg));
    }
    const D vgst2vtm = vgsteff + 2 * vtm;
    e.vgsteff = vgsteff;
    e.expvgst = expvgst;

    const D t9 = th.sqrtphis - heat.sqrtphi;
    D weff = c.weff - 2 * (p[Dwg] * vgsteff + p[Dwb] * t9);
    if (weff.v < 2e-8)
        weff = 2e-8 * (4e-8 - weff) / (6e-8 - 2 * weff);
    const D rds = heat.at.rds0 * oneplusbounded(p[Prwg] * vgsteff + p[Prwb] * t9);

    // The bulk charge factor, with the depleted film's share where the body charge saturates.
    D abulk0, abulk;
    if (p[A0] != 0) {
        const double t1a = 0.5 * k1 / heat.sqrtphi;
        const D t9a = sqrt(c.xj * th.xdep);
        const D t5 = c.leff / (c.leff + 2 * t9a);
        const D t2 = p[A0] * t5 + p[B0] / (c.weff + p[B1]);
        abulk0 = t1a * t2;
        abulk = abulk0 - t1a * p[Ags] * p[A0] * t5 * t5 * t5 * vgsteff;
    }
    if (abulk0.v < 0.01)
        abulk0 = (0.02 - abulk0) / (3 - 200 * abulk0);
    if (abulk.v < 0.01)
        abulk = (0.02 - abulk) / (3 - 200 * abulk);
    const D keta = oneplusbounded(p[Keta] * vbseff);
    abulk = 1 + abulk / keta;
    abulk0 = 1 + abulk0 / keta;
    e.abulk0 = abulk0;
    // The body charge's share Vcs saturates the bulk charge towards the depleted film's.
    const D x1 = 1 - e.vcs / (p[Abp] * vgst2vtm) - DeltaXcsat;
    const D x3 = 1 - 0.5 * (x1 + sqrt(x1 * x1 + DeltaXcsat * DeltaXcsat));
    const D xcsat = p[Mxc] * x3 * x3 + (1 - p[Mxc]) * x3;
    const D abeff = xcsat * abulk + (1 - xcsat) * c.adice;
    e.abeff = abeff;

    // Mobility.
    D t5;
    const Number &ua = heat.at.ua, &ub = heat.at.ub, &uc = heat.at.uc;
    if (m.mobmod == 1) {
        const D t = (vgsteff + 2 * vth) / m.tox;
        t5 = t * (ua + uc * vbseff + ub * t);
    } else if (m.mobmod == 2) {
        t5 = vgsteff / m.tox * (ua + uc * vbseff + ub * vgsteff / m.tox);
    } else {
        const D t = (vgsteff + 2 * vth) / m.tox;
        t5 = t * (ua + ub * t) * (1 + uc * vbseff);
    }
    const D denomi = t5.v >= -0.8 ? 1 + t5 : (0.6 + t5) / (7 + 10 * t5);
    const D ueff = heat.at.u0temp / denomi;
    e.ueff = ueff;

    // Saturation and the effective drain voltage.
    const D wvcox = weff * heat.at.vsattemp * c.cox;
    const D wvcoxrds = wvcox * rds;
    const D esatl = 2 * heat.at.vsattemp / ueff * c.leff;
    e.esatl = esatl;
    const D lambda = bsim::saturationlambda(p[A1], p[A2], vgsteff);
    const D vdsat = bsim::saturationvoltage(lambda, vgst2vtm, abeff, esatl, wvcoxrds, rds);
    e.vdsat = vdsat;
    const D t1d = vdsat - vds - p[Delta];
    D vdseff = vdsat - 0.5 * (t1d + sqrt(t1d * t1d + 4 * p[Delta] * vdsat));
    if (vdseff.v > vds.v)
        vdseff.v = vds.v;
    e.vdseff = vdseff;
    const D diffvds = vds - vdseff;

    // The Early voltage of channel length modulation and DIBL.
    const D tmp4 = 1 - 0.5 * abeff * vdsat / vgst2vtm;
    const D vasat = (esatl + vdsat + 2 * wvcoxrds * vgsteff * tmp4) / (2 / lambda - 1 + wvcoxrds * abeff);
    D vaclm = MaxExp;
    if (p[Pclm] > 0 && diffvds.v > 1e-10)
        vaclm = c.leff * (abeff + vgsteff / esatl) / (p[Pclm] * abeff * c.litl) * diffvds;
    D vadibl = MaxExp;
    if (c.thetarout > 0) {
        const D t8 = abeff * vdsat;
        vadibl = (vgst2vtm - vgst2vtm * t8 / (vgst2vtm + t8)) / c.thetarout
            / oneplusbounded(p[Pdiblcb] * vbseff);
    }
    const D va = vasat + oneplusbounded(p[Pvag] / esatl * vgsteff) * vaclm * vadibl / (vaclm + vadibl);

    // The drain current.
    const D beta = ueff * c.cox * weff / c.leff;
    const D fgche1 = vgsteff * (1 - 0.5 * abeff * vdseff / vgst2vtm);
    e.qinv = -c.cox * c.weff * c.leff * fgche1.v;
    const D fgche2 = 1 + vdseff / esatl;
    const D gche = beta * fgche1 / fgche2;
    const D idl = gche * vdseff / (1 + gche * rds);
    e.ids = idl * (1 + diffvds / va);
    return e;
}

// The channel's inversion charge of CAPMOD 2 and 3 and the source's share of it, with the gate
// drive and drain voltages the charges take.
template <class D> struct Inversion {
    D vgcv, abulkcv, vdsatcv, vdseffcv, qinv, qsrc;
};

template <class D, class Number>
Inversion<D> inversion(const Model& m, const Constants& c, const Heat<Number>& heat, const Channel<D>& ch)
{
    Inversion<D> q;
    const double coxwl = c.cox * c.weffcv * c.leffcv;
    q.vgcv = ch.vgsteff;
    if (ch.vgstnvt > -film::ExpThreshold && ch.vgstnvt < film::ExpThreshold)
        q.vgcv = ch.n * heat.at.vtm * log(1 + ch.expvgst * ch.expvgst);
    q.vgcv = q.vgcv + 1e-4; // the charges behave badly at no gate drive
    q.abulkcv = ch.abulk0 * c.abulkcvfactor;
    q.vdsatcv = q.vgcv / q.abulkcv + 1e-5;
    const D v4 = q.vdsatcv - ch.vds - bsim::Delta4;
    q.vdseffcv = q.vdsatcv - 0.5 * (v4 + sqrt(v4 * v4 + 4 * bsim::Delta4 * q.vdsatcv));
    const D t0 = q.abulkcv * q.vdseffcv;
    const D t12 = 12 * (q.vgcv - 0.5 * t0 + 1e-20);
    q.qinv = coxwl * (q.vgcv - 0.5 * q.vdseffcv + t0 * q.vdseffcv / t12);
    q.qsrc = bsim::sourceshare<D>(bsim::partition(m.xpart), coxwl, q.vgcv, t0, t12, q.qinv);
    return q;
}

// CAPMOD 3's drain voltage of the body charges at the gate drive `vgcv`, below the saturation
// voltage `satcv` of the depletion charge, which it sets.
template <class D> D depletiondrain(const Channel<D>& ch, double k1, const D& vgcv, D& satcv)
{
    satcv = vgcv + k1 * ch.sqrtphis + 0.5 * k1 * k1
        - k1 * sqrt(vgcv + k1 * ch.sqrtphis + ch.phis + 0.25 * k1 * k1);
    const D t1 = satcv - ch.vdsat;
    D vdscv = ch.vdseff;
    if (t1.v != 0) {
        const D top = -0.5 * ch.vdsat / t1;
        const D t2 = top * ch.vdsat;
        if (ch.vdseff.v > t2.v && t1.v < 0) {
            vdscv = t2 + t1 * top * top;
        } else {
            const D r = ch.vdseff / ch.vdsat;
            vdscv = ch.vdseff + t1 * r * r;
        }
    }
    if (vdscv.v < 0)
        vdscv = 0;
    vdscv = vdscv + 1e-4;
    if (vdscv.v > satcv.v - 1e-7)
        vdscv = satcv - 1e-7;
    return vdscv;
}

} // namespace nerith::b3soifd
