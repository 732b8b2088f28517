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

R driftresistance(const Model& m, const Sized& s, const Heated<double>& h, const R& vddp, const R& vdb,
    const R& ps0ld, const R& qbuld)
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
    const R rd = ceilingabove(1 / gd / s.weffld / g.nf, 1e6, 1e3);
    return rd + s.rd0;
}

} // namespace nerith::hisimhv
