#include "engines/nerith/devices/soi3/channel.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace nerith::soi3 {

namespace {

// The smoothed potential below which the charges' limiting rounds a charge off (V).
constexpr double ChargeRounding = 1e-8;

// Past this many scales, scale * ln(1 + e^(x / scale)) is x to the last bit and its slope 1.
constexpr double SoftplusLinear = 40;

// scale * ln(1 + e^(x / scale)) and its slope: x itself and 1 where the exponential's share lies
// below the last bit.
inline std::pair<double, double> softplusslope(double x, double scale)
{
    if (x > scale * SoftplusLinear)
        return { x, 1.0 };
    const double e = std::exp(x / scale);
    return { scale * std::log(1 + e), e / (1 + e) };
}

// scale * ln(1 + e^(x / scale)), as softplusslope() works it out.
template <class D> D softplus(const D& x, double scale)
{
    const auto [value, slope] = softplusslope(x.v, scale);
    return x.along(value, slope);
}

// A function of a and b of value `value` and partial derivatives `fa` and `fb`.
template <class D> D joined(double value, const D& a, double fa, const D& b, double fb)
{
    D r(value);
    for (std::size_t k = 0; k < r.d.size(); ++k)
        r.d[k] = fa * a.d[k] + fb * b.d[k];
    return r;
}

// The lower of the surface potentials a and b, the smoothing's: vt ln(1 + e^(a/vt) / (1 + e^((a - b)/vt))),
// written as a - vt ln(1 + e^((a - b)/vt)) where e^(a/vt) would overflow (`large`); `ea` is
// e^(a/vt) where it does not. For a - b below the exponential's limit.
template <class D> D lowerpotential(const D& a, const D& b, double vt, bool large, double ea)
{
    const double eab = std::exp((a.v - b.v) / vt);
    if (large) {
        const double share = eab / (1 + eab);
        return joined(a.v - vt * std::log(1 + eab), a, 1 - share, b, share);
    }
    const double u = ea / (1 + eab);
    const double scale = u / ((1 + u) * (1 + eab));
    return joined(vt * std::log(1 + u), a, scale, b, scale * eab);
}

// The charges of the channel's gradual region and its saturated drain end, over W Cof.
template <class D> struct ChargeTerms {
    const D &vg, &vgy, &vgt, &alpha, &delta, &bf, &psis0, &psisl, &ld;
};

template <class D, std::size_t N>
void channelcharges(const Model& m, const Constants& c, const ChargeTerms<D>& t, Channel<N>& out)
{
    const double wcox = c.w * c.cof;
    const double l = c.leff;
    const double gamma = c.gamma;
    const D vqd = t.vgt - t.alpha * t.psisl;
    const D vqs = t.vgt - t.alpha * t.psis0;
    D f(1.0);
    if (vqs.v > 0) {
        f = vqd / vqs;
        if (f.v < 0)
            f = D(0.0);
    }
    const D f2 = f * f;
    const D fc = 1 + t.ld / l;
    const D lprime = l / fc;
    // The charges of the gradual region, held below zero.
    const D inverse = 1 / (1 + f);
    const D qc = -softplus(2 * vqs * ((f2 + f + 1) * inverse) / 3, ChargeRounding);
    const D qdrain
        = -softplus(2 * vqs * ((3 * f2 * f + 6 * f2 + 4 * f + 2) * (inverse * inverse)) / 15, ChargeRounding);
    const D qbody = -gamma * (t.bf + (t.delta / t.alpha) * (t.vgt + qc));
    const D qgate = -qc - qbody;
    // The accumulation charge under the gate, by -softplus(-vg) = vg - softplus(vg).
    const D vgacc = t.vg - t.vgy;
    const D accumulation = -wcox * l * vgacc;
    const D qc2 = -vqd;
    const D qb2 = -gamma * m.csf * (t.bf + t.delta * t.psisl);
    const D qd2 = 0.5 * qc2;
    const D qg2 = -qc2 - qb2;
    out.qb = wcox * lprime * qbody + accumulation + wcox * t.ld * qb2;
    out.qd = wcox * lprime * qdrain + wcox * t.ld * qd2;
    out.qg = wcox * lprime * qgate - accumulation + wcox * t.ld * qg2;
}

} // namespace

