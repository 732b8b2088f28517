#include "engines/nerith/devices/hisimhv/drift.h"

#include "engines/nerith/devices/hisim2/poisson.h"

#include <cmath>

namespace nerith::hisimhv {

namespace {

using hisim2::power;
using hisim2::smoothzero;
using hisim2::squareroot;
using hisim2::symmetryterm;

constexpr double Small = 1e-50;
using hisim2::Epsilon;
constexpr double PotentialTolerance = 1e-12;

// The velocity's saturation of a mobility at the field's ratio `x` (not negative) to the
// saturation's, by the exponent `bb`.
R saturated(const R& x, double bb)
{
    if (x.v == 0)
        return R(1);
    if (std::fabs(bb - 1) <= Epsilon)
        return 1 / (1 + x);
    if (std::fabs(bb - 2) <= Epsilon)
        return 1 / squareroot(1 + x * x);
    return power(1 + power(x, bb), -1 / bb);
}

// x held below `top`, from `top` - `delta` on by the fourth-power ceiling over `delta`.
R ceilingabove(const R& x, double top, double delta)
{
    if (x.v <= top - delta)
        return x;
    const R t = x - top + delta;
    const R t2 = t * t;
    return top - delta + t * delta / squareroot(squareroot(t2 * t2 + delta * delta * delta * delta));
}

} // namespace

bool substratedepletes(const Sized& s)
{
    return s.p[Nover] * (s.u.nsubsub + s.p[Nover]) > 0;
}

R substratefactor(const Model& m, const Sized& s, const R& vdse, const R& vsubs)
{
    // Seen from the lower of the outer drain and source, the drop kept symmetric at 0.
    const bool forward = vdse.v >= 0;
    const R vdserev = forward ? vdse : -vdse;
    const R vsubsrev = forward ? vsubs : vsubs - vdse;
    R vzadd = symmetryterm(vdserev / 2, m[Vzadd0]);
    if (vzadd.v < PotentialTolerance)
        vzadd = R(PotentialTolerance);
    const R vdserevz = vdserev + 2 * vzadd;
    constexpr double DepthDelta = 0.1, LeftDelta = 1e-9;
    const double nover = s.p[Nover], nsubsub = s.u.nsubsub, ddrift = m[Ddrift];
    const R bias = smoothzero(m[Vbisub] - m[Rdvdsub] * vdserevz - m[Rdvsub] * vsubsrev, 10.0) + Epsilon;
    const double perbias = 2 * SiliconPermittivity / ElementaryCharge * nsubsub / (nover * (nsubsub + nover));
    const R wdep = smoothupper(squareroot(perbias * bias) + 1e-25, ddrift, DepthDelta * ddrift);
    return (s.g.ldrift1 + s.g.ldrift2) / (smoothzero(ddrift - wdep, LeftDelta) + Epsilon);
}

R driftresistance(const Model& m, const Sized& s, const Heated<double>& h, const R& vddp, const R& vdb,
    const R& ps0ld, const R& qbuld, const R& vdse, const R* vsubs)
{
    const double* p = s.p;
    const Geometry& g = s.g;
    const double ldrift = g.ldrift1 + g.ldrift2;
    const double xldld = m[Xldld] + Small;
    const double mu0 = h.rdrmue * s.rdrmuel;
    const double vmax = h.rdrvmax * s.rdrvmaxw * s.rdrvmaxl + Small;
    const double cx = m[Rdrcx];

    // The voltage across the region, kept symmetric at 0.
    const double sign = vddp.v < 0 ? -1 : 1;
    R vzadd = symmetryterm(sign * vddp / 2, m[Vzadd0]);
    if (vzadd.v < PotentialTolerance)
        vzadd = R(PotentialTolerance);
    const R vddpz = vddp + sign * 2 * vzadd;
    const R ratio = sign * mu0 * vddpz / ldrift / vmax;
    const R mu = mu0 * saturated(ratio, h.rdrbb);

    // The carriers: the doping's, raised by the field, less those the overlap's depletion holds.
    const R carriers = p[Nover] * (1 + m[Rdrcar] * (1 - 1 / (1 + ratio)) * vddpz / (ldrift - m[Rdrdl2]))
        - qbuld / ElementaryCharge * m[Rdrqover];

    // The depth of the current's flow: the region's less the depletions under the overlap and at
    // the junction with the body.
    const R wdepl = squareroot(s.kdep * (smoothzero(-ps0ld, 1e-2) + Epsilon));
    const R wjunc0 = squareroot(s.kjunc * (smoothzero(vdb + m[Vbi], 1e-2) + Epsilon));
    const R wjunc = smoothupper(wjunc0, xldld, 10e-3 * xldld);
    const R depth
        = smoothzero(s.xmax - cx * (s.xmax / (m[Rdrdjunc] + Epsilon) * wdepl + s.xmax / xldld * wjunc),
            (1 - cx) * s.xmax / 100);

    R gd = ElementaryCharge / (ldrift + m[Rdrdl1]) * depth * mu * carriers;
    if (gd.v <= 0)
        gd = R(Epsilon);
    R rd = ceilingabove(1 / gd / s.weffld / g.nf, 1e6, 1e3);
    if (vsubs && substratedepletes(s))
        rd = rd * substratefactor(m, s, vdse, *vsubs);
    return rd + s.rd0;
}

} // namespace nerith::hisimhv
