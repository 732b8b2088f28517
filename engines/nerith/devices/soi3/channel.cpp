#include "engines/nerith/devices/soi3/channel.h"

#include <algorithm>
#include <cmath>

namespace nerith::soi3 {

namespace {

// The smoothed potential below which the charges' limiting rounds a charge off (V).
constexpr double ChargeRounding = 1e-8;

// scale * ln(1 + e^(x / scale)): x itself where the exponential would overflow.
Dual softplus(const Dual& x, double scale)
{
    if (x.v > scale * MaxExpArgument)
        return x;
    return scale * log(1 + exp(x / scale));
}

// The charges of the channel's gradual region and its saturated drain end, over W Cof.
struct ChargeTerms {
    Dual vgt, alpha, delta, bf, psis0, psisl, ld;
};

void channelcharges(const Model& m, const Constants& c, const Dual& vg, const ChargeTerms& t, Channel& out)
{
    const double wcox = c.w * c.cof;
    const double l = c.leff;
    const double gamma = c.gamma;
    const Dual vqd = t.vgt - t.alpha * t.psisl;
    const Dual vqs = t.vgt - t.alpha * t.psis0;
    Dual f(1.0);
    if (vqs.v > 0) {
        f = vqd / vqs;
        if (f.v < 0)
            f = Dual(0.0);
    }
    const Dual f2 = f * f;
    const Dual fc = 1 + t.ld / l;
    const Dual lprime = l / fc;
    // A charge of the gradual region held below zero.
    auto rounded = [](const Dual& q) {
        if (-q.v / ChargeRounding >= MaxExpArgument)
            return q;
        return -ChargeRounding * log(1 + exp(-q / ChargeRounding));
    };
    const Dual qc = rounded(-2 * vqs * ((f2 + f + 1) / (f + 1)) / 3);
    const Dual qdrain = rounded(-2 * vqs * ((3 * f2 * f + 6 * f2 + 4 * f + 2) / ((1 + f) * (1 + f))) / 15);
    const Dual qbody = -gamma * (t.bf + (t.delta / t.alpha) * (t.vgt + qc));
    const Dual qgate = -qc - qbody;
    // The accumulation charge under the gate.
    const Dual vgacc = -softplus(-vg, c.vt);
    const Dual accumulation = -wcox * l * vgacc;
    const Dual qc2 = -vqd;
    const Dual qb2 = -gamma * m.csf * (t.bf + t.delta * t.psisl);
    const Dual qd2 = 0.5 * qc2;
    const Dual qg2 = -qc2 - qb2;
    out.qb = wcox * lprime * qbody + accumulation + wcox * t.ld * qb2;
    out.qd = wcox * lprime * qdrain + wcox * t.ld * qd2;
    out.qg = wcox * lprime * qgate - accumulation + wcox * t.ld * qg2;
}

} // namespace

Dual clampedexp(const Dual& x)
{
    const double e = std::exp(std::min(MaxExpArgument, x.v));
    return x.along(e, e);
}

Channel evaluate(const Model& m, const Constants& c, const Dual& vgb, const Dual& vdb, const Dual& vsb,
    const Dual& rise, bool charges)
{
    Channel out;
    const double vt = c.vt;
    const double limit = vt * MaxExpArgument;
    const double etas = c.etas;
    const double gamma = c.gamma;
    const double kelvin = c.kelvin;
    const Dual vds = vdb - vsb;

    // The surface potential: below threshold, and in strong inversion at either end.
    const Dual vg = vgb - c.vfbf * c.polarity + c.sigma * vds - m.chifb * rise;
    const Dual vgy = softplus(vg, vt);
    const Dual sgy = sqrt(vgy / etas + gamma * gamma / (4 * etas * etas));
    const Dual psiss = (sgy - 0.5 * gamma / etas) * (sgy - 0.5 * gamma / etas);
    auto inversion = [&](const Dual& a) {
        const Dual ax = softplus(a, vt);
        const Dual floor = etas * ax - vt * (etas - 1) + gamma * sqrt(ax);
        const Dual vgx = softplus(vg - floor, 5 * vt) + floor;
        const Dual lead = vgx - etas * (a - vt);
        const Dual logterm = ((lead / gamma) * (lead / gamma) - a) / vt;
        if (logterm.v <= 0)
            return a + m.chiphi * rise + vt * std::log(vt / (gamma * gamma));
        return a + m.chiphi * rise + vt * log(logterm);
    };
    const Dual a0 = c.phi + vsb;
    const Dual psisi0 = inversion(a0);
    const Dual psisil = inversion(c.phi + vdb);
    // The source end between the two regimes, through their exponentials where they stay finite.
    Dual psist0 = psiss;
    Dual esi0;
    const bool sourcesmall = psisi0.v <= limit;
    if (psisi0.v - psiss.v < limit) {
        const Dual ess0 = exp((psisi0 - psiss) / vt);
        if (!sourcesmall) {
            psist0 = psisi0 - vt * log(1 + ess0);
        } else {
            esi0 = exp(psisi0 / vt);
            psist0 = vt * log(1 + esi0 / (1 + ess0));
        }
    }
    const bool sourcesmooth = sourcesmall && psisi0.v - psiss.v < limit;

    const Dual tmf = exp(-m.k * log(1 + rise / kelvin));
    const Dual sqt0 = sqrt(psist0 + 1e-25);
    const Dual delta = 0.5 / sqrt(1 + psist0);
    const Dual alpha = etas + gamma * delta;
    const Dual vgbf = vg - psist0;
    const Dual bf = sqt0 - delta * psist0;
    const Dual vgt = vg - gamma * bf;
    const Dual vgbt = vgt + alpha * vt;
    Dual theta2(0.0);
    if (m.vsat != 0) {
        const Dual tvf = 0.8 * exp((kelvin + rise) / 600);
        theta2 = c.surfacemobility / m.vsat * 1e-2 * tmf * (1 + tvf) / (c.leff * (1 + c.tvf0));
    }
    const Dual mmob = theta2 - 0.5 * m.theta;
    Dual psi = vgt / alpha - psist0;
    if (psi.v < 0)
        psi = Dual(0.0);
    const Dual s = 0.5 * (1 + sqrt(1 + (2 * mmob * psi) / (1 + m.theta * vgbf)));
    const Dual psislsat = psist0 + psi / s;

    Dual psis0 = psislsat;
    if (psisi0.v - psislsat.v < limit) {
        const Dual esd0 = exp((psisi0 - psislsat) / vt);
        psis0 = sourcesmooth ? vt * log(1 + esi0 / (1 + esd0)) : psisi0 - vt * log(1 + esd0);
    }
    Dual psisl = psislsat;
    if (psisil.v - psislsat.v < limit) {
        const Dual esdl = exp((psisil - psislsat) / vt);
        psisl = psisil.v < limit ? vt * log(1 + exp(psisil / vt) / (1 + esdl)) : psisil - vt * log(1 + esdl);
    }
    if (psis0.v > psisl.v)
        psisl = psis0;

    const Dual f0 = (vgbt - 0.5 * alpha * psis0) * psis0;
    const Dual fl = (vgbt - 0.5 * alpha * psisl) * psisl;
    // The mobility's degradation by the vertical and the lateral fields.
    const Dual fm = 1 + m.theta * (vg - 0.5 * (psisl + psis0)) + theta2 * (psisl - psis0);
    Dual current = c.beta * (fl - f0) / fm;
    out.ueff = c.ueff / fm.v * tmf.v;

    // Channel length modulation past the saturation voltage, smoothed by MEXP where given.
    const Dual vdsat = psislsat - psist0 + vt;
    Dual vmx = vds - vdsat;
    if (m.mexp > 0) {
        vmx = Dual(0.0);
        if (vdsat.v > 0) {
            Dual vds2m(1.0), vdsat2m(1.0);
            for (int i = 0; i < 2 * m.mexp; ++i) {
                vds2m = vds2m * vds;
                vdsat2m = vdsat2m * vdsat;
            }
            const Dual em = exp(-log(vds2m + vdsat2m) / (2 * m.mexp));
            vmx = vds - vds * vdsat * em;
        }
    }
    const Dual ld = c.uselambda ? m.lambda * vmx : m.lx * log(1 + vmx / m.vp);
    current = current * (1 + ld / c.leff) * tmf;
    out.current = current;

    // Impact ionisation in the saturated region at the drain.
    const Dual vm1 = vds + m.eta * (psis0 - psislsat);
    const Dual vm1x = vm1.v > limit ? vm1 : vt * log(1 + clampedexp(vm1 / vt)) + 1e-25;
    const Dual vgeff = vg - vsb - etas * c.phi - gamma * std::sqrt(c.phi);
    const Dual overdrive = vds - vgeff;
    const Dual lm = m.lm + m.lm1 * overdrive + m.lm2 * overdrive * overdrive;
    const double lmscale = m.lm / 40;
    const Dual lmeff = lmscale * log(1 + clampedexp(lm / std::max(1e-10, lmscale)));
    const Dual betam = 100 * (m.beta0 + m.chibeta * rise);
    const Dual em = clampedexp(-(lmeff * betam) / vm1x);
    out.impact = (100 * m.alpha0 / betam) * vm1x * em * current;

    out.power = (vds + current * c.seriesresistance) * current;
    out.von = c.vfbf * c.polarity + psis0.v + gamma * sqt0.v + c.sigma * vds.v - m.chifb * rise.v;
    out.vdsat = psislsat.v - psis0.v;
    if (charges)
        channelcharges(m, c, vgt + gamma * bf, { vgt, alpha, delta, bf, psis0, psisl, ld }, out);
    return out;
}

} // namespace nerith::soi3
