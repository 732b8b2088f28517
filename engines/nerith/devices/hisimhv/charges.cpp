#include "engines/nerith/devices/hisimhv/charges.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisimhv/overlap.h"
#include "engines/nerith/devices/widevectors.h"

namespace nerith::hisimhv {

namespace {

// The overlap of one side: its selector, length, doping and charge coefficient.
struct Side {
    int32_t selector;
    double length, nover, cnst0over;
};

// The drift-diffusion current's integral below which the lateral field is taken as none.
constexpr double MinimumIdd = 1e-15;

Side side(const Model& m, const Sized& s, const Heated<double>& h, bool drain)
{
    return drain ? Side { m.coovlp, s.g.loverld, s.p[Nover], h.cnst0over }
                 : Side { m.coovlps, s.g.lovers, s.p[Novers], h.cnst0overs };
}

} // namespace

double outeroverlap(const Model& m, const Sized& s, bool drain)
{
    const bool given = m.given[drain ? Cgdo : Cgso];
    const double capacitance = s.p[drain ? Cgdo : Cgso] * s.weffcvnf;
    if ((drain ? m.coovlp : m.coovlps) != 0)
        return given ? capacitance : 0;
    return given ? capacitance : s.cecox / m[Tox] * (drain ? s.g.loverld : s.g.lovers) * s.weffcvnf;
}

NERITH_WIDE_VECTORS [[gnu::flatten]] ChannelCharges channelcharges(const Model& m, const Sized& s,
    const Heated<double>& h, const Channel& ch, const D& vgs, const D& vds, const D& vbs, bool reverse,
    bool intrinsic, const OverlapSurface* drainoverlap)
{
    ChannelCharges q;
    if (intrinsic) {
        const double area = -s.weffcvnf * s.leff;
        const D qb = area * ch.qbu, qi = area * ch.qiu, qd = qi * ch.qdrat;
        q = { -(qb + qi), qd, qi - qd };
    }
    if (m.coadov != 1)
        return q;
    const double cox0 = s.cecox / m[Tox];
    // Each end's overlap: the channel's source end over the geometric source (or drain in reverse).
    for (const bool drainend : { false, true }) {
        const bool geometricdrain = drainend != reverse;
        const Side o = side(m, s, h, geometricdrain);
        if (o.selector == 0 || !(o.length > 0))
            continue;
        D& end = drainend ? q.d : q.s;
        if (o.nover == 0) {
            // The simplified model: the overlap's charge by the gate's bias over the channel's end.
            const D vgx = drainend ? vgs - vds : vgs;
            const double c = cox0 * s.weffcvnf;
            const D t9 = drainend ? 1.2 + vds - ch.psl : 1.2 - ch.ps0;
            const D qgo = vgx * o.length * c - s.u.ovslp * c * (m[Ovmag] + vgx) * t9;
            q.g = q.g + qgo;
            end = end - qgo;
            continue;
        }
        // The surface potential model; the drift side's charge raised by QOVADD.
        const D vxb = (drainend ? vds - vbs : -vbs) + hisim2::Epsilon;
        const OverlapSurface u = geometricdrain && drainoverlap
            ? *drainoverlap
            : overlapsurface(m, s, h, vgs - vbs, vxb, o.nover, o.cnst0over);
        D added;
        if (geometricdrain)
            added = (drainend ? 1 : -1) * m[Qovadd] * (vds - ch.pds);
        const double t4 = s.weffcvnf * o.length * (1 - s.p[Cvdsover]);
        q.g = q.g - t4 * (u.qsu + added);
        end = end + t4 * (u.qbu + added);
    }
    // The gate's overlap of the body, and the lateral field's capacitance to the body.
    const D qgbo = s.p[Cgbo] * s.lgate * (vgs - vbs);
    q.g = q.g + qgbo;
    if (m[Xqy] != 0) {
        // The lateral field's charge, of the channel's field at the source end.
        D field;
        if (!ch.noqi && ch.idd.v >= MinimumIdd)
            field = ch.idd * (h.betainverse / s.leff) * (1 / ch.qn0);
        const double aclm = s.p[Clm1];
        const D psl = aclm * (vds + ch.ps0) + (1 - aclm) * (field * s.leff + ch.ps0);
        const D qy = -((ch.ps0 + vds - psl) / m[Xqy]) * (SiliconPermittivity * s.weffcvnf * (h.wdpl * 1.3));
        q.g = q.g + qy;
        q.d = q.d - qy;
    }
    if (m[Xqy1] != 0) {
        const D qy = s.cqyb0 * vbs;
        q.g = q.g + qy;
        q.d = q.d - qy;
    }
    return q;
}

template <class V>
OuterOverlapCharges<V> outeroverlapcharges(
    const Model& m, const Sized& s, const Heated<double>& h, const V& vgb, const V& vdb, const V& vsb)
{
    OuterOverlapCharges<V> q;
    const D gatebody = D::variable(vgb.v, 0);
    for (const bool drain : { true, false }) {
        const Side o = side(m, s, h, drain);
        if (o.selector == 0 || !(o.length > 0) || o.nover == 0)
            continue;
        const V& vxb = drain ? vdb : vsb;
        const OverlapSurface u = overlapsurface(
            m, s, h, gatebody, D::variable(vxb.v + hisim2::Epsilon, 1), o.nover, o.cnst0over);
        // Back from the overlap's frame to the roles' voltages.
        const auto lift = [&](const D& x) {
            V r(x.v);
            for (std::size_t k = 0; k < r.d.size(); ++k)
                r.d[k] = x.d[0] * vgb.d[k] + x.d[1] * vxb.d[k];
            return r;
        };
        const double t4 = s.weffcvnf * o.length * s.p[Cvdsover];
        q.g = q.g - t4 * lift(u.qsu);
        (drain ? q.d : q.s) += t4 * lift(u.qbu);
    }
    return q;
}

#define HISIMHV_INSTANTIATE(V)                                                                               \
    template OuterOverlapCharges<V> outeroverlapcharges(                                                     \
        const Model&, const Sized&, const Heated<double>&, const V&, const V&, const V&);
HISIMHV_EACH_VALUE(HISIMHV_INSTANTIATE)
#undef HISIMHV_INSTANTIATE

} // namespace nerith::hisimhv
