#include "engines/nerith/devices/bsim4eval.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/devices/widevectors.h"

#include <cmath>
#include <numbers>

namespace nerith::bsim4 {

namespace {

using bsim::Delta4;
using bsim::onepluskept;
using bsim::Partition;

// The bounds of the gate-induced leakage's exponentials.
constexpr double LeakageThreshold = 100.0, LeakageMaxExp = 2.688117142e43, LeakageMinExp = 3.720075976e-44;
// The smoothing exponent of the source end velocity limit.
constexpr double VelocitySmoothing = 3;

// exp(x), continued linearly above the threshold and held at its floor below it.
Dual boundedexp(const Dual& x)
{
    if (x.v > ExpThreshold)
        return MaxExp * (1 + x - ExpThreshold);
    if (x.v < -ExpThreshold)
        return MinExp;
    return exp(x);
}

// The short-channel factor exp(x) / ((exp(x) - 1)^2 + 2 exp(x) MinExp), a constant above the
// threshold.
Dual rolloff(const Dual& x)
{
    if (x.v >= ExpThreshold)
        return 1 / (MaxExp - 2);
    const Dual e = exp(x);
    return e / ((e - 1) * (e - 1) + 2 * MinExp * e);
}

// The inversion charge the channel's thermal noise takes, of the charges' saturation voltage.
double inversioncharge(const Constants& c, double coxeff, double abulk0, double vgsteff, double vds)
{
    const double abulk = abulk0 * c.abulkcvfactor;
    const double vdsat = vgsteff / abulk;
    const double t0 = vdsat - vds - Delta4;
    const double t1 = std::sqrt(t0 * t0 + 4 * Delta4 * vdsat);
    double vdseff = t0 >= 0 ? vdsat - 0.5 * (t0 + t1) : vdsat * (1 - 2 * Delta4 / (t1 - t0));
    if (vds == 0)
        vdseff = 0;
    const double a = abulk * vdseff;
    const double t3 = a * vdseff / (12 * (vgsteff - 0.5 * a + 1e-20));
    return coxeff * c.weffcv * c.nf * c.leffcv * (vgsteff - 0.5 * a + abulk * t3);
}

// exp(x) held between the bounds of the exponentials.
Dual clampedexp(const Dual& x)
{
    if (x.v > ExpThreshold)
        return MaxExp;
    if (x.v < -ExpThreshold)
        return MinExp;
    return exp(x);
}

// The smooth positive part n vtm log(1 + exp(x / (n vtm))) of `x`, `nvtm` its width.
Dual softplus(const Dual& x, double nvtm)
{
    const Dual ratio = x / nvtm;
    if (ratio.v > ExpThreshold)
        return x;
    if (ratio.v < -ExpThreshold)
        return nvtm * std::log(1 + MinExp);
    return nvtm * log(1 + exp(ratio));
}

// The tunnelling current of coefficients `a` (the current's) and `b` (the exponent's) through an
// oxide voltage `vox`, of the parameters A, B and C from `k` (in the order a, b, c), `drive` the
// voltage it flows under.
Dual tunnelling(const double* p, std::size_t k, double a, double b, const Dual& drive, const Dual& vox)
{
    const double pa = p[k], pb = p[k + 1], pc = p[k + 2];
    return a * drive * clampedexp(b * (pa + (pa * pc - pb) * vox - pb * pc * vox * vox));
}

// The gate's tunnelling currents of the channel's frame: to the channel (split between the
// channel's source and drain), to the source and drain edges, and to the bulk.
struct Tunnelling {
    Dual igcs, igcd, igs, igd, igb;
};

Tunnelling gatecurrents(const Model& m, const Constants& c, const Dual& vgseff, const Dual& vbseff,
    const Dual& vgsteff, const Dual& vdseff, const Dual& vth, const Dual& vgs, const Dual& vgd)
{
    const double* p = c.p;
    const double vtm = c.vtmshift;
    Tunnelling t;
    const Dual vfbeff = bsim::flatband(c.vfbzb, vgseff, vbseff);
    Dual voxacc = c.vfbzb - vfbeff;
    if (voxacc.v < 0)
        voxacc = 0;
    const Dual t3 = vgseff - vfbeff - vbseff - vgsteff;
    Dual voxdepinv;
    if (c.k1ox == 0)
        voxdepinv = 0;
    else if (t3.v < 0)
        voxdepinv = -t3;
    else
        voxdepinv = c.k1ox * (sqrt(0.25 * c.k1ox * c.k1ox + t3) - 0.5 * c.k1ox);
    voxdepinv += vgsteff;

    if (m.igcmod != 0) {
        const Dual over = vgseff - (m.igcmod == 1 ? Dual(m.polarity * c.vth0) : vth);
        const Dual igc
            = tunnelling(p, Aigc, c.aechvb, c.bechvb, vgseff * softplus(over, vtm * p[Nigc]), voxdepinv);
        Dual pigcd = p[Pigcd];
        if (!m.given[Pigcd]) {
            // Before 4.7 of the exponent's coefficient times the oxide's thickness once more.
            const double b = m.release < Release::V47 ? c.bechvb * c.toxe : -c.bechvb;
            const Dual t12 = vgsteff + 1e-20;
            pigcd = b / (t12 * t12) * (1 - 0.5 * vdseff / t12);
        }
        const Dual t7 = -pigcd * vdseff;
        const Dual t8 = t7 * t7 + 2e-4;
        const Dual t9 = clampedexp(t7);
        t.igcs = igc * (t9 - 1 + 1e-4 - t7) / t8;
        t.igcd = igc * (t7 * t9 - (t9 - 1 - 1e-4)) / t8;
        // The edges', of the voltages across them as given.
        const double offset = c.vfbsd + p[Vfbsdoff];
        const Dual es = sqrt((vgs - offset) * (vgs - offset) + 1e-4);
        const Dual ed = sqrt((vgd - offset) * (vgd - offset) + 1e-4);
        t.igs = tunnelling(p, Aigs, c.aechvbedges, c.bechvbedge, vgs * es, es);
        t.igd = tunnelling(p, Aigd, c.aechvbedged, c.bechvbedge, vgd * ed, ed);
    }
    if (m.igbmod != 0) {
        const Dual oxide = vgseff - vbseff;
        const double a = 4.97232e-7 * c.weff * c.leff * c.toxratio, b = -7.45669e11 * c.toxe;
        const Dual accumulation = tunnelling(
            p, Aigbacc, a, b, oxide * softplus(-vgseff + vbseff + c.vfbzb, vtm * p[Nigbacc]), voxacc);
        const Dual inversion = tunnelling(p, Aigbinv, a * 0.75610, b * 1.31724,
            oxide * softplus(voxdepinv - p[Eigbinv], vtm * p[Nigbinv]), voxdepinv);
        t.igb = accumulation + inversion;
    }
    return t;
}

// What the current's evaluation leaves for the charges.
struct Intermediate {
    Dual vbseff, vgseff, vgst, n, abulk0;
};

// The effective gate drive of the charges: of its own swing and offset (CVCHARGEMOD 0) or as the
// current's with the charges' moderate inversion factor (1).
Dual chargedrive(const Model& m, const Constants& c, const Intermediate& in)
{
    const double* p = c.p;
    if (c.selectors.cvchargemod != 0)
        return gatedrive(c, in.n, c.mstarcv, c.voffcbncv, in.vgst);
    const Dual t0 = c.vtm * (in.n * p[Noff]);
    const Dual vgstnvt = (in.vgst - p[Voffcv]) / t0;
    if (vgstnvt.v > ExpThreshold)
        return in.vgst - p[Voffcv];
    if (vgstnvt.v < -ExpThreshold)
        return t0 * std::log(1 + MinExp);
    return t0 * log(1 + exp(vgstnvt));
}

// The effective drain voltage of the charges of saturation voltage `vdsatcv`.
Dual chargedrain(const Dual& vdsatcv, const Dual& vds)
{
    const Dual v4 = vdsatcv - vds - Delta4;
    const Dual root = sqrt(v4 * v4 + 4 * Delta4 * vdsatcv);
    const Dual vdseffcv = v4.v >= 0 ? vdsatcv - 0.5 * (v4 + root) : vdsatcv * (1 - 2 * Delta4 / (root - v4));
    if (vds.v == 0)
        return { 0, 0, vdseffcv.d, 0 };
    return vdseffcv;
}

// The charge-sheet charges of CAPMOD 1.
void chargesheet(const Model& m, const Constants& c, const Intermediate& in, const Dual& vds, Channel& out)
{
    const Dual& vbseffcv = in.vbseff;
    const double coxwl = c.coxe * c.weffcv * c.leffcv * c.nf;
    const Dual vgsteff = chargedrive(m, c, in);
    const Dual vfbeff = bsim::flatband(c.vfbzb, in.vgseff, vbseffcv);
    const Dual qac0 = coxwl * (vfbeff - c.vfbzb);
    const Dual qsub0 = bsim::depletioncharge(c.k1ox, coxwl, in.vgseff - vfbeff - vbseffcv - vgsteff);
    const Dual abulkcv = in.abulk0 * c.abulkcvfactor;
    const Dual vdseffcv = chargedrain(vgsteff / abulkcv, vds);
    const Dual a = abulkcv * vdseffcv;
    const Dual t1 = 12 * (vgsteff - 0.5 * a + 1e-20);
    const Dual t3 = a * vdseffcv / t1;
    out.qg = coxwl * (vgsteff - 0.5 * vdseffcv + t3);
    out.qb = coxwl * (1 - abulkcv) * (0.5 * vdseffcv - t3);
    const Dual qs = bsim::sourceshare(bsim::partition(m[Xpart]), coxwl, vgsteff, a, t1, out.qg + out.qb);
    out.qg += qac0 + qsub0;
    out.qb -= qac0 + qsub0;
    out.qd = -(out.qg + out.qb + qs);
}

// The charge-thickness charges of CAPMOD 2: the inversion charge's centroid away from the
// interface lowers the oxide capacitance.
void chargethickness(
    const Model& m, const Constants& c, const Intermediate& in, const Dual& vds, Channel& out)
{
    const double* p = c.p;
    const double vtm = c.vtm;
    const Dual& vbseffcv = in.vbseff;
    const double coxwl = c.coxe * c.weffcv * c.leffcv * c.nf;
    const Dual vgsteff = chargedrive(m, c, in);

    const Dual vfbeff = bsim::flatband(c.vfbzb, in.vgseff, vbseffcv);
    const double cox = c.coxp;
    const double tox = 1e8 * c.toxp;
    Dual ccen = bsim::centroidcapacitance(c.ldeb, c.toxp, p[Acde], in.vgseff - vbseffcv - c.vfbzb, c.epssub);
    Dual coxwlcen = coxwl * (cox / (cox + ccen) * ccen) / c.coxe;
    const Dual qac0 = coxwlcen * (vfbeff - c.vfbzb);
    const Dual qsub0 = bsim::depletioncharge(c.k1ox, coxwlcen, in.vgseff - vfbeff - vbseffcv - vgsteff);

    // The surface potential's rise with the gate drive.
    double denominator, t0phi;
    if (c.k1ox <= 0) {
        denominator = 0.25 * p[Moin] * vtm;
        t0phi = 0.5 * c.sqrtphi;
    } else {
        denominator = p[Moin] * vtm * c.k1ox * c.k1ox;
        t0phi = c.k1ox * c.sqrtphi;
    }
    const Dual deltaphi = vtm * log(1 + (2 * t0phi + vgsteff) * vgsteff / denominator);
    const Dual tdp = vgsteff - deltaphi - 0.001;
    const Dual vgdp = 0.5 * (tdp + sqrt(tdp * tdp + vgsteff * 0.004));

    // The centroid of the inversion charge.
    const Dual tt = (vgsteff + c.vtfbphi2) / (2 * tox);
    const Dual tcen = c.ados * 1.9e-9 / (1 + exp(c.bdos * 0.7 * log(tt)));
    ccen = c.epssub / tcen;
    coxwlcen = coxwl * (cox / (cox + ccen) * ccen) / c.coxe;

    const Dual abulkcv = in.abulk0 * c.abulkcvfactor;
    const Dual vdseffcv = chargedrain(vgdp / abulkcv, vds);
    const Dual a = abulkcv * vdseffcv;
    const Dual t2 = 12 * (vgdp - 0.5 * a + 1e-20);
    out.qg = coxwlcen * (vgdp - a * (0.5 - a / t2));
    out.qb = coxwlcen * (1 - abulkcv) * (0.5 * vdseffcv - a * vdseffcv / t2);
    const Dual qs = bsim::sourceshare(bsim::partition(m[Xpart]), coxwlcen, vgdp, a, t2, out.qg);
    out.qg += qac0 + qsub0 - out.qb;
    out.qb -= qac0 + qsub0;
    out.qd = -(out.qg + out.qb + qs);
}

// The gate-induced leakage from a side to the bulk: `vside` the side against the other one, `vgate`
// the gate's effective voltage against the side, `vbulk` the bulk against the side. `k` the first of
// the side's parameters (Agidl or Agisl), in the order a, b, c, r, k, f, e.
Dual leakage(const Model& m, const Constants& c, std::size_t k, const Dual& vside, const Dual& vgate,
    const Dual& vbulk)
{
    const double* p = c.p;
    const double a = p[k], b = p[k + 1], cc = p[k + 2], r = p[k + 3], kb = p[k + 4], f = p[k + 5],
                 e = p[k + 6];
    // The material model's leakage takes the diffusions' flat band.
    const double t0 = c.gidlthickness, offset = c.selectors.mtrlmod != 0 ? c.vfbsd : 0;
    if (c.selectors.gidlmod == 0) {
        const Dual t1 = (vside - vgate - e + offset) / t0;
        if (a <= 0 || b <= 0 || t1.v <= 0 || cc <= 0 || vbulk.v > 0)
            return 0;
        const Dual t2 = b / t1;
        const Dual i = t2.v < 100 ? a * c.weffcj * t1 * exp(-t2) : a * c.weffcj * LeakageMinExp * t1;
        const Dual t5 = -vbulk * vbulk * vbulk;
        return i * (t5 / (cc + t5));
    }
    const Dual t1 = (vside - r * vgate - e + offset) / t0;
    if (a <= 0 || b <= 0 || t1.v <= 0 || cc < 0)
        return 0;
    const Dual t2 = b / t1;
    const Dual i = t2.v < LeakageThreshold ? c.weffcj * a * t1 * exp(-t2) : c.weffcj * a * LeakageMinExp * t1;
    Dual t4 = vbulk - f;
    // Its body bias is clamped from 4.8 on.
    if (m.release >= Release::V480 && t4.v > m[Gidlclamp])
        t4 = m[Gidlclamp];
    const Dual t5 = t4.v == 0 ? Dual(LeakageThreshold) : kb / t4;
    return i * (t5.v < LeakageThreshold ? exp(t5) : Dual(LeakageMaxExp));
}

} // namespace

Dual gatedrive(const Constants& c, const Dual& n, double mstar, double voff, const Dual& vgst)
{
    const double vtm = c.vtm;
    const Dual t0 = n * vtm;
    const Dual t1 = mstar * vgst;
    const Dual t2 = t1 / t0;
    Dual numerator;
    if (t2.v > ExpThreshold)
        numerator = t1;
    else if (t2.v < -ExpThreshold)
        numerator = vtm * std::log(1 + MinExp) * n;
    else
        numerator = n * (vtm * log(1 + exp(t2)));
    const Dual t3 = (voff - (1 - mstar) * vgst) / t0;
    const double ratio = c.coxe / c.cdep0;
    Dual denominator;
    if (t3.v < -ExpThreshold)
        denominator = mstar + ratio * MinExp * n;
    else if (t3.v > ExpThreshold)
        denominator = mstar + ratio * MaxExp * n;
    else
        denominator = mstar + n * (ratio * exp(t3));
    return numerator / denominator;
}

NERITH_WIDE_VECTORS [[gnu::flatten]] Channel channel(
    const Model& m, const Constants& c, const Bias& bias, bool charges)
{
    const double* p = c.p;
    const double type = m.polarity;
    Channel out;
    const bsim::Frame f = bsim::frame(bias);
    out.mode = f.mode;
    const Dual &vds = f.vds, &vbs = f.vbs;
    const double leff = c.leff, vtm = c.vtm, phi = c.phi, sqrtphi = c.sqrtphi;

    // The effective bulk voltage: kept above vbsc, and below the surface potential when forward.
    const Dual tv = vbs - c.vbsc - 0.001;
    const Dual root = sqrt(tv * tv - 0.004 * c.vbsc);
    Dual vbseff = tv.v >= 0 ? c.vbsc + 0.5 * (tv + root) : c.vbsc * (1 + -0.002 / (root - tv));
    const double forward = 0.95 * phi;
    const Dual tf = forward - vbseff - 0.001;
    vbseff = forward - 0.5 * (tf + sqrt(tf * tf + 0.004 * forward));
    const Dual phis = phi - vbseff;
    const Dual sqrtphis = sqrt(phis);
    const Dual xdep = c.xdep0 * sqrtphis / sqrtphi;

    // The threshold: body effect, short and narrow channel roll-off, pocket implant, temperature,
    // narrow width, drain-induced barrier lowering and threshold shift.
    const Dual rootxdep = sqrt(xdep);
    const double v0 = c.vbi - phi;
    const Dual lt1 = c.factor1 * rootxdep * onepluskept(p[Dvt2] * vbseff);
    const Dual ltw = c.factor1 * rootxdep * onepluskept(p[Dvt2w] * vbseff);
    const Dual theta0 = rolloff(p[Dvt1] * leff / lt1);
    const Dual deltavth = p[Dvt0] * theta0 * v0;
    const Dual narrow = p[Dvt0w] * rolloff(p[Dvt1w] * c.weff * leff / ltw) * v0;
    const Dual lateral = c.k1ox * (std::sqrt(1 + p[Lpe0] / leff) - 1) * sqrtphi
        + (p[Kt1] + p[Kt1l] / leff + p[Kt2] * vbseff) * c.tempratio;
    const double width = c.toxe * phi / (c.weff + p[W0]);
    Dual eta = c.eta0 + p[Etab] * vbseff;
    if (eta.v < 1e-4)
        eta = (2e-4 - eta) / (3 - 2e4 * eta);
    const Dual dibl = eta * c.theta0vb0 * vds;
    const double lpevb = std::sqrt(1 + p[Lpeb] / leff);
    Dual vth = type * c.vth0 + (c.k1ox * sqrtphis - p[K1] * sqrtphi) * lpevb - c.k2ox * vbseff - deltavth
        - narrow + (p[K3] + p[K3b] * vbseff) * width + lateral - dibl;

    // The subthreshold swing factor.
    const Dual swing
        = (p[Nfactor] * c.epssub / xdep + (p[Cdsc] + p[Cdscb] * vbseff + p[Cdscd] * vds) * theta0 + p[Cit])
        / c.coxe;
    const Dual n = onepluskept(swing);
    if (p[Dvtp0] > 0) {
        const Dual t0 = -p[Dvtp1] * vds;
        const Dual t2 = t0.v < -ExpThreshold ? Dual(MinExp) : exp(t0);
        vth -= n * (c.vtmshift * log(leff / (leff + p[Dvtp0] * (1 + t2))));
    }
    if (p[Dvtp4] != 0 && c.dvtp2factor != 0) {
        const Dual t0 = boundedexp(2 * p[Dvtp4] * vds);
        vth -= c.dvtp2factor * (t0 - 1) / (t0 + 1);
    }
    out.vth = vth.v;

    // The gate's depletion, of the gate against the channel's source and, for the leakage, against
    // either side as given.
    const double vfbphi = c.vfb + phi;
    const Dual vgseff = polydepletion(vfbphi, p[Ngate], c.coxe, c.epsgate, f.vgs);
    const Dual vgst = vgseff - vth;
    const Dual vgsteff = gatedrive(c, n, c.mstar, c.voffcbn, vgst);
    out.vgsteff = vgsteff.v;

    // The effective width and the source-drain resistance.
    const Dual rootdiff = sqrtphis - sqrtphi;
    Dual weff = c.weff - 2 * (p[Dwg] * vgsteff + p[Dwb] * rootdiff);
    if (weff.v < 2e-8)
        weff = 2e-8 * (4e-8 - weff) / (6e-8 - 2 * weff);
    const Dual rt2 = 1 / (1 + p[Prwg] * vgsteff) + p[Prwb] * rootdiff;
    const Dual rds = c.rdswmin + (rt2 + sqrt(rt2 * rt2 + 0.01)) * (c.rds0 * 0.5);
    out.rds = rds.v;

    // The bulk charge factor.
    const Dual t1 = 0.5 * c.k1ox * lpevb / sqrtphis + c.k2ox - p[K3b] * width;
    const Dual t5 = leff / (leff + 2 * sqrt(p[Xj] * xdep));
    const Dual t2 = p[A0] * t5 + p[B0] / (c.weff + p[B1]);
    Dual abulk0 = 1 + t1 * t2;
    Dual abulk = abulk0 - t1 * (p[Ags] * p[A0] * t5 * t5 * t5) * vgsteff;
    if (abulk0.v < 0.1)
        abulk0 = (0.2 - abulk0) / (3 - 20 * abulk0);
    if (abulk.v < 0.1)
        abulk = (0.2 - abulk) / (3 - 20 * abulk);
    out.abulk = abulk.v;
    const Dual ketaterm = p[Keta] * vbseff;
    const Dual keta = ketaterm.v >= -0.9 ? 1 / (1 + ketaterm) : (17 + 20 * ketaterm) / (0.8 + ketaterm);
    abulk *= keta;
    abulk0 *= keta;

    // The mobility: the threshold's or the flat band's field (MOBMOD 0 and 1, 4 and 5) or the
    // universal law (MOBMOD 2, 3 and 6), with Coulomb scattering.
    const int32_t mobmod = c.selectors.mobmod;
    const bool flat = mobmod >= 4;
    const Dual vfield = flat ? Dual(c.vtfbphi1) : vth;
    // Before 4.6 the Coulomb term's drive takes the threshold as it is, and under MOBMOD 2 the
    // universal law's drive over the oxide's thickness squared.
    Dual t10;
    if (m.release >= Release::V46)
        t10 = c.toxe / (vgsteff + 2 * sqrt(vfield * vfield + 0.0001));
    else if (mobmod == 2)
        t10 = c.toxe * c.toxe / (vgsteff + c.vtfbphi1);
    else
        t10 = c.toxe / (vgsteff + 2 * vth);
    const Dual coulomb = p[Ud] * t10 * t10 * vfield * vfield;
    Dual degradation;
    if (mobmod == 3) {
        // The high-k form: the universal law of the field in MV/cm, and Coulomb scattering falling
        // with the drive over its value at threshold.
        const Dual field = pow((vgsteff + c.vtfbphi1) * (1e-8 / 6) / c.toxe, p[Eu]);
        const Dual screening = pow(0.5 + 0.5 * vgsteff / c.vgsteffvth, p[Ucs]);
        degradation = field * (p[Ua] + p[Uc] * vbseff) + p[Ud] / screening;
    } else if (mobmod == 2 || mobmod == 6) {
        const Dual field = pow((vgsteff + c.vtfbphi1) / c.toxe, p[Eu]);
        degradation = field * (p[Ua] + p[Uc] * vbseff) + coulomb;
    } else {
        const Dual t3 = ((flat ? vgsteff + c.vtfbphi1 : vgsteff + vth + vth) - c.workfunction) / c.toxe;
        if (mobmod == 0 || mobmod == 4)
            degradation = t3 * (p[Ua] + p[Uc] * vbseff + p[Ub] * t3) + coulomb;
        else
            degradation = t3 * (p[Ua] + p[Ub] * t3) * (1 + p[Uc] * vbseff) + coulomb;
    }
    const Dual denominator
        = degradation.v >= -0.8 ? 1 + degradation : (0.6 + degradation) / (7 + 10 * degradation);
    const Dual ueff = c.u0temp / denominator;
    out.ueff = ueff.v;

    // The saturation voltage.
    const Dual wvcoxrds = weff * c.vsattemp * c.coxe * rds;
    Dual esat = 2 * c.vsattemp / ueff;
    Dual esatl = esat * leff;
    const Dual lambda = saturationlambda(p[A1], p[A2], vgsteff);
    const Dual vgst2vtm = vgsteff + 2 * vtm;
    const Dual vdsat = saturationvoltage(lambda, vgst2vtm, abulk, esatl, wvcoxrds, rds);
    out.vdsat = vdsat.v;

    // The effective drain voltage, smooth through the saturation voltage.
    const Dual dv = vdsat - vds - p[Delta];
    const Dual droot = sqrt(dv * dv + 4 * p[Delta] * vdsat);
    Dual vdseff = dv.v >= 0 ? vdsat - 0.5 * (dv + droot) : vdsat * (1 - 2 * p[Delta] / (droot - dv));
    if (vds.v == 0)
        vdseff = { 0, 0, vdseff.d, 0 };
    if (vdseff.v > vds.v)
        vdseff.v = vds.v;
    const Dual diffvds = vds - vdseff;
    out.vdseff = vdseff.v;

    // Velocity overshoot raises the saturation field.
    if (m.given[Lambda] && m[Lambda] > 0) {
        const Dual t2v = p[Lambda] / (leff * ueff);
        const Dual t6 = 1 + diffvds / (esat * c.litl);
        const Dual t8 = 1 - 2 / (t6 * t6 + 1);
        esatl *= 1 + t2v * t8;
        // Before 4.6 the length modulation keeps the field of the velocity alone.
        if (m.release >= Release::V46)
            esat = esatl / leff;
    }

    // The early voltage at saturation.
    const Dual share = 1 - 0.5 * abulk * vdsat / vgst2vtm;
    const Dual vasat = (esatl + vdsat + 2 * wvcoxrds * vgsteff * share) / (2 / lambda - 1 + wvcoxrds * abulk);

    // The oxide capacitance the inversion charge's centroid leaves, and the linear current.
    const Dual tcen
        = c.ados * 1.9e-9 / (1 + exp(c.bdos * 0.7 * log((vgsteff + c.vtfbphi2) / (2e8 * c.toxp))));
    const Dual coxeff = c.epssub * c.coxp / (c.epssub + c.coxp * tcen);
    const Dual coxeffwovl = coxeff * weff / leff;
    const Dual beta = ueff * coxeffwovl;
    const Dual fgche1 = vgsteff * (1 - 0.5 * vdseff * abulk / vgst2vtm);
    const Dual fgche2 = 1 + vdseff / esatl;
    const Dual gche = beta * fgche1 / fgche2;
    const Dual idl = gche / (1 + gche * rds);
    out.abovvgst2vtm = abulk.v / vgst2vtm.v;
    out.nstar = vtm / Charge * (c.coxe + c.epssub / xdep.v + p[Cit]);
    out.qinv = inversioncharge(c, coxeff.v, abulk0.v, vgsteff.v, vds.v);

    // Output resistance: the pocket implant's degradation, channel length modulation, drain-induced
    // barrier lowering and threshold shift, and the gate's dependence.
    const Dual pocket = p[Fprout] <= 0 ? Dual(1) : 1 / (1 + p[Fprout] * std::sqrt(leff) / vgst2vtm);
    const Dual t9v = p[Pvag] / esatl * vgsteff;
    const Dual pvagterm = t9v.v > -0.9 ? 1 + t9v : (0.8 + t9v) / (17 + 20 * t9v);
    Dual cclm = MaxExp, vaclm = MaxExp;
    if (p[Pclm] > MinExp && diffvds.v > 1e-10) {
        cclm = pocket * pvagterm * (1 + rds * idl) * (leff + vdsat / esat) / (p[Pclm] * c.litl);
        vaclm = cclm * diffvds;
    }
    Dual vadibl = MaxExp;
    if (c.thetarout > MinExp) {
        const Dual t8 = abulk * vdsat;
        vadibl = (vgst2vtm - vgst2vtm * t8 / (vgst2vtm + t8)) / c.thetarout;
        const Dual t7 = p[Pdiblcb] * vbseff;
        vadibl = t7.v >= -0.9 ? vadibl / (1 + t7) : vadibl * (17 + 20 * t7) / (0.8 + t7);
        vadibl *= pvagterm;
    }
    const Dual va = vasat + vaclm;
    Dual vadits = MaxExp;
    if (p[Pdits] > MinExp) {
        const Dual t0 = p[Pditsd] * vds;
        const Dual e = t0.v > ExpThreshold ? Dual(MaxExp) : exp(t0);
        vadits = (1 + (1 + m[Pditsl] * leff) * e) / p[Pdits] * pocket;
    }
    Dual vascbe = MaxExp;
    if (p[Pscbe2] > 0 && (p[Pscbe1] >= 0 || m.release < Release::V46)) {
        if (diffvds.v > p[Pscbe1] * c.litl / ExpThreshold)
            vascbe = leff * exp(p[Pscbe1] * c.litl / diffvds) / p[Pscbe2];
        else
            vascbe = MaxExp * leff / p[Pscbe2];
    }
    Dual idsa = idl * (1 + diffvds / vadibl);
    idsa *= 1 + diffvds / vadits;
    idsa *= 1 + log(va / vasat) / cclm;

    // The substrate current.
    const double alpha = p[Alpha0] + p[Alpha1] * leff;
    if (alpha > 0 && p[Beta0] > 0) {
        const double t2s = alpha / leff;
        const Dual t1s = diffvds.v > p[Beta0] / ExpThreshold ? t2s * diffvds * exp(-p[Beta0] / diffvds)
                                                             : t2s * MinExp * diffvds;
        out.isub = c.nf * t1s * idsa * vdseff;
    }

    // The drain current, with the substrate current's body effect and the source end's velocity
    // limit.
    const Dual scbe = idsa * (1 + diffvds / vascbe);
    Dual ids = scbe * vdseff;
    // What the thermal noise models beyond the first take.
    if (c.selectors.tnoimod != 0) {
        out.esatl = esatl.v;
        out.idovvds = c.nf * std::max(scbe.v, m.release < Release::V480 ? 1e-9 : m[Idovvds]);
        out.noigd0 = c.nf * beta.v * vgsteff.v / (1 + gche.v * rds.v);
        out.coxeff = coxeff.v;
    }
    if (c.gatechannel)
        out.gcrg = c.nf * p[Xrcrg1] * (p[Xrcrg2] * vtm * beta + scbe);
    if (m.given[Vtl] && m[Vtl] > 0) {
        const Dual vs = ids / (leff * coxeffwovl * vgsteff);
        const Dual t1v = vs / (p[Vtl] * c.tfactor);
        if (t1v.v > 0) {
            const double t0 = 2 * VelocitySmoothing;
            ids = ids / exp(log(1 + exp(t0 * log(t1v))) / t0);
        }
    }
    out.ids = out.mode * c.nf * ids;

    // The gate-induced leakage of either side, of the voltages as given.
    const Dual realvgs { bias.vgs, 1, 0, 0 }, realvds { bias.vds, 0, 1, 0 }, realvbs { bias.vbs, 0, 0, 1 };
    const Dual realvgd = realvgs - realvds;
    const Dual gatesource = polydepletion(vfbphi, p[Ngate], c.coxe, c.epsgate, realvgs);
    const Dual gatedrain = polydepletion(vfbphi, p[Ngate], c.coxe, c.epsgate, realvgd);
    out.igidl = c.nf * leakage(m, c, Agidl, realvds, gatesource, realvbs - realvds);
    out.igisl = c.nf * leakage(m, c, Agisl, -realvds, gatedrain, realvbs);
    if (m.igcmod != 0 || m.igbmod != 0) {
        const Tunnelling t = gatecurrents(m, c, vgseff, vbseff, vgsteff, vdseff, vth, realvgs, realvgd);
        // The channel's part to its source: the source as given, or the drain in reverse.
        const bool ahead = out.mode > 0;
        out.igs = c.nf * (t.igs + (ahead ? t.igcs : t.igcd));
        out.igd = c.nf * (t.igd + (ahead ? t.igcd : t.igcs));
        out.igb = c.nf * t.igb;
    }

    if (!charges || m[Xpart] < 0)
        return out;
    const Intermediate in { vbseff, vgseff, vgst, n, abulk0 };
    if (m.capmod == 0) {
        const Dual vbseffcv = vbseff.v < 0 ? vbs : phi - phis;
        const bsim::Charges q
            = bsim::longchannel(bsim::partition(m[Xpart]), c.coxe * c.weffcv * c.leffcv * c.nf, p[Vfbcv], phi,
                c.k1ox, abulk0 * c.abulkcvfactor, vgseff, vbseffcv, sqrtphis, vds);
        out.qg = q.qg;
        out.qb = q.qb;
        out.qd = q.qd;
    } else if (m.capmod == 1) {
        chargesheet(m, c, in, vds, out);
    } else {
        chargethickness(m, c, in, vds, out);
    }
    if (out.mode < 0) {
        // The drain's charge is the channel's source's.
        out.qd = -(out.qg + out.qb + out.qd);
    }
    return out;
}

Dual polydepletion(double phi, double ngate, double coxe, double permittivity, const Dual& v)
{
    if (!(ngate > 1e18 && ngate < 1e25 && v.v > phi))
        return v;
    // The depletion takes the precise electron charge, the rest of the model its rounded one.
    const double t1 = 1e6 * ElectronCharge * permittivity * ngate / (coxe * coxe);
    const Dual t8 = v - phi;
    const Dual t4 = sqrt(1 + 2 * t8 / t1);
    const Dual t2 = 2 * t8 / (t4 + 1);
    const Dual t7 = 1.12 - 0.5 * t2 * t2 / t1 - 0.05;
    return v - (1.12 - 0.5 * (t7 + sqrt(t7 * t7 + 0.224)));
}

Dual overlapcharge(const Model& m, const Constants& c, bool drain, const Dual& v)
{
    const double* p = c.p;
    if (m.capmod == 0)
        return c.nf * (drain ? c.cgdo : c.cgso) * v;
    return c.nf
        * (drain ? bsim::overlapcharge(c.cgdo, c.weffcv * p[Cgdl], p[Ckappad], v)
                 : bsim::overlapcharge(c.cgso, c.weffcv * p[Cgsl], p[Ckappas], v));
}

std::pair<Dual, Dual> seriesconductances(const Constants& c, const Bias& v)
{
    const double* p = c.p;
    // A side's resistance of the gate's and the bulk's voltages against it, in series with the
    // squares' conductance `g`.
    auto side = [&](const Dual& vg, const Dual& vb, double r0, double rmin, double g) {
        const Dual t0 = vg - c.vfbsd;
        const Dual vgeff = 0.5 * (t0 + sqrt(t0 * t0 + 1e-4));
        const Dual t2 = 1 / (1 + p[Prwg] * vgeff) - p[Prwb] * vb;
        const Dual r = rmin + (t2 + sqrt(t2 * t2 + 0.01)) * (r0 * 0.5);
        return g / (1 + g * r);
    };
    const Dual vgs { v.vgs, 1, 0, 0 }, vbs { v.vbs, 0, 0, 1 };
    const Dual vgd { v.vgs - v.vds, 1, -1, 0 }, vbd { v.vbs - v.vds, 0, -1, 1 };
    return { side(vgd, vbd, c.rd0, c.rdwmin, c.gdrain), side(vgs, vbs, c.rs0, c.rswmin, c.gsource) };
}

Diode junctioncurrent(const Junction& j, double v, double gmin)
{
    const Dual x { v, 0, 0, 1 };
    const double is = j.saturation, nv = j.nvtm;
    Dual i;
    if (is <= 0) {
        i = 0;
    } else if (j.diomod == 0) {
        i = is * (exp(x / nv) + j.xexpbv - j.xjbv * exp(-(j.bv + x) / nv) - 1);
    } else if (j.diomod == 1) {
        if (v / nv < -ExpThreshold)
            i = is * (MinExp - 1);
        else if (v <= j.vjmfwd)
            i = is * (exp(x / nv) - 1);
        else
            i = j.ivjmfwd - is + j.ivjmfwd / nv * (x - j.vjmfwd);
    } else {
        const Dual e = v / nv < -ExpThreshold ? Dual(MinExp) : exp(x / nv);
        if (v < j.vjmrev) {
            i = (e - 1) * (j.ivjmrev + j.slprev * (x - j.vjmrev));
        } else if (v <= j.vjmfwd) {
            const Dual t1 = (j.bv + x) / nv;
            const Dual breakdown = t1.v > ExpThreshold ? Dual(MinExp) : exp(-t1);
            i = is * (e + j.xexpbv - 1 - j.xjbv * breakdown);
        } else {
            i = j.ivjmfwd + j.slpfwd * (x - j.vjmfwd);
        }
    }
    // The trap-assisted tunnelling of reverse bias, of the bottom, the sidewall and the gate edge.
    for (int k = 0; k < 3; ++k) {
        const double vts = j.vts[k], nvr = j.nvtmtrap[k];
        const Dual t0 = vts - v < vts * 1e-3 ? -x / nvr * 1e3 : -x / nvr * vts / (vts - x);
        i -= j.trap[k] * (boundedexp(t0) - 1);
    }
    return { i.v + gmin * v, i.b + gmin };
}

} // namespace nerith::bsim4
