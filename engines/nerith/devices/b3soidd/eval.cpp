#include "engines/nerith/devices/b3soidd/eval.h"
#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace nerith::b3soidd {

namespace {

using bsim::ExpThreshold;
using bsim::MinExp;

// The body voltage the diodes hold lies OffVbsdio above the film's, smoothed over DeltaVbsdio.
constexpr double OffVbsdio = 0.02;
constexpr double DeltaVbsdio = 0.01;

// The diodes' exponential e^x, continued linearly past x = 30 from the reference's rounded e^30.
constexpr double Exp30 = 1.0686e13;

Dual diodeexp(const Dual& x)
{
    return x.v < 30 ? exp(x) : Exp30 * (x - 29);
}

// The GIDL current of a side whose drain stands `vdg` above the effective gate.
Dual gidl(const Model& m, const Constants& c, const Dual& vdg)
{
    const double* p = c.p;
    const Dual t1 = (vdg - p[b3soifd::Ngidl]) / (3 * m.tox);
    if (p[b3soifd::Agidl] <= 0 || p[b3soifd::Bgidl] <= 0 || t1.v <= 0)
        return {};
    const double scale = c.weff * p[b3soifd::Agidl];
    const Dual t2 = p[b3soifd::Bgidl] / t1;
    if (t2.v < ExpThreshold)
        return scale * t1 * exp(-t2);
    return scale * MinExp * t1;
}

// The impact ionisation current of the channel's current `ids` at `ch`.
Dual impactionisation(const Constants& c, const b3soifd::Channel<Dual>& ch, const Dual& ids)
{
    using namespace b3soifd;
    const double* p = c.p;
    const double scale = p[Alpha1] + p[Alpha0] / c.leff;
    if (scale <= 0 || p[Beta0] <= 0)
        return {};
    // The saturation voltage of the impact ionisation.
    Dual vdsatii = ch.vdsat;
    if (p[Aii] > 0) {
        Dual t0;
        if (p[Cii] != 0) {
            const double floor = p[Cii] / std::sqrt(3.0) + p[Dii];
            const Dual t1 = ch.vds - floor - 0.1;
            const Dual t5 = p[Cii] / (floor + 0.5 * (t1 + sqrt(t1 * t1 + 0.4)) - p[Dii]);
            t0 = t5 * t5;
        }
        t0 = t0 + 1;
        vdsatii = ch.esatl * ch.vgsteff / (t0 * ch.vgsteff + (p[Aii] + p[Bii] / c.leff) * ch.esatl);
    }
    const Dual t1 = vdsatii - ch.vds - p[Delta];
    const Dual vdseffii = vdsatii - 0.5 * (t1 + sqrt(t1 * t1 + 4 * p[Delta] * vdsatii));
    const Dual diff = ch.vds - vdseffii;
    if (diff.v > p[Beta0] / ExpThreshold)
        return scale * diff * exp(-p[Beta0] / diff) * ids;
    return scale * MinExp * diff * ids;
}

// The charges' smoothing widths.
constexpr double Delta3 = 0.02;
constexpr double DeltaVcscv = 0.0004;

// The factor of the charge the body holds above the film's body potential.
constexpr double ExcessFactor = 20;

// The gate-side body junction's depletion charge per capacitance at `v`.
Dual sidewallcharge(double phi, double grading, const Dual& v)
{
    if (v.v >= 0)
        return v * (1 + 0.5 * grading * v / phi);
    const Dual arg = 1 - v / phi;
    const Dual slope = grading == 0.5 ? 1 / sqrt(arg) : exp(-grading * log(arg));
    return (1 - arg * slope) * phi / (1 - grading);
}

// The body charge's share Vcs as the charges take it, below `vdscv`; held within 0 and `vdscv`
// when `held`.
Dual bodyshare(const Dual& vcs, const Dual& vdscv, bool held)
{
    const Dual t1 = vdscv - vcs - vdscv * vdscv * DeltaVcscv;
    Dual vcscv = vcs + 0.5 * (t1 - sqrt(t1 * t1 + 2 * DeltaVcscv * vdscv * vdscv));
    if (held && vcscv.v < 0)
        vcscv = 0;
    else if (held && vcscv.v > vdscv.v)
        vcscv = vdscv;
    return vcscv;
}

// The rise sqrt(phis + x) - sqrt(phis) of the surface potential's root by a share `x`, without
// the difference's cancellation.
Dual rootrise(const Dual& phis, const Dual& sqrtphis, const Dual& x)
{
    return x / (sqrt(phis + x) + sqrtphis);
}

// The intrinsic charges of CAPMOD 2 and 3 in the device's own frame: on the gate, body, back gate
// and own drain.
struct Intrinsic {
    Dual gate, body, substrate, drain;
};

Intrinsic intrinsic(const Model& m, const Constants& c, const b3soifd::Channel<Dual>& ch,
    const BackGate& last, const Dual& vbs)
{
    using namespace b3soifd;
    const double* p = c.p;
    const double k1 = p[K1];
    const double coxwl = c.cox * c.weffcv * c.leffcv;
    const Inversion<Dual> inv = inversion(m, c, ch);
    const Dual& vgcv = inv.vgcv;

    // Accumulation and depletion below the flat band.
    const Dual vfb = ch.vth - c.phi - k1 * ch.sqrtphis;
    const Dual v3 = vfb - ch.vgseff + ch.vbseff - Delta3;
    const Dual root = vfb.v <= 0 ? sqrt(v3 * v3 - 4 * Delta3 * vfb) : sqrt(v3 * v3 + 4 * Delta3 * vfb);
    const Dual vfbeff = vfb - 0.5 * (v3 + root);
    const Dual qac0 = -coxwl * (vfbeff - vfb);
    const double half = 0.5 * k1;
    const Dual t3 = ch.vgseff - vfbeff - ch.vbseff - vgcv;
    Dual t1;
    if (k1 != 0)
        t1 = t3.v < 0 ? half + t3 / k1 : sqrt(half * half + t3);
    const Dual qsub0 = coxwl * k1 * (half - t1);

    // The body charge's share over the channel, Xc of it where the body potential stands above
    // the film's.
    Dual vdscv, vcscv, xc, qbf;
    if (m.capmod == 2) {
        vdscv = inv.vdseffcv + 1e-5;
        if (vdscv.v > inv.vdsatcv.v - 1e-7)
            vdscv = inv.vdsatcv - 1e-7;
        vcscv = bodyshare(ch.vcs, vdscv, true);
        xc = (2 * inv.vdsatcv - vcscv) * vcscv / ((2 * inv.vdsatcv - vdscv) * vdscv);
        const Dual t0 = inv.abulkcv * vcscv;
        const Dual t12 = 12 * (vgcv - 0.5 * t0 + 1e-20);
        const Dual qsubs1 = coxwl * xc * (1 - inv.abulkcv) * (0.5 * vcscv - t0 * vcscv / t12);
        const Dual qsubs2 = -coxwl * (1 - xc) * (inv.abulkcv - 1) * ch.vcs;
        qbf = qac0 + qsub0 + qsubs1 + qsubs2;
    } else {
        Dual satcv;
        vdscv = depletiondrain(ch, k1, vgcv, satcv);
        vcscv = bodyshare(ch.vcs, vdscv, false);
        // Xc and Qsubs1 divide by (vgcv + k1 s - x / 2) x - 2/3 k1 ((phis + x)^3/2 - phis^3/2) at
        // the drain's share x (s = sqrt(phis)). Written in the rise r of the root, as below, its
        // terms that cancel are gone: at the small shares of an idle channel the difference of
        // powers lost nine digits, and the charges' rounding noise kept Newton's iterates from
        // settling.
        const Dual& s = ch.sqrtphis;
        auto depleted = [&](const Dual& x, const Dual& r) {
            return (vgcv - 0.5 * x) * x - k1 * r * r * (s + 2.0 / 3.0 * r);
        };
        const Dual denomi = depleted(vdscv, rootrise(ch.phis, s, vdscv));
        const Dual r = rootrise(ch.phis, s, vcscv);
        xc = depleted(vcscv, r) / denomi;
        // k1 (2/3 (vgcv + k1 s + phis) ((phis + y)^3/2 - phis^3/2) - 2/5 ((phis + y)^5/2 - phis^5/2)
        // - k1 y (phis + y / 2)) at the body's share y, in its rise r likewise.
        const Dual nomi = k1
            * (2.0 / 3.0 * vgcv * r * (3 * ch.phis + 3 * s * r + r * r)
                - r * r * (2 * ch.phis * s + 10.0 / 3.0 * ch.phis * r + 2 * s * r * r + 0.4 * r * r * r)
                - k1 * r * r * (ch.phis + 4.0 / 3.0 * s * r + 0.5 * r * r));
        const Dual qsubs1 = -coxwl / denomi * nomi;
        const Dual qsubs2 = -k1 * coxwl * sqrt(1e-4 + c.phi - ch.vbs0eff) * (1 - xc);
        qbf = qac0 + qsub0 + qsubs1 + qsubs2 + coxwl * k1 * ch.sqrtphis;
    }

    // The back gate's charges: over the film's depletion and the body's share, and under the
    // channel.
    auto depletion = [&](const Dual& vbody) {
        const Dual t4 = sqrt(half * half + c.phi + k1 * sqrt(c.phi - vbody) - vbody);
        return k1 * coxwl * (half - t4);
    };
    const double cboxwl = p[Kb3] * c.cbox * c.weffcv * c.leffcv;
    const Dual qe1
        = -depletion(Dual(last.vbs0t)) + depletion(ch.vbs0mos) - cboxwl * (ch.vbsdio - ch.vbs0) * xc;
    const Dual qe2 = -c.cboxt * c.weffcv * c.leffcv * 0.5 * (1 - xc) * (vdscv - vcscv);
    const Dual qex = ExcessFactor * k1 * coxwl * (vbs - ch.vbsdio);
    Intrinsic q;
    q.gate = inv.qinv - (qbf + qe2);
    q.body = qbf - qe1 + qex;
    q.substrate = qe1 + qe2 - qex;
    q.drain = -(inv.qinv + inv.qsrc);
    return q;
}

// The contact's voltage as the body sees it is held just above the film's body potential.
constexpr double DeltaVpsdio = 1e-7;

// The current from the body to its contact at the contact's voltage `vps` of the device's own
// source, with its derivative by vps.
std::pair<Dual, double> bodytie(const Tie& tie, const b3soifd::Channel<Dual>& ch, const Dual& vps)
{
    const Dual t1 = vps - ch.vbs0eff + DeltaVpsdio;
    const Dual t2 = sqrt(t1 * t1 + DeltaVpsdio * DeltaVpsdio);
    const Dual vpsdio = ch.vbs0eff + 0.5 * (t1 + t2);
    const double pull = 0.5 * (1 + t1.v / t2.v); // dVpsdio/dVps
    const Dual vbp = ch.vbsdio - vpsdio;
    if (tie.rbody < 1e-30) {
        const double g = 1 / (tie.external <= 1e-30 ? 1e-30 : tie.external);
        return { vbp * g, -g * pull };
    }
    // The body's conductance of a share `u` of the body charge, and its derivative.
    const double g0 = 1 / tie.rbody;
    auto conductance = [&](const Dual& u) {
        const Dual t3 = sqrt(u) * g0;
        return t3 / (1 + tie.external * t3);
    };
    if (vbp.v >= 0) {
        const Dual g = conductance(ch.vcs);
        return { vbp * g, -g.v * pull };
    }
    const Dual u = vpsdio - ch.vbs0eff;
    const Dual g = conductance(u);
    const double root = std::sqrt(u.v);
    const double byu = 0.5 * g0 / root / ((1 + tie.external * g0 * root) * (1 + tie.external * g0 * root));
    return { vbp * g, -g.v * pull + vbp.v * byu * pull };
}

} // namespace

