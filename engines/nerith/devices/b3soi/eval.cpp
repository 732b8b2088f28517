/*
 * Evaluates one B3SOI device at one bias: the threshold, gate drive, mobility, saturation, channel
 * current, leakage, diode, bipolar, impact-ionisation and gate currents, and optionally the
 * terminal charges, each carrying its derivatives. The public evaluate picks the number type. It
 * uses b3soi::Dual when the device heats itself, so that temperature becomes a fourth variable,
 * and bsim::Dual otherwise. Equations<Dual>::evaluate runs the chain in a fixed order, because
 * each stage feeds the next through shared locals and the Inner record. frame first moves the bias
 * into the device's own orientation, and the drain and source results are swapped back at the end
 * through out.forward. wide then widens every exported derivative to b3soi::Dual.
 */
#include "engines/nerith/devices/b3soi/eval.h"

#include "engines/nerith/devices/bsimsheet.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace nerith::b3soi {

namespace {

using bsim::oneplusbounded;
using bsim::onepluskept;

// The flat band's smoothing in the charges of CAPMOD 2, wider than the bulk models'.
constexpr double FlatBandSmoothing = 0.08;
// The delta of the smooth minimum that `saturated` takes in sheetcharges. With vdsatcv = 1 and vds
// = 0.5, v4 = 0.48, the root is sqrt(0.2304 + 0.08) = 0.557, and the result is 1 - 0.519 = 0.481.
constexpr double SaturationSmoothing = 0.02;

// The equations at one bias, of numbers carrying the derivatives `Dual` holds: by the three voltages
// of a device at the run's temperature (the BSIM levels' Dual, the quicker), and by its temperature
// too for one heating itself.
template <class Dual> struct Equations {
    // The variable `k` of value `value`.
    static Dual variable(double value, Variable k)
    {
        // For bsim::Dual the value and the partials by Vg, Vd and Vb are set directly, with a one
        // in the slot of `k` and zeros elsewhere. The other type builds its own seed.
        if constexpr (std::is_same_v<Dual, bsim::Dual>)
            return { value, k == Vg ? 1.0 : 0.0, k == Vd ? 1.0 : 0.0, k == Vb ? 1.0 : 0.0 };
        else
            return Dual::variable(value, k);
    }

    // The short-channel roll-off e (1 + 2 e) of exponent x, e held at its floor below the cut.
    static Dual rolloff(const Dual& x)
    {
        // Below -ExpThreshold the exponential becomes the constant MinExp, so the roll-off stops
        // changing and loses its derivative there.
        const Dual e = x.v > -ExpThreshold ? exp(x) : Dual(MinExp);
        return e * (1 + 2 * e);
    }

    // x kept above 0.01 by (0.02 - x) / (3 - 200 x) below it.
    static Dual abovehundredth(const Dual& x) { return x.v < 0.01 ? (0.02 - x) / (3 - 200 * x) : x; }

    // The reverse biased recombination or tunnelling exponent -v vr / (n (vr - v)), taken at a fixed
    // 1e3 / V slope within 1 mV of vr.
    static Dual reverseexponent(const Dual& v, double vr, const Dual& nv)
    {
        // At vr - v = 1e-3 both forms give the same value, since vr / (vr - v) = vr * 1e3, so the
        // exponent stays continuous while the pole at v = vr is avoided.
        if (vr - v.v < 1e-3)
            return -v / nv * vr * 1e3;
        return -v / nv * vr / (vr - v);
    }

    // The gate-induced drain (or source) leakage of overlap width `w` at the field voltage `vfield`
    // (drain to gate for the drain, minus the gate for the source).
    static Dual gidl(const double* p, double tox, double w, const Dual& vfield)
    {
        // The voltage across the overlap is reduced by NGIDL and scaled by 3 tox. A nonpositive
        // result, AGIDL or BGIDL gives no leakage at all.
        const Dual t1 = (vfield - p[Ngidl]) / (3 * tox);
        if (p[Agidl] <= 0 || p[Bgidl] <= 0 || t1.v <= 0)
            return 0;
        const Dual t2 = p[Bgidl] / t1;
        // Once BGIDL / t1 reaches ExpThreshold, exp(-t2) is replaced by the constant MinExp, which
        // leaves the leakage linear in t1.
        if (t2.v < ExpThreshold)
            return w * p[Agidl] * t1 * exp(-t2);
        return w * p[Agidl] * MinExp * t1;
    }

    // The gate to body tunnelling current of IGMOD 1 at the gate drive `vgseff` and body voltage `vbs`
    // (the device's own): valence band tunnelling in inversion, conduction band tunnelling in
    // accumulation, each through an oxide voltage held below VOXH.
    static Dual gatecurrent(const Model& m, const Constants& c, const Geometry& g, double phi,
        const Dual& vgseff, const Dual& vbs, const Dual& vgsteff, const Dual& vbseff, const Dual& weff)
    {
        const double type = m.polarity;
        const Dual vgb = vgseff - vbs;
        const double vfb = type * c.p[Vth0] - phi - c.k1eff * std::sqrt(phi);
        // vfbeff is a smooth minimum of vfb and the gate-body voltage, with Delta3 as its width.
        // The 4 Delta3 vfb term takes vfb's sign, so it adds |vfb| times 4 Delta3 under the root.
        const Dual t3 = vfb - vgseff + vbs - bsim::Delta3;
        const Dual root
            = vfb <= 0 ? sqrt(t3 * t3 - 4 * bsim::Delta3 * vfb) : sqrt(t3 * t3 + 4 * bsim::Delta3 * vfb);
        const Dual vfbeff = vfb - 0.5 * (t3 + root);
        // The accumulation oxide voltage, floored at zero.
        Dual voxacc = vfb - vfbeff;
        if (voxacc.v < 0)
            voxacc = 0;
        Dual voxdepinv;
        // With k1eff zero, voxdepinv keeps its default-constructed value.
        if (c.k1eff != 0) {
            const Dual drive = vgseff - vgsteff - vfbeff - vbseff;
            const double k1 = c.k1eff;
            // t1 solves t1² + k1 t1 = drive. Below zero drive it is continued by drive / k1, which
            // is that root's slope at zero, so both the value and the first derivative match
            // there.
            const Dual t1 = drive.v < 0 ? drive / k1 : k1 / 2 * (-1 + sqrt(1 + 4 * drive / k1 / k1));
            voxdepinv = vgseff - (t1 * t1 + vbs) - vfb;
        }
        // A smooth minimum of vox and VOXH, with DELTAVOX as its width: well below VOXH it returns
        // about vox, and well above it returns about VOXH.
        auto held = [&](const Dual& vox) {
            const Dual t1 = m.voxh - vox - m.deltavox;
            return m.voxh - 0.5 * (t1 + sqrt(t1 * t1 + 4 * m.deltavox * m.voxh));
        };
        auto tunnelling = [&](const Dual& vox, const Dual& barrier, double scale, double coefficient,
                              double alpha, double beta, double vgbmax) {
            // vaux is a softplus of the barrier in units of `scale`. It is close to the barrier
            // when that lies many `scale` above zero, and falls exponentially toward zero below
            // it.
            const Dual vaux = scale * log(1 + cutexp(barrier / scale));
            // A zero VGB1 or VGB2 leaves the tunnelling exponent undivided. Otherwise 1 - vox /
            // vgbmax is floored at 0.01 so the division stays finite.
            Dual t0 = vgbmax != 0 ? 1 - vox / vgbmax : Dual(1);
            if (t0.v < 0.01)
                t0 = 0.01;
            const Dual t5 = cutexp(coefficient * c.toxqm * (alpha - beta * vox) / t0);
            return vgb * vaux * t5;
        };
        // The gate area of one segment, from leff, the oxide ratio and nseg. Its width comes from
        // the bias-dependent weff passed in.
        const double area = c.leff * c.oxideratio / g.nseg;
        // The sign of the gate-body voltage picks the regime. Inversion uses voxdepinv with the
        // barrier vox - EBG; accumulation uses voxacc with the barrier vfb - vgb.
        if (vgb.v >= 0) {
            const Dual vox = held(voxdepinv);
            return area * weff * 3.7622e-7
                * tunnelling(vox, vox - m.ebg, m.vevb, -3.1051e10, m.alphagb1, m.betagb1, m.vgb1);
        }
        const Dual vox = held(voxacc);
        return area * weff * 4.9758e-7
            * tunnelling(vox, vfb - vgb, m.vecb, -2.357e10, m.alphagb2, m.betagb2, m.vgb2);
    }

    // The gate-side body junction's depletion charge per capacitance at `v`, continued linearly above
    // 0.9 of its built-in potential `phi`, which follows the temperature.
    static Dual sidewallcharge(const Dual& phi, double grading, const Dual& v)
    {
        // Below 0.9 phi the charge is (1 - arg^(1-m)) phi / (1 - m) with arg = 1 - v / phi. Above
        // it, arg is frozen at 0.1 and the charge grows linearly with slope 0.1^(-m). For m = 0.5,
        // phi = 1 and v = 0.5: arg = 0.5, slope = 1.414, q = 0.586.
        const double most = 0.9 * phi.v;
        const double arg = 1 - std::min(v.v, most) / phi.v;
        const double slope = grading == 0.5 ? 1 / std::sqrt(arg) : std::exp(-grading * std::log(arg));
        double q = (1 - arg * slope) * phi.v / (1 - grading);
        if (v.v > most)
            q += slope * (v.v - most);
        // The derivatives are assembled by hand. `slope` is the derivative by v, and `byphi` is
        // the closed form's derivative by phi, (1 - arg^(1-m)) / (1 - m) - slope (1 - arg), so the
        // temperature derivative carried by phi is kept.
        const double byphi = (1 - arg * slope) / (1 - grading) - slope * (1 - arg);
        return v.along(q, slope) + phi.along(0, byphi);
    }

    // The bias in the device's own frame. vbd is always the own vbs minus the own vds.
    struct Frame {
        Dual vgs, vds, vbs, vbd;
        double wdios, wdiod, wdioscv, wdiodcv;
    };

    // The voltages and the source and drain widths as the device's own source and drain see them:
    // swapped when the drain lies below the source.
    static Frame frame(const Constants& c, const Bias& v)
    {
        const Dual vgs = variable(v.vgs, Vg), vds = variable(v.vds, Vd), vbs = variable(v.vbs, Vb);
        // vds ≥ 0: the own frame is the external one.
        if (v.vds >= 0)
            return { vgs, vds, vbs, vbs - vds, c.wdios, c.wdiod, c.wdioscv, c.wdiodcv };
        // Reversed: the external drain acts as the source. For vgs = 1, vds = -1, vbs = 0 this
        // gives an own vgs of 2, vds of 1, vbs of 1 and vbd of 0, with the width pairs swapped.
        return { vgs - vds, -vds, vbs - vds, vbs, c.wdiod, c.wdios, c.wdiodcv, c.wdioscv };
    }

    // The charge-sheet charges of CAPMOD 2 and 3 on gate, body and the device's own drain and source.
    struct Sheet {
        Dual qg, qb, qd, qs;
        // Set only by CAPMOD 3, as the negated value of its inversion charge. Otherwise it stays
        // 0.
        double qinv = 0;
    };

    // The intermediate results that evaluate computes for the current and that sheetcharges takes
    // up again.
    struct Inner {
        Dual vgseff, vbseff, vth, vgsteff, abulk0, sqrtphis;
        Dual n;
        // Set only by the two subthreshold branches of the gate drive. In the second branch it
        // holds exp((vgst - VOFF) / (n vtm)), not exp(vgstnvt).
        Dual expvgst;
        // (vgs - vth) / (2 n vtm) as a plain number. sheetcharges uses it to decide whether to
        // recompute the drive.
        double vgstnvt = 0;
        Dual vtm; // at the device's temperature
        double phi = 0; // the surface potential the equations take
        Dual vfbzb; // the flat band at zero body bias of CAPMOD 3
    };

    static Sheet sheetcharges(
        const Model& m, const Constants& c, const Geometry& g, const Inner& in, const Dual& vds)
    {
        const double* p = c.p;
        const Dual& vtm = in.vtm;
        // Oxide capacitances of one segment's channel plus the AGBCP area. The body one is scaled
        // by FBODY and uses leffcvb.
        double coxwl = c.cox * (c.weffcv / g.nseg * c.leffcv + g.agbcp);
        double coxwlb = m.fbody * c.cox * (c.weffcv / g.nseg * c.leffcvb + g.agbcp);
        // The effective gate drive of the charges, moved by DELVT in moderate inversion.
        Dual vgsteff = in.vgsteff;
        // Only while vgstnvt lies within ±ExpThreshold is the drive recomputed, as n vtm log(1 +
        // expvgst² e^(-DELVT/(n vtm))). Where expvgst = exp(vgstnvt) and the exponential is large,
        // this is about vgst - DELVT. Outside that range the current's vgsteff is kept.
        if (in.vgstnvt > -ExpThreshold && in.vgstnvt < ExpThreshold) {
            const Dual e = in.expvgst * in.expvgst * exp(-(p[Delvt] / (in.n * vtm)));
            vgsteff = in.n * vtm * log(1 + e);
        }
        const bsim::Partition share = bsim::partition(m.xpart);
        const Dual abulkcv = in.abulk0 * c.abulkcvfactor;
        // A smooth minimum of vds and the charges' saturation voltage, as worked at
        // SaturationSmoothing.
        auto saturated = [&](const Dual& vdsatcv) {
            const Dual v4 = vdsatcv - vds - SaturationSmoothing;
            return vdsatcv - 0.5 * (v4 + sqrt(v4 * v4 + 4 * SaturationSmoothing * vdsatcv));
        };
        Sheet s;
        if (m.capmod == 2) {
            // CAPMOD 2 takes its flat band from the biased threshold, shifted by DELVT.
            const Dual vfb = in.vth - in.phi - c.k1eff * in.sqrtphis + p[Delvt];
            const Dual v3 = vfb - in.vgseff + in.vbseff - FlatBandSmoothing;
            const Dual root = vfb.v <= 0 ? sqrt(v3 * v3 - 4 * FlatBandSmoothing * vfb)
                                         : sqrt(v3 * v3 + 4 * FlatBandSmoothing * vfb);
            const Dual vfbeff = vfb - 0.5 * (v3 + root);
            // vfbeff ≤ vfb makes this accumulation charge zero or of the sign opposite to coxwlb.
            const Dual qac0 = coxwlb * (vfbeff - vfb);
            const Dual qsub0
                = bsim::depletioncharge(c.k1eff, coxwlb, in.vgseff - vfbeff - in.vbseff - vgsteff);
            const Dual vdseffcv = saturated(vgsteff / abulkcv);
            const Dual t0 = abulkcv * vdseffcv;
            // The 1e-20 keeps t1 nonzero when the gate drive and vdseffcv vanish together.
            const Dual t1 = 12 * (vgsteff - 0.5 * t0 + 1e-20);
            const Dual t3 = t0 * vdseffcv / t1;
            const Dual qbulk = coxwlb * (1 - abulkcv) * (0.5 * vdseffcv - t3);
            const Dual qinv = coxwl * (vgsteff - 0.5 * vdseffcv + t3);
            // The source's share of the channel charge follows the XPART partition. The drain's
            // share comes last, by conservation.
            s.qs = bsim::sourceshare(share, coxwl, vgsteff, t0, t1, qinv + qbulk);
            s.qg = qinv + qac0 + qsub0;
            s.qb = qbulk - qac0 - qsub0;
        } else {
            // CAPMOD 3 thins the oxide by DTOXCV. The capacitances built from c.cox are rescaled
            // by tox / toxcv to match.
            const double toxcv = m.tox - m.dtoxcv;
            const double cox = OxidePermittivity / toxcv;
            coxwl *= m.tox / toxcv;
            coxwlb *= m.tox / toxcv;
            const Dual vfbzb = in.vfbzb + p[Delvt];
            const Dual vfbeff = bsim::flatband(vfbzb, in.vgseff, in.vbseff);
            // The accumulation and depletion charges' centroid.
            const Dual arg = (in.vgseff - in.vbseff - vfbzb) / (1e8 * toxcv) * p[Acde];
            // The exponent is cut at ±ExpThreshold, where tcen becomes the constant ldeb times
            // MinExp or MaxExp.
            Dual tcen = arg.v > -ExpThreshold && arg.v < ExpThreshold
                ? c.ldeb * exp(arg)
                : Dual(c.ldeb * (arg.v <= -ExpThreshold ? MinExp : MaxExp));
            const double link = 1e-3 * toxcv;
            const Dual v3 = c.ldeb - tcen - link;
            // A smooth minimum that keeps the accumulation centroid below LDEB, with 1e-3 toxcv as
            // the width.
            tcen = c.ldeb - 0.5 * (v3 + sqrt(v3 * v3 + 4 * link * c.ldeb));
            Dual ccen = SiliconPermittivity / tcen;
            // The oxide in series with the centroid's silicon layer, so coxeff is always below cox
            // for positive ccen.
            Dual coxeff = cox / (cox + ccen) * ccen;
            Dual coxwlcenb = coxwlb * coxeff / cox;
            const Dual qac0 = coxwlcenb * (vfbeff - vfbzb);
            const Dual qsub0
                = bsim::depletioncharge(c.k1eff, coxwlcenb, in.vgseff - vfbeff - in.vbseff - vgsteff);
            // The inversion charge's centroid and the surface potential's rise in inversion.
            const Dual denomi = c.k1eff <= 0 ? 0.25 * p[Moin] * vtm : p[Moin] * vtm * c.k1eff * c.k1eff;
            const double tphi = c.k1eff <= 0 ? 0.5 * c.sqrtphi : c.k1eff * c.sqrtphi;
            const Dual deltaphi = vtm * log(1 + (2 * tphi + vgsteff) * vgsteff / denomi);
            Dual field = (vgsteff + 4 * (in.vth - vfbzb - in.phi)) / (2e8 * toxcv);
            // The field is floored at 1e-20 so its log stays finite.
            if (field.v <= 1e-20)
                field = 1e-20;
            // tcen = 1.9e-9 / (1 + field^0.7); a field of 1 gives 0.95e-9.
            tcen = 1.9e-9 / (1 + exp(0.7 * log(field)));
            ccen = SiliconPermittivity / tcen;
            coxeff = cox / (cox + ccen) * ccen;
            const Dual coxwlcen = coxwl * coxeff / cox;
            coxwlcenb = coxwlb * coxeff / cox;
            // The saturation and inversion charge use vgsteff less the surface potential's rise
            // deltaphi.
            const Dual vdseffcv = saturated((vgsteff - deltaphi) / abulkcv);
            const Dual t0 = abulkcv * vdseffcv;
            const Dual t1 = vgsteff - deltaphi;
            const Dual t2 = 12 * (t1 - 0.5 * t0 + 1e-20);
            const Dual qinv = coxwlcen * (t1 - t0 * (0.5 - t0 / t2));
            const Dual qbulk = coxwlcenb * (1 - abulkcv) * (0.5 * vdseffcv - t0 * vdseffcv / t2);
            s.qs = bsim::sourceshare(share, coxwlcen, t1, t0, t2, qinv);
            s.qg = qinv + qac0 + qsub0 - qbulk;
            s.qb = qbulk - qac0 - qsub0;
            s.qinv = -qinv.v;
        }
        // The drain charge closes the sum, so qg + qb + qd + qs is zero.
        s.qd = -(s.qg + s.qb + s.qs);
        return s;
    }

    // The values at the run's temperature, as Duals of no temperature dependence.
    static Heated<Dual> fixed(const Heated<double>& a)
    {
        // Each field becomes a Dual with its value and no derivatives. The braces must follow
        // Heated's field order.
        return { a.kelvin, a.vtm, a.tratio1, a.ni, a.vbi, a.vfbb, a.jbjt, a.jdif, a.jrec, a.jtun, a.ahli,
            a.u0temp, a.vsattemp, a.rds0, a.ua, a.ub, a.uc };
    }

    // The flat band at zero body bias that CAPMOD 3 takes, at the device's temperature `t` and the
    // surface potential `phi` of its heating (whose depletion width is `xdep0`).
    static Dual zerobiasflatband(
        const Model& m, const Constants& c, const Heated<Dual>& t, double phi, double xdep0)
    {
        const double* p = c.p;
        const double lt = c.factor1 * std::sqrt(xdep0);
        const Dual v0 = t.vbi - phi;
        const Dual shortc = p[Dvt0] * rolloff(-0.5 * p[Dvt1] * c.leff / lt) * v0;
        const Dual narrow = p[Dvt0w] * rolloff(-0.5 * p[Dvt1w] * c.weff * c.leff / lt) * v0;
        const Dual temp = c.k1eff * (std::sqrt(1 + p[Nlx] / c.leff) - 1) * std::sqrt(phi)
            + (m.kt1 + m.kt1l / c.leff) * t.tratio1;
        // The threshold of evaluate without the terms that carry the body voltage or vds (K2, K3B,
        // KT2, DVT2, the k1 body root and DIBL), with xdep0 as the depletion width.
        const Dual vthzb
            = m.polarity * p[Vth0] - shortc - narrow + p[K3] * m.tox * phi / (c.weff + p[W0]) + temp;
        return vthzb - phi - c.k1eff * std::sqrt(phi);
    }

    // The values that follow the temperature: as Duals of it for a device heating itself.
    static Heated<Dual> temperatures(const Model& m, const Constants& c, const Heating& heat)
    {
        // Only b3soi::Dual has a temperature slot. With heating on, the device's temperature, the
        // run's kelvin plus heat.rise, becomes the variable Vt and heated recomputes everything
        // from it.
        if constexpr (std::is_same_v<Dual, b3soi::Dual>) {
            if (heat.on)
                return heated(m, c, Dual::variable(c.at.kelvin + heat.rise, Vt));
        }
        return fixed(c.at);
    }

    // `x` among the evaluation's results.
    static b3soi::Dual wide(const Dual& x)
    {
        // bsim::Dual keeps the value and the Vg, Vd and Vb partials, and zero goes in the fourth
        // slot.
        if constexpr (std::is_same_v<Dual, b3soi::Dual>) {
            return x;
        } else {
            b3soi::Dual r(x.v);
            r.d = { x.g, x.d, x.b, 0 };
            return r;
        }
    }

    // Works in the device's own frame and maps drain and source results back by out.forward. With
    // `charges` false it returns before the charge equations, leaving the charge outputs at their
    // defaults.
    static Evaluation evaluate(const Model& m, const Constants& c, const Geometry& g, const Bias& v,
        const Heating& heat, bool charges)
    {
        const double* p = c.p;
        const double type = m.polarity;
        const double leff = c.leff;
        // The values that follow the temperature, and the surface potential with the depletion width.
        const Heated<Dual> t = temperatures(m, c, heat);
        // With heating, phi, its root and the zero-bias depletion width come from heat.phi rather
        // than from the constants.
        const double phi = heat.on ? heat.phi : c.phi;
        const double sqrtphi = heat.on ? std::sqrt(phi) : c.sqrtphi;
        const double xdep0
            = heat.on ? std::sqrt(2 * SiliconPermittivity / (Charge * p[Npeak] * 1e6)) * sqrtphi : c.xdep0;
        const Dual& vtm = t.vtm;
        const Dual& tratio1 = t.tratio1;
        const Frame f = frame(c, v);
        Evaluation out;
        // vds ≥ 0 is the forward case, matching frame's choice.
        out.forward = v.vds >= 0;
        out.vfbb = wide(t.vfbb);
        out.ni = t.ni.v;
        Inner in;
        in.vtm = vtm;
        in.phi = phi;

        // Poly depletion of the gate.
        in.vgseff = f.vgs;
        const double vfbphi = c.vfb + phi;
        // Poly depletion applies only for NGATE strictly between 1e18 and 1e25 and a gate above
        // vfb + phi.
        if (p[Ngate] > 1e18 && p[Ngate] < 1e25 && f.vgs.v > vfbphi) {
            const double t1 = 1e6 * Charge * SiliconPermittivity * p[Ngate] / (c.cox * c.cox);
            const Dual t2 = t1 * (sqrt(1 + 2 * (f.vgs - vfbphi) / t1) - 1);
            const Dual t7 = 1.12 - 0.5 * t2 * t2 / t1 - 0.05;
            // The poly drop 0.5 t2² / t1 is capped smoothly at 1.12 V by the same minimum form,
            // with a width of 0.05.
            in.vgseff = f.vgs - (1.12 - 0.5 * (t7 + sqrt(t7 * t7 + 0.224)));
        }

        // The body voltage held between -5 V and 1.5 V, then below 0.95 phi.
        const Dual low = f.vbs + 5 - 0.001;
        const Dual held = -5 + 0.5 * (low + sqrt(low * low + 0.02));
        const Dual high = 1.5 - held - 0.002;
        const Dual vbsh = 1.5 - 0.5 * (high + sqrt(high * high + 0.012));
        const Dual top = 0.95 * phi - vbsh - 0.002;
        in.vbseff = 0.95 * phi - 0.5 * (top + sqrt(top * top + 0.008 * 0.95 * phi));
        const Dual& vbseff = in.vbseff;
        // Reports the own-frame vbs, not the clamped vbseff.
        out.vbseff = f.vbs.v;

        // The threshold.
        const Dual v0 = t.vbi - phi;
        in.sqrtphis = sqrt(phi - vbseff);
        // The depletion width scales from its zero-bias value as sqrt(phi - vbseff) / sqrt(phi).
        const Dual xdep = xdep0 * in.sqrtphis / sqrtphi;
        const Dual sqrtxdep = sqrt(xdep);
        const Dual lt1 = c.factor1 * sqrtxdep * onepluskept(p[Dvt2] * vbseff);
        const Dual ltw = c.factor1 * sqrtxdep * onepluskept(p[Dvt2w] * vbseff);
        // theta0 is reused in the subthreshold swing below.
        const Dual theta0 = rolloff(-0.5 * p[Dvt1] * leff / lt1);
        const Dual deltvth = p[Dvt0] * theta0 * v0;
        const Dual deltvthw = p[Dvt0w] * rolloff(-0.5 * p[Dvt1w] * c.weff * leff / ltw) * v0;
        const Dual deltvthtemp = c.k1eff * (std::sqrt(1 + p[Nlx] / leff) - 1) * sqrtphi
            + (m.kt1 + m.kt1l / leff + m.kt2 * vbseff) * tratio1;
        const double narrow = m.tox * phi / (c.weff + p[W0]);
        Dual eta = p[Eta0] + p[Etab] * vbseff;
        // Below 1e-4, eta is continued by (2e-4 - eta) / (3 - 2e4 eta). At eta = 1e-4 that gives
        // 1e-4 / 1, so the value is continuous and the result stays positive.
        if (eta.v < 1e-4)
            eta = (2e-4 - eta) / (3 - 2e4 * eta);
        const Dual dibl = eta * c.theta0vb0 * f.vds;
        // Extends the body root linearly by the part of the body voltage removed by the third
        // clamp, vbsh - vbseff, with a fixed slope over sqrtphi.
        const Dual sqrtphisext = in.sqrtphis - 2.2361 / sqrtphi * (vbsh - vbseff);
        in.vth = type * p[Vth0] + c.k1eff * (sqrtphisext - sqrtphi) - p[K2] * vbseff - deltvth - deltvthw
            + (p[K3] + p[K3b] * vbseff) * narrow + deltvthtemp - dibl;
        const Dual& vth = in.vth;
        out.vth = vth.v;

        // The subthreshold swing and the effective gate drive.
        const Dual cdsc = p[Cdsc] + p[Cdscb] * vbseff + p[Cdscd] * f.vds;
        // The swing factor from NFACTOR over the depletion width, the CDSC terms scaled by theta0,
        // and CIT, all over cox.
        in.n = onepluskept((p[Nfactor] * SiliconPermittivity / xdep + cdsc * theta0 + p[Cit]) / c.cox);
        const Dual& n = in.n;
        const Dual vgst = in.vgseff - vth;
        const Dual twonvt = 2 * n * vtm;
        const Dual vgstnvt = vgst / twonvt;
        in.vgstnvt = vgstnvt.v;
        const Dual exparg = (2 * p[Voff] - vgst) / twonvt;
        // Strong inversion takes the drive as is. Deep subthreshold, where exparg is past
        // ExpThreshold, takes a pure exponential. Between them the smooth BSIM form is used.
        if (vgstnvt.v > ExpThreshold) {
            in.vgsteff = vgst;
        } else if (exparg.v > ExpThreshold) {
            in.expvgst = exp((vgst - p[Voff]) / (n * vtm));
            in.vgsteff = vtm * c.cdep0 / c.cox * in.expvgst;
        } else {
            in.expvgst = exp(vgstnvt);
            in.vgsteff = twonvt * log(1 + in.expvgst) / (1 + twonvt * c.cox / (vtm * c.cdep0) * exp(exparg));
        }
        const Dual& vgsteff = in.vgsteff;
        const Dual vgst2vtm = vgsteff + 2 * vtm;

        // The width and the source-drain resistance at the bias.
        const Dual dsqrtphis = in.sqrtphis - sqrtphi;
        // DWG and DWB narrow the width by a (2 - nbc) factor.
        Dual weff = c.weff - (2 - g.nbc) * (p[Dwg] * vgsteff + p[Dwb] * dsqrtphis);
        if (weff.v < 2e-8)
            weff = 2e-8 * (4e-8 - weff) / (6e-8 - 2 * weff);
        const Dual rds = t.rds0 * oneplusbounded(p[Prwg] * vgsteff + p[Prwb] * dsqrtphis);

        // The bulk charge factor.
        Dual abulk0 = 1, abulk = 1;
        // With A0 zero both bulk factors stay 1 before the floor.
        if (p[A0] != 0) {
            const Dual keta = p[Keta] * vbsh;
            // 1 / (1 + keta), continued below keta = -0.9 by a rational form; both give 10 at the
            // joint. The same form recurs for PDIBLCB.
            const Dual t11 = keta.v >= -0.9 ? 1 / (1 + keta) : (17 + 20 * keta) / (0.8 + keta);
            const Dual t13 = vbsh * t11 / (c.phi + p[Ketas]);
            // Both forms give about 5 at t13 = 0.96, which avoids the root's pole at 1.
            const Dual t14
                = t13.v < 0.96 ? 1 / sqrt(1 - t13) : (6.00167 - 6.26044 * t13) / (1 - 1.043406 * t13);
            const Dual t1 = 0.5 * c.k1eff / std::sqrt(c.phi + p[Ketas]) * t14;
            const Dual t5 = leff / (leff + 2 * sqrt(c.xj * xdep));
            const Dual t2 = p[A0] * t5 + p[B0] / (c.weff + p[B1]);
            abulk0 = 1 + t1 * t2;
            abulk = abulk0 - t1 * p[Ags] * p[A0] * t5 * t5 * t5 * vgsteff;
        }
        // abovehundredth keeps both factors at least 0.01, continuously at the joint.
        in.abulk0 = abovehundredth(abulk0);
        abulk = abovehundredth(abulk);
        out.abulk = abulk.v;

        // The mobility: MOBMOD 1 and 2, and every other value as 3.
        const Dual &ua = t.ua, &ub = t.ub, &uc = t.uc;
        Dual t5;
        if (m.mobmod == 1) {
            const Dual t3 = (vgsteff + vth + vth) / m.tox;
            t5 = t3 * (ua + uc * vbseff + ub * t3);
        } else if (m.mobmod == 2) {
            t5 = vgsteff / m.tox * (ua + uc * vbseff + ub * vgsteff / m.tox);
        } else {
            const Dual t3 = (vgsteff + vth + vth) / m.tox;
            t5 = t3 * (ua + ub * t3) * (1 + uc * vbseff);
        }
        // Below -0.8, the rational form meets 1 + t5 = 0.2 at the joint and keeps the denominator
        // positive.
        const Dual denomi = t5.v >= -0.8 ? 1 + t5 : (0.6 + t5) / (7 + 10 * t5);
        const Dual ueff = t.u0temp / denomi;
        out.ueff = ueff.v;

        // Saturation.
        const Dual wvcox = weff * t.vsattemp * c.cox;
        const Dual wvcoxrds = wvcox * rds;
        const Dual esatl = 2 * t.vsattemp / ueff * leff;
        const Dual lambda = bsim::saturationlambda(p[A1], p[A2], vgsteff);
        const Dual vdsat = bsim::saturationvoltage(lambda, vgst2vtm, abulk, esatl, wvcoxrds, rds);
        out.vdsat = vdsat.v;
        const Dual t1s = vdsat - f.vds - p[Delta];
        // A smooth minimum of vds and vdsat with DELTA as the width. The cap that follows sets
        // only the value, so the derivatives stay those of the smooth form.
        Dual vdseff = vdsat - 0.5 * (t1s + sqrt(t1s * t1s + 4 * p[Delta] * vdsat));
        if (vdseff.v > f.vds.v)
            vdseff.v = f.vds.v;
        const Dual diffvds = f.vds - vdseff;
        out.vdseff = vdseff.v;
        out.rds = rds.v;

        // The Early voltages of saturation, channel length modulation and DIBL.
        const Dual tmp4 = 1 - 0.5 * abulk * vdsat / vgst2vtm;
        const Dual vasat
            = (esatl + vdsat + 2 * wvcoxrds * vgsteff * tmp4) / (2 / lambda - 1 + wvcoxrds * abulk);
        // MaxExp stands in for an infinite Early voltage when PCLM ≤ 0, the drain is not past
        // saturation, or thetarout ≤ 0.
        Dual vaclm = MaxExp;
        if (p[Pclm] > 0 && diffvds.v > 1e-10)
            vaclm = leff * (abulk + vgsteff / esatl) / (p[Pclm] * abulk * c.litl) * diffvds;
        Dual vadibl = MaxExp;
        if (c.thetarout > 0) {
            const Dual t8 = abulk * vdsat;
            vadibl = (vgst2vtm - vgst2vtm * t8 / (vgst2vtm + t8)) / c.thetarout;
            const Dual t7 = p[Pdiblcb] * vbseff;
            vadibl *= t7.v >= -0.9 ? 1 / (1 + t7) : (17 + 20 * t7) / (0.8 + t7);
        }
        const Dual t9 = p[Pvag] / esatl * vgsteff;
        // Below -0.9 the factor 1 + t9 is continued rationally; both give 0.1 at the joint.
        const Dual pvag = t9.v > -0.9 ? 1 + t9 : (0.8 + t9) / (17 + 20 * t9);
        // The saturation Early voltage plus the parallel combination of the CLM and DIBL ones,
        // weighted by pvag.
        const Dual va = vasat + pvag * vaclm * vadibl / (vaclm + vadibl);

        // The channel current.
        const Dual beta = ueff * c.cox * weff / leff;
        const Dual fgche1 = vgsteff * (1 - 0.5 * abulk * vdseff / vgst2vtm);
        const Dual fgche2 = 1 + vdseff / esatl;
        const Dual gche = beta * fgche1 / fgche2;
        const Dual idl = gche * vdseff / (1 + gche * rds);
        // The current of one segment, raised by the excess drain voltage over va.
        const Dual ids = idl * (1 + diffvds / va) / g.nseg;

        // Gate-induced drain and source leakage.
        const double tox = m.tox;
        // The drain leakage sees the drain-gate voltage; the source leakage sees minus the gate
        // drive.
        const Dual idgidl = gidl(p, tox, f.wdiod, f.vds - in.vgseff);
        const Dual isgidl = gidl(p, tox, f.wdios, -in.vgseff);

        // The body diodes: diffusion, recombination, bipolar injection and tunnelling.
        const double wstsi = f.wdios * m.tsi, wdtsi = f.wdiod * m.tsi;
        const Dual nvtm1 = vtm * p[Ndiode];
        const Dual expvbs = cutexp(f.vbs / nvtm1);
        const Dual expvbd = cutexp(f.vbd / nvtm1);
        // A zero diffusion density leaves the currents at a default Dual.
        Dual ibs = t.jdif.v == 0 ? Dual() : wstsi * t.jdif * (expvbs - 1);
        Dual ibd = t.jdif.v == 0 ? Dual() : wdtsi * t.jdif * (expvbd - 1);
        if (t.jrec.v != 0) {
            const Dual nvtmf = 0.026 * p[Nrecf0] * (1 + m.ntrecf * tratio1);
            const Dual nvtmr = 0.026 * p[Nrecr0] * (1 + m.ntrecr * tratio1);
            auto recombination = [&](const Dual& vb) {
                const Dual rev = reverseexponent(vb, p[Vrec0], nvtmr);
                // Within 1 mV of VREC0, reverseexponent is already on its fixed slope, and plain
                // exp is used.
                const Dual back = p[Vrec0] - vb.v < 1e-3 ? exp(rev) : cutexp(rev);
                return cutexp(vb / nvtmf) - back;
            };
            ibs += wstsi * t.jrec * recombination(f.vbs);
            ibd += wdtsi * t.jrec * recombination(f.vbd);
        }
        const double wtsi = c.weff / g.nseg * m.tsi;
        Dual ic, ibsdif, ibddif;
        if (t.jbjt.v != 0) {
            const Dual ien = wtsi * t.jbjt * c.lratio;
            const Dual ehlis = t.ahli * (expvbs - 1);
            const Dual ehlid = t.ahli * (expvbd - 1);
            // High-injection factors 1 / sqrt(1 + ehli), taken as exactly 1 when ehli is below
            // 1e-5.
            const Dual fs = ehlis.v < 1e-5 ? Dual(1) : 1 / sqrt(1 + ehlis);
            const Dual fd = ehlid.v < 1e-5 ? Dual(1) : 1 / sqrt(1 + ehlid);
            // The non-transported share (1 - ARFABJT) of the emitter current joins the diode
            // currents unless it is below 1e-2.
            if (1 - c.arfabjt >= 1e-2) {
                const Dual share = (1 - c.arfabjt) * ien;
                ibs += share * (expvbs - 1) * fs;
                ibd += share * (expvbd - 1) * fd;
            }
            const Dual iendif = wtsi * t.jbjt * c.lratiodif;
            ibsdif = iendif * (expvbs - 1) * fs;
            ibddif = iendif * (expvbd - 1) * fd;
            // The collector current flows only with BJTOFF clear and a nonzero vds.
            if (!c.bjtoff && f.vds.v != 0) {
                const Dual t0 = 1 + (f.vbs + f.vbd) / c.vearly;
                const Dual t2 = (t0 + sqrt(t0 * t0 + 4 * (ehlis + ehlid))) / 2;
                // The inverse Early and high-injection factor is capped at 10, where t2 drops
                // below 0.1; both give 10 at the joint.
                const Dual second = t2.v < 0.1 ? Dual(10) : 1 / t2;
                ic = c.arfabjt * ien * (expvbs - expvbd) * second;
            }
        }
        if (t.jtun.v != 0) {
            const double nvtm2 = 0.026 * p[Ntun];
            auto tunnelling = [&](const Dual& vb) {
                const Dual rev = reverseexponent(vb, p[Vtun0], nvtm2);
                // Within 1 mV of VTUN0 plain exp is used, as in recombination.
                return 1 - (p[Vtun0] - vb.v < 1e-3 ? exp(rev) : cutexp(rev));
            };
            ibs += wstsi * t.jtun * tunnelling(f.vbs);
            ibd += wdtsi * t.jtun * tunnelling(f.vbd);
        }

        // Impact ionisation.
        Dual iii;
        if (p[Alpha0] > 0) {
            const Dual vdsatii0 = p[Vdsatii0] * (1 + m.tii * tratio1) - p[Lii] / leff;
            const double t0 = p[Esatii] * leff;
            const double t1 = p[Sii0] * t0 / (1 + t0);
            const Dual step = t1 * vgst * (1 / (1 + p[Sii1] * vgsteff) + p[Sii2]) / (1 + p[Siid] * f.vds);
            const Dual vdiff = f.vds - (vdsatii0 + step);
            Dual width = p[Beta2] + p[Beta1] * vdiff + p[Beta0] * vdiff * vdiff;
            // The width is floored at 1e-5 so the exponent below stays finite.
            if (width.v < 1e-5)
                width = 1e-5;
            Dual ratio;
            // Exponents past ±ExpThreshold become the constant MaxExp or MinExp.
            if (width.v < vdiff.v / ExpThreshold && vdiff.v > 0)
                ratio = p[Alpha0] * MaxExp;
            else if (width.v < -vdiff.v / ExpThreshold && vdiff.v < 0)
                ratio = p[Alpha0] * MinExp;
            else
                ratio = p[Alpha0] * exp(vdiff / width);
            // The multiplication ratio is capped at 10.
            if (ratio.v > 10)
                ratio = 10;
            // Ionisation feeds on the channel current and the FBJTII share of the bipolar current.
            iii = ratio * (ids + p[Fbjtii] * ic);
        }

        // The gate's tunnelling current into the body (IGMOD 1).
        const Dual igb
            = m.igmod >= 1 ? gatecurrent(m, c, g, phi, in.vgseff, f.vbs, vgsteff, vbseff, weff) : Dual();

        // The currents from the device's own drain, source and body.
        const Dual drain = ids + ic - ibd + iii + idgidl;
        const Dual source = -(ids + ic) - ibs + isgidl;
        out.ib = wide(ibs + ibd - iii - idgidl - isgidl - igb);
        out.ig = wide(igb);
        // Reversed devices swap the own drain and source back onto the external terminals.
        out.id = wide(out.forward ? drain : source);
        out.is = wide(out.forward ? source : drain);
        out.channel = wide(ids + ic);
        out.power = wide(ids * f.vds);
        // cd stays the own drain's current, unswapped.
        out.cd = drain.v;
        out.ibs = ibs.v;
        out.ibd = ibd.v;
        out.iii = iii.v;
        out.igidl = idgidl.v;
        out.ic = ic.v;
        out.vgsteff = vgsteff.v;
        // The channel charge estimate of the current path. CAPMOD 3 with channel charges replaces
        // it with the sheet's qinv.
        out.qinv = -c.cox * c.weff * leff * (vgsteff * (1 - 0.5 * abulk * vdseff / vgst2vtm)).v;
        if (!charges)
            return out;

        // Only CAPMOD 3 needs vfbzb. Heating recomputes it at the device's temperature; otherwise
        // the constant is used.
        if (m.capmod == 3)
            in.vfbzb = heat.on ? zerobiasflatband(m, c, t, phi, xdep0) : Dual(c.vfbzb);
        const bool channel = m.channelcharges();
        // Without channel charges the sheet charges stay default, and only the junction charges
        // remain.
        const Sheet s = channel ? sheetcharges(m, c, g, in, f.vds) : Sheet {};
        if (channel && m.capmod == 3)
            out.qinv = s.qinv;
        // The gate-side body junctions with their diffusion charge.
        const Dual rise = t.kelvin - c.nominal;
        // PBSWG is floored at 0.1 before its temperature shift, and CJSWG is scaled by tsi / 1e-7
        // and by temperature.
        const Dual pbswg = std::max(m.pbswg, 0.1) - m.tpbswg * rise;
        const Dual cjswg = m.cjswg * m.tsi / 1e-7 * (1 + m.tcjswg * rise);
        // Each junction charge adds the transit-time charge TT times its diffusion current from
        // the bipolar section.
        const Dual qjs = cjswg * f.wdioscv * sidewallcharge(pbswg, m.mjswg, f.vbs) + m.tt * ibsdif;
        const Dual qjd = cjswg * f.wdiodcv * sidewallcharge(pbswg, m.mjswg, f.vbd) + m.tt * ibddif;
        out.qg = wide(s.qg);
        // Junction charges move from source and drain onto the body, so the four charges still sum
        // to zero.
        out.qb = wide(s.qb + qjs + qjd);
        const Dual qdrain = s.qd - qjd;
        const Dual qsource = s.qs - qjs;
        out.qd = wide(out.forward ? qdrain : qsource);
        out.qs = wide(out.forward ? qsource : qdrain);
        return out;
    }
};

} // namespace

Evaluation evaluate(
    const Model& m, const Constants& c, const Geometry& g, const Bias& v, const Heating& heat, bool charges)
{
    // Heating needs the temperature derivative that only b3soi::Dual holds; otherwise the
    // three-voltage bsim::Dual is used.
    if (heat.on)
        return Equations<Dual>::evaluate(m, c, g, v, heat, charges);
    return Equations<bsim::Dual>::evaluate(m, c, g, v, heat, charges);
}

} // namespace nerith::b3soi
