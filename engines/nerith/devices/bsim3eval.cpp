#include "engines/nerith/devices/bsim3eval.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/bsimslope.h"
#include "engines/nerith/devices/widevectors.h"

#include <cmath>

namespace nerith::bsim3 {

namespace {

using bsim::Delta4;
using bsim::flatband;
using bsim::oneplusbounded;
using bsim::onepluskept;
using bsim::Partition;
using bsim::partition;
using bsim::Slope;
using bsim::sourceshare;
using bsim::spread;

// The short-channel factor e (1 + 2e) of e = exp(x), x cut at the threshold (a constant there).
Slope rolloff(const Slope& x)
{
    if (x.v > -ExpThreshold) {
        const Slope e = exp(x);
        return e * (1 + 2 * e);
    }
    return MinExp * (1 + 2 * MinExp);
}

// x cut at a floor or a ceiling, held constant beyond it (release 3.0's bounds).
template <class D> D atleast(const D& x, double floor)
{
    return x.v < floor ? D(floor) : x;
}

Dual atmost(const Dual& x, double ceiling)
{
    return x.v > ceiling ? Dual(ceiling) : x;
}

// Release 3.0's effective gate drive: the strong inversion drive over the weak inversion
// denominator, each cut at the exponent's threshold. `t10` is 2 n vt, `vgstnvt` Vgst / t10 and
// `exparg` (2 Voff - Vgst) / t10.
Dual gatedrive30(const Constants& c, const Dual& vgst, const Dual& t10, const Dual& vgstnvt,
    const Dual& exparg, const Dual& n)
{
    Dual drive;
    if (vgstnvt.v < -ExpThreshold)
        drive = t10.v * MinExp;
    else if (vgstnvt.v > ExpThreshold)
        drive = vgst;
    else
        drive = t10 * log(1 + exp(vgstnvt));
    Dual weak = 1;
    if (exparg.v > ExpThreshold)
        weak = 1 + 2 * n.v * c.cox / c.cdep0 * MaxExp;
    else if (exparg.v >= -ExpThreshold)
        weak = 1 + t10 * c.cox / (c.vtm * c.cdep0) * exp(exparg);
    return drive / weak;
}

// The bulk's depletion charge of the charge-sheet models at gate drive above the flat band `t3`.
// Release 3.0 takes the root's form wherever the root is real, not only from zero up (below, 3.0
// takes the root of a negative number; the line of 3.1 on continues it there).
Dual depletion(const Constants& c, double coxwl, const Dual& t3)
{
    const double t0 = 0.5 * c.k1ox;
    if (c.release == Release::V30 && c.k1ox != 0 && t3.v < 0 && t0 * t0 + t3.v > 0)
        return coxwl * c.k1ox * (sqrt(t0 * t0 + t3) - t0);
    return bsim::depletioncharge(c.k1ox, coxwl, t3);
}

// The terms of the body bias alone, along vbs: the effective bulk voltage, kept above vbsc, the
// surface potential, the depletion width, the short-channel roll-off, the threshold without the
// drain's barrier lowering, and the barrier lowering's coefficient.
struct Body {
    Slope vbseff, phis, sqrtphis, xdep, theta0, vth, eta;
};

Body body(const Model& m, const Constants& c, double vbs)
{
    const double* p = c.p;
    const Slope vb = Slope::variable(vbs, 0);
    Body b;
    const Slope tv = vb - c.vbsc - 0.001;
    Slope vbseff = c.vbsc + 0.5 * (tv + sqrt(tv * tv - 0.004 * c.vbsc));
    // Release 3.0 cuts where 3.1 on bends smoothly, and lets rounding take vbseff below vbs.
    const bool oldest = c.release == Release::V30;
    if (vbseff.v < vbs && !oldest)
        vbseff = vb;
    b.vbseff = vbseff;
    if (vbseff.v > 0) {
        b.phis = c.phi * (c.phi / (c.phi + vbseff));
        b.sqrtphis = c.phis3 / (c.phi + 0.5 * vbseff);
    } else {
        b.phis = c.phi - vbseff;
        b.sqrtphis = sqrt(b.phis);
    }
    b.xdep = c.xdep0 * b.sqrtphis / c.sqrtphi;

    // The threshold: body effect, short and narrow channel roll-off, lateral doping, temperature
    // and narrow width.
    const Slope rootxdep = sqrt(b.xdep);
    const double v0 = c.v0;
    const Slope lt1 = c.factor1 * rootxdep
        * (oldest ? atleast(1 + p[Dvt2] * vbseff, 1e-10) : onepluskept(p[Dvt2] * vbseff));
    const Slope ltw = c.factor1 * rootxdep
        * (oldest ? atleast(1 + p[Dvt2w] * vbseff, 1e-10) : onepluskept(p[Dvt2w] * vbseff));
    b.theta0 = rolloff(c.dvt1l / lt1);
    const Slope deltavth = p[Dvt0] * b.theta0 * v0;
    const Slope narrow = p[Dvt0w] == 0 ? Slope() : p[Dvt0w] * rolloff(c.dvt1wl / ltw) * v0;
    const Slope lateral = c.doping + (c.kt1 + p[Kt2] * vbseff) * (c.tratio - 1);
    const double width = c.width;
    b.eta = p[Eta0] + p[Etab] * vbseff;
    if (b.eta.v < 1e-4 && !oldest)
        b.eta = (2e-4 - b.eta) / (3 - 2e4 * b.eta);
    b.vth = m.polarity * c.vth0 - p[K1] * c.sqrtphi + c.k1ox * b.sqrtphis - c.k2ox * vbseff - deltavth
        - narrow + (p[K3] + p[K3b] * vbseff) * width + lateral;
    return b;
}

// What the current's evaluation leaves for the charges.
struct Intermediate {
    Dual vbseff, phis, sqrtphis, vgseff, vgst, vth, n, abulk0;
    Dual vbseffcv, vgsteffcv; // the charge-sheet models' bulk voltage and gate drive
    Dual vfbeff, ccen; // CAPMOD 3's effective flat band and centroid capacitance at zero drive
};

// The charge-sheet models' effective gate drive, of NOFF and VOFFCV.
Dual cvgatedrive(const Constants& c, const Dual& vgst, const Dual& n)
{
    const double* p = c.p;
    const Dual noff = n * p[Noff];
    const Dual t0 = c.vtm * noff;
    const Dual vgstnvt = (vgst - p[Voffcv]) / t0;
    if (vgstnvt.v > ExpThreshold)
        return vgst - p[Voffcv];
    if (vgstnvt.v < -ExpThreshold)
        return t0 * std::log(1 + MinExp);
    return t0 * log(1 + exp(vgstnvt));
}

// The long-channel charges of CAPMOD 0.
void capmod0(const Model& m, const Constants& c, const Intermediate& in, const Dual& vbs, const Dual& vds,
    Channel& out)
{
    const Dual vbseff = in.vbseff.v < 0 ? vbs : c.phi - in.phis;
    const bsim::Charges q = bsim::longchannel(partition(m.xpart), c.cox * c.weffcv * c.leffcv, c.p[Vfbcv],
        c.phi, c.k1ox, in.abulk0 * c.abulkcvfactor, in.vgseff, vbseff, in.sqrtphis, vds);
    out.qg = q.qg;
    out.qb = q.qb;
    out.qd = q.qd;
    out.qinv = q.qinv;
}

// The charge-sheet charges of CAPMOD 1, 2 and 3.
void chargesheet(const Model& m, const Constants& c, const Intermediate& in, const Dual& vds, Channel& out)
{
    const double* p = c.p;
    const Dual& vbseffcv = in.vbseffcv;
    const double coxwl = c.cox * c.weffcv * c.leffcv;
    // Before release 3.2 the flat band of CAPMOD 1 and 2 follows the threshold with the bias.
    const Dual vfb = c.release < Release::V32 ? in.vth - c.phi - p[K1] * in.sqrtphis : Dual(c.vfbzb);
    // Before release 3.2.2 the C-V drain voltage is not held at zero with the drain's.
    const bool heldatzero = c.release >= Release::V322;
    const Dual& vgsteff = in.vgsteffcv;
    const Dual abulkcv = in.abulk0 * c.abulkcvfactor;
    const Partition share = partition(m.xpart);

    // Release 3.0 parts the depletion charge's two forms where the gate is at the flat band, not
    // where it is at the flat band plus the gate drive, and saturates where Vdsat meets Vds.
    const bool oldest = c.release == Release::V30;
    if (c.capmod == 1) {
        const Dual arg = in.vgseff - vbseffcv - vfb - vgsteff;
        out.qg = (oldest ? arg.v + vgsteff.v <= 0 : arg.v <= 0) ? coxwl * arg : depletion(c, coxwl, arg);
        out.qb = -out.qg;
        const Dual vdsatcv = vgsteff / abulkcv;
        Dual qs;
        if (vdsatcv.v < vds.v || (oldest && vdsatcv.v == vds.v)) {
            out.qg += coxwl * (vgsteff - vdsatcv / 3);
            out.qb += coxwl / 3 * (vdsatcv - vgsteff);
            const double f = share == Partition::Zero ? -2.0 / 3
                : share == Partition::Forty           ? -0.4
                                                      : -1.0 / 3;
            qs = f * coxwl * vgsteff;
        } else {
            const Dual a = abulkcv * vds;
            const Dual t1 = 12 * (vgsteff - 0.5 * a + (oldest ? 0 : 1e-20));
            const Dual t3 = a * vds / t1;
            const Dual qgi = coxwl * (vgsteff - 0.5 * vds + t3);
            const Dual qbi = coxwl * (1 - abulkcv) * (0.5 * vds - t3);
            out.qg += qgi;
            out.qb += qbi;
            qs = sourceshare(share, coxwl, vgsteff, a, t1, qgi + qbi);
        }
        out.qd = -(out.qg + out.qb + qs);
        out.qinv = -(out.qg.v + out.qb.v);
        return;
    }

    if (c.capmod == 2) {
        const Dual vfbeff = flatband(vfb, in.vgseff, vbseffcv);
        const Dual qac0 = coxwl * (vfbeff - vfb);
        const Dual qsub0 = depletion(c, coxwl, in.vgseff - vfbeff - vbseffcv - vgsteff);
        const Dual vdsatcv = vgsteff / abulkcv;
        const Dual v4 = vdsatcv - vds - Delta4;
        Dual vdseffcv = vdsatcv - 0.5 * (v4 + sqrt(v4 * v4 + 4 * Delta4 * vdsatcv));
        if (vds.v == 0 && heldatzero)
            vdseffcv = { 0, 0, vdseffcv.d, 0 };
        const Dual a = abulkcv * vdseffcv;
        const Dual t1 = 12 * (vgsteff - 0.5 * a + 1e-20);
        const Dual t3 = a * vdseffcv / t1;
        out.qinv = coxwl * (vgsteff.v - 0.5 * a.v + abulkcv.v * t3.v);
        out.qg = coxwl * (vgsteff - 0.5 * vdseffcv + t3);
        out.qb = coxwl * (1 - abulkcv) * (0.5 * vdseffcv - t3);
        const Dual qs = sourceshare(share, coxwl, vgsteff, a, t1, out.qg + out.qb);
        out.qg += qac0 + qsub0;
        out.qb -= qac0 + qsub0;
        out.qd = -(out.qg + out.qb + qs);
        return;
    }

    // CAPMOD 3: the charge centroid's distance from the interface lowers the oxide capacitance.
    const Dual& vfbeff = in.vfbeff;
    const double cox = c.cox;
    const double tox = 1e8 * c.tox;
    Dual ccen = in.ccen;
    Dual coxeff = cox / (cox + ccen) * ccen;
    Dual coxwlcen = coxwl * coxeff / cox;
    const Dual qac0 = coxwlcen * (vfbeff - c.vfbzb);
    const Dual qsub0 = bsim::depletioncharge(c.k1ox, coxwlcen, in.vgseff - vfbeff - vbseffcv - vgsteff);

    double denominator, t0phi;
    if (c.k1ox <= 0) {
        denominator = 0.25 * p[Moin] * c.vtm;
        t0phi = 0.5 * c.sqrtphi;
    } else {
        denominator = p[Moin] * c.vtm * c.k1ox * c.k1ox;
        t0phi = c.k1ox * c.sqrtphi;
    }
    const Dual deltaphi = c.vtm * log(1 + (2 * t0phi + vgsteff) * vgsteff / denominator);
    // From release 3.3 the gate drive less the surface potential's rise is kept positive.
    const bool kept = c.release >= Release::V33;
    const Dual tdp = vgsteff - deltaphi - 0.001;
    const Dual vgdp = kept ? 0.5 * (tdp + sqrt(tdp * tdp + vgsteff * 0.004)) : vgsteff - deltaphi;
    const Dual t3 = 4 * (in.vth - c.vfbzb - c.phi);
    const Dual tt = t3.v >= 0 ? (vgsteff + t3) / (2 * tox) : (vgsteff + 1e-20) / (2 * tox);
    const Dual tcen = 1.9e-9 / (1 + exp(0.7 * log(tt)));
    ccen = SiliconPermittivity / tcen;
    coxeff = cox / (cox + ccen) * ccen;
    coxwlcen = coxwl * coxeff / cox;

    const Dual vdsatcv = vgdp / abulkcv;
    const Dual v4 = vdsatcv - vds - Delta4;
    const Dual root = sqrt(v4 * v4 + 4 * Delta4 * vdsatcv);
    Dual vdseffcv
        = v4.v >= 0 || !kept ? vdsatcv - 0.5 * (v4 + root) : vdsatcv * (1 - 2 * Delta4 / (root - v4));
    if (vds.v == 0 && heldatzero)
        vdseffcv = { 0, 0, vdseffcv.d, 0 };
    const Dual a = abulkcv * vdseffcv;
    const Dual t2 = 12 * (vgdp - 0.5 * a + 1e-20);
    const Dual ratio = a / t2;
    out.qg = coxwlcen * (vgdp - a * (0.5 - ratio));
    out.qinv = -out.qg.v;
    out.qb = coxwlcen * (1 - abulkcv) * (0.5 * vdseffcv - a * vdseffcv / t2);
    const Dual qs = sourceshare(share, coxwlcen, vgdp, a, t2, out.qg);
    out.qg += qac0 + qsub0 - out.qb;
    out.qb -= qac0 + qsub0;
    out.qd = -(out.qg + out.qb + qs);
}

// The terms the current and the charges share: the channel's frame, the body's terms, the
// threshold, the swing factor and the gate's drive with the poly's depletion.
struct Front {
    bsim::Frame f;
    Body bt;
    Dual vbseff, phis, sqrtphis, vth, n, vgseff, vgst;
};

Front front(const Model& m, const Constants& c, const Bias& bias)
{
    const double* p = c.p;
    Front r;
    r.f = bsim::frame(bias);
    const Dual &vgs = r.f.vgs, &vds = r.f.vds, &vbs = r.f.vbs;
    const bool oldest = c.release == Release::V30;

    // The body's terms by all three voltages where they meet the others' (vbs's Dual is the
    // direction, its derivatives 0, 1 or -1).
    r.bt = body(m, c, vbs.v);
    const Body& bt = r.bt;
    r.vbseff = spread(bt.vbseff, vbs);
    r.phis = spread(bt.phis, vbs);
    r.sqrtphis = spread(bt.sqrtphis, vbs);
    const Dual theta0 = spread(bt.theta0, vbs);
    const Dual dibl = spread(bt.eta * c.theta0vb0, vbs) * vds;
    r.vth = spread(bt.vth, vbs) - dibl;

    // The subthreshold swing factor.
    const Dual swing = (spread(p[Nfactor] * SiliconPermittivity / bt.xdep, vbs)
                           + (spread(p[Cdsc] + p[Cdscb] * bt.vbseff, vbs) + p[Cdscd] * vds) * theta0 + p[Cit])
        / c.cox;
    r.n = oldest ? atleast(1 + swing, 1) : onepluskept(swing);

    // Poly-silicon gate depletion.
    r.vgseff = vgs;
    const double vfbphi = c.vfb + c.phi;
    // Release 3.0 takes any positive NGATE and cuts the poly's drop at 1.12 V where 3.1 on bends it.
    const bool doped = oldest ? p[Ngate] > 0 : p[Ngate] > 1e18 && p[Ngate] < 1e25;
    if (doped && vgs.v > vfbphi) {
        const double t1 = 1e6 * Charge * SiliconPermittivity * p[Ngate] / (c.cox * c.cox);
        const Dual t2 = t1 * (sqrt(1 + 2 * (vgs - vfbphi) / t1) - 1);
        if (oldest) {
            r.vgseff = 0.5 * t2.v * t2.v / t1 < 1.12 ? vfbphi + t2 : vgs - 1.12;
        } else {
            const Dual t7 = 1.12 - 0.5 * t2 * t2 / t1 - 0.05;
            r.vgseff = vgs - (1.12 - 0.5 * (t7 + sqrt(t7 * t7 + 0.224)));
        }
    }
    r.vgst = r.vgseff - r.vth;
    return r;
}

// The charges' gate drive and CAPMOD 3's flat band and centroid, of the threshold and the gate alone.
Intermediate chargeterms(const Constants& c, const Front& fr)
{
    Intermediate in { fr.vbseff, fr.phis, fr.sqrtphis, fr.vgseff, fr.vgst, fr.vth, fr.n, {}, {}, {}, {}, {} };
    if (c.capmod != 0) {
        in.vbseffcv = fr.vbseff.v < 0 ? fr.vbseff : c.phi - fr.phis;
        in.vgsteffcv = cvgatedrive(c, fr.vgst, fr.n);
        if (c.capmod == 3) {
            in.vfbeff = flatband(c.vfbzb, fr.vgseff, in.vbseffcv);
            in.ccen = bsim::centroidcapacitance(c.ldeb, c.tox, c.p[Acde], fr.vgseff - in.vbseffcv - c.vfbzb);
        }
    }
    return in;
}

// The bulk charge factor along vbs: without the gate's share as the current starts from it
// (`abulk0`), the gate's share's coefficient, KETA's factor, and the factor the charges take.
struct BulkFactor {
    Slope abulk0, gate, keta, charges;
};

BulkFactor bulkfactor(const Constants& c, const Body& bt)
{
    const double* p = c.p;
    const double leff = c.leff;
    const Slope t1 = 0.5 * c.k1ox / bt.sqrtphis;
    const Slope t5 = leff / (leff + 2 * sqrt(p[Xj] * bt.xdep));
    const Slope t2 = p[A0] * t5 + c.abulkwidth;
    const Slope ketaterm = p[Keta] * bt.vbseff;
    BulkFactor b;
    b.abulk0 = 1 + t1 * t2;
    if (c.release == Release::V30) {
        // Release 3.0 applies KETA first and cuts both factors at 0.01.
        b.keta = 1 / (1 + ketaterm);
        b.abulk0 = atleast(b.keta * b.abulk0, 0.01);
        b.gate = b.keta * t1 * p[Ags] * p[A0] * t5 * t5 * t5;
        b.charges = b.abulk0;
    } else {
        b.gate = t1 * p[Ags] * p[A0] * t5 * t5 * t5;
        b.keta = ketaterm.v >= -0.9 ? 1 / (1 + ketaterm) : (17 + 20 * ketaterm) / (0.8 + ketaterm);
        b.charges = b.abulk0.v < 0.1 ? (0.2 - b.abulk0) / (3 - 20 * b.abulk0) : b.abulk0;
        b.charges *= b.keta;
    }
    return b;
}

// The charges of `in` into `out`, whose mode is set.
void charges(const Model& m, const Constants& c, const Intermediate& in, const Dual& vbs, const Dual& vds,
    Channel& out)
{
    if (c.capmod == 0)
        capmod0(m, c, in, vbs, vds, out);
    else
        chargesheet(m, c, in, vds, out);
    if (out.mode < 0) {
        // The drain's charge is the channel's source's.
        out.qd = -(out.qg + out.qb + out.qd);
    }
}

} // namespace

NERITH_WIDE_VECTORS [[gnu::flatten]] Channel channel(
    const Model& m, const Constants& c, const Bias& bias, bool charges)
{
    const double* p = c.p;
    Channel out;
    const Front fr = front(m, c, bias);
    out.mode = fr.f.mode;
    const Dual &vds = fr.f.vds, &vbs = fr.f.vbs;
    const bool oldest = c.release == Release::V30;
    const double leff = c.leff;
    const double vtm = c.vtm;
    const Body& bt = fr.bt;
    const Dual &vbseff = fr.vbseff, &sqrtphis = fr.sqrtphis, &vth = fr.vth, &n = fr.n, &vgst = fr.vgst;
    out.vth = vth.v;

    // The charges' terms come of the threshold and the gate alone: worked out beside the current's
    // gate drive, their latencies overlap.
    const bool charged = charges && m.xpart >= 0;
    Intermediate in;
    if (charged)
        in = chargeterms(c, fr);

    // The effective gate drive, smooth from weak to strong inversion.
    const Dual t10 = 2 * n * vtm;
    const Dual vgstnvt = vgst / t10;
    const Dual exparg = (2 * p[Voff] - vgst) / t10;
    Dual vgsteff;
    if (oldest)
        vgsteff = gatedrive30(c, vgst, t10, vgstnvt, exparg, n);
    else if (vgstnvt.v > ExpThreshold)
        vgsteff = vgst;
    else if (exparg.v > ExpThreshold)
        vgsteff = vtm * c.cdep0 / c.cox * exp((vgst - p[Voff]) / (n * vtm));
    else
        vgsteff = t10 * log(1 + exp(vgstnvt)) / (1 + t10 * c.cox / (vtm * c.cdep0) * exp(exparg));
    out.vgsteff = vgsteff.v;

    // The effective width and the source-drain resistance.
    const Dual rootdiff = sqrtphis - c.sqrtphi;
    Dual weff = c.weff - 2 * (p[Dwg] * vgsteff + p[Dwb] * rootdiff);
    if (oldest)
        weff = atleast(weff, 1e-8);
    else if (weff.v < 2e-8)
        weff = 2e-8 * (4e-8 - weff) / (6e-8 - 2 * weff);
    const Dual rdsterm = p[Prwg] * vgsteff + p[Prwb] * rootdiff;
    const Dual rds = oldest ? atleast(c.rds0 * (1 + rdsterm), 0) : c.rds0 * oneplusbounded(rdsterm);
    out.rds = rds.v;

    // The bulk charge factor.
    const BulkFactor bulk = bulkfactor(c, bt);
    Dual abulk;
    if (oldest) {
        abulk = atleast(spread(bulk.abulk0, vbs) - spread(bulk.gate, vbs) * vgsteff, 0.01);
    } else {
        abulk = spread(bulk.abulk0, vbs) - spread(bulk.gate, vbs) * vgsteff;
        if (abulk.v < 0.1)
            abulk = (0.2 - abulk) / (3 - 20 * abulk);
        abulk *= spread(bulk.keta, vbs);
    }
    out.abulk = abulk.v;

    // The mobility.
    Dual degradation;
    if (m.mobmod == 1) {
        const Dual t3 = (vgsteff + vth + vth) / c.tox;
        degradation = t3 * (p[Ua] + p[Uc] * vbseff + p[Ub] * t3);
    } else if (m.mobmod == 2) {
        degradation = vgsteff / c.tox * (p[Ua] + p[Uc] * vbseff + p[Ub] * vgsteff / c.tox);
    } else {
        const Dual t3 = (vgsteff + vth + vth) / c.tox;
        degradation = t3 * (p[Ua] + p[Ub] * t3) * (1 + p[Uc] * vbseff);
    }
    const Dual denominator
        = degradation.v >= -0.8 || oldest ? 1 + degradation : (0.6 + degradation) / (7 + 10 * degradation);
    const Dual ueff = c.u0temp / denominator;
    out.ueff = ueff.v;

    // The saturation voltage.
    const Dual wvcoxrds = weff * c.vsattemp * c.cox * rds;
    const Dual esatl = 2 * c.vsattemp / ueff * leff;
    // Release 3.0 cuts lambda at 1 where 3.1 on bends it.
    const Dual lambda = oldest ? atmost(p[A1] * vgsteff + p[A2], 1) : saturationlambda(p[A1], p[A2], vgsteff);
    const Dual vgst2vtm = vgsteff + 2 * vtm;
    const Dual vdsat = saturationvoltage(lambda, vgst2vtm, abulk, esatl, wvcoxrds, rds);
    out.vdsat = vdsat.v;

    // The effective drain voltage, smooth through the saturation voltage.
    const Dual dv = vdsat - vds - p[Delta];
    Dual vdseff = vdsat - 0.5 * (dv + sqrt(dv * dv + 4 * p[Delta] * vdsat));
    if (vds.v == 0 && c.release >= Release::V322)
        vdseff = { 0, 0, vdseff.d, 0 };

    // The early voltage at saturation.
    const Dual share = 1 - 0.5 * abulk * vdsat / vgst2vtm;
    const Dual vasat = (esatl + vdsat + 2 * wvcoxrds * vgsteff * share) / (2 / lambda - 1 + wvcoxrds * abulk);
    if (vdseff.v > vds.v && !oldest)
        vdseff.v = vds.v;
    const Dual diffvds = vds - vdseff;
    out.vdseff = vdseff.v;

    // Channel length modulation, drain-induced barrier lowering of the output resistance, and the
    // gate dependence of the early voltage.
    Dual vaclm = MaxExp;
    if (p[Pclm] > 0 && (diffvds.v > 1e-10 || oldest))
        vaclm = leff * (abulk + vgsteff / esatl) / (p[Pclm] * abulk * c.litl) * diffvds;
    Dual vadibl = MaxExp;
    if (c.thetarout > 0) {
        const Dual t8 = abulk * vdsat;
        vadibl = (vgst2vtm - vgst2vtm * t8 / (vgst2vtm + t8)) / c.thetarout;
        const Dual t7 = spread(p[Pdiblcb] * bt.vbseff, vbs);
        vadibl = t7.v >= -0.9 || oldest ? vadibl / (1 + t7) : vadibl * (17 + 20 * t7) / (0.8 + t7);
    }
    const Dual pvagterm = p[Pvag] / esatl * vgsteff;
    const Dual gatefactor = oldest ? 1 + pvagterm : oneplusbounded(pvagterm);
    const Dual va = vasat + gatefactor * vaclm * vadibl / (vaclm + vadibl);

    // Substrate current induced body effect on the output resistance.
    Dual vascbe = MaxExp;
    if (p[Pscbe2] > 0) {
        if (diffvds.v > p[Pscbe1] * c.litl / ExpThreshold)
            vascbe = leff * exp(p[Pscbe1] * c.litl / diffvds) / p[Pscbe2];
        else
            vascbe = MaxExp * leff / p[Pscbe2];
    }

    // The drain current.
    const Dual beta = ueff * c.cox * weff / leff;
    const Dual fgche1 = vgsteff * (1 - 0.5 * abulk * vdseff / vgst2vtm);
    const Dual fgche2 = 1 + vdseff / esatl;
    const Dual gche = beta * fgche1 / fgche2;
    const Dual idl = gche * vdseff / (1 + gche * rds);
    const Dual idsa = idl * (1 + diffvds / va);
    out.ids = idsa * (1 + diffvds / vascbe);

    // The substrate current.
    const double alpha = p[Alpha0] + p[Alpha1] * leff;
    // Release 3.0 draws none where rounding takes the drain voltage below its effective value.
    if (alpha > 0 && p[Beta0] > 0 && !(oldest && diffvds.v < 0)) {
        const double t2s = alpha / leff;
        const Dual t1s = diffvds.v > p[Beta0] / ExpThreshold ? t2s * diffvds * exp(-p[Beta0] / diffvds)
                                                             : t2s * MinExp * diffvds;
        out.isub = t1s * idsa;
    }
    out.ids = out.ids * out.mode;

    if (charged) {
        in.abulk0 = spread(bulk.charges, vbs);
        bsim3::charges(m, c, in, vbs, vds, out);
    }
    // Before release 3.2 the thermal noise takes the inversion charge of the current's equations.
    if (c.release < Release::V32)
        out.qinv = c.cox * weff.v * leff * fgche1.v;
    return out;
}

NERITH_WIDE_VECTORS [[gnu::flatten]] Channel channelcharges(
    const Model& m, const Constants& c, const Bias& bias)
{
    Channel out;
    const Front fr = front(m, c, bias);
    out.mode = fr.f.mode;
    if (m.xpart < 0)
        return out;
    Intermediate in = chargeterms(c, fr);
    in.abulk0 = spread(bulkfactor(c, fr.bt).charges, fr.f.vbs);
    charges(m, c, in, fr.f.vbs, fr.f.vds, out);
    return out;
}

} // namespace nerith::bsim3
