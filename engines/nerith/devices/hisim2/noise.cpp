#include "engines/nerith/devices/hisim2/noise.h"

#include "engines/nerith/devices/hisim2/smoothing.h"

#include <algorithm>

#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double Epsilon = 10 * 2.2204460492503131e-16;

// The mobility at the drain end's field, as the thermal noise takes it.
double drainmobility(const Model& m, const Solution& s)
{
    const double bb = m.orelse(Bb, m.polarity > 0 ? 2 : 1);
    const double field = (s.psdl.v - s.ps0.v) / s.lch.v;
    const double ratio = s.muun.v * field / 1e5;
    // Past BB 1 and 2 the power takes the field itself, as the model has it.
    const double t7 = std::fabs(bb - 1) <= Epsilon ? 1
        : std::fabs(bb - 2) <= Epsilon             ? ratio
        : field == 0                               ? 0
                                                   : std::pow(field, bb - 1);
    const double t9 = 1 + ratio * t7;
    return s.muun.v * t9 * std::pow(t9, -1 / bb - 1);
}

// The induced gate noise of a channel of thermal noise conductance `thermal`: its density at
// 1 rad/s and its correlation with the channel's, by the inversion charge's square at the source
// and the drain ends.
void inducedgatenoise(
    const Model& m, const Constants& c, const Solution& s, double thermal, double cgs, ChannelNoise& out)
{
    const double vgvt = s.vgvt.v, cox = s.cox.v;
    const double k00 = smoothzero(vgvt * vgvt, 1e-3);
    const double kl = smoothzero(vgvt * vgvt - 2 * c.betainverse / cox * s.idd.v, 1e-3);
    const double k00l = k00 - kl;
    if (s.qn0.v < Epsilon || k00l < Epsilon)
        return;
    const double rootl = std::sqrt(kl);
    const double t2 = vgvt + rootl;
    const double t5 = 42 * k00 * kl + 4 * (k00 * k00 + kl * kl) + 20 * rootl * vgvt * (k00 + kl);
    const double shape = t5 / (t2 * t2 * t2 * t2 * t2);
    const double gds0 = c.weffnf / s.lch.v * s.mu.v * cox;
    const double gamma = thermal / (gds0 * vgvt);
    out.correlation = std::sqrt(15.0) * k00l * (k00 + 4 * vgvt * rootl + kl)
        / (6 * t2 * std::sqrt(gamma * t2 * vgvt * t5));
    if (!(-cgs > 1e-6 * cox * c.weffnf * c.leff))
        return;
    const double mu = s.mu.v, drain = s.muun.v / drainmobility(m, s);
    double weight = drain;
    if (k00l > Epsilon && s.vds.v > Epsilon) {
        const double along = s.muun.v / mu;
        weight = along + 2.0 / 3 * (drain - along) / s.vds.v * (k00 + vgvt * rootl + kl) / t2;
    }
    out.gate
        = std::max(16.0 / 135 * ElementaryCharge * c.betainverse * cgs * cgs / gds0 * shape * weight, 0.0);
}

} // namespace

ChannelNoise channelnoise(const Model& m, const Constants& c, const Solution& s, double cgs)
{
    ChannelNoise out;
    if (s.noqi)
        return out;
    const double* p = c.p;
    const double q = ElementaryCharge;
    const double lch = s.lch.v, mu = s.mu.v, vgvt = s.vgvt.v, cox = s.cox.v, alpha = s.alpha.v;
    if (m.coflick != 0) {
        const double mobility = p[Nfalp] * s.ey.v * mu;
        const double cit = m[Cit] * 1e4;
        const double qi = -c.weffnf * c.leff * s.qiunoise.v;
        const double t1 = s.qn0.v / q;
        const double t2 = (cox + s.qn0.v / (s.ps0.v - s.vbs.v) + cit) * c.betainverse / q;
        const double t3 = -2 * qi / q / lch / c.weffnf - t1;
        const double t4 = t3 != t1
            ? 1 / (t1 + t2) / (t3 + t2) + 2 * mobility / (t3 - t1) * std::log((t3 + t2) / (t1 + t2))
                + mobility * mobility
            : 1 / (t1 + t2) / (t3 + t2) + 2 * mobility / (t1 + t2) + mobility * mobility;
        out.flicker = s.ids.v * s.ids.v * p[Nftrp] / (lch * c.beta * c.weffnf) * t4;
    }
    if (m.thermalnoise()) {
        // The mobility at the drain end's field, and the mean of both ends'.
        const double drainmu = drainmobility(m, s);
        const double mean = (mu + drainmu) / 2;
        const double a2 = alpha * alpha;
        out.thermal = c.weffnf * cox * vgvt * mu
            * ((1 + 3 * alpha + 6 * a2) * drainmu * drainmu + (3 + 4 * alpha + 3 * a2) * drainmu * mu
                + (6 + 3 * alpha + a2) * mu * mu)
            / (15 * lch * (1 + alpha) * mean * mean);
        if (m.coign != 0)
            inducedgatenoise(m, c, s, out.thermal, cgs, out);
    }
    return out;
}

} // namespace nerith::hisim2
