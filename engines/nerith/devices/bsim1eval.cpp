#include "engines/nerith/devices/bsim1.h"

#include <algorithm>
#include <cmath>

namespace nerith::bsim1 {

namespace {

// The thermal voltage the model's subthreshold current takes: at the reference temperature.
const double Vt = thermalvoltage(ReferenceTemperature);

double value(const Dual& x)
{
    return x.v;
}
double value(const Taylor& x)
{
    return x.value();
}

// The drain current and the intrinsic charges in the channel's own frame, each a T (a Dual for the
// load, a Taylor polynomial for the distortion products) of vgs, vds and vbs.
template <class T> struct Terms {
    T ids, qg, qb, qd;
    double vth = 0, vdsat = 0, vgsvth = 0;
};

// The charges of gate, bulk and drain of the 0/100 (`zero`) or 40/60 partition.
template <class T>
void charges(const Model& m, const Constants& c, const T& vgs, const T& vds, const T& vbs, const T& sqrtvpb,
    const T& a, Terms<T>& out)
{
    const double* p = c.p;
    const double wlcox = c.wlcox;
    const double vfb = p[Vfb];
    const double phi = std::max(0.1, p[Phi]);
    const T vth0 = vfb + phi + p[K1] * sqrtvpb;
    const T vgsvth = vgs - vth0;
    const T arg1 = a * vds;
    const T arg3 = vds - arg1;
    const T vgbvfb = vgs - vbs - vfb;
    if (value(vgbvfb) < 0) {
        // Accumulation.
        out.qg = wlcox * vgbvfb;
        out.qb = -out.qg;
        out.qd = 0;
        return;
    }
    if (value(vgs) < value(vth0)) {
        // Depletion; without a body effect the gate's charge is the oxide's.
        const double k1 = p[K1];
        out.qg = k1 > 0 ? 0.5 * wlcox * k1 * k1 * (sqrt(1 + 4 * vgbvfb / (k1 * k1)) - 1) : wlcox * vgbvfb;
        out.qb = -out.qg;
        out.qd = 0;
        return;
    }
    const T pinchoff = value(vgsvth) / value(a) > 0 ? vgsvth / a : T();
    if (value(vds) < value(pinchoff)) {
        const T arg2 = vgsvth - 0.5 * arg1;
        const bool entered = value(arg2) > 1e-8;
        const T ent = entered ? arg2 : T(1e-8);
        const T argl5 = entered ? arg1 / ent : T(2.0);
        const T argl7 = argl5 / 12;
        out.qg = wlcox * (vgs - vfb - phi - 0.5 * vds + vds * argl7);
        out.qb = wlcox * (-vth0 + vfb + phi + 0.5 * arg3 - arg3 * argl7);
        if (m.xpart) {
            out.qd = -wlcox * (0.5 * vgsvth - 0.75 * arg1 + 0.125 * arg1 * argl5);
        } else {
            const T vcom = vgsvth * vgsvth / 6 - 0.125 * arg1 * vgsvth + 0.025 * arg1 * arg1;
            const T argl6 = entered ? vcom / (ent * ent) : T(4.0 / 15);
            out.qd = -wlcox * (0.5 * (vgsvth - arg1) + arg1 * argl6);
        }
        return;
    }
    const T args1 = 1 / (3 * a);
    out.qg = wlcox * (vgs - vfb - phi - vgsvth * args1);
    out.qb = wlcox * (vfb + phi - vth0 + (1 - a) * vgsvth * args1);
    out.qd = m.xpart ? T() : -4.0 / 15 * wlcox * vgsvth;
}

template <class T>
Terms<T> evaluate(
    const Model& m, const Constants& c, const T& vgs, const T& vds, const T& vbs, bool withcharges)
{
    const double* p = c.p;
    Terms<T> out;
    const double vdd = m.vdd;

    // Mobility degradation by the gate and by the drain (velocity saturation), the drain-induced
    // barrier lowering, each cut at its bounds.
    T ugs = p[Ugs] + p[UgsB] * vbs;
    if (value(ugs) <= 0)
        ugs = 0;
    T uds = p[Uds] + p[UdsB] * vbs + p[UdsD] * (vds - vdd);
    uds = value(uds) <= 0 ? T() : uds / c.leff;
    T eta = p[Eta] + p[EtaB] * vbs + p[EtaD] * (vds - vdd);
    if (value(eta) <= 0)
        eta = 0;
    else if (value(eta) > 1)
        eta = 1;
    const T vpb = value(vbs) <= 0 ? p[Phi] - vbs : T(p[Phi]);
    const T sqrtvpb = sqrt(vpb);
    const T vth = p[Vfb] + p[Phi] + p[K1] * sqrtvpb - p[K2] * vpb - eta * vds;
    out.vth = value(vth);
    const T vgsvth = vgs - vth;
    const T g = 1 - 1 / (1.744 + 0.8364 * vpb);
    T a = 1 + 0.5 * g * p[K1] / sqrtvpb;
    if (value(a) < 1)
        a = 1;

    T ids;
    if (value(vgsvth) >= 0) {
        // The mobility at vds between its values at zero and at VDD, quadratic up to VDD and linear
        // above (linear throughout without a VDD).
        const T betavds0 = c.betazero + p[BetaZeroB] * vbs;
        const T betavdd = p[BetaVdd] + p[BetaVddB] * vbs;
        const double slope = p[BetaVddD];
        T beta0;
        if (value(vds) > vdd || vdd <= 0) {
            beta0 = betavdd + slope * (vds - vdd);
        } else {
            const T c1 = (-betavdd + betavds0 + slope * vdd) / (vdd * vdd);
            const T c2 = 2 * (betavdd - betavds0) / vdd - slope;
            beta0 = (c1 * vds + c2) * vds + betavds0;
        }
        T arg = 1 + ugs * vgsvth;
        if (value(arg) < 1)
            arg = 1;
        const T beta = beta0 / arg;
        T vc = uds * vgsvth / a;
        if (value(vc) < 0)
            vc = 0;
        const T k = 0.5 * (1 + vc + sqrt(1 + 2 * vc));
        const T vdsat = vgsvth / (a * sqrt(k));
        out.vdsat = std::max(value(vdsat), 0.0);
        if (value(vds) < out.vdsat) {
            T argl1 = 1 + uds * vds;
            if (value(argl1) < 1)
                argl1 = 1;
            ids = beta * (vgsvth - 0.5 * a * vds) * vds / argl1;
        } else {
            ids = 0.5 * beta * vgsvth * vgsvth / (a * k);
        }
    }
    // The subthreshold current, added below and above the threshold alike and limited to `ilimit`.
    // The drain's factor 1 - exp(-vds / Vt) multiplies the limited current rather than entering the
    // limit, where above the threshold it would leave the limit's whole current at any vds > 0 and
    // none at vds = 0: a step no Newton iteration settles on. Below the threshold and from a few Vt
    // of drain voltage on, both are the same.
    if (p[N0] < 200) {
        T n = p[N0] + p[Nb] * vbs + p[Nd] * vds;
        if (value(n) < 0.5)
            n = 0.5;
        const T wds = 1 - exp(-vds / Vt);
        const T wgs = exp(vgsvth / (n * Vt));
        const double ilimit = 4.5 * Vt * Vt * c.betazero;
        const T iexp = 6.04965 * Vt * Vt * c.betazero * wgs;
        ids += wds * ilimit * iexp / (ilimit + iexp);
    }
    if (value(ids) < 0)
        ids = 0;
    out.ids = ids;
    out.vgsvth = value(vgsvth);
    if (withcharges)
        charges(m, c, vgs, vds, vbs, sqrtvpb, a, out);
    return out;
}

} // namespace

const char* prepare(const Model& m, double l, double w, double ad, double as, double pd, double ps,
    double nrd, double nrs, Constants& c)
{
    double leff, weff; // um
    if (const char* wrong = effectivesize(m, l, w, leff, weff, c))
        return wrong;
    c.leff = leff;
    const double coxwl = c.cox * weff / leff;
    double* p = c.p;
    for (std::size_t k = 0; k < BinnedCount; ++k)
        p[k] = m.bin[k][0] + m.bin[k][1] / leff + m.bin[k][2] / weff;
    p[Phi] = std::max(p[Phi], 0.1);
    p[K1] = std::max(p[K1], 0.0);
    p[K2] = std::max(p[K2], 0.0);
    c.vt0 = p[Vfb] + p[Phi] + p[K1] * std::sqrt(p[Phi]) - p[K2] * p[Phi];
    c.betazero = m.muz * coxwl;
    p[BetaZeroB] *= coxwl;
    p[BetaVdd] *= coxwl;
    p[BetaVddB] *= coxwl;
    p[BetaVddD] = std::max(p[BetaVddD] * coxwl, 0.0);
    c.wlcox = c.cox * leff * weff * 1e-8;
    prepareouter(m, w, leff, ad, as, pd, ps, nrd, nrs, c);
    return nullptr;
}

Channel channel(const Model& m, const Constants& c, const Bias& bias, bool withcharges)
{
    const bsim::Frame f = bsim::frame(bias);
    const Terms<Dual> t = evaluate(m, c, f.vgs, f.vds, f.vbs, withcharges);
    Channel out;
    out.mode = f.mode;
    out.ids = t.ids * out.mode;
    out.vth = t.vth;
    out.vdsat = t.vdsat;
    out.vgsteff = t.vgsvth;
    out.qg = t.qg;
    out.qb = t.qb;
    out.qd = out.mode < 0 ? -(t.qg + t.qb + t.qd) : t.qd;
    return out;
}

Expansion expand(const Model& m, const Constants& c, const Bias& frame)
{
    const Taylor vgs = Taylor::variable(0, frame.vgs);
    const Taylor vbs = Taylor::variable(1, frame.vbs);
    const Taylor vds = Taylor::variable(2, frame.vds);
    const Terms<Taylor> t = evaluate(m, c, vgs, vds, vbs, true);
    return { t.ids, t.qg, t.qb, t.qd };
}

} // namespace nerith::bsim1