template <std::size_t N, bool Heats>
NERITH_WIDE_VECTORS [[gnu::flatten]] Channel<N> evaluate(const Model& m, const Constants& c,
    const nerith::Dual<N>& vgb, const nerith::Dual<N>& vdb, const nerith::Dual<N>& vsb,
    const nerith::Dual<N>& rise, bool charges)
{
    using D = nerith::Dual<N>;
    Channel<N> out;
    const double vt = c.vt;
    const double limit = vt * MaxExpArgument;
    const double etas = c.etas;
    const double gamma = c.gamma;
    const double kelvin = c.kelvin;
    const D vds = vdb - vsb;

    // The surface potential: below threshold, and in strong inversion at either end.
    // The rise's terms enter as values alone where the device does not heat itself.
    const D vgcold = vgb - c.vfbf * c.polarity + c.sigma * vds;
    D vg = vgcold - m.chifb * rise.v;
    if constexpr (Heats)
        vg = vgcold - m.chifb * rise;
    const D vgy = softplus(vg, vt);
    const D sgy = sqrt(vgy / etas + c.vgyfloor);
    const D sgyshift = sgy - 0.5 * gamma / etas;
    const D psiss = sgyshift * sgyshift;
    // In strong inversion at the end of potential a (PHI and the end's voltage against the body),
    // worked out on plain numbers and their slopes by a and vg: it is the evaluation's longest chain.
    auto inversion = [&](const D& a) {
        const auto [ax, axslope] = softplusslope(a.v, vt);
        const double root = std::sqrt(ax);
        const double floor = etas * ax - vt * (etas - 1) + gamma * root;
        const double floorslope = (etas + 0.5 * gamma / root) * axslope;
        const auto [rise5, slope5] = softplusslope(vg.v - floor, 5 * vt);
        const double vgx = rise5 + floor;
        const double lead = vgx - etas * (a.v - vt);
        const double leadbya = (1 - slope5) * floorslope - etas;
        const double ratio = lead * (1 / gamma);
        const double logterm = (ratio * ratio - a.v) * (1 / vt);
        const double heated = a.v + m.chiphi * rise.v;
        const double scale = 2 * lead / (gamma * gamma * logterm);
        D psi = logterm <= 0 ? joined(heated + vt * std::log(vt / (gamma * gamma)), a, 1.0, vg, 0.0)
                             : joined(heated + vt * std::log(logterm), a, 1 + scale * leadbya - 1 / logterm,
                                 vg, scale * slope5);
        if constexpr (Heats)
            psi += m.chiphi * (rise - rise.v);
        return psi;
    };
    const D a0 = c.phi + vsb;
    const D psisi0 = inversion(a0);
    const D psisil = inversion(c.phi + vdb);
    // The source end between the two regimes, through their exponentials where they stay finite.
    const bool sourcesmall = psisi0.v <= limit;
    const bool sourcesmooth = sourcesmall && psisi0.v - psiss.v < limit;
    // e^(psisi0/vt) serves both of the source end's smoothings.
    const double esource = sourcesmall ? std::exp(psisi0.v / vt) : 0;
    const D psist0
        = psisi0.v - psiss.v < limit ? lowerpotential(psisi0, psiss, vt, !sourcesmall, esource) : psiss;

    // An unheated device's mobility keeps its temperature.
    const D tmf = Heats ? exp(-m.k * log(1 + rise / kelvin)) : D(1.0);
    const D sqt0 = sqrt(psist0 + 1e-25);
    const D delta = 0.5 / sqrt(1 + psist0);
    const D alpha = etas + gamma * delta;
    const D vgbf = vg - psist0;
    const D bf = sqt0 - delta * psist0;
    const D vgt = vg - gamma * bf;
    const D vgbt = vgt + alpha * vt;
    // The velocity saturation's factor follows the rise alone: a plain value where there is none.
    std::conditional_t<Heats, D, double> theta2 = c.theta2;
    if constexpr (Heats) {
        if (m.vsat != 0) {
            const D tvf = 0.8 * exp((kelvin + rise) / 600);
            theta2 = c.surfacemobility / m.vsat * 1e-2 * tmf * (1 + tvf) / (c.leff * (1 + c.tvf0));
        }
    }
    const auto mmob = theta2 - 0.5 * m.theta;
    D psi = vgt / alpha - psist0;
    if (psi.v < 0)
        psi = D(0.0);
    const D s = 0.5 * (1 + sqrt(1 + (2 * mmob * psi) / (1 + m.theta * vgbf)));
    const D psislsat = psist0 + psi / s;

    const D psis0 = psisi0.v - psislsat.v < limit
        ? lowerpotential(psisi0, psislsat, vt, !sourcesmooth, esource)
        : psislsat;
    const bool drainlarge = psisil.v >= limit;
    D psisl = psisil.v - psislsat.v < limit
        ? lowerpotential(psisil, psislsat, vt, drainlarge, drainlarge ? 0 : std::exp(psisil.v / vt))
        : psislsat;
    if (psis0.v > psisl.v)
        psisl = psis0;

    const D f0 = (vgbt - 0.5 * alpha * psis0) * psis0;
    const D fl = (vgbt - 0.5 * alpha * psisl) * psisl;
    // The mobility's degradation by the vertical and the lateral fields.
    const D fm = 1 + m.theta * (vg - 0.5 * (psisl + psis0)) + theta2 * (psisl - psis0);
    D current = c.beta * (fl - f0) / fm;
    out.ueff = c.ueff / fm.v * tmf.v;

    // Channel length modulation past the saturation voltage, smoothed by MEXP where given.
    const D vdsat = psislsat - psist0 + vt;
    D vmx = vds - vdsat;
    if (m.mexp > 0) {
        vmx = D(0.0);
        if (vdsat.v > 0) {
            D vds2m(1.0), vdsat2m(1.0);
            for (int i = 0; i < 2 * m.mexp; ++i) {
                vds2m = vds2m * vds;
                vdsat2m = vdsat2m * vdsat;
            }
            const D em = exp(-log(vds2m + vdsat2m) / (2 * m.mexp));
            vmx = vds - vds * vdsat * em;
        }
    }
    const D ld = c.uselambda ? m.lambda * vmx : m.lx * log(1 + vmx / m.vp);
    current = current * (1 + ld / c.leff);
    if constexpr (Heats)
        current = current * tmf;
    out.current = current;

    // Impact ionisation in the saturated region at the drain.
    const D vm1 = vds + m.eta * (psis0 - psislsat);
    const D vm1x = vm1.v > limit ? vm1 : softplus(vm1, vt) + 1e-25;
    const D vgeff = vg - vsb - etas * c.phi - gamma * c.rootphi;
    const D overdrive = vds - vgeff;
    const D lm = m.lm + m.lm1 * overdrive + m.lm2 * overdrive * overdrive;
    const double lmscale = m.lm / 40;
    const double lmfloor = std::max(1e-10, lmscale);
    const D lmeff = (lmscale / lmfloor) * softplus(lm, lmfloor);
    auto impact = [&](const auto& betam) {
        const D em = clampedexp(-(lmeff * betam) / vm1x);
        return (100 * m.alpha0 / betam) * vm1x * em * current;
    };
    if constexpr (Heats)
        out.impact = impact(100 * (m.beta0 + m.chibeta * rise));
    else
        out.impact = impact(100 * (m.beta0 + m.chibeta * rise.v));

    if constexpr (Heats)
        out.power = (vds + current * c.seriesresistance) * current;
    out.von = c.vfbf * c.polarity + psis0.v + gamma * sqt0.v + c.sigma * vds.v - m.chifb * rise.v;
    out.vdsat = psislsat.v - psis0.v;
    if (charges)
        channelcharges(m, c, ChargeTerms<D> { vg, vgy, vgt, alpha, delta, bf, psis0, psisl, ld }, out);
    return out;
}

template Channel<Heated> evaluate<Heated, true>(const Model&, const Constants&, const nerith::Dual<Heated>&,
    const nerith::Dual<Heated>&, const nerith::Dual<Heated>&, const nerith::Dual<Heated>&, bool);
template Channel<Heated> evaluate<Heated, false>(const Model&, const Constants&, const nerith::Dual<Heated>&,
    const nerith::Dual<Heated>&, const nerith::Dual<Heated>&, const nerith::Dual<Heated>&, bool);
template Channel<Unheated> evaluate<Unheated, false>(const Model&, const Constants&,
    const nerith::Dual<Unheated>&, const nerith::Dual<Unheated>&, const nerith::Dual<Unheated>&,
    const nerith::Dual<Unheated>&, bool);

} // namespace nerith::soi3
