#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisimhv/channel.h"
#include "engines/nerith/devices/hisimhv/load.h"

#include <cmath>
#include <numbers>

// The HiSIM_HV MOSFET's noise: the thermal noise of the outer resistances (with COTHRML) and of
// the channel (COTHRML), its flicker noise (COFLICK) and the induced gate noise (COIGN) as the
// reference puts it, between the channel's drain and source, rising as the frequency squared.

namespace nerith::hisimhv {

namespace {

using hisim2::Epsilon;
using hisim2::power;
using hisim2::smoothzero;

constexpr double Small = 1e-25;
// The resistances below this count no noise (ohm).
constexpr double NoiselessResistance = 1e-4;

// The thermal noise density of a conductance with the model's own Boltzmann constant.
double thermal(double kelvin, double conductance)
{
    return 4 * BoltzmannConstant * kelvin * conductance;
}

struct ChannelNoise {
    double thermal = 0, flicker = 0, gate = 0, cross = 0; // per device
};

// The channel's noise of one device at the solution `ch` carrying the current `ids` (in its frame).
ChannelNoise channelnoise(
    const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch, double ids)
{
    ChannelNoise n;
    if (ch.noqi)
        return n;
    const double* p = s.p;
    const double beta = h.beta, betainverse = h.betainverse, q = ElementaryCharge;
    const double cox = ch.cox.v, lch = ch.lch.v, mu = ch.mu.v, muun = ch.muun.v, vgvt = ch.vgvt.v;
    const double qn0 = ch.qn0.v, weffnf = s.weffnf;
    if (m.coflick != 0) {
        const double nfalp = p[Nfalp], ey = ch.ey.v;
        const double qi = -s.weffcvnf * s.leff * ch.qiunoise.v;
        const double t1 = qn0 / q;
        const double t2 = (cox + qn0 / (ch.ps0.v - ch.vbs.v) + s.u.cit) * betainverse / q;
        const double t3 = -2 * qi / q / lch / weffnf - t1;
        const double a = nfalp * ey * mu;
        const double t4 = t3 != t1
            ? 1 / (t1 + t2) / (t3 + t2) + 2 * a / (t3 - t1) * std::log((t3 + t2) / (t1 + t2)) + a * a
            : 1 / (t1 + t2) / (t3 + t2) + 2 * a / (t1 + t2) + a * a;
        n.flicker = ids * ids * p[Nftrp] / (lch * beta * weffnf) * t4;
    }
    if (m.cothrml == 0 || m.codep != 0)
        return n;
    // The mobility at the drain end's field, and the thermal noise of the charge's shape.
    const double bb = m[Bb], alpha = ch.alpha.v;
    const double eyd = (ch.psdl.v - ch.ps0.v) / lch + Small;
    const double t12 = muun * eyd / 1e7;
    const double t7 = std::fabs(bb - 1) <= Epsilon ? 1
        : std::fabs(bb - 2) <= Epsilon             ? t12
                                                   : std::pow(eyd, bb - 1);
    const double t9 = 1 + t12 * t7;
    const double mud = muun * t9 * std::pow(t9, -1 / bb - 1);
    const double average = (mu + mud) / 2;
    const double a2 = alpha * alpha;
    n.thermal = weffnf * cox * vgvt * mu
        * ((1 + 3 * alpha + 6 * a2) * mud * mud + (3 + 4 * alpha + 3 * a2) * mud * mu
            + (6 + 3 * alpha + a2) * mu * mu)
        / (15 * lch * (1 + alpha) * average * average);
    if (m.coign == 0)
        return n;
    // The induced gate noise, by the channel's charge at its ends and the gate's capacitance.
    const double k00 = smoothzero(vgvt * vgvt, 1e-3) + Small;
    const double kl = smoothzero(vgvt * vgvt - 2 * betainverse / cox * ch.idd.v, 1e-3) + Small;
    const double k00l = k00 - kl;
    if (qn0 < Epsilon || k00l < Epsilon)
        return n;
    const double rootkl = std::sqrt(kl);
    const double t2 = vgvt + rootkl;
    const double t5 = 42 * k00 * kl + 4 * (k00 * k00 + kl * kl) + 20 * rootkl * vgvt * (k00 + kl);
    const double kig = t5 / (t2 * t2 * t2 * t2 * t2);
    const double gds0 = weffnf / lch * mu * cox;
    const double gamma = n.thermal / (gds0 * vgvt);
    const double cross = std::sqrt(15.0) * k00l * (k00 + 4 * vgvt * rootkl + kl)
        / (6 * t2 * std::sqrt(gamma * t2 * vgvt * t5));
    const hisim2::D qg = s.weffcvnf * s.leff * (ch.qbu + ch.qiu);
    const double cgs = -(qg.d[0] + qg.d[1] + qg.d[2]);
    constexpr double CoxSmall = 1e-6;
    if (!(-cgs > CoxSmall * cox * weffnf * s.leff))
        return n;
    const double nign0 = 16.0 / 135 * q * betainverse * cgs * cgs / gds0;
    const double vds = ch.vds.v;
    double correction = muun / mud;
    if (k00l > Epsilon && vds > Epsilon) {
        const double a = muun / mu, b = (muun / mud - a) / vds;
        correction = a + 2.0 / 3 * b * (k00 + vgvt * rootkl + kl) / (vgvt + rootkl);
    }
    n.gate = std::max(nign0 * kig * correction, 0.0);
    n.cross = cross;
    return n;
}

} // namespace

void noise(const Instance& f, const Load& l, NoiseSources& sources)
{
    const Model& m = *l.model;
    const Sized& s = l.size;
    const std::array<double, Roles>& w = l.v;
    const double kelvin = l.kelvin + (l.heating ? w[T] : 0);
    const Heated<double> h = l.heating && s.p[Rth0] != 0 ? heat(m, s, kelvin, l.kelvin) : l.heated;
    const Operating& e = l.operating();
    const bool forward = e.mode > 0;
    const double source = forward ? w[Sp] : w[Dp], drain = forward ? w[Dp] : w[Sp];
    const Channel ch = channel(m, s, h, D::variable(w[G] - source, 0), D::variable(drain - source, 1),
        D::variable(w[B] - source, 2));
    const ChannelNoise n = channelnoise(m, s, h, ch, std::fabs(e.ids));
    const auto& node = l.node;
    // The outer resistances' noise where the channel's thermal noise is asked for.
    const bool outer = m.cothrml != 0 && (m.corsrd == 1 || m.corsrd == 3 || m.cordrift == 1);
    const auto resistive
        = [&](double r) { return outer && r > NoiselessResistance ? thermal(kelvin, l.m / r) : 0.0; };
    // The induced gate noise's density K f^2 as a partner rising as (w sigma)^2 below 1 / sigma.
    constexpr double Sigma = 1e-30;
    const double gate
        = l.m * n.gate * n.cross * n.cross / (4 * std::numbers::pi * std::numbers::pi * Sigma * Sigma);
    const NoiseGenerator all[] = {
        { "rd", node[Dp], node[Dr], resistive(e.rdrain), 0 },
        { "rs", node[Sp], node[Sr], resistive(e.rsource), 0 },
        { "id", node[Dp], node[Sp], thermal(kelvin, l.m * n.thermal), 0 },
        { "1ovf", node[Dp], node[Sp], 0, l.m * n.flicker, m[Falph] },
        { "ign", node[Dp], node[Sp], 0, 0, 1, node[Dp], node[Sp], gate, Sigma },
    };
    sources.add(f, all);
}

} // namespace nerith::hisimhv
