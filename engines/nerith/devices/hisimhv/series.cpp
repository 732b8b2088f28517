#include "engines/nerith/devices/hisimhv/series.h"

#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/hisimhv/drift.h"

#include <cmath>

namespace nerith::hisimhv {

namespace {

using hisim2::power;
using hisim2::smoothzero;
using hisim2::symmetryterm;

constexpr double Small = 1e-25;
constexpr double Small2 = 1e-12;

// A resistance `base` raised by the drain voltage's term `vd` at `vdz`, reduced by the gate's and
// the body's at `vgz` and `vbz` (RDVG11, RDVG12, RDVB).
template <class V>
V biased(const Model& m, const double* p, const V& base, const V& vdz, const V& vgz, const V& vbz)
{
    const V t4 = base + vdz;
    const V t1 = t4 * (1 + p[Rdvg11] * (1 - vgz / (m[Rdvg12] + Small)));
    const V t2 = smoothlower(t1, t4, 10e-3 * 1e-2);
    const V rdrift = smoothupper(t2, t4 * (1 + p[Rdvg11]), 50e-6 * 1e-2);
    return rdrift * (smoothzero(1 - p[Rdvb] * vbz, 0.1e-3 * 1e-2) + Small);
}

} // namespace

template <class V>
SeriesResistances<V> seriesresistances(const Model& m, const Sized& s, const Heated<double>& h, const V& vdse,
    const V& vgse, const V& vbse, const V* vsubs)
{
    const double* p = s.p;
    // Without a drift or contact resistance of their own the sheets count neither.
    if (!(h.rd > 0 || h.rs > 0))
        return { V(0), V(0) };
    const bool forward = vdse.v >= 0;
    V near, far; // of the side at the higher outer voltage and of the other
    const double rnear = forward ? h.rd : h.rs, rfar = forward ? h.rs : h.rd;
    if (h.rdvd > 0 || h.rsvd > 0 || p[Rdvg11] > 0 || p[Rdvb] > 0 || vsubs) {
        // The outer biases seen from the side at the lower voltage, kept symmetric at 0.
        const V vdserev = forward ? vdse : -vdse;
        const V vgserev = forward ? vgse : vgse - vdse;
        const V vbserev = forward ? vbse : vbse - vdse;
        V vzadd = symmetryterm(vdserev / 2, m[Vzadd0]);
        if (vzadd.v < 1e-12)
            vzadd = V(1e-12);
        const V vdz = vdserev + 2 * vzadd, vgz = vgserev + vzadd, vbz = vbserev + vzadd;
        const double vdnear = forward ? h.rdvd : h.rsvd, vdfar = forward ? h.rsvd : h.rdvd;
        // The drain's drift region follows the biases; a source's only on a symmetric device.
        near = m.cosym == 1 || forward ? biased(m, p, V(rnear), vdnear * vdz, vgz, vbz) : V(rnear);
        far = m.cosym == 1 || !forward ? biased(m, p, V(rfar), V(vdfar * 2 * m[Vzadd0]), vgz, vbz) : V(rfar);
        // The substrate depletes the drain's drift region of a device that is not symmetric.
        if (vsubs && m.cosym == 0 && substratedepletes(s)) {
            V& drift = forward ? near : far;
            drift = drift * substratefactor(m, s, vdse, *vsubs);
        }
    } else {
        near = V(rnear);
        far = V(rfar);
    }
    const double width = s.weffld * s.g.nf;
    const V drain = (forward ? near : far) / width + s.rd0;
    const V source = (forward ? far : near) / width + s.rs0;
    return { drain, source };
}

template <class V>
V lowered(
    const Model& m, const Sized& s, const V& ids0, const V& vds, const V& vdse, const V& vgse, const V& vbse)
{
    const double* p = s.p;
    constexpr double DeltaRd = 10e-3 * 1e-2;
    V rd23(s.rd23);
    if (m[Rd20] > 0)
        rd23 = smoothupper(
            smoothlower(p[Rd24] * (vgse - m[Rd25]), s.rd23, DeltaRd), s.rd23 * (m[Rd20] + 1), DeltaRd);
    const V vdseeff = vdse.v >= 0 ? vdse : V(0);
    // Near zero drain voltage the power of RD21 goes over to a parabola (of smoothing RaN).
    constexpr double RaN = 20;
    const double rd21 = m[Rd21];
    V t1;
    if (vdseeff.v < RaN * Small2) {
        const double alpha
            = std::pow(RaN + 1, rd21 - 1) * (RaN + 1 - 0.5 * rd21 * RaN) * std::pow(Small2, rd21);
        const double beta = 0.5 * rd21 * std::pow(RaN + 1, rd21 - 1) / RaN * std::pow(Small2, rd21 - 2);
        t1 = alpha + beta * vdseeff * vdseeff;
    } else {
        t1 = power(vdseeff + Small2, rd21);
    }
    const V ra = (rd23 * t1 + vbse * p[Rd22] * power(vdseeff + Small2, m[Rd22d])) / s.weffnf;
    return ids0 / (1 + ra * ids0 / (vds + Small2));
}

#define HISIMHV_INSTANTIATE(V)                                                                               \
    template SeriesResistances<V> seriesresistances(                                                         \
        const Model&, const Sized&, const Heated<double>&, const V&, const V&, const V&, const V*);          \
    template V lowered(const Model&, const Sized&, const V&, const V&, const V&, const V&, const V&);
HISIMHV_EACH_VALUE(HISIMHV_INSTANTIATE)
#undef HISIMHV_INSTANTIATE

} // namespace nerith::hisimhv