// The whole evaluation is one function, so that its wide-vector copy covers every step.
NERITH_WIDE_VECTORS [[gnu::flatten]] Evaluation evaluate(const Model& m, const Constants& c, const Bias& v,
    const Tie& tie, bool charges, bool bjtoff, BackGate& last)
{
    using namespace b3soifd;
    const double* p = c.p;
    Evaluation e;
    e.forward = v.vds >= 0;
    const Dual gate = Dual::variable(v.vgs, Vg);
    const Dual drain = Dual::variable(v.vds, Vd);
    const Dual substrate = Dual::variable(v.ves, Ve);
    const Dual body = Dual::variable(v.vbs, Vb);
    // The device's own source is the lower of the two.
    const Dual vds = e.forward ? drain : -drain;
    const Dual vbs = e.forward ? body : body - drain;
    const Dual vbd = vbs - vds;
    // The film's body potential held just below the body node's, as the body diodes hold it.
    auto dio = [&vbs](const Dual& vbs0eff) {
        const Dual t1 = vbs - (vbs0eff + OffVbsdio) - DeltaVbsdio;
        return vbs0eff + OffVbsdio + 0.5 * (t1 + sqrt(t1 * t1 + DeltaVbsdio * DeltaVbsdio));
    };
    const Channel<Dual> ch = channel(
        m, c, e.forward ? gate : gate - drain, vds, e.forward ? substrate : substrate - drain, last, dio);
    e.vdsat = ch.vdsat.v;
    e.vth = ch.vth.v;
    e.vbseff = ch.vbseff.v;
    e.vbs0eff = ch.vbs0eff.v;
    e.ueff = ch.ueff.v;
    e.vgsteff = ch.vgsteff.v;
    e.abeff = ch.abeff.v;
    e.vdseff = ch.vdseff.v;
    e.qinv = ch.qinv;

    const Dual iii = impactionisation(c, ch, ch.ids);
    const Dual idgidl = gidl(m, c, vds - ch.vgseff);
    const Dual isgidl = gidl(m, c, -ch.vgseff);

    // The body diodes: diffusion, recombination, the bipolar transistor's base currents and
    // tunnelling, each side alike.
    const double wtsi = c.weff * m.tsi;
    const double nvtm1 = c.vtm * p[Ndiode];
    const double nvtm2 = c.vtm * p[Ntun];
    const Dual expvbs1 = diodeexp(vbs / nvtm1);
    const Dual expvbd1 = diodeexp(vbd / nvtm1);
    Dual ibs, ibd, ibs1, ibd1;
    if (c.jdif != 0) {
        ibs1 = wtsi * c.jdif * (expvbs1 - 1);
        ibd1 = wtsi * c.jdif * (expvbd1 - 1);
        ibs = ibs1;
        ibd = ibd1;
    }
    if (c.jrec != 0) {
        ibs = ibs + wtsi * c.jrec * (sqrt(expvbs1) - 1);
        ibd = ibd + wtsi * c.jrec * (sqrt(expvbd1) - 1);
    }
    Dual ic;
    if (!bjtoff && vds.v != 0 && c.jbjt != 0) {
        Dual t1 = (c.leff - p[Kbjt1] * vds) / p[Edl];
        if (t1.v < 1e-3)
            t1 = (2e-3 - t1) / (3 - 2e3 * t1);
        else if (t1.v > 1)
            t1 = 1;
        const double scale = wtsi * c.jbjt;
        const Dual recombined = 0.5 * t1 * t1 * scale;
        const Dual ibs3 = recombined * expvbs1;
        const Dual ibd3 = recombined * expvbd1;
        ic = scale * (expvbs1 - expvbd1) - ibs3 + ibd3;
        ibs = ibs + ibs3;
        ibd = ibd + ibd3;
    }
    if (c.jtun != 0) {
        ibs = ibs + wtsi * c.jtun * (1 - diodeexp(-vbs / nvtm2));
        ibd = ibd + wtsi * c.jtun * (1 - diodeexp(-vbd / nvtm2));
    }
    e.ibs = ibs.v;
    e.ibd = ibd.v;
    e.channel = ch.ids + ic;

    // The currents into the device's own drain, source and body.
    const Dual owndrain = e.channel - ibd + iii + idgidl + 0.5 * c.minisub;
    e.cd = owndrain.v - 0.5 * c.minisub;
    const Dual ownsource = -e.channel - ibs + isgidl + 0.5 * c.minisub;
    e.ib = ibs + ibd - iii - idgidl - isgidl - c.minisub;
    e.id = e.forward ? owndrain : ownsource;
    e.is = e.forward ? ownsource : owndrain;
    if (tie.on) {
        const auto [ibp, byvp] = bodytie(tie, ch, e.forward ? Dual(v.vps) : v.vps - drain);
        e.ibp = ibp;
        e.ibpbyvp = byvp;
    }
    if (!charges)
        return e;

    // The charges: the intrinsic ones where CAPMOD 2 or 3 and XPART at least 0 give them, and the
    // gate-side body junctions' depletion and diffusion charges.
    Intrinsic q;
    if ((m.capmod == 2 || m.capmod == 3) && m.xpart >= 0)
        q = intrinsic(m, c, ch, last, vbs);
    const double phiswg = std::max(m.pbswg, 0.1);
    const double cjsbs = m.cjswg * c.weff * m.tsi / 1e-7;
    const Dual qjs = cjsbs * sidewallcharge(phiswg, m.mjswg, vbs) + m.tt * ibs1;
    const Dual qjd = cjsbs * sidewallcharge(phiswg, m.mjswg, vbd) + m.tt * ibd1;
    const Dual qdrn = q.drain - qjd;
    e.qg = q.gate;
    e.qb = q.body + qjs + qjd;
    e.qe = q.substrate;
    e.qd = e.forward ? qdrn : -(e.qg + e.qb + e.qe + qdrn);
    return e;
}

} // namespace nerith::b3soidd
