#include "engines/nerith/devices/b3soidd/eval.h"
#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace nerith::b3soidd {

namespace {

using bsim::ExpThreshold;

// A device at the run's temperature is evaluated through Duals of the voltages alone.
using Narrow = nerith::Dual<Vt>;

using bsim::MinExp;

// The body voltage the diodes hold lies OffVbsdio above the film's, smoothed over DeltaVbsdio.
constexpr double OffVbsdio = 0.02;
constexpr double DeltaVbsdio = 0.01;

// The diodes' exponential e^x, continued linearly past x = 30 from the reference's rounded e^30.
constexpr double Exp30 = 1.0686e13;

template <class D> D diodeexp(const D& x)
{
    return x.v < 30 ? exp(x) : Exp30 * (x - 29);
}

// The GIDL current of a side whose drain stands `vdg` above the effective gate.
template <class D> D gidl(const Model& m, const Constants& c, const D& vdg)
{
    const double* p = c.p;
    const D t1 = (vdg - p[b3soifd::Ngidl]) / (3 * m.tox);
    if (p[b3soifd::Agidl] <= 0 || p[b3soifd::Bgidl] <= 0 || t1.v <= 0)
        return {};
    const double scale = c.weff * p[b3soifd::Agidl];
    const D t2 = p[b3soifd::Bgidl] / t1;
    if (t2.v < ExpThreshold)
        return scale * t1 * exp(-t2);
    return scale * MinExp * t1;
}

// The impact ionisation current of the channel's current `ids` at `ch`.
template <class D> D impactionisation(const Constants& c, const b3soifd::Channel<D>& ch, const D& ids)
{
    using namespace b3soifd;
    const double* p = c.p;
    const double scale = p[Alpha1] + p[Alpha0] / c.leff;
    if (scale <= 0 || p[Beta0] <= 0)
        return {};
    // The saturation voltage of the impact ionisation.
    D vdsatii = ch.vdsat;
    if (p[Aii] > 0) {
        D t0;
        if (p[Cii] != 0) {
            const double floor = p[Cii] / std::sqrt(3.0) + p[Dii];
            const D t1 = ch.vds - floor - 0.1;
            const D t5 = p[Cii] / (floor + 0.5 * (t1 + sqrt(t1 * t1 + 0.4)) - p[Dii]);
            t0 = t5 * t5;
        }
        t0 = t0 + 1;
        vdsatii = ch.esatl * ch.vgsteff / (t0 * ch.vgsteff + (p[Aii] + p[Bii] / c.leff) * ch.esatl);
    }
    const D t1 = vdsatii - ch.vds - p[Delta];
    const D vdseffii = vdsatii - 0.5 * (t1 + sqrt(t1 * t1 + 4 * p[Delta] * vdsatii));
    const D diff = ch.vds - vdseffii;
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
template <class D> D sidewallcharge(double phi, double grading, const D& v)
{
    if (v.v >= 0)
        return v * (1 + 0.5 * grading * v / phi);
    const D arg = 1 - v / phi;
    const D slope = grading == 0.5 ? 1 / sqrt(arg) : exp(-grading * log(arg));
    return (1 - arg * slope) * phi / (1 - grading);
}

// The body charge's share Vcs as the charges take it, below `vdscv`; held within 0 and `vdscv`
// when `held`.
template <class D> D bodyshare(const D& vcs, const D& vdscv, bool held)
{
    const D t1 = vdscv - vcs - vdscv * vdscv * DeltaVcscv;
    D vcscv = vcs + 0.5 * (t1 - sqrt(t1 * t1 + 2 * DeltaVcscv * vdscv * vdscv));
    if (held && vcscv.v < 0)
        vcscv = 0;
    else if (held && vcscv.v > vdscv.v)
        vcscv = vdscv;
    return vcscv;
}

// The rise sqrt(phis + x) - sqrt(phis) of the surface potential's root by a share `x`, without
// the difference's cancellation.
template <class D> D rootrise(const D& phis, const D& sqrtphis, const D& x)
{
    return x / (sqrt(phis + x) + sqrtphis);
}

// The intrinsic charges of CAPMOD 2 and 3 in the device's own frame: on the gate, body, back gate
// and own drain.
template <class D> struct Intrinsic {
    D gate, body, substrate, drain;
};

template <class D, class Number>
Intrinsic<D> intrinsic(const Model& m, const Constants& c, const b3soifd::Heat<Number>& heat,
    const b3soifd::Channel<D>& ch, const D& vbs)
{
    using namespace b3soifd;
    const double* p = c.p;
    const double k1 = p[K1];
    const double coxwl = c.cox * c.weffcv * c.leffcv;
    const Inversion<D> inv = inversion(m, c, heat, ch);
    const D& vgcv = inv.vgcv;

    // Accumulation and depletion below the flat band.
    const D vfb = ch.vth - heat.phi - k1 * ch.sqrtphis;
    const D v3 = vfb - ch.vgseff + ch.vbseff - Delta3;
    const D root = vfb.v <= 0 ? sqrt(v3 * v3 - 4 * Delta3 * vfb) : sqrt(v3 * v3 + 4 * Delta3 * vfb);
    const D vfbeff = vfb - 0.5 * (v3 + root);
    const D qac0 = -coxwl * (vfbeff - vfb);
    const double half = 0.5 * k1;
    const D t3 = ch.vgseff - vfbeff - ch.vbseff - vgcv;
    D t1;
    if (k1 != 0)
        t1 = t3.v < 0 ? half + t3 / k1 : sqrt(half * half + t3);
    const D qsub0 = coxwl * k1 * (half - t1);

    // The body charge's share over the channel, Xc of it where the body potential stands above
    // the film's.
    D vdscv, vcscv, xc, qbf;
    if (m.capmod == 2) {
        vdscv = inv.vdseffcv + 1e-5;
        if (vdscv.v > inv.vdsatcv.v - 1e-7)
            vdscv = inv.vdsatcv - 1e-7;
        vcscv = bodyshare(ch.vcs, vdscv, true);
        xc = (2 * inv.vdsatcv - vcscv) * vcscv / ((2 * inv.vdsatcv - vdscv) * vdscv);
        const D t0 = inv.abulkcv * vcscv;
        const D t12 = 12 * (vgcv - 0.5 * t0 + 1e-20);
        const D qsubs1 = coxwl * xc * (1 - inv.abulkcv) * (0.5 * vcscv - t0 * vcscv / t12);
        const D qsubs2 = -coxwl * (1 - xc) * (inv.abulkcv - 1) * ch.vcs;
        qbf = qac0 + qsub0 + qsubs1 + qsubs2;
    } else {
        D satcv;
        vdscv = depletiondrain(ch, k1, vgcv, satcv);
        vcscv = bodyshare(ch.vcs, vdscv, false);
        // Xc and Qsubs1 divide by (vgcv + k1 s - x / 2) x - 2/3 k1 ((phis + x)^3/2 - phis^3/2) at
        // the drain's share x (s = sqrt(phis)). Written in the rise r of the root, as below, its
        // terms that cancel are gone: at the small shares of an idle channel the difference of
        // powers lost nine digits, and the charges' rounding noise kept Newton's iterates from
        // settling.
        const D& s = ch.sqrtphis;
        auto depleted = [&](const D& x, const D& r) {
            return (vgcv - 0.5 * x) * x - k1 * r * r * (s + 2.0 / 3.0 * r);
        };
        const D denomi = depleted(vdscv, rootrise(ch.phis, s, vdscv));
        const D r = rootrise(ch.phis, s, vcscv);
        xc = depleted(vcscv, r) / denomi;
        // k1 (2/3 (vgcv + k1 s + phis) ((phis + y)^3/2 - phis^3/2) - 2/5 ((phis + y)^5/2 - phis^5/2)
        // - k1 y (phis + y / 2)) at the body's share y, in its rise r likewise.
        const D nomi = k1
            * (2.0 / 3.0 * vgcv * r * (3 * ch.phis + 3 * s * r + r * r)
                - r * r * (2 * ch.phis * s + 10.0 / 3.0 * ch.phis * r + 2 * s * r * r + 0.4 * r * r * r)
                - k1 * r * r * (ch.phis + 4.0 / 3.0 * s * r + 0.5 * r * r));
        const D qsubs1 = -coxwl / denomi * nomi;
        const D qsubs2 = -k1 * coxwl * sqrt(1e-4 + heat.phi - ch.vbs0eff) * (1 - xc);
        qbf = qac0 + qsub0 + qsubs1 + qsubs2 + coxwl * k1 * ch.sqrtphis;
    }

    // The back gate's charges: over the film's depletion and the body's share, and under the
    // channel.
    auto depletion = [&](const D& vbody) {
        const D t4 = sqrt(half * half + heat.phi + k1 * sqrt(heat.phi - vbody) - vbody);
        return k1 * coxwl * (half - t4);
    };
    const double cboxwl = p[Kb3] * c.cbox * c.weffcv * c.leffcv;
    const D qe1 = -depletion(ch.vbs0t) + depletion(ch.vbs0mos) - cboxwl * (ch.vbsdio - ch.vbs0) * xc;
    const D qe2 = -c.cboxt * c.weffcv * c.leffcv * 0.5 * (1 - xc) * (vdscv - vcscv);
    const D qex = ExcessFactor * k1 * coxwl * (vbs - ch.vbsdio);
    Intrinsic<D> q;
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
template <class D> std::pair<D, double> bodytie(const Tie& tie, const b3soifd::Channel<D>& ch, const D& vps)
{
    const D t1 = vps - ch.vbs0eff + DeltaVpsdio;
    const D t2 = sqrt(t1 * t1 + DeltaVpsdio * DeltaVpsdio);
    const D vpsdio = ch.vbs0eff + 0.5 * (t1 + t2);
    const double pull = 0.5 * (1 + t1.v / t2.v); // dVpsdio/dVps
    const D vbp = ch.vbsdio - vpsdio;
    if (tie.rbody < 1e-30) {
        const double g = 1 / (tie.external <= 1e-30 ? 1e-30 : tie.external);
        return { vbp * g, -g * pull };
    }
    // The body's conductance of a share `u` of the body charge, and its derivative.
    const double g0 = 1 / tie.rbody;
    auto conductance = [&](const D& u) {
        const D t3 = sqrt(u) * g0;
        return t3 / (1 + tie.external * t3);
    };
    if (vbp.v >= 0) {
        const D g = conductance(ch.vcs);
        return { vbp * g, -g.v * pull };
    }
    const D u = vpsdio - ch.vbs0eff;
    const D g = conductance(u);
    const double root = std::sqrt(u.v);
    const double byu = 0.5 * g0 / root / ((1 + tie.external * g0 * root) * (1 + tie.external * g0 * root));
    return { vbp * g, -g.v * pull + vbp.v * byu * pull };
}

// The evaluation through Duals `D` at the temperature `heat` gives.
template <class D, class Number>
Evaluation evaluatewith(const Model& m, const Constants& c, const b3soifd::Heat<Number>& heat, const Bias& v,
    const Tie& tie, bool charges, bool bjtoff, BackGate& last)
{
    using namespace b3soifd;
    using b3soi::valueof;
    const double* p = c.p;
    Evaluation e;
    e.forward = v.vds >= 0;
    const D gate = D::variable(v.vgs, Vg);
    const D drain = D::variable(v.vds, Vd);
    const D substrate = D::variable(v.ves, Ve);
    const D body = D::variable(v.vbs, Vb);
    // The device's own source is the lower of the two.
    const D vds = e.forward ? drain : -drain;
    const D vbs = e.forward ? body : body - drain;
    const D vbd = vbs - vds;
    // The film's body potential held just below the body node's, as the body diodes hold it.
    auto dio = [&vbs](const D& vbs0eff) {
        const D t1 = vbs - (vbs0eff + OffVbsdio) - DeltaVbsdio;
        return vbs0eff + OffVbsdio + 0.5 * (t1 + sqrt(t1 * t1 + DeltaVbsdio * DeltaVbsdio));
    };
    const Channel<D> ch = channel(m, c, heat, e.forward ? gate : gate - drain, vds,
        e.forward ? substrate : substrate - drain, last, dio);
    reportchannel(e, ch);
    e.ni = valueof(heat.at.ni);

    const D iii = impactionisation(c, ch, ch.ids);
    const D idgidl = gidl(m, c, vds - ch.vgseff);
    const D isgidl = gidl(m, c, -ch.vgseff);

    // The body diodes: diffusion, recombination, the bipolar transistor's base currents and
    // tunnelling, each side alike.
    const double wtsi = c.weff * m.tsi;
    const Number nvtm1 = heat.at.vtm * p[Ndiode];
    const Number nvtm2 = heat.at.vtm * p[Ntun];
    const Number &jdif = heat.at.jdif, &jrec = heat.at.jrec, &jbjt = heat.at.jbjt, &jtun = heat.at.jtun;
    const D expvbs1 = diodeexp(vbs / nvtm1);
    const D expvbd1 = diodeexp(vbd / nvtm1);
    D ibs, ibd, ibs1, ibd1;
    if (valueof(jdif) != 0) {
        ibs1 = wtsi * jdif * (expvbs1 - 1);
        ibd1 = wtsi * jdif * (expvbd1 - 1);
        ibs = ibs1;
        ibd = ibd1;
    }
    if (valueof(jrec) != 0) {
        ibs = ibs + wtsi * jrec * (sqrt(expvbs1) - 1);
        ibd = ibd + wtsi * jrec * (sqrt(expvbd1) - 1);
    }
    D ic;
    if (!bjtoff && vds.v != 0 && valueof(jbjt) != 0) {
        D t1 = (c.leff - p[Kbjt1] * vds) / p[Edl];
        if (t1.v < 1e-3)
            t1 = (2e-3 - t1) / (3 - 2e3 * t1);
        else if (t1.v > 1)
            t1 = 1;
        const Number scale = wtsi * jbjt;
        const D recombined = 0.5 * t1 * t1 * scale;
        const D ibs3 = recombined * expvbs1;
        const D ibd3 = recombined * expvbd1;
        ic = scale * (expvbs1 - expvbd1) - ibs3 + ibd3;
        ibs = ibs + ibs3;
        ibd = ibd + ibd3;
    }
    if (valueof(jtun) != 0) {
        ibs = ibs + wtsi * jtun * (1 - diodeexp(-vbs / nvtm2));
        ibd = ibd + wtsi * jtun * (1 - diodeexp(-vbd / nvtm2));
    }
    e.ibs = ibs.v;
    e.ibd = ibd.v;
    const D channel = ch.ids + ic;
    e.channel = widen<Dual>(channel);
    // The channel's dissipation heats the device; the bipolar current's is left out, as the
    // reference leaves it.
    e.power = widen<Dual>(ch.ids * vds);

    // The currents into the device's own drain, source and body.
    const D owndrain = channel - ibd + iii + idgidl + 0.5 * c.minisub;
    e.cd = owndrain.v - 0.5 * c.minisub;
    const D ownsource = -channel - ibs + isgidl + 0.5 * c.minisub;
    e.ib = widen<Dual>(ibs + ibd - iii - idgidl - isgidl - c.minisub);
    e.id = widen<Dual>(e.forward ? owndrain : ownsource);
    e.is = widen<Dual>(e.forward ? ownsource : owndrain);
    if (tie.on) {
        const auto [ibp, byvp] = bodytie(tie, ch, e.forward ? D(v.vps) : v.vps - drain);
        e.ibp = widen<Dual>(ibp);
        e.ibpbyvp = byvp;
    }
    if (!charges)
        return e;

    // The charges: the intrinsic ones where CAPMOD 2 or 3 and XPART at least 0 give them, and the
    // gate-side body junctions' depletion and diffusion charges.
    Intrinsic<D> q;
    if ((m.capmod == 2 || m.capmod == 3) && m.xpart >= 0)
        q = intrinsic(m, c, heat, ch, vbs);
    const double phiswg = std::max(m.pbswg, 0.1);
    const double cjsbs = m.cjswg * c.weff * m.tsi / 1e-7;
    const D qjs = cjsbs * sidewallcharge(phiswg, m.mjswg, vbs) + m.tt * ibs1;
    const D qjd = cjsbs * sidewallcharge(phiswg, m.mjswg, vbd) + m.tt * ibd1;
    const D qdrn = q.drain - qjd;
    const D qb = q.body + qjs + qjd;
    e.qg = widen<Dual>(q.gate);
    e.qb = widen<Dual>(qb);
    e.qe = widen<Dual>(q.substrate);
    e.qd = widen<Dual>(e.forward ? qdrn : -(q.gate + qb + q.substrate + qdrn));
    return e;
}

// A device at the run's temperature is evaluated through Duals of the four voltages alone. The whole
// evaluation is one function, so that its wide-vector copy covers every step.
NERITH_WIDE_VECTORS [[gnu::flatten]] Evaluation evaluatecool(const Model& m, const Constants& c,
    const Bias& v, const Tie& tie, bool charges, bool bjtoff, BackGate& last)
{
    return evaluatewith<Narrow>(m, c, b3soifd::runheat(c), v, tie, charges, bjtoff, last);
}

[[gnu::flatten]] Evaluation evaluateheated(const Model& m, const Constants& c, const Bias& v,
    const Heating& heat, const Tie& tie, bool charges, bool bjtoff, BackGate& last)
{
    const b3soifd::Heat<Dual> at
        = b3soifd::selfheat<Dual, Vt>(m, c, heat.rise, heat.phi, m.bin[b3soifd::Istun][0]);
    return evaluatewith<Dual>(m, c, at, v, tie, charges, bjtoff, last);
}

} // namespace

Evaluation evaluate(const Model& m, const Constants& c, const Bias& v, const Heating& heat, const Tie& tie,
    bool charges, bool bjtoff, BackGate& last)
{
    if (heat.on)
        return evaluateheated(m, c, v, heat, tie, charges, bjtoff, last);
    return evaluatecool(m, c, v, tie, charges, bjtoff, last);
}

} // namespace nerith::b3soidd
