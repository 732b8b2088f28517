/*
 * Evaluates a HICUM bipolar transistor's branch currents and charges at one point of the controls
 * `x`, using temperature-scaled values from `t`. `Equations<Heated>` computes each quantity as a
 * value `V<L>` that carries derivatives only over the lane set `L` of the controls it reads.
 * Smaller lane sets are widened with `widen` as values combine, and each result is stored into the
 * element or charge entry whose lane set is listed in `ElementTable` or `ChargeTable`.
 * `TransferCharge` solves the hole charge and the transfer current, with a damped Newton iteration
 * where high-current charges matter. `evaluate` uses the heated variant only when `s.selfheating`
 * is set, and `layout` exports every entry's lane list.
 */
#include "engines/nerith/devices/hicum/evaluate.h"
#include "engines/nerith/devices/hicum/lanes.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace nerith::hicum {

namespace {

// For example, at y = 81 the current is is·(2·e^80 − 1). This line has the slope of the
// exponential at 80.
constexpr double ExpLimit = 80.0; // the diode's exponential is continued linearly beyond
constexpr double Smoothing = 1.921812; // of the hyperbolic smoothing of the junction voltage
constexpr double ChargeTolerance = 1e-5; // of the iteration for the hole charge
constexpr int MostIterations = 100;
constexpr double LeastResistance = 1e-3;

// An ideal diode of saturation current `is` and ideality `n`.
template <class S> S diode(const S& vt, const S& is, double n, const S& u)
{
    // A saturation current that is zero, negative or NaN gives no current at all.
    if (!(is > 0))
        return S(0);
    const S y = u / (n * vt);
    if (y > ExpLimit)
        return is * ((1 + (y - ExpLimit)) * std::exp(ExpLimit) - 1);
    // Below y = −14, exp(y) is under 1e-6, so the current is held at −is with zero slope.
    if (y <= -14)
        return -is;
    return is * (exp(y) - 1);
}

// `c` is the capacitance dq/du and `q` the charge of a junction at one voltage.
template <class S> struct Depletion {
    S c, q;
};

// A depletion charge without punch-through, its capacitance capped at `aj` times c0 in forward bias
// from `vf` on.
template <class S>
Depletion<S> depletion(const S& vt, const S& c0, const S& ud, double z, const S& aj, const S& vf, const S& u)
{
    if (!(c0 > 0))
        return { S(0), S(0) };
    // `vj` smoothly limits the voltage. In reverse bias (ve ≫ 0), sq2 ≈ ve and vj ≈ u. In forward
    // bias (ve ≪ 0), sq2 → 0 and vj → vf. `dvj` is dvj/du, which shifts the capacitance from the
    // depletion form onto aj·c0.
    const S ve = (vf - u) / vt;
    const S sq = sqrt(ve * ve + Smoothing);
    const S sq2 = (ve + sq) * 0.5;
    const S vj = vf - vt * sq2;
    const S dvj = sq2 / sq;
    const S b = log(1.0 - vj / ud);
    const S c = c0 * exp(-z * b) * dvj + aj * c0 * (1.0 - dvj);
    // The charge is the integral of the depletion part up to vj, plus the capped capacitance aj·c0
    // times the part of u beyond vj.
    const S q = c0 * ud * (1.0 - exp(b * (1.0 - z))) / (1.0 - z) + aj * c0 * (u - vj);
    return { c, q };
}

// A depletion charge that punches through at `vpt` in reverse bias, its capacitance capped at `aj`
// times c0 in forward bias from `onset.vf` on.
template <class S>
Depletion<S> punchthrough(const S& vt, const S& c0, const S& ud, double z, double aj, const S& vpt,
    const Onset<S>& onset, const S& u)
{
    if (!(c0 > 0))
        return { S(0), S(0) };
    // Exponentials of arguments at or above 80 are replaced by their limits: e/(1+e) becomes 1 and
    // the smoothed voltage passes u through.
    constexpr double Limit = 80.0;
    const double zr = z / 4.0;
    const S vp = vpt - ud;
    const S& vf = onset.vf;
    const S cmax = aj * c0;
    const S cc = c0 * onset.punch;
    const S ve = (vf - u) / vt;
    S e1, vj1;
    if (ve < Limit) {
        const S e = exp(ve);
        e1 = e / (1.0 + e);
        vj1 = vf - vt * log(1.0 + e);
    } else {
        e1 = S(1);
        vj1 = u;
    }
    // `da` sets the width of the smoothing into punch-through. It grows with the punch-through
    // span vp = vpt − ud.
    const S da = 0.1 * vp + 4.0 * vt;
    const S vr = (vp + vj1) / da;
    S e2, vj2;
    if (vr < Limit) {
        const S e = exp(vr);
        e2 = e / (1.0 + e);
        vj2 = -vp + da * (log(1.0 + e) - exp(-(vp + vf) / da));
    } else {
        e2 = S(1);
        vj2 = vj1;
    }
    const S vj4 = u - vj1;
    const S ln1 = log(1.0 - vj1 / ud);
    const S ln2 = log(1.0 - vj2 / ud);
    const double z1 = 1.0 - z;
    const double zr1 = 1.0 - zr;
    // The capacitance blends three regimes with the weights e1 and e2: the ordinary depletion
    // part, the punch-through part with exponent z/4 scaled by `onset.punch`, and the forward cap
    // aj·c0.
    const S c = c0 * exp(ln2 * (-z)) * e1 * e2 + cc * exp(ln1 * (-zr)) * (1.0 - e2) + cmax * (1.0 - e1);
    const S q1 = c0 * (1.0 - exp(ln2 * z1)) / z1;
    const S q2 = cc * (1.0 - exp(ln1 * zr1)) / zr1;
    const S q3 = cc * (1.0 - exp(ln2 * zr1)) / zr1;
    return { c, (q1 + q2 - q3) * ud + cmax * vj4 };
}

// A collector-side junction: with punch-through where its voltage is below the limit.
template <class S>
Depletion<S> collectorjunction(
    const S& vt, const S& c0, const S& ud, double z, const S& vpt, const Onset<S>& onset, const S& u)
{
    // The choice compares only the value part of vpt, so its derivative lanes never change the
    // branch. Both branches cap the forward capacitance at 2.4·c0.
    if (vpt.v < PunchThroughLimit)
        return punchthrough(vt, c0, ud, z, 2.4, vpt, onset, u);
    return depletion(vt, c0, ud, z, S(2.4), onset.vf, u);
}

// The collector minority charge's function of the injection width w and its slope.
template <class S> void fci(double zb, double zl, const S& w, S& f, S& df)
{
    const S z = zb * w;
    const S lnzb = log(1 + zb * w);
    // At or below z = 1e-6, the logarithmic form would lose precision to cancellation, so the
    // branch below uses a power series in z.
    if (z > 1.0e-6) {
        const S x = 1.0 + z;
        const S a = x * x;
        const S a2 = 0.250 * (a * (2.0 * lnzb - 1.0) + 1.0);
        const S a3 = (a * x * (3.0 * lnzb - 1.0) + 1.0) / 9.0;
        const double r = zl / zb;
        f = ((1.0 - r) * a2 + r * a3) / zb;
        df = ((1.0 - r) * x + r * a) * lnzb;
        return;
    }
    const S a = z * z;
    const S a2 = 3.0 + z - 0.25 * a + 0.10 * z * a;
    const S a3 = 2.0 * z + 0.75 * a - 0.20 * a * z;
    f = (zb * a2 + zl * a3) * w * w / 6.0;
    df = (1 + zl * w) * (1 + z) * lnzb;
}

// The weighted (ICCR) collector minority charge's function of w and its slope.
template <class S> void fct(double z, const S& w, S& f, S& df)
{
    const S a = z * w;
    const S lnz = log(1 + z * w);
    // For a ≤ 1e-6, (a − ln(1+a))/z is replaced by its leading term a·w/2, with slope a.
    if (a > 1.0e-6) {
        f = (a - lnz) / z;
        df = a / (1.0 + a);
        return;
    }
    f = 0.5 * a * w;
    df = a;
}

// The transfer current and the charges it carries, in a scalar S that holds only what they
// depend on (the inner junction voltages and the temperature), the hole charge's iteration being
// the device's costliest part.
template <class S> struct Forward {
    // `tf` and `qf` are the actual forward transit time and charge. `tft` and `qft` are the
    // weighted ones that use hf0, hfe and hfc. `qbf` is the high-current charge stored in the
    // base, which feeds the recombination current.
    S tf, qf, tft, qft, qbf;
};

template <class S> class TransferCharge {
public:
    // The temperature-dependent parameters it reads.
    struct Parameters {
        S vt, tef0, thcs, hf0, hfe, hfc, c10;
    };

    // `oich` is 0 when ICH is 0, which turns off the high-injection factor `ah`. The barrier is
    // modelled unless icbar < 0.05·vlim/rci0. The negated form also selects it when the comparison
    // is NaN.
    TransferCharge(const Model& m, const Scaled& a, const Parameters& p)
        : m(m)
        , a(a)
        , vt(p.vt)
        , tef0(p.tef0)
        , thcs(p.thcs)
        , hf0(p.hf0)
        , hfe(p.hfe)
        , hfc(p.hfc)
        , c10(p.c10)
        , oich(m.ich != 0 ? 1 / m.ich : 0)
        , barrier(!(a.icbar < 0.05 * (m.vlim / a.rci0)))
        , flat(exp((S(0) - m.vcbar) / vt))
        , hcnorm(1 + std::sqrt(1 + m.ahc))
    {
    }

    // The collector charge with current spreading: actual and weighted hole charge and transit times.
    // `lowered` is exp((dvc - VCBAR) / vt) of the barrier's voltage dvc.
    void spreading(const S& ix, const S& ick, const S& fftpcs, const S& lowered, const S& dvcditf, S& qfc,
        S& qct, S& tfc, S& tct) const
    {
        const double latb = m.latb;
        const double latl = m.latl;
        qfc = fftpcs * ix;
        const S fa = 1.0 - ick / ix;
        const S rt = sqrt(fa * fa + m.ahc);
        // `aick` falls from near 1 at low current toward 0 when ix ≫ ick. `daickditf` is its
        // derivative by ix.
        const S aick = 1.0 - (fa + rt) / hcnorm;
        const S daickditf = (aick - 1.0) * (1 - fa) / (rt * ix);
        S w, dwdaick, fcici, dfcdw, fcct, dfctditf, dfcditf, dwditf;
        // Where LATB exceeds LATL, both spreading factors enter the injection width. Otherwise
        // only LATB does.
        if (latb > latl) {
            const double z = latb - latl;
            const double xl = 1.0 + latl;
            const double xb = 1.0 + latb;
            S a1, da1dw;
            // For LATB at or below 0.01, the logarithmic width is replaced by its linear
            // approximation.
            if (latb > 0.01) {
                const double ln = std::log(xb / xl);
                const S e = exp((aick - 1.0) * ln);
                const S da = 1.0 / (latl - e * latb);
                w = (e - 1.0) * da;
                dwdaick = -z * e * ln * da * da;
                a1 = log((1.0 + latb * w) / (1.0 + latl * w));
                da1dw = latb / (1.0 + latb * w) - latl / (1.0 + latl * w);
            } else {
                const S f1 = 1.0 - aick;
                const S da = 1.0 / (1.0 + aick * latb);
                w = f1 * da;
                dwdaick = -1.0 * da * da * xb * da;
                a1 = z * w;
                da1dw = S(z);
            }
            const double fct2 = 2.0 / z;
            const S w2 = w * w;
            const S f1 = latb * latl * w * w2 / 3.0 + (latb + latl) * w2 / 2.0 + w;
            const S df1dw = latb * latl * w2 + (latb + latl) * w + 1.0;
            S f2, df2, f3, df3;
            fci(latb, latl, w, f2, df2);
            fci(latl, latb, w, f3, df3);
            fcici = fct2 * (a1 * f1 - f2 + f3);
            dfcdw = fct2 * (a1 * df1dw + da1dw * f1 - df2 + df3);
            dwditf = dwdaick * daickditf;
            dfcditf = dfcdw * dwditf;
            // With FLCOMP below 2.3, the weighted charge's function is computed separately.
            // Otherwise it reuses the actual charge's function and slope.
            if (m.flcomp < 2.3) {
                fct(latb, w, f2, df2);
                fct(latl, w, f3, df3);
                fcct = fct2 * (f2 - f3);
                dfctditf = fcct * (df2 - df3) * dwditf;
            } else {
                fcct = fcici;
                dfctditf = dfcditf;
            }
        } else {
            if (latb > 0.01) {
                const S da = 1.0 / (1.0 + aick * latb);
                w = (1.0 - aick) * da;
                dwdaick = -(1.0 + latb) * da * da;
            } else {
                w = 1.0 - aick - aick * latb;
                dwdaick = S(-(1.0 + latb));
            }
            const S w2 = w * w;
            const S z = latb * w;
            const S z1 = 1.0 + z;
            const S df = 1.0 / z1;
            fcici = w2 * (1.0 + z / 3.0) * df;
            dfcdw = 2.0 * w * (z1 + z * z / 3.0) * df * df;
            dwditf = dwdaick * daickditf;
            dfcditf = dfcdw * dwditf;
            if (m.flcomp < 2.3) {
                S dfctdw;
                if (z > 0.001) {
                    fcct = 2.0 * (z1 * log(z1) - z) / (latb * latb * z1);
                    dfctdw = 2.0 * w * df * df;
                } else {
                    fcct = w2 * (1.0 - z / 3.0) * df;
                    dfctdw = 2.0 * w * (1.0 - z * z / 3.0) * df * df;
                }
                dfctditf = dfctdw * dwditf;
            } else {
                fcct = fcici;
                dfctditf = dfcditf;
            }
        }
        // `qct` must be formed before `qfc` is overwritten on the next line, because both start
        // from fftpcs·ix.
        qct = qfc * fcct * lowered;
        qfc = qfc * fcici * lowered;
        // The transit times are d(charge)/d(ix) by the chain rule: the function, plus ix times its
        // slope, plus the barrier term through dvcditf.
        tfc = fftpcs * lowered * (fcici + ix * dfcditf) + qfc / vt * dvcditf;
        tct = fftpcs * lowered * (fcct + ix * dfctditf) + qct / vt * dvcditf;
    }

    // The forward transit time and charges at the transfer current `itf`, from their low-current
    // values `tf` and `qf`.
    Forward<S> forward(const S& itf, const S& ick, const S& tf, const S& qf) const
    {
        Forward<S> r { tf, qf, tf, qf, S(0) };
        // Below 1e-6 of the critical current, the low-current time and charge are returned
        // unchanged and `qbf` is 0.
        if (itf < 1.0e-6 * ick)
            return r;
        const S ratio = itf / ick;
        // dtef = tef0·(itf/ick)^gtfe, and dqef is its integral over itf, dtef·itf/(1 + gtfe).
        const S dtef = tef0 * exp(m.gtfe * log(ratio));
        const S dqef = dtef * itf / (1 + m.gtfe);
        // The barrier's voltage dvc, 0 without it; exp(dvc / vt) and exp((dvc - VCBAR) / vt).
        S dvc(0), dvcditf(0), raised(1), lowered = flat;
        if (barrier) {
            S ib = (itf - ick) / a.icbar;
            // Clamping ib at −1e10 keeps ib² finite in the root below.
            if (ib < -1.0e10)
                ib = S(-1.0e10);
            const S root = sqrt(ib * ib + m.acbar);
            // `fcbar` is a smoothed max(ib, 0). `dvc` then rises from 0 toward VCBAR as fcbar
            // grows.
            const S fcbar = (ib + root) / 2.0;
            const S dibditf = fcbar / root / a.icbar;
            dvc = m.vcbar * exp(-1.0 / fcbar);
            dvcditf = dvc / (fcbar * fcbar) * dibditf;
            raised = exp(dvc / vt);
            lowered = exp((dvc - m.vcbar) / vt);
        }
        // FTHC splits the high-current charge: 1 − FTHC goes to the base parts (`dqbfb`, `dqbfc`)
        // and FTHC to the collector part.
        const S dqbfb = (1 - m.fthc) * thcs * itf * (raised - 1);
        const S dtbfb = dqbfb / itf + (1 - m.fthc) * thcs * itf * raised / vt * dvcditf;
        const S ic = 1 - 1.0 / ratio;
        const S root = sqrt(ic * ic + m.ahc);
        const S w = (ic + root) / hcnorm;
        const S dqfhc = thcs * itf * w * w * lowered;
        const S dtfhc = dqfhc * (1.0 / itf * (1.0 + 2.0 / (ratio * root)) + 1.0 / vt * dvcditf);
        S dqcfc, dtcfc, dqcfct, dtcfct;
        // With both LATB and LATL at or below 0, there is no current spreading, and the collector
        // part is the plain FTHC share.
        if (m.latb <= 0.0 && m.latl <= 0.0) {
            dqcfc = m.fthc * dqfhc;
            dtcfc = m.fthc * dtfhc;
            dqcfct = dqcfc;
            dtcfct = dtcfc;
        } else {
            spreading(itf, ick, m.fthc * thcs, lowered, dvcditf, dqcfc, dqcfct, dtcfc, dtcfct);
        }
        const S dqbfc = (1 - m.fthc) * dqfhc;
        const S dtbfc = (1 - m.fthc) * dtfhc;
        // The weighted totals scale each part by hf0, hfe or hfc. The actual totals below use the
        // same parts unweighted.
        r.qft = hf0 * qf + dqbfb + dqbfc + hfe * dqef + hfc * dqcfct;
        r.tft = hf0 * tf + dtbfb + dtbfc + hfe * dtef + hfc * dtcfct;
        r.qf = qf + (dqbfb + dqbfc) + dqef + dqcfc;
        r.tf = tf + (dtbfb + dtbfc) + dtef + dtcfc;
        r.qbf = dqbfb + dqbfc;
        return r;
    }

    struct Transfer {
        S itf1, itf, itr, qf, qr, qbf, tf, ah, qft, tft;
    };

    // The transfer current's components and charges at the hole charge `qp`, the forward and reverse
    // ideal currents being `i0f` and `i0r`.
    Transfer transfer(const S& i0f, const S& i0r, const S& qp, const S& tf0, const S& ick) const
    {
        Transfer r;
        // itf = itf1·(1 + itf1/ich). For example, ich = 1e-2 and itf1 = 1e-3 give ah = 0.1 and itf
        // = 1.1e-3.
        r.itf1 = i0f / qp;
        r.ah = oich * r.itf1;
        r.itf = r.itf1 * (1.0 + r.ah);
        r.itr = i0r / qp;
        // The low-current forward charge passed in is tf0·itf.
        const Forward<S> f = forward(r.itf, ick, tf0, tf0 * r.itf);
        r.tf = f.tf;
        r.qf = f.qf;
        r.qbf = f.qbf;
        r.qft = f.qft;
        r.tft = f.tft;
        r.qr = m.tr * r.itr;
        return r;
    }

    // The total hole charge: the first estimate from the low-bias charge, and where the high-current
    // charges matter, the solution of Q_pT = Q_0 + Q_fT + Q_r by a damped Newton iteration. Its
    // derivatives follow the iterates' to the solution.
    Transfer holecharge(const S& vbiei, const S& vbici, const S& q0, const S& tf0, const S& ick) const
    {
        // The forward ideal current uses the ideality MCF. The reverse one uses none.
        const S i0f = c10 * exp(vbiei / (m.mcf * vt));
        const S i0r = c10 * exp(vbici / vt);
        S qp = q0;
        if (tf0 > 0.0 || m.tr > 0.0) {
            const S half = 0.5 * q0;
            // `qp` is the positive root of qp² − q0·qp − (tf0·i0f + tr·i0r) = 0, so qp = q0 +
            // (tf0·i0f + tr·i0r)/qp.
            qp = half + sqrt(half * half + tf0 * i0f + m.tr * i0r);
        }
        const Transfer first = transfer(i0f, i0r, qp, tf0, ick);
        // The first estimate is returned when the forward charge is below 1e-5 of qp and ah is
        // below 1e-5. A NaN comparison also returns it.
        if (!(first.qf > ChargeTolerance * qp.v || first.ah > ChargeTolerance))
            return first;
        // The starting value for the iteration.
        S qpt = q0 + sqrt(tf0 * first.itf * first.qft) + m.tr * first.itr;
        S dq = qpt;
        int iterations = 0;
        int extra = 1;
        // Five rounds past the tolerance settle the derivatives too.
        while ((std::fabs(dq.v) >= ChargeTolerance * std::fabs(qpt.v) && iterations <= MostIterations)
            || extra < 5) {
            const Transfer r = transfer(i0f, i0r, qpt, tf0, ick);
            // `slope` is the residual's derivative by qpt. When ICH is set, the factor 1 + 2·ah
            // accounts for itf's quadratic dependence on itf1.
            const S slope = oich == 0.0 ? 1.0 + (r.tft * r.itf + r.qr) / qpt
                                        : 1.0 + (r.tft * r.itf1 * (1.0 + 2.0 * r.ah) + r.qr) / qpt;
            dq = -(qpt - (q0 + r.qft + r.qr)) / slope;
            // Each step is capped at 30% of qpt. For example, qpt = 1e-13 and dq = −5e-14 give dq
            // = −3e-14. The test uses value parts only, while the capped step keeps its
            // derivatives.
            const S most = fabs(0.3 * qpt);
            if (std::fabs(dq.v) > most.v)
                dq = dq.v >= 0 ? most : -most;
            qpt += dq;
            ++iterations;
            if (!(std::fabs(dq.v) >= ChargeTolerance * std::fabs(qpt.v)))
                ++extra;
        }
        // The result is recomputed at the final qpt so that its derivatives follow the converged
        // iterate.
        return transfer(i0f, i0r, qpt, tf0, ick);
    }

private:
    const Model& m;
    const Scaled& a;
    S vt, tef0, thcs, hf0, hfe, hfc, c10;
    double oich;
    bool barrier; // the B-C barrier (ICBAR) is modelled
    S flat; // exp(-VCBAR / vt): exp((dvc - VCBAR) / vt) without the barrier
    double hcnorm; // of the high-current weight's normalisation
};

// The equations at one point, each value carried over the lanes of what it depends on: the
// junction voltages it reads and, where the device heats itself, the rise.
// The controls each element's current depends on in any setting, in increasing order.
using ElementTable = std::tuple<Over<Vbiei, Vbici, Vbpei, Vrth>, // Ibiei
    Over<Vbiei, Vbpei, Vrth>, // Ibpei
    Over<Vbiei, Vbici, Vrth>, // Ibici
    Over<Vbpci, Vrth>, // Ibpci
    Over<Vbpci, Vsici, Vrth>, // Ibpsi
    Over<Vsici, Vrth>, // Isici
    Over<Vbiei, Vbici, Vrth, Vxf2>, // Iciei
    Over<Vbiei, Vbici, Vbpbi, Vrth>, // Ibpbi
    Over<Vcic, Vrth>, // Icic
    Over<Vbbp, Vrth>, // Ibbp
    Over<Veie, Vrth>, // Ieie
    Over<Vsis>, // Isis
    Over<Vbiei, Vbici, Vbpei, Vbpci, Vsici, Vbpbi, Vcic, Vbbp, Veie, Vrth>, // Ith
    Over<Vrth>, // Irth
    Over<Vbiei, Vbici, Vrth, Vxf2>, // Ixf1
    Over<Vbiei, Vbici, Vrth, Vxf1, Vxf2>, // Ixf2
    Over<Vbiei, Vbici, Vrth, Vxf>>; // Ixf
static_assert(std::tuple_size_v<ElementTable> == Elements);
template <Element K> using ElementLanes = std::tuple_element_t<K, ElementTable>;

// The controls each charge depends on in any setting, in increasing order.
using ChargeTable = std::tuple<Over<Vbiei, Vbici, Vbpbi, Vrth>, // Qrbi
    Over<Vbiei, Vrth>, // Qjei
    Over<Vbiei, Vbici, Vrth, Vxf>, // Qf
    Over<Vbiei, Vbici, Vrth>, // Qr
    Over<Vbici, Vrth>, // Qjci
    Over<Vbpei, Vrth>, // Qjep
    Over<Vbci, Vrth>, // Qjcxi
    Over<Vbpci, Vrth>, // Qjcxii
    Over<Vbpci, Vsici, Vrth>, // Qdsu
    Over<Vsici, Vrth>, // Qjs
    Over<Vsc, Vrth>, // Qscp
    Over<Vbe>, // Qbepar1
    Over<Vbpe>, // Qbepar2
    Over<Vbci>, // Qbcpar1
    Over<Vbpci>, // Qbcpar2
    Over<Vsis>, // Qsu
    Over<Vrth>, // Qcth
    Over<Vxf1>, // Qxf1
    Over<Vxf2>, // Qxf2
    Over<Vxf>>; // Qxf
static_assert(std::tuple_size_v<ChargeTable> == Charges);
template <Charge K> using ChargeLanes = std::tuple_element_t<K, ChargeTable>;

template <class Table, std::size_t... K> constexpr auto lanelists(std::index_sequence<K...>)
{
    return std::array<LaneList, sizeof...(K)> { lanelist<std::tuple_element_t<K, Table>>()... };
}

template <bool Heated> class Equations {
public:
    template <class L> using V = typename L::Value;
    using Be = Local<Heated, Vbiei>; // the inner B-E junction
    using Bc = Local<Heated, Vbici>; // the inner B-C junction
    using Inner = Local<Heated, Vbiei, Vbici>; // the transfer current and the inner charges
    using Pe = Local<Heated, Vbpei>;
    using Pc = Local<Heated, Vbpci>;
    using Xc = Local<Heated, Vbci>;
    using Si = Local<Heated, Vsici>;
    using Sc = Local<Heated, Vsc>;
    using Tunnel = Local<Heated, Vbiei, Vbpei>;
    using Substrate = Local<Heated, Vbpci, Vsici>;
    using Rb = Local<Heated, Vbiei, Vbici, Vbpbi>; // the inner base resistance's branch

    // `vt` is the thermal voltage, the temperature t.kelvin times KoverQ, kept as a Rise so it
    // follows the thermal rise.
    Equations(const Setting& s, const Thermal<Rise>& t, const std::array<double, Controls>& x)
        : m(*s.model)
        , s(s)
        , a(s.scaled)
        , t(t)
        , x(x)
        , vt(t.kelvin * KoverQ)
    {
    }

    void evaluate(double gmin, Evaluation& e) const;

private:
    // `at` makes control k a variable on its lane. `p` converts a Rise into a value over the lane
    // set L.
    template <class L> V<L> at(Control k) const { return variable<L>(x[k], k); }
    template <class L> V<L> p(const Rise& r) const { return parameter<L>(r); }
    template <class L> Onset<V<L>> onset(const Onset<Rise>& o) const { return { p<L>(o.vf), p<L>(o.punch) }; }

    // The current of the element E, a resistance `r` (none where null) across the control K.
    template <Element E, Control K> void ohmic(std::array<Entry, Elements>& i, const Rise* r) const
    {
        using L = Local<Heated, K>;
        // A null resistance stores zero current, so that element carries no current.
        store<ElementLanes<E>, L>(i[E], r ? at<L>(K) / p<L>(*r) : V<L>(0));
    }

    // The charge Q of a constant capacitance `c` across the control K.
    template <Charge Q, Control K> void linearcharge(std::array<Entry, Charges>& q, double c) const
    {
        using L = Over<K>;
        store<ChargeLanes<Q>, L>(q[Q], c * at<L>(K));
    }

    // The weight of the B-E depletion charge in the hole charge, by VBE.
    V<Be> hjei() const
    {
        // With AHJEI at 0, the weight is the constant HJEI and does not depend on the voltage.
        if (m.ahjei == 0.0)
            return V<Be>(m.hjei);
        const V<Be> vbiei = at<Be>(Vbiei);
        const V<Be> vt = p<Be>(this->vt);
        const V<Be> vdei = p<Be>(t.vdei);
        // The two smoothings hold vj below vdei and then above vt, keeping log(1 − vj/vdei)
        // defined.
        V<Be> vj = (vdei - vbiei) / (m.rhjei * vt);
        vj = vdei - m.rhjei * vt * (vj + sqrt(vj * vj + Smoothing)) * 0.5;
        vj = (vj - vt) / vt;
        vj = vt * (1.0 + (vj + sqrt(vj * vj + Smoothing)) * 0.5);
        const V<Be> vjz = (1.0 - exp(m.zei * log(1.0 - vj / vdei))) * p<Be>(t.ahjei);
        // (e^vjz − 1)/vjz rises from 1 at vjz = 0 and scales hjei0.
        return p<Be>(t.hjei0) * (exp(vjz) - 1.0) / vjz;
    }

    // The hole charge at low bias.
    V<Inner> lowcharge(const V<Inner>& qjei, const V<Inner>& qjci, const V<Inner>& h) const
    {
        const V<Inner> qp0 = p<Inner>(t.qp0);
        const V<Inner> q0 = qp0 + h * qjei + m.hjci * qjci;
        // The result is a smoothed max(q0, qbpt) with qbpt = 5% of qp0. For example, qp0 = 1e-14
        // keeps the hole charge near at least 5e-16.
        const V<Inner> qbpt = 0.05 * qp0;
        const V<Inner> b = q0 / qbpt - 1;
        return qbpt * (1 + (b + sqrt(b * b + Smoothing)) / 2);
    }

    // The forward transit time at low current density.
    V<Bc> lowtransit() const
    {
        const V<Bc> cjci0 = p<Bc>(t.cjci0);
        V<Bc> cjcit(0);
        if (t.cjci0 > 0.0) {
            const V<Bc> vt = p<Bc>(this->vt);
            const V<Bc> vdci = p<Bc>(t.vdci);
            // `vf` is where the depletion capacitance reaches 2.4·cjci0: (1 − vf/vdci)^(−zci) =
            // 2.4. For example, zci = 0.5 gives vf ≈ 0.826·vdci.
            const V<Bc> vf = vdci * (1.0 - std::exp(-std::log(2.4) / m.zci));
            const V<Bc> ve = (vf - at<Bc>(Vbici)) / vt;
            const V<Bc> sq = sqrt(ve * ve + Smoothing);
            const V<Bc> sq2 = (ve + sq) * 0.5;
            const V<Bc> vj = vf - vt * sq2;
            const V<Bc> dvj = sq2 / sq;
            cjcit = cjci0 * exp(-m.zci * log(1.0 - vj / vdci)) * dvj + 2.4 * cjci0 * (1.0 - dvj);
        }
        // `cc` is the ratio of the zero-bias capacitance to the present one. When that capacitance
        // is 0, `cc` is 1, which leaves t0 unmodified.
        const V<Bc> cc = cjcit > 0.0 ? cjci0 / cjcit : V<Bc>(1);
        return p<Bc>(t.t0) + m.dt0h * (cc - 1.0) + m.tbvl * (1 / cc - 1.0);
    }

    // The critical current of the onset of high-current effects.
    V<Inner> critical(const V<Inner>& vciei) const
    {
        const V<Inner> vt = p<Inner>(this->vt);
        const V<Inner> vlim = p<Inner>(t.vlim);
        const V<Inner> vc = vciei - p<Inner>(t.vces);
        const V<Inner> d1 = vc / vt - 1;
        // `vceff` is a smoothed max(vc, vt): close to vc when vc ≫ vt and close to vt below.
        const V<Inner> vceff = (1.0 + ((d1 + sqrt(d1 * d1 + Smoothing)) / 2)) * vt;
        const V<Inner> a1 = vceff / vlim;
        const V<Inner> a11 = vceff / p<Inner>(t.rci0);
        // ick1 = (1 + a1^delck)^(1/delck), which blends the ohmic and saturated limits of the
        // collector voltage.
        const V<Inner> ick1 = exp((1 / m.delck) * log(1 + exp(m.delck * log(a1))));
        // VPT 0 stands for no punch-through.
        const V<Inner> icka = m.vpt != 0 ? (vceff - vlim) / m.vpt : V<Inner>(0);
        // The critical current is the ohmic current vceff/rci0 over ick1, raised by the smoothed
        // punch-through term.
        return a11 / ick1 * (1.0 + 0.5 * (icka + sqrt(icka * icka + m.aick)));
    }

    // The B-E tunnelling current.
    V<Tunnel> tunnelling(const V<Be>& cjei, const V<Pe>& cjep) const
    {
        // Tunnelling flows only with a positive IBETS and reverse bias at either B-E junction. The
        // test reads the raw control values.
        if (!(a.ibets > 0 && (x[Vbpei] < 0.0 || x[Vbiei] < 0.0)))
            return V<Tunnel>(0);
        const V<Tunnel> ibets = p<Tunnel>(t.ibets);
        const V<Tunnel> abet = p<Tunnel>(t.abet);
        // TUNODE 1 takes the peripheral junction and TUNODE 0 the internal one, matching the
        // choice at the subtraction further down.
        if (m.tunode == 1 && t.cjep0 > 0.0 && t.vdep > 0.0) {
            const V<Tunnel> pocce = exp((1 - 1 / m.zep) * log(widen<Tunnel, Pe>(cjep) / p<Tunnel>(t.cjep0)));
            return -(at<Tunnel>(Vbpei) / p<Tunnel>(t.vdep)) * ibets * pocce * exp(-abet / pocce);
        }
        if (m.tunode == 0 && t.cjei0 > 0.0 && t.vdei > 0.0) {
            const V<Tunnel> pocce = exp((1 - 1 / m.zei) * log(widen<Tunnel, Be>(cjei) / p<Tunnel>(t.cjei0)));
            return -(at<Tunnel>(Vbiei) / p<Tunnel>(t.vdei)) * ibets * pocce * exp(-abet / pocce);
        }
        return V<Tunnel>(0);
    }

    // The avalanche current at the internal B-C junction.
    V<Inner> avalanche(const V<Bc>& cjci, const V<Inner>& itf) const
    {
        // This test reads the unscaled CJCI0, while the formula uses the temperature-scaled
        // t.cjci0.
        if (!(m.favl > 0.0 && m.cjci0 > 0.0))
            return V<Inner>(0);
        const V<Bc> border = p<Bc>(t.vdci) - at<Bc>(Vbici);
        if (!(border > 0))
            return V<Inner>(0);
        const V<Bc> qavl = p<Bc>(t.qavl);
        const V<Bc> favl = p<Bc>(t.favl);
        const V<Bc> vq = qavl / cjci;
        const V<Bc> u0 = qavl / p<Bc>(t.cjci0);
        V<Bc> avl;
        // Beyond u0, the avalanche factor is continued linearly in `border`, with the slope it has
        // at u0.
        if (border > u0)
            avl = favl * exp(-vq / u0) * (u0 + (1.0 + vq / u0) * (border - u0));
        else
            avl = favl * border * exp(-vq / border);
        if (!(m.kavl > 0))
            return itf * widen<Inner, Bc>(avl);
        // With KAVL, the factor is divided by a smoothed max(1 − kavl·avl, 0), with a floor set by
        // the 0.01.
        const V<Bc> denom = 1 - p<Bc>(t.kavl) * avl;
        const V<Bc> hl = 0.5 * (denom + sqrt(denom * denom + 0.01));
        return itf * widen<Inner, Bc>(avl) / widen<Inner, Bc>(hl);
    }

    // The internal base resistance: modulated by the charges, shrunk by emitter current crowding.
    V<Inner> baseresistance(
        const V<Inner>& qjei, const V<Inner>& qjci, const V<Inner>& qf, const V<Be>& ibei) const
    {
        // A zero result means there is no internal base resistance: the Ibpbi entry and the
        // thermal power both skip it.
        if (!(t.rbi0 > 0.0))
            return V<Inner>(0);
        const V<Inner> fqr = (1 + m.fdqr0) * p<Inner>(t.qp0);
        const V<Inner> qznom = 1 + (qjei + qjci + qf) / fqr;
        // The charges modulate RBI0 through a smoothed max of qznom, which keeps the divisor
        // positive.
        V<Inner> rbi = p<Inner>(t.rbi0) / (0.5 * (qznom + sqrt(qznom * qznom + 0.01)));
        if (ibei > 0.0) {
            const V<Inner> eta = rbi * widen<Inner, Be>(ibei) * m.fgeo / p<Inner>(vt);
            // The crowding factor is ln(1 + η)/η. For η below 1e-6, it is replaced by the series 1
            // − η/2.
            rbi = eta < 1.0e-6 ? rbi * (1.0 - 0.5 * eta) : rbi * log(1.0 + eta) / eta;
        }
        // FQI scales the minority charge's share of the modulating charge.
        if (qf > 0.0)
            rbi = rbi * (qjei + qf * m.fqi) / (qjei + qf);
        return rbi;
    }

    const Model& m;
    const Setting& s;
    const Scaled& a;
    const Thermal<Rise>& t;
    const std::array<double, Controls>& x;
    Rise vt;
};

template <bool Heated> void Equations<Heated>::evaluate(double gmin, Evaluation& e) const
{
    const V<Be> vbiei = at<Be>(Vbiei);
    const V<Be> vtbe = p<Be>(vt);
    const V<Be> ibei = diode(vtbe, p<Be>(t.ibeis), m.mbei, vbiei);
    const V<Be> irei = diode(vtbe, p<Be>(t.ireis), m.mrei, vbiei);
    const Depletion<V<Be>> jei
        = depletion(vtbe, p<Be>(t.cjei0), p<Be>(t.vdei), m.zei, p<Be>(t.ajei), p<Be>(t.ei.vf), vbiei);
    const V<Bc> vbici = at<Bc>(Vbici);
    const V<Bc> vtbc = p<Bc>(vt);
    const Depletion<V<Bc>> jci = collectorjunction(
        vtbc, p<Bc>(t.cjci0), p<Bc>(t.vdci), m.zci, p<Bc>(t.vptci), onset<Bc>(t.ci), vbici);
    // The junction charges are widened to the joint B-E and B-C lanes before they are combined.
    const V<Inner> qjei = widen<Inner, Be>(jei.q);
    const V<Inner> qjci = widen<Inner, Bc>(jci.q);
    const V<Inner> q0 = lowcharge(qjei, qjci, widen<Inner, Be>(hjei()));
    const V<Inner> tf0 = widen<Inner, Bc>(lowtransit());
    const V<Inner> vciei = at<Inner>(Vbiei) - at<Inner>(Vbici);
    const V<Inner> ick = critical(vciei);
    const V<Inner> vti = p<Inner>(vt);
    const TransferCharge<V<Inner>> charge(m, a,
        { vti, p<Inner>(t.tef0), p<Inner>(t.thcs), p<Inner>(t.hf0), p<Inner>(t.hfe), p<Inner>(t.hfc),
            p<Inner>(t.c10) });
    // `y` holds the transfer current components and charges at the solved hole charge.
    const auto y = charge.holecharge(at<Inner>(Vbiei), at<Inner>(Vbici), q0, tf0, ick);
    const V<Inner> it = y.itf - y.itr;
    // The diffusion capacitances tf0·itf/vt and tr·itr/vt join the junction capacitances in the
    // base resistance's charge, weighted by FCRBI.
    const V<Inner> cdei = tf0 * y.itf / vti;
    const V<Inner> cdci = m.tr * y.itr / vti;
    const V<Inner> crbi = m.fcrbi * (widen<Inner, Be>(jei.c) + widen<Inner, Bc>(jci.c) + cdei + cdci);

    const V<Bc> ibci = diode(vtbc, p<Bc>(t.ibcis), m.mbci, vbici);
    const V<Inner> iavl = avalanche(jci.c, y.itf);
    // With TBHREC at 0, there is no recombination current from the base's high-current charge.
    const V<Inner> ibhrec = m.tbhrec != 0 ? y.qbf / m.tbhrec : V<Inner>(0);
    const V<Inner> rbi = baseresistance(qjei, qjci, y.qf, ibei);
    const V<Pe> vbpei = at<Pe>(Vbpei);
    const V<Pe> vtpe = p<Pe>(vt);
    const V<Pe> ibep = diode(vtpe, p<Pe>(t.ibeps), m.mbep, vbpei);
    const V<Pe> irep = diode(vtpe, p<Pe>(t.ireps), m.mrep, vbpei);
    const Depletion<V<Pe>> jep
        = depletion(vtpe, p<Pe>(t.cjep0), p<Pe>(t.vdep), m.zep, p<Pe>(t.ajep), p<Pe>(t.ep.vf), vbpei);
    const V<Tunnel> ibet = tunnelling(jei.c, jep.c);
    const V<Pc> vbpci = at<Pc>(Vbpci);
    const V<Pc> vtpc = p<Pc>(vt);
    const V<Pc> ijbcx = diode(vtpc, p<Pc>(t.ibcxs), m.mbcx, vbpci);
    const Depletion<V<Xc>> jcxi = collectorjunction(
        p<Xc>(vt), p<Xc>(t.cjcx01), p<Xc>(t.vdcx), m.zcx, p<Xc>(t.vptcx), onset<Xc>(t.cx), at<Xc>(Vbci));
    const Depletion<V<Pc>> jcxii = collectorjunction(
        vtpc, p<Pc>(t.cjcx02), p<Pc>(t.vdcx), m.zcx, p<Pc>(t.vptcx), onset<Pc>(t.cx), vbpci);
    const V<Si> vsici = at<Si>(Vsici);
    const V<Si> vtsi = p<Si>(vt);
    const Depletion<V<Si>> js
        = collectorjunction(vtsi, p<Si>(t.cjs0), p<Si>(t.vds), m.zs, p<Si>(t.vpts), onset<Si>(t.s), vsici);
    // Without a positive VDSP, the substrate-collector charge is the linear CSCP0·Vsc.
    const Depletion<V<Sc>> jscp = m.vdsp > 0 ? collectorjunction(p<Sc>(vt), p<Sc>(t.cscp0), p<Sc>(t.vdsp),
                                      m.zsp, p<Sc>(t.vptsp), onset<Sc>(t.sp), at<Sc>(Vsc))
                                             : Depletion<V<Sc>> { V<Sc>(m.cscp0), m.cscp0 * at<Sc>(Vsc) };
    V<Substrate> itss(0), qdsu(0);
    // The substrate transfer current is the difference of two exponentials with the shared
    // ideality MSF. Its charge follows only with a positive TSF.
    if (m.itss > 0.0) {
        const V<Substrate> hsum = m.msf * p<Substrate>(vt);
        const V<Substrate> ha = exp(at<Substrate>(Vbpci) / hsum);
        const V<Substrate> itss0 = p<Substrate>(t.itss);
        itss = itss0 * (ha - exp(at<Substrate>(Vsici) / hsum));
        if (m.tsf > 0.0)
            qdsu = p<Substrate>(t.tsf) * itss0 * ha;
    }
    const V<Si> ijsc = diode(vtsi, p<Si>(t.iscs), m.msc, vsici);

    // The power into the thermal network.
    using Power = ElementLanes<Ith>;
    V<Power> power(0);
    // Power is computed only in the heated variant and only when rth is at least 1e-3. FLSH 2 adds
    // the junction and ohmic dissipation to the transfer and avalanche power.
    if (Heated && a.rth >= LeastResistance) {
        power = widen<Power, Inner>(vciei * it + (p<Inner>(t.vdci) - widen<Inner, Bc>(vbici)) * iavl);
        if (m.flsh == 2) {
            power += widen<Power, Be>(ibei * vbiei) + widen<Power, Bc>(ibci * vbici)
                + widen<Power, Pe>(ibep * vbpei) + widen<Power, Pc>(ijbcx * vbpci)
                + widen<Power, Si>(ijsc * vsici);
            if (rbi > 0.0) {
                const V<Power> vbpbi = at<Power>(Vbpbi);
                power += vbpbi * vbpbi / widen<Power, Inner>(rbi);
            }
            auto ohmicpower = [&](Control k, const Rise& r) {
                const V<Power> u = at<Power>(k);
                power += u * u / p<Power>(r);
            };
            if (t.re >= LeastResistance)
                ohmicpower(Veie, t.re);
            if (t.rcx >= LeastResistance)
                ohmicpower(Vcic, t.rcx);
            if (t.rbx >= LeastResistance)
                ohmicpower(Vbbp, t.rbx);
        }
    }

    // The excess phase: the transfer current delayed through xf1 and xf2, the minority charge
    // through xf.
    auto& i = e.current;
    auto& c = e.charge;
    using Transfer = ElementLanes<Iciei>;
    using Minority = ChargeLanes<Qf>;
    V<Transfer> itxf = widen<Transfer, Inner>(y.itf);
    V<Minority> qdeix = widen<Minority, Inner>(y.qf);
    {
        using Xf1 = ElementLanes<Ixf1>;
        using Xf2 = ElementLanes<Ixf2>;
        using Xf = ElementLanes<Ixf>;
        V<Xf1> ixf1(0);
        V<Xf2> ixf2(0);
        V<Xf> ixf(0);
        V<ChargeLanes<Qxf1>> qxf1(0);
        V<ChargeLanes<Qxf2>> qxf2(0);
        V<ChargeLanes<Qxf>> qxf(0);
        if (s.nqs) {
            // The delay network uses the unscaled T0 from the model, not t.t0.
            const double t0 = m.t0;
            ixf1 = (at<Xf1>(Vxf2) - widen<Xf1, Inner>(y.itf)) / widen<Xf1, Inner>(y.tf) * t0;
            ixf2 = (at<Xf2>(Vxf2) - at<Xf2>(Vxf1)) / widen<Xf2, Inner>(y.tf) * t0;
            qxf1 = m.alit * t0 * at<ChargeLanes<Qxf1>>(Vxf1);
            qxf2 = m.alit * t0 * at<ChargeLanes<Qxf2>>(Vxf2) / 3;
            // With excess phase, the current delivered is the voltage of node xf2, and the
            // minority charge is the voltage of node xf.
            itxf = at<Transfer>(Vxf2);
            ixf = (at<Xf>(Vxf) - widen<Xf, Minority>(qdeix)) * t0 / widen<Xf, Inner>(y.tf);
            qxf = m.alqf * t0 * at<ChargeLanes<Qxf>>(Vxf);
            qdeix = at<Minority>(Vxf);
        }
        store<Xf1, Xf1>(i[Ixf1], ixf1);
        store<Xf2, Xf2>(i[Ixf2], ixf2);
        store<Xf, Xf>(i[Ixf], ixf);
        store<ChargeLanes<Qxf1>, ChargeLanes<Qxf1>>(c[Qxf1], qxf1);
        store<ChargeLanes<Qxf2>, ChargeLanes<Qxf2>>(c[Qxf2], qxf2);
        store<ChargeLanes<Qxf>, ChargeLanes<Qxf>>(c[Qxf], qxf);
    }

    using InnerBE = ElementLanes<Ibiei>;
    using PeripheralBE = ElementLanes<Ibpei>;
    // gmin adds a small conductance across each junction. Here it sits on the inner B-E branch
    // together with the recombination current.
    V<InnerBE> ibiei
        = widen<InnerBE, Inner>(widen<Inner, Be>(ibei + irei) + ibhrec + gmin * at<Inner>(Vbiei));
    V<PeripheralBE> ibpei = widen<PeripheralBE, Pe>(ibep + irep + gmin * vbpei);
    // The tunnelling current is taken from the junction that `tunnelling` chose by TUNODE.
    if (m.tunode == 1)
        ibpei -= widen<PeripheralBE, Tunnel>(ibet);
    else
        ibiei -= widen<InnerBE, Tunnel>(ibet);
    store<InnerBE, InnerBE>(i[Ibiei], ibiei);
    store<PeripheralBE, PeripheralBE>(i[Ibpei], ibpei);
    store<ElementLanes<Ibici>, Inner>(
        i[Ibici], widen<Inner, Bc>(ibci) - iavl + widen<Inner, Bc>(gmin * vbici));
    store<ElementLanes<Ibpci>, Pc>(i[Ibpci], ijbcx + gmin * vbpci);
    store<ElementLanes<Ibpsi>, Substrate>(i[Ibpsi], itss);
    store<ElementLanes<Isici>, Si>(i[Isici], ijsc + gmin * vsici);
    store<Transfer, Transfer>(i[Iciei], itxf - widen<Transfer, Inner>(y.itr));
    // A zero `rbi` stores no current, which matches `baseresistance`'s zero for a missing RBI0.
    store<ElementLanes<Ibpbi>, Rb>(i[Ibpbi], rbi > 0.0 ? at<Rb>(Vbpbi) / widen<Rb, Inner>(rbi) : V<Rb>(0));
    ohmic<Icic, Vcic>(i, a.rcx > 0 ? &t.rcx : nullptr);
    ohmic<Ibbp, Vbbp>(i, a.rbx > 0 ? &t.rbx : nullptr);
    ohmic<Ieie, Veie>(i, a.re > 0 ? &t.re : nullptr);
    using Subs = ElementLanes<Isis>;
    store<Subs, Subs>(i[Isis], a.rsu > 0 ? at<Subs>(Vsis) / a.rsu : V<Subs>(0));
    using Heat = ElementLanes<Irth>;
    V<Heat> irth(0), qcth(0);
    // With self-heating, the thermal branch is the rise over rth plus the charge of cth. With only
    // a thermal terminal, the current is the control value itself.
    if (s.selfheating) {
        irth = at<Heat>(Vrth) / p<Heat>(t.rth);
        qcth = a.cth * at<Heat>(Vrth);
    } else if (s.thermalterminal) {
        irth = at<Heat>(Vrth);
    }
    store<Power, Power>(i[Ith], power);
    store<Heat, Heat>(i[Irth], irth);
    store<ChargeLanes<Qcth>, Heat>(c[Qcth], qcth);

    // The parasitic capacitances, split between the inner and the outer nodes.
    const double c1 = (1.0 - m.fbcpar) * (a.cjcx0 + a.cbcpar);
    const double cbcpar1 = c1 >= a.cbcpar ? a.cbcpar : c1;
    const double cbcpar2 = a.cbcpar - cbcpar1;
    const double cbepar2 = m.fbepar * a.cbepar;
    const double cbepar1 = a.cbepar - cbepar2;
    store<ChargeLanes<Qrbi>, Rb>(c[Qrbi], widen<Rb, Inner>(crbi) * at<Rb>(Vbpbi));
    store<ChargeLanes<Qjei>, Be>(c[Qjei], jei.q);
    store<Minority, Minority>(c[Qf], qdeix);
    store<ChargeLanes<Qr>, Inner>(c[Qr], y.qr);
    store<ChargeLanes<Qjci>, Bc>(c[Qjci], jci.q);
    store<ChargeLanes<Qjep>, Pe>(c[Qjep], jep.q);
    store<ChargeLanes<Qjcxi>, Xc>(c[Qjcxi], jcxi.q);
    store<ChargeLanes<Qjcxii>, Pc>(c[Qjcxii], jcxii.q);
    store<ChargeLanes<Qdsu>, Substrate>(c[Qdsu], qdsu);
    store<ChargeLanes<Qjs>, Si>(c[Qjs], js.q);
    store<ChargeLanes<Qscp>, Sc>(c[Qscp], jscp.q);
    linearcharge<Qbepar1, Vbe>(c, cbepar1);
    linearcharge<Qbepar2, Vbpe>(c, cbepar2);
    linearcharge<Qbcpar1, Vbci>(c, cbcpar1);
    linearcharge<Qbcpar2, Vbpci>(c, cbcpar2);
    linearcharge<Qsu, Vsis>(c, m.csu);

    // Only value parts are reported, with no derivatives.
    e.it = it.v;
    e.ibei = ibei.v;
    e.ibci = ibci.v;
    e.iavl = iavl.v;
    e.rbi = rbi.v;
    e.tf = y.tf.v;
    e.ick = ick.v;
    e.power = power.v;
}

} // namespace

// The lane list of each element and each charge, in table order, so callers know which derivatives
// each entry holds.
constexpr Layout layout = { lanelists<ElementTable>(std::make_index_sequence<Elements>()),
    lanelists<ChargeTable>(std::make_index_sequence<Charges>()) };

void evaluate(const Setting& s, const Thermal<Rise>& t, const std::array<double, Controls>& x, double gmin,
    Evaluation& e)
{
    // The heated equations, which carry the thermal rise's lanes, are used only with self-heating.
    if (s.selfheating)
        return Equations<true>(s, t, x).evaluate(gmin, e);
    Equations<false>(s, t, x).evaluate(gmin, e);
}

} // namespace nerith::hicum
