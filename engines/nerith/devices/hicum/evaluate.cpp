#include "engines/nerith/devices/hicum/evaluate.h"

#include <cmath>

namespace nerith::hicum {

namespace {

constexpr double ExpLimit = 80.0; // the diode's exponential is continued linearly beyond
constexpr double Smoothing = 1.921812; // of the hyperbolic smoothing of the junction voltage
constexpr double PunchThroughLimit = 100.0; // a punch-through voltage from which none is modelled
constexpr double ChargeTolerance = 1e-5; // of the iteration for the hole charge
constexpr int MostIterations = 100;
constexpr double LeastResistance = 1e-3;

D thermalvoltage(const D& kelvin)
{
    return kelvin * KoverQ;
}

// An ideal diode of saturation current `is` and ideality `n`.
D diode(const D& vt, const D& is, double n, const D& u)
{
    if (!(is > 0))
        return D(0);
    const D y = u / (n * vt);
    if (y > ExpLimit)
        return is * ((1 + (y - ExpLimit)) * std::exp(ExpLimit) - 1);
    if (y <= -14)
        return -is;
    return is * (exp(y) - 1);
}

struct Depletion {
    D c, q;
};

// A depletion charge without punch-through, its capacitance capped at `aj` times c0 in forward bias.
Depletion depletion(const D& vt, const D& c0, const D& ud, double z, const D& aj, const D& u)
{
    if (!(c0 > 0))
        return { D(0), D(0) };
    const D vf = ud * (1.0 - exp(-log(aj) / z));
    const D ve = (vf - u) / vt;
    const D sq = sqrt(ve * ve + Smoothing);
    const D sq2 = (ve + sq) * 0.5;
    const D vj = vf - vt * sq2;
    const D dvj = sq2 / sq;
    const D b = log(1.0 - vj / ud);
    const D c = c0 * exp(-z * b) * dvj + aj * c0 * (1.0 - dvj);
    const D q = c0 * ud * (1.0 - exp(b * (1.0 - z))) / (1.0 - z) + aj * c0 * (u - vj);
    return { c, q };
}

// A depletion charge that punches through at `vpt` in reverse bias, its capacitance capped at `aj`
// times c0 in forward bias.
Depletion punchthrough(const D& vt, const D& c0, const D& ud, double z, double aj, const D& vpt, const D& u)
{
    if (!(c0 > 0))
        return { D(0), D(0) };
    constexpr double Limit = 80.0;
    const double zr = z / 4.0;
    const D vp = vpt - ud;
    const D vf = ud * (1.0 - std::exp(-std::log(aj) / z));
    const D cmax = aj * c0;
    const D cc = c0 * exp((zr - z) * log(vpt / ud));
    const D ve = (vf - u) / vt;
    D e1, vj1;
    if (ve < Limit) {
        const D e = exp(ve);
        e1 = e / (1.0 + e);
        vj1 = vf - vt * log(1.0 + e);
    } else {
        e1 = D(1);
        vj1 = u;
    }
    const D da = 0.1 * vp + 4.0 * vt;
    const D vr = (vp + vj1) / da;
    D e2, vj2;
    if (vr < Limit) {
        const D e = exp(vr);
        e2 = e / (1.0 + e);
        vj2 = -vp + da * (log(1.0 + e) - exp(-(vp + vf) / da));
    } else {
        e2 = D(1);
        vj2 = vj1;
    }
    const D vj4 = u - vj1;
    const D ln1 = log(1.0 - vj1 / ud);
    const D ln2 = log(1.0 - vj2 / ud);
    const double z1 = 1.0 - z;
    const double zr1 = 1.0 - zr;
    const D c = c0 * exp(ln2 * (-z)) * e1 * e2 + cc * exp(ln1 * (-zr)) * (1.0 - e2) + cmax * (1.0 - e1);
    const D q1 = c0 * (1.0 - exp(ln2 * z1)) / z1;
    const D q2 = cc * (1.0 - exp(ln1 * zr1)) / zr1;
    const D q3 = cc * (1.0 - exp(ln2 * zr1)) / zr1;
    return { c, (q1 + q2 - q3) * ud + cmax * vj4 };
}

// A collector-side junction: with punch-through where its voltage is below the limit.
Depletion collectorjunction(const D& vt, const D& c0, const D& ud, double z, const D& vpt, const D& u)
{
    if (vpt.v < PunchThroughLimit)
        return punchthrough(vt, c0, ud, z, 2.4, vpt, u);
    return depletion(vt, c0, ud, z, D(2.4), u);
}

// The collector minority charge's function of the injection width w and its slope.
template <class S> void fci(double zb, double zl, const S& w, S& f, S& df)
{
    const S z = zb * w;
    const S lnzb = log(1 + zb * w);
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
    S tf, qf, tft, qft, qbf;
};

template <class S> class TransferCharge {
public:
    // The temperature-dependent parameters it reads.
    struct Parameters {
        S vt, tef0, thcs, hf0, hfe, hfc, c10;
    };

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
    {
    }

    // The collector charge with current spreading: actual and weighted hole charge and transit times.
    void spreading(const S& ix, const S& ick, const S& fftpcs, const S& dvc, const S& dvcditf, S& qfc, S& qct,
        S& tfc, S& tct) const
    {
        const double latb = m.latb;
        const double latl = m.latl;
        qfc = fftpcs * ix;
        const S fa = 1.0 - ick / ix;
        const S rt = sqrt(fa * fa + m.ahc);
        const S aick = 1.0 - (fa + rt) / (1.0 + std::sqrt(1.0 + m.ahc));
        const S daickditf = (aick - 1.0) * (1 - fa) / (rt * ix);
        S w, dwdaick, fcici, dfcdw, fcct, dfctditf, dfcditf, dwditf;
        if (latb > latl) {
            const double z = latb - latl;
            const double xl = 1.0 + latl;
            const double xb = 1.0 + latb;
            S a1, da1dw;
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
        const S barrier = exp((dvc - m.vcbar) / vt);
        qct = qfc * fcct * barrier;
        qfc = qfc * fcici * barrier;
        tfc = fftpcs * barrier * (fcici + ix * dfcditf) + qfc / vt * dvcditf;
        tct = fftpcs * barrier * (fcct + ix * dfctditf) + qct / vt * dvcditf;
    }

    // The forward transit time and charges at the transfer current `itf`, from their low-current
    // values `tf` and `qf`.
    Forward<S> forward(const S& itf, const S& ick, const S& tf, const S& qf) const
    {
        Forward<S> r { tf, qf, tf, qf, S(0) };
        if (itf < 1.0e-6 * ick)
            return r;
        const S ratio = itf / ick;
        const S dtef = tef0 * exp(m.gtfe * log(ratio));
        const S dqef = dtef * itf / (1 + m.gtfe);
        S dvc(0), dvcditf(0);
        if (!(a.icbar < 0.05 * (m.vlim / a.rci0))) {
            S ib = (itf - ick) / a.icbar;
            if (ib < -1.0e10)
                ib = S(-1.0e10);
            const S fcbar = (ib + sqrt(ib * ib + m.acbar)) / 2.0;
            const S dibditf = fcbar / sqrt(ib * ib + m.acbar) / a.icbar;
            dvc = m.vcbar * exp(-1.0 / fcbar);
            dvcditf = dvc / (fcbar * fcbar) * dibditf;
        }
        const S dqbfb = (1 - m.fthc) * thcs * itf * (exp(dvc / vt) - 1);
        const S dtbfb = dqbfb / itf + (1 - m.fthc) * thcs * itf * exp(dvc / vt) / vt * dvcditf;
        const S ic = 1 - 1.0 / ratio;
        const S w = (ic + sqrt(ic * ic + m.ahc)) / (1 + std::sqrt(1 + m.ahc));
        const S dqfhc = thcs * itf * w * w * exp((dvc - m.vcbar) / vt);
        const S dtfhc
            = dqfhc * (1.0 / itf * (1.0 + 2.0 / (ratio * sqrt(ic * ic + m.ahc))) + 1.0 / vt * dvcditf);
        S dqcfc, dtcfc, dqcfct, dtcfct;
        if (m.latb <= 0.0 && m.latl <= 0.0) {
            dqcfc = m.fthc * dqfhc;
            dtcfc = m.fthc * dtfhc;
            dqcfct = dqcfc;
            dtcfct = dtcfc;
        } else {
            spreading(itf, ick, m.fthc * thcs, dvc, dvcditf, dqcfc, dqcfct, dtcfc, dtcfct);
        }
        const S dqbfc = (1 - m.fthc) * dqfhc;
        const S dtbfc = (1 - m.fthc) * dtfhc;
        r.qft = hf0 * qf + dqbfb + dqbfc + hfe * dqef + hfc * dqcfct;
        r.tft = hf0 * tf + dtbfb + dtbfc + hfe * dtef + hfc * dtcfct;
        r.qf = qf + (dqbfb + dqbfc) + dqef + dqcfc;
        r.tf = tf + (dtbfb + dtbfc) + dtef + dtcfc;
        r.qbf = dqbfb + dqbfc;
        return r;
    }

    struct Transfer {
        S itf, itr, qf, qr, qbf, tf, ah;
    };

    // The transfer current's components and charges at the hole charge `qp`.
    Transfer transfer(const S& vbiei, const S& vbici, const S& qp, const S& tf0, const S& ick) const
    {
        const S i0f = c10 * exp(vbiei / (m.mcf * vt));
        const S i0r = c10 * exp(vbici / vt);
        Transfer r;
        const S itf1 = i0f / qp;
        r.ah = oich * itf1;
        r.itf = itf1 * (1.0 + r.ah);
        r.itr = i0r / qp;
        const Forward<S> f = forward(r.itf, ick, tf0, tf0 * r.itf);
        r.tf = f.tf;
        r.qf = f.qf;
        r.qbf = f.qbf;
        r.qr = m.tr * r.itr;
        return r;
    }

    // The total hole charge: the first estimate from the low-bias charge, and where the high-current
    // charges matter, the solution of Q_pT = Q_0 + Q_fT + Q_r by a damped Newton iteration. Its
    // derivatives follow the iterates' to the solution.
    Transfer holecharge(const S& vbiei, const S& vbici, const S& q0, const S& tf0, const S& ick) const
    {
        const S i0f = c10 * exp(vbiei / (m.mcf * vt));
        const S i0r = c10 * exp(vbici / vt);
        S qp = q0;
        if (tf0 > 0.0 || m.tr > 0.0) {
            const S half = 0.5 * q0;
            qp = half + sqrt(half * half + tf0 * i0f + m.tr * i0r);
        }
        Transfer first = transfer(vbiei, vbici, qp, tf0, ick);
        if (!(first.qf > ChargeTolerance * qp.v || first.ah > ChargeTolerance))
            return first;
        const Forward<S> f0 = forward(first.itf, ick, tf0, tf0 * first.itf);
        S qpt = q0 + sqrt(tf0 * first.itf * f0.qft) + m.tr * first.itr;
        S dq = qpt;
        int iterations = 0;
        int extra = 1;
        // Five rounds past the tolerance settle the derivatives too.
        while ((std::fabs(dq.v) >= ChargeTolerance * std::fabs(qpt.v) && iterations <= MostIterations)
            || extra < 5) {
            const S itf1 = i0f / qpt;
            const S ah = oich * itf1;
            const S itf = itf1 * (1.0 + ah);
            const S itr = i0r / qpt;
            const Forward<S> f = forward(itf, ick, tf0, tf0 * itf);
            const S qr = m.tr * itr;
            const S slope = oich == 0.0 ? 1.0 + (f.tft * itf + qr) / qpt
                                        : 1.0 + (f.tft * itf1 * (1.0 + 2.0 * ah) + qr) / qpt;
            dq = -(qpt - (q0 + f.qft + qr)) / slope;
            const S most = fabs(0.3 * qpt);
            if (std::fabs(dq.v) > most.v)
                dq = dq.v >= 0 ? most : -most;
            qpt += dq;
            ++iterations;
            if (!(std::fabs(dq.v) >= ChargeTolerance * std::fabs(qpt.v)))
                ++extra;
        }
        return transfer(vbiei, vbici, qpt, tf0, ick);
    }

private:
    const Model& m;
    const Scaled& a;
    S vt, tef0, thcs, hf0, hfe, hfc, c10;
    double oich;
};

class Equations {
public:
    Equations(const Setting& s, const Thermal<D>& t)
        : m(*s.model)
        , a(s.scaled)
        , t(t)
        , vt(thermalvoltage(t.kelvin))
    {
    }

    // The weight of the B-E depletion charge in the hole charge, by VBE.
    D hjei(const D& vbiei) const
    {
        if (m.ahjei == 0.0)
            return D(m.hjei);
        D vj = (t.vdei - vbiei) / (m.rhjei * vt);
        vj = t.vdei - m.rhjei * vt * (vj + sqrt(vj * vj + Smoothing)) * 0.5;
        vj = (vj - vt) / vt;
        vj = vt * (1.0 + (vj + sqrt(vj * vj + Smoothing)) * 0.5);
        const D vjz = (1.0 - exp(m.zei * log(1.0 - vj / t.vdei))) * t.ahjei;
        return t.hjei0 * (exp(vjz) - 1.0) / vjz;
    }

    // The hole charge at low bias.
    D lowcharge(const D& qjei, const D& qjci, const D& h) const
    {
        const D q0 = t.qp0 + h * qjei + m.hjci * qjci;
        const D qbpt = 0.05 * t.qp0;
        const D b = q0 / qbpt - 1;
        return qbpt * (1 + (b + sqrt(b * b + Smoothing)) / 2);
    }

    // The forward transit time at low current density.
    D lowtransit(const D& vbici) const
    {
        D cjcit(0);
        if (t.cjci0 > 0.0) {
            const D vf = t.vdci * (1.0 - std::exp(-std::log(2.4) / m.zci));
            const D ve = (vf - vbici) / vt;
            const D sq = sqrt(ve * ve + Smoothing);
            const D sq2 = (ve + sq) * 0.5;
            const D vj = vf - vt * sq2;
            const D dvj = sq2 / sq;
            cjcit = t.cjci0 * exp(-m.zci * log(1.0 - vj / t.vdci)) * dvj + 2.4 * t.cjci0 * (1.0 - dvj);
        }
        const D cc = cjcit > 0.0 ? t.cjci0 / cjcit : D(1);
        return t.t0 + m.dt0h * (cc - 1.0) + m.tbvl * (1 / cc - 1.0);
    }

    // The critical current of the onset of high-current effects.
    D critical(const D& vciei) const
    {
        const D vc = vciei - t.vces;
        const D d1 = vc / vt - 1;
        const D vceff = (1.0 + ((d1 + sqrt(d1 * d1 + Smoothing)) / 2)) * vt;
        const D a1 = vceff / t.vlim;
        const D a11 = vceff / t.rci0;
        const D ick1 = exp((1 / m.delck) * log(1 + exp(m.delck * log(a1))));
        // VPT 0 stands for no punch-through.
        const D icka = m.vpt != 0 ? (vceff - t.vlim) / m.vpt : D(0);
        return a11 / ick1 * (1.0 + 0.5 * (icka + sqrt(icka * icka + m.aick)));
    }

    // The B-E tunnelling current.
    D tunnelling(const D& vbiei, const D& vbpei, const D& cjei, const D& cjep) const
    {
        if (!(a.ibets > 0 && (vbpei < 0.0 || vbiei < 0.0)))
            return D(0);
        if (m.tunode == 1 && t.cjep0 > 0.0 && t.vdep > 0.0) {
            const D pocce = exp((1 - 1 / m.zep) * log(cjep / t.cjep0));
            return -(vbpei / t.vdep) * t.ibets * pocce * exp(-t.abet / pocce);
        }
        if (m.tunode == 0 && t.cjei0 > 0.0 && t.vdei > 0.0) {
            const D pocce = exp((1 - 1 / m.zei) * log(cjei / t.cjei0));
            return -(vbiei / t.vdei) * t.ibets * pocce * exp(-t.abet / pocce);
        }
        return D(0);
    }

    // The avalanche current at the internal B-C junction.
    D avalanche(const D& vbici, const D& cjci, const D& itf) const
    {
        if (!(m.favl > 0.0 && m.cjci0 > 0.0))
            return D(0);
        const D border = t.vdci - vbici;
        if (!(border > 0))
            return D(0);
        const D vq = t.qavl / cjci;
        const D u0 = t.qavl / t.cjci0;
        D avl;
        if (border > u0)
            avl = t.favl * exp(-vq / u0) * (u0 + (1.0 + vq / u0) * (border - u0));
        else
            avl = t.favl * border * exp(-vq / border);
        if (!(m.kavl > 0))
            return itf * avl;
        const D denom = 1 - t.kavl * avl;
        const D hl = 0.5 * (denom + sqrt(denom * denom + 0.01));
        return itf * avl / hl;
    }

    // The internal base resistance: modulated by the charges, shrunk by emitter current crowding.
    D baseresistance(const D& qjei, const D& qjci, const D& qf, const D& ibei) const
    {
        if (!(t.rbi0 > 0.0))
            return D(0);
        const D fqr = (1 + m.fdqr0) * t.qp0;
        const D qznom = 1 + (qjei + qjci + qf) / fqr;
        D rbi = t.rbi0 / (0.5 * (qznom + sqrt(qznom * qznom + 0.01)));
        if (ibei > 0.0) {
            const D eta = rbi * ibei * m.fgeo / vt;
            rbi = eta < 1.0e-6 ? rbi * (1.0 - 0.5 * eta) : rbi * log(1.0 + eta) / eta;
        }
        if (qf > 0.0)
            rbi = rbi * (qjei + qf * m.fqi) / (qjei + qf);
        return rbi;
    }

    const Model& m;
    const Scaled& a;
    const Thermal<D>& t;
    D vt;
};

using D3 = Dual<3>;

// A value that depends on the inner junction voltages and the temperature alone, in their three
// derivatives, and back.
D3 project(const D& x)
{
    D3 r(x.v);
    r.d = { x.d[Vbiei], x.d[Vbici], x.d[Vrth] };
    return r;
}
D lift(const D3& x)
{
    D r(x.v);
    r.d[Vbiei] = x.d[0];
    r.d[Vbici] = x.d[1];
    r.d[Vrth] = x.d[2];
    return r;
}

} // namespace

Evaluation evaluate(const Setting& s, const Thermal<D>& t, const std::array<D, Controls>& v, double gmin)
{
    const Model& m = *s.model;
    const Scaled& a = s.scaled;
    const Equations q(s, t);
    const D& vt = q.vt;
    const D& vbiei = v[Vbiei];
    const D& vbici = v[Vbici];
    const D& vbpei = v[Vbpei];
    const D& vbpci = v[Vbpci];
    const D& vsici = v[Vsici];
    const D& vbpbi = v[Vbpbi];
    const D vciei = vbiei - vbici;
    Evaluation e;

    const D ibei = diode(vt, t.ibeis, m.mbei, vbiei);
    const D irei = diode(vt, t.ireis, m.mrei, vbiei);
    const Depletion jei = depletion(vt, t.cjei0, t.vdei, m.zei, t.ajei, vbiei);
    const Depletion jci = collectorjunction(vt, t.cjci0, t.vdci, m.zci, t.vptci, vbici);
    const D q0 = q.lowcharge(jei.q, jci.q, q.hjei(vbiei));
    const D tf0 = q.lowtransit(vbici);
    const D ick = q.critical(vciei);
    const TransferCharge<D3> charge(m, a,
        { project(vt), project(t.tef0), project(t.thcs), project(t.hf0), project(t.hfe), project(t.hfc),
            project(t.c10) });
    const auto y = charge.holecharge(project(vbiei), project(vbici), project(q0), project(tf0), project(ick));
    const struct {
        D itf, itr, qf, qr, qbf, tf;
    } x = { lift(y.itf), lift(y.itr), lift(y.qf), lift(y.qr), lift(y.qbf), lift(y.tf) };
    const D it = x.itf - x.itr;
    const D cdei = tf0 * x.itf / vt;
    const D cdci = m.tr * x.itr / vt;
    const D crbi = m.fcrbi * (jei.c + jci.c + cdei + cdci);

    const D ibci = diode(vt, t.ibcis, m.mbci, vbici);
    const D iavl = q.avalanche(vbici, jci.c, x.itf);
    const D ibhrec = m.tbhrec != 0 ? x.qbf / m.tbhrec : D(0);
    const D rbi = q.baseresistance(jei.q, jci.q, x.qf, ibei);
    const D ibep = diode(vt, t.ibeps, m.mbep, vbpei);
    const D irep = diode(vt, t.ireps, m.mrep, vbpei);
    const Depletion jep = depletion(vt, t.cjep0, t.vdep, m.zep, t.ajep, vbpei);
    const D ibet = q.tunnelling(vbiei, vbpei, jei.c, jep.c);
    const D ijbcx = diode(vt, t.ibcxs, m.mbcx, vbpci);
    const Depletion jcxi = collectorjunction(vt, t.cjcx01, t.vdcx, m.zcx, t.vptcx, v[Vbci]);
    const Depletion jcxii = collectorjunction(vt, t.cjcx02, t.vdcx, m.zcx, t.vptcx, vbpci);
    const Depletion js = collectorjunction(vt, t.cjs0, t.vds, m.zs, t.vpts, vsici);
    const Depletion jscp = m.vdsp > 0 ? collectorjunction(vt, t.cscp0, t.vdsp, m.zsp, t.vptsp, v[Vsc])
                                      : Depletion { D(m.cscp0), m.cscp0 * v[Vsc] };
    D itss(0), qdsu(0);
    if (m.itss > 0.0) {
        const D hsum = m.msf * vt;
        const D ha = exp(vbpci / hsum);
        itss = t.itss * (ha - exp(vsici / hsum));
        if (m.tsf > 0.0)
            qdsu = t.tsf * t.itss * ha;
    }
    const D ijsc = diode(vt, t.iscs, m.msc, vsici);

    // The power into the thermal network.
    D power(0);
    if (s.selfheating && a.rth >= LeastResistance) {
        power = vciei * it + (t.vdci - vbici) * iavl;
        if (m.flsh == 2) {
            power += ibei * vbiei + ibci * vbici + ibep * vbpei + ijbcx * vbpci + ijsc * vsici;
            if (rbi > 0.0)
                power += vbpbi * vbpbi / rbi;
            if (t.re >= LeastResistance)
                power += v[Veie] * v[Veie] / t.re;
            if (t.rcx >= LeastResistance)
                power += v[Vcic] * v[Vcic] / t.rcx;
            if (t.rbx >= LeastResistance)
                power += v[Vbbp] * v[Vbbp] / t.rbx;
        }
    }

    // The excess phase: the transfer current delayed through xf1 and xf2, the minority charge
    // through xf.
    D itxf = x.itf;
    D qdeix = x.qf;
    auto& i = e.current;
    auto& c = e.charge;
    if (s.nqs) {
        const double t0 = m.t0;
        i[Ixf1] = (v[Vxf2] - x.itf) / x.tf * t0;
        i[Ixf2] = (v[Vxf2] - v[Vxf1]) / x.tf * t0;
        c[Qxf1] = m.alit * t0 * v[Vxf1];
        c[Qxf2] = m.alit * t0 * v[Vxf2] / 3;
        itxf = v[Vxf2];
        i[Ixf] = (v[Vxf] - x.qf) * t0 / x.tf;
        c[Qxf] = m.alqf * t0 * v[Vxf];
        qdeix = v[Vxf];
    }

    i[Ibiei] = ibei + irei + ibhrec + gmin * vbiei;
    i[Ibpei] = ibep + irep + gmin * vbpei;
    if (m.tunode == 1)
        i[Ibpei] -= ibet;
    else
        i[Ibiei] -= ibet;
    i[Ibici] = ibci - iavl + gmin * vbici;
    i[Ibpci] = ijbcx + gmin * vbpci;
    i[Ibpsi] = itss;
    i[Isici] = ijsc + gmin * vsici;
    i[Iciei] = itxf - x.itr;
    if (rbi > 0.0)
        i[Ibpbi] = vbpbi / rbi;
    if (a.rcx > 0)
        i[Icic] = v[Vcic] / t.rcx;
    if (a.rbx > 0)
        i[Ibbp] = v[Vbbp] / t.rbx;
    if (a.re > 0)
        i[Ieie] = v[Veie] / t.re;
    if (a.rsu > 0)
        i[Isis] = v[Vsis] / a.rsu;
    if (s.selfheating) {
        i[Ith] = power;
        i[Irth] = v[Vrth] / t.rth;
        c[Qcth] = a.cth * v[Vrth];
    } else if (s.thermalterminal) {
        i[Irth] = v[Vrth];
    }

    // The parasitic capacitances, split between the inner and the outer nodes.
    const double c1 = (1.0 - m.fbcpar) * (a.cjcx0 + a.cbcpar);
    const double cbcpar1 = c1 >= a.cbcpar ? a.cbcpar : c1;
    const double cbcpar2 = a.cbcpar - cbcpar1;
    const double cbepar2 = m.fbepar * a.cbepar;
    const double cbepar1 = a.cbepar - cbepar2;
    c[Qrbi] = crbi * vbpbi;
    c[Qjei] = jei.q;
    c[Qf] = qdeix;
    c[Qr] = x.qr;
    c[Qjci] = jci.q;
    c[Qjep] = jep.q;
    c[Qjcxi] = jcxi.q;
    c[Qjcxii] = jcxii.q;
    c[Qdsu] = qdsu;
    c[Qjs] = js.q;
    c[Qscp] = jscp.q;
    c[Qbepar1] = cbepar1 * v[Vbe];
    c[Qbepar2] = cbepar2 * v[Vbpe];
    c[Qbcpar1] = cbcpar1 * v[Vbci];
    c[Qbcpar2] = cbcpar2 * vbpci;
    c[Qsu] = m.csu * v[Vsis];

    e.it = it.v;
    e.ibei = ibei.v;
    e.ibci = ibci.v;
    e.iavl = iavl.v;
    e.rbi = rbi.v;
    e.tf = x.tf.v;
    e.ick = ick.v;
    e.power = power.v;
    return e;
}

} // namespace nerith::hicum
