#pragma once

#include "engines/nerith/devices/hicum/model.h"

#include <cmath>

// The HICUM/L2 parameters of an instance: scaled by its area and multiplier, then taken to the
// device temperature. The temperature may carry derivatives (by the thermal node's rise), so the
// same code gives the parameters of a self-heating device and their slopes.

namespace nerith::hicum {

// The parameters an instance's area A and multiplier M scale: currents and charges of the inner
// transistor by A M, of the perimeter by M, resistances by 1 / (A M).
struct Scaled {
    double qp0, c10, icbar, rth, cth, cjei0, ibeis, ireis, ibeps, ireps, cjep0, cbepar, ibets, ibcis, cjci0,
        cjcx0, cbcpar, ibcxs, qavl, re, rci0, rbx, rcx, rbi0, rsu, kf, kfre;
};
Scaled scale(const Model& m, double area, double multiplier);

// Of a depletion charge: the voltage from which its capacitance is capped in forward bias, and for
// a collector-side junction that punches through, the factor of its punch-through capacitance.
template <class S> struct Onset {
    S vf, punch;
};

inline constexpr double PunchThroughLimit = 100.0; // a punch-through voltage from which none is modelled

// A junction whose capacitance is capped at `aj` times its zero-bias value.
template <class S> Onset<S> cappedonset(const S& ud, double z, const S& aj)
{
    using std::exp, std::log; // for plain numbers; duals find their own
    return { ud * (1.0 - exp(-log(aj) / z)), S(0) };
}

// A collector-side junction, capped at 2.4 times its zero-bias capacitance: it punches through at
// `vpt` below the limit.
template <class S> Onset<S> collectoronset(const S& ud, double z, const S& vpt)
{
    using std::exp, std::log;
    if (!(vpt < PunchThroughLimit))
        return cappedonset(ud, z, S(2.4));
    const double zr = z / 4.0;
    return { ud * (1.0 - std::exp(-std::log(2.4) / z)), exp((zr - z) * log(vpt / ud)) };
}

// The parameters at the device temperature.
template <class S> struct Thermal {
    S kelvin, vt;
    S ibeis, ireis, ibeps, ireps, ibcis, ibcxs, itss, iscs, qp0, vlim, tef0, c10, rci0, vces;
    S cjei0, vdei, ajei, cjci0, vdci, vptci, cjep0, vdep, ajep, cjcx01, cjcx02, vdcx, vptcx, cjs0, vds, vpts;
    S cscp0, vdsp, vptsp;
    S t0, thcs, favl, qavl, kavl, rbi0, ibets, abet, rcx, rbx, re, tsf, ahjei, hjei0, hf0, hfe, hfc, rth;
    Onset<S> ei, ep, ci, cx, s, sp;
};

inline constexpr double KoverQ = Boltzmann / ElectronCharge;

// The device temperature kept within the range the equations were fitted for, smoothly.
template <class S> S cliptemperature(S t)
{
    using std::exp;
    constexpr double low = -100 + KelvinOffset;
    constexpr double high = 326.85 + KelvinOffset;
    if (t < low + 1)
        return low + exp(t - low - 1);
    if (t > high - 1)
        return high - exp(high - t - 1);
    return t;
}

// A junction's zero-bias capacitance, built-in voltage and third parameter (the peak ratio when
// `ratio`, else the punch-through voltage, unchanged) at the temperature.
template <class S> struct JunctionAt {
    S c0, vd, w;
};
template <class S>
JunctionAt<S> junctionat(S vt, double vt0, S qtt0, S lnqtt0, double mg, double c0, double vd0, double z,
    double w, bool ratio, double vgeff)
{
    using std::exp, std::log, std::pow, std::sqrt; // for plain numbers; duals find their own
    if (c0 <= 0)
        return { S(c0), S(vd0), S(w) };
    const double vdj0 = 2 * vt0 * std::log(std::exp(vd0 * 0.5 / vt0) - std::exp(-0.5 * vd0 / vt0));
    const S vdjt = vdj0 * qtt0 + vgeff * (1 - qtt0) - mg * vt * lnqtt0;
    const S vd = vdjt + 2 * vt * log(0.5 * (1 + sqrt(1 + 4 * exp(-vdjt / vt))));
    const S c = c0 * exp(z * log(vd0 / vd));
    return { c, vd, ratio ? w * vd / vd0 : S(w) };
}

// The parameters at `kelvin` (before clipping) with the model's TNOM `nominal` (K).
template <class S> Thermal<S> thermal(const Model& m, const Scaled& a, double nominal, S kelvin)
{
    using std::exp, std::log, std::pow, std::sqrt; // for plain numbers; duals find their own
    Thermal<S> t;
    const double k10 = m.f1vg * nominal * std::log(nominal);
    const double k20 = m.f2vg * nominal;
    const double vgbt0 = m.vgb + k10 + k20;
    const double vget0 = m.vge + k10 + k20;
    const double vgbet0 = (vgbt0 + vget0) / 2;
    const double vgbe0 = (m.vgb + m.vge) / 2;
    const double vgbc0 = (m.vgb + m.vgc) / 2;
    const double vgsc0 = (m.vgs + m.vgc) / 2;
    const double mg = 3 - m.f1vg / KoverQ;
    const double zetabci = mg + 1 - m.zetaci;
    const double zetabcxt = mg + 1 - m.zetacx;
    const double zetasct = mg - 1.5;
    const double vt0 = nominal * KoverQ;

    const S temp = cliptemperature(kelvin);
    t.kelvin = temp;
    const S vt = temp * KoverQ;
    t.vt = vt;
    const S dt = temp - nominal;
    const S qtt0 = temp / nominal;
    const S lnqtt0 = log(qtt0);
    const S k1 = m.f1vg * temp * log(temp);
    const S k2 = m.f2vg * temp;
    const S vgbt = m.vgb + k1 + k2;
    const S vget = m.vge + k1 + k2;
    const S vgbet = (vgbt + vget) / 2;

    const JunctionAt<S> ei
        = junctionat(vt, vt0, qtt0, lnqtt0, mg, a.cjei0, m.vdei, m.zei, m.ajei, true, vgbe0);
    t.cjei0 = ei.c0;
    t.vdei = ei.vd;
    t.ajei = ei.w;
    if (m.flcomp < 2.3) {
        const S vgt = 3.0 * vt * lnqtt0 + m.vgb * (qtt0 - 1.0);
        const S r = vgt / vt;
        t.ibeis = a.ibeis * exp(m.mcf * r / m.mbei - m.alb * dt);
        t.ireis = a.ireis * exp(m.mcf * r / m.mrei - m.alb * dt);
        t.ibeps = a.ibeps * exp(m.mcf * r / m.mbep - m.alb * dt);
        t.ireps = a.ireps * exp(m.mcf * r / m.mrep - m.alb * dt);
        t.ibcis = a.ibcis * exp(r / m.mbci);
        t.ibcxs = a.ibcxs * exp(r / m.mbcx);
        t.itss = m.itss * exp(r / m.msf);
        t.iscs = m.iscs * exp(r / m.msc);
        t.qp0 = a.qp0 * (1.0 + 0.5 * m.zei * (1.0 - t.vdei / m.vdei));
        S vlim = m.vlim * (1.0 - m.alvs * dt) * exp(m.zetaci * lnqtt0);
        const S k = (vlim - vt) / vt;
        if (k < 11.0)
            vlim = vt + vt * log(1.0 + exp(k));
        t.vlim = vlim;
        const S b = 1.0 + m.alb * dt;
        t.tef0 = m.tef0 * qtt0 / (0.5 * (b + sqrt(b * b + 0.01)));
    } else {
        t.ibeis = a.ibeis * exp(m.zetabet * lnqtt0 + m.vge / vt * (qtt0 - 1));
        t.ireis = a.ireis * exp(mg / m.mrei * lnqtt0 + vgbe0 / (m.mrei * vt) * (qtt0 - 1));
        t.ibeps = a.ibeps * exp(m.zetabet * lnqtt0 + m.vge / vt * (qtt0 - 1));
        t.ireps = a.ireps * exp(mg / m.mrep * lnqtt0 + vgbe0 / (m.mrep * vt) * (qtt0 - 1));
        t.ibcis = a.ibcis * exp(zetabci * lnqtt0 + m.vgc / vt * (qtt0 - 1));
        t.ibcxs = a.ibcxs * exp(zetabcxt * lnqtt0 + m.vgc / vt * (qtt0 - 1));
        t.itss = m.itss * exp(zetasct * lnqtt0 + m.vgc / vt * (qtt0 - 1));
        t.iscs = m.iscs * exp(zetasct * lnqtt0 + m.vgs / vt * (qtt0 - 1));
        t.qp0 = a.qp0 * (2.0 - exp(m.zei * log(t.vdei / m.vdei)));
        t.vlim = m.vlim * exp((m.zetaci - m.alvs * nominal) * lnqtt0);
        t.tef0 = S(m.tef0);
    }
    t.c10 = a.c10 * exp(m.zetact * lnqtt0 + m.vgb / vt * (qtt0 - 1));
    t.rci0 = a.rci0 * exp(m.zetaci * lnqtt0);
    t.vces = m.vces * (1 + m.alces * dt);
    const JunctionAt<S> ci
        = junctionat(vt, vt0, qtt0, lnqtt0, mg, a.cjci0, m.vdci, m.zci, m.vptci, false, vgbc0);
    t.cjci0 = ci.c0;
    t.vdci = ci.vd;
    t.vptci = ci.w;
    t.t0 = m.t0 * (1 + m.alt0 * dt + m.kt0 * dt * dt);
    t.thcs = m.thcs * exp((m.zetaci - 1) * lnqtt0);
    t.favl = m.favl * exp(m.alfav * dt);
    t.qavl = a.qavl * exp(m.alqav * dt);
    t.kavl = m.kavl * exp(m.alkav * dt);
    t.rbi0 = a.rbi0 * exp(m.zetarbi * lnqtt0);
    const JunctionAt<S> ep
        = junctionat(vt, vt0, qtt0, lnqtt0, mg, a.cjep0, m.vdep, m.zep, m.ajep, true, vgbe0);
    t.cjep0 = ep.c0;
    t.vdep = ep.vd;
    t.ajep = ep.w;

    // The tunnelling current scales with the field of the junction it crosses.
    t.ibets = S(0);
    t.abet = S(1);
    if (a.ibets > 0) {
        S ab(1), aa(1);
        const S aeg = vgbet0 / vgbet;
        if (m.tunode == 1 && a.cjep0 > 0 && m.vdep > 0) {
            ab = (t.cjep0 / a.cjep0) * sqrt(aeg) * t.vdep * t.vdep / (m.vdep * m.vdep);
            aa = (m.vdep / t.vdep) * (a.cjep0 / t.cjep0) * pow(aeg, -1.5);
        } else if (m.tunode == 0 && a.cjei0 > 0 && m.vdei > 0) {
            ab = (t.cjei0 / a.cjei0) * sqrt(aeg) * t.vdei * t.vdei / (m.vdei * m.vdei);
            aa = (m.vdei / t.vdei) * (a.cjei0 / t.cjei0) * pow(aeg, -1.5);
        }
        t.ibets = a.ibets * ab;
        t.abet = m.abet * aa;
    }

    // The external B-C capacitance splits between the base and the peripheral base node.
    const double c1 = (1.0 - m.fbcpar) * (a.cjcx0 + a.cbcpar);
    const double cjcx01 = c1 >= a.cbcpar ? c1 - a.cbcpar : 0.0;
    const double cjcx02 = a.cjcx0 - cjcx01;
    const JunctionAt<S> cx = junctionat(vt, vt0, qtt0, lnqtt0, mg, 1.0, m.vdcx, m.zcx, m.vptcx, false, vgbc0);
    t.vdcx = cx.vd;
    t.vptcx = cx.w;
    t.cjcx01 = cx.c0 * cjcx01;
    t.cjcx02 = cx.c0 * cjcx02;
    t.rcx = a.rcx * exp(m.zetarcx * lnqtt0);
    t.rbx = a.rbx * exp(m.zetarbx * lnqtt0);
    t.re = a.re * exp(m.zetare * lnqtt0);
    t.tsf = m.tsf * exp((m.zetacx - 1.0) * lnqtt0);
    const JunctionAt<S> s = junctionat(vt, vt0, qtt0, lnqtt0, mg, m.cjs0, m.vds, m.zs, m.vpts, false, vgsc0);
    t.cjs0 = s.c0;
    t.vds = s.vd;
    t.vpts = s.w;
    if (m.vdsp > 0) {
        const JunctionAt<S> sp
            = junctionat(vt, vt0, qtt0, lnqtt0, mg, m.cscp0, m.vdsp, m.zsp, m.vptsp, false, vgsc0);
        t.cscp0 = sp.c0;
        t.vdsp = sp.vd;
        t.vptsp = sp.w;
    } else {
        t.cscp0 = S(m.cscp0);
        t.vdsp = S(m.vdsp);
        t.vptsp = S(m.vptsp);
    }
    t.ahjei = m.ahjei * exp(m.zetahjei * lnqtt0);
    t.hjei0 = m.hjei * exp(m.dvgbe / vt * (exp(m.zetavgbe * log(qtt0)) - 1));
    t.hf0 = m.hf0 * exp(m.dvgbe / vt * (qtt0 - 1));
    if (m.flcomp >= 2.3) {
        t.hfe = m.hfe * exp((m.vgb - m.vge) / vt * (qtt0 - 1));
        t.hfc = m.hfc * exp((m.vgb - m.vgc) / vt * (qtt0 - 1));
    } else {
        t.hfe = S(m.hfe);
        t.hfc = S(m.hfc);
    }
    t.rth = a.rth * exp(m.zetarth * lnqtt0) * (1 + m.alrth * dt);
    t.ei = cappedonset(t.vdei, m.zei, t.ajei);
    t.ep = cappedonset(t.vdep, m.zep, t.ajep);
    t.ci = collectoronset(t.vdci, m.zci, t.vptci);
    t.cx = collectoronset(t.vdcx, m.zcx, t.vptcx);
    t.s = collectoronset(t.vds, m.zs, t.vpts);
    if (m.vdsp > 0)
        t.sp = collectoronset(t.vdsp, m.zsp, t.vptsp);
    return t;
}

} // namespace nerith::hicum
