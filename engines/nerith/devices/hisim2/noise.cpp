#include "engines/nerith/devices/hisim2/noise.h"

#include <cmath>

namespace nerith::hisim2 {

ChannelNoise channelnoise(const Model& m, const Constants& c, const Solution& s)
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
        const double qi = -c.weffnf * c.leff * s.qiu.v;
        const double t1 = s.qn0.v / q;
        const double t2 = (cox + s.qn0.v / (s.ps0.v - s.vbs.v) + cit) * c.betainverse / q;
        const double t3 = -2 * qi / q / lch / c.weffnf - t1;
        const double t4 = t3 != t1
            ? 1 / (t1 + t2) / (t3 + t2) + 2 * mobility / (t3 - t1) * std::log((t3 + t2) / (t1 + t2))
                + mobility * mobility
            : 1 / (t1 + t2) / (t3 + t2) + 2 * mobility / (t1 + t2) + mobility * mobility;
        out.flicker = s.ids.v * s.ids.v * p[Nftrp] / (lch * c.beta * c.weffnf) * t4;
    }
    if (m.cothrml != 0) {
        // The mobility at the drain end's field, and the mean of both ends'.
        const double bb = m.orelse(Bb, m.polarity > 0 ? 2 : 1);
        const double field = (s.psdl.v - s.ps0.v) / lch;
        const double ratio = s.muun.v * field / 1e5;
        constexpr double Epsilon = 10 * 2.2204460492503131e-16;
        // Past BB 1 and 2 the power takes the field itself, as the model has it.
        const double t7 = std::fabs(bb - 1) <= Epsilon ? 1
            : std::fabs(bb - 2) <= Epsilon             ? ratio
            : field == 0                               ? 0
                                                       : std::pow(field, bb - 1);
        const double t9 = 1 + ratio * t7;
        const double drainmu = s.muun.v * t9 * std::pow(t9, -1 / bb - 1);
        const double mean = (mu + drainmu) / 2;
        const double a2 = alpha * alpha;
        out.thermal = c.weffnf * cox * vgvt * mu
            * ((1 + 3 * alpha + 6 * a2) * drainmu * drainmu + (3 + 4 * alpha + 3 * a2) * drainmu * mu
                + (6 + 3 * alpha + a2) * mu * mu)
            / (15 * lch * (1 + alpha) * mean * mean);
    }
    return out;
}

} // namespace nerith::hisim2
