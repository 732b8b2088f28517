#include "engines/nerith/devices/hisim2/channel.h"

#include "engines/nerith/devices/hisim2/leakage.h"
#include "engines/nerith/devices/hisim2/noise.h"
#include "engines/nerith/devices/hisim2/overlap.h"

namespace nerith::hisim2 {

bsim::Channel channel(const Model& m, const Constants& c, const bsim::Bias& bias, bool charges)
{
    const Solution s = solve(m, c, bias);
    const Leakage l = leakage(m, c, s);
    const bool ahead = s.mode > 0;
    bsim::Channel ch;
    ch.mode = s.mode;
    ch.ids = static_cast<double>(s.mode) * plain(s.ids + l.idsibpc);
    ch.isub = plain(l.isub);
    ch.igidl = plain(ahead ? l.igidl : l.igisl);
    ch.igisl = plain(ahead ? l.igisl : l.igidl);
    // The channel's tunnelling goes to its drain by the share, the rest to its source.
    const D todrain = l.share * l.igate - l.igd;
    const D tosource = (1 - l.share) * l.igate - l.igs;
    ch.igd = plain(ahead ? todrain : tosource);
    ch.igs = plain(ahead ? tosource : todrain);
    ch.igb = plain(-l.igb);
    ch.vth = s.vth;
    if (charges) {
        // The intrinsic charges, with the overlaps' and the fringe's where COADOV adds them.
        const double area = -c.weffnf * c.leff;
        const D qb = area * s.qbu;
        const D qi = area * s.qiu;
        const Overlaps o = m.coadov == 1 ? overlaps(m, c, s) : Overlaps {};
        const D qg = -(qb + qi) + o.gate;
        const D qd = qi * s.qdrat + o.drain;
        const D qs = qi * (1 - s.qdrat) + o.source;
        ch.qg = plain(qg);
        ch.qb = plain(-(qg + qd + qs));
        ch.qd = plain(ahead ? qd : qs);
        if (m.conqs != 0) {
            // The delays of the inversion charge (by the carriers' transit, DLY1 where there are
            // none) and of the bulk charge.
            constexpr double Small = 1e-50;
            const double dly1 = m[Dly1], dly2 = m[Dly2];
            const D l2 = s.lch * s.lch;
            ch.qinversion = plain(qi);
            ch.qdepletion = plain(qb);
            ch.tau = s.noqi ? bsim::Dual { dly1 + Small }
                            : plain(dly1 * dly2 * l2 / (dly1 * s.mu * s.vgvt + dly2 * l2 + Small));
            ch.taubulk = plain(m[Dly3] / 1e4 * s.cox);
        }
        ch.qshare = plain(s.qdrat);
        // The gate's capacitance to the channel's source: the real drain's in reverse.
        const bsim::Dual cg = ch.qg;
        const ChannelNoise n = channelnoise(m, c, s, ahead ? -(cg.g + cg.d + cg.b) : cg.d);
        ch.thermalnoise = n.thermal;
        ch.flickernoise = n.flicker;
        ch.gatenoise = n.gate;
        ch.gatecorrelation = n.correlation;
    }
    return ch;
}

} // namespace nerith::hisim2
