#include "engines/nerith/devices/hisimhv/drift.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/widevectors.h"

#include <array>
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
template <class V> V saturated(const V& x, double bb)
{
    if (x.v == 0)
        return V(1);
    if (std::fabs(bb - 1) <= Epsilon)
        return 1 / (1 + x);
    if (std::fabs(bb - 2) <= Epsilon)
        return 1 / squareroot(1 + x * x);
    return power(1 + power(x, bb), -1 / bb);
}

// x held below `top`, from `top` - `delta` on by the fourth-power ceiling over `delta`.
template <class V> V ceilingabove(const V& x, double top, double delta)
{
    if (x.v <= top - delta)
        return x;
    const V t = x - top + delta;
    const V t2 = t * t;
    return top - delta + t * delta / squareroot(squareroot(t2 * t2 + delta * delta * delta * delta));
}

template <class V> V substratefactorof(const Model& m, const Sized& s, const V& vdse, const V& vsubs)
{
    // Seen from the lower of the outer drain and source, the drop kept symmetric at 0.
    const bool forward = vdse.v >= 0;
    const V vdserev = forward ? vdse : -vdse;
    const V vsubsrev = forward ? vsubs : vsubs - vdse;
    V vzadd = symmetryterm(vdserev / 2, m[Vzadd0]);
    if (vzadd.v < PotentialTolerance)
        vzadd = V(PotentialTolerance);
    const V vdserevz = vdserev + 2 * vzadd;
    constexpr double DepthDelta = 0.1, LeftDelta = 1e-9;
    const double nover = s.p[Nover], nsubsub = s.u.nsubsub, ddrift = m[Ddrift];
    const V bias = smoothzero(m[Vbisub] - m[Rdvdsub] * vdserevz - m[Rdvsub] * vsubsrev, 10.0) + Epsilon;
    const double perbias = 2 * SiliconPermittivity / ElementaryCharge * nsubsub / (nover * (nsubsub + nover));
    const V wdep = smoothupper(squareroot(perbias * bias) + 1e-25, ddrift, DepthDelta * ddrift);
    return (s.g.ldrift1 + s.g.ldrift2) / (smoothzero(ddrift - wdep, LeftDelta) + Epsilon);
}

template <class V>
NERITH_WIDE_VECTORS [[gnu::flatten]] V resistance(const Model& m, const Sized& s, const Heated<double>& h,
    const V& vddp, const V& vdb, const V& ps0ld, const V& qbuld, const V& vdse, const V* vsubs)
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
    V vzadd = symmetryterm(sign * vddp / 2, m[Vzadd0]);
    if (vzadd.v < PotentialTolerance)
        vzadd = V(PotentialTolerance);
    const V vddpz = vddp + sign * 2 * vzadd;
    const V ratio = sign * mu0 * vddpz / ldrift / vmax;
    const V mu = mu0 * saturated(ratio, h.rdrbb);

    // The carriers: the doping's, raised by the field, less those the overlap's depletion holds.
    const V carriers = p[Nover] * (1 + m[Rdrcar] * (1 - 1 / (1 + ratio)) * vddpz / (ldrift - m[Rdrdl2]))
        - qbuld / ElementaryCharge * m[Rdrqover];

    // The depth of the current's flow: the region's less the depletions under the overlap and at
    // the junction with the body.
    const V wdepl = squareroot(s.kdep * (smoothzero(-ps0ld, 1e-2) + Epsilon));
    const V wjunc0 = squareroot(s.kjunc * (smoothzero(vdb + m[Vbi], 1e-2) + Epsilon));
    const V wjunc = smoothupper(wjunc0, xldld, 10e-3 * xldld);
    const V depth
        = smoothzero(s.xmax - cx * (s.xmax / (m[Rdrdjunc] + Epsilon) * wdepl + s.xmax / xldld * wjunc),
            (1 - cx) * s.xmax / 100);

    V gd = ElementaryCharge / (ldrift + m[Rdrdl1]) * depth * mu * carriers;
    if (gd.v <= 0)
        gd = V(Epsilon);
    V rd = ceilingabove(1 / gd / s.weffld / g.nf, 1e6, 1e3);
    if (vsubs && substratedepletes(s))
        rd = rd * substratefactorof(m, s, vdse, *vsubs);
    return rd + s.rd0;
}

// The drift region's resistance at the voltages `inputs` (as driftresistance takes them): worked out
// with the derivatives by the first `N` of them (those it depends on), then carried to the roles'.
template <std::size_t N, class V>
V throughinputs(
    const Model& m, const Sized& s, const Heated<double>& h, const std::array<const V*, 6>& inputs)
{
    using Inputs = Dual<N>;
    std::array<Inputs, 6> x;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const double value = inputs[i] ? inputs[i]->v : 0;
        x[i] = i < N ? Inputs::variable(value, i) : Inputs(value);
    }
    const Inputs rd = resistance(m, s, h, x[0], x[1], x[2], x[3], x[4], inputs[5] ? &x[5] : nullptr);
    V r(rd.v);
    for (std::size_t i = 0; i < N; ++i) {
        if (inputs[i]) {
            for (std::size_t k = 0; k < r.d.size(); ++k)
                r.d[k] += rd.d[i] * inputs[i]->d[k];
        }
    }
    return r;
}

} // namespace

bool substratedepletes(const Sized& s)
{
    return s.p[Nover] * (s.u.nsubsub + s.p[Nover]) > 0;
}

template <class V> V substratefactor(const Model& m, const Sized& s, const V& vdse, const V& vsubs)
{
    return substratefactorof(m, s, vdse, vsubs);
}

template <class V>
V driftresistance(const Model& m, const Sized& s, const Heated<double>& h, const V& vddp, const V& vdb,
    const V& ps0ld, const V& qbuld, const V& vdse, const V* vsubs)
{
    const std::array<const V*, 6> inputs = { &vddp, &vdb, &ps0ld, &qbuld, &vdse, vsubs };
    return vsubs ? throughinputs<6>(m, s, h, inputs) : throughinputs<4>(m, s, h, inputs);
}

#define HISIMHV_INSTANTIATE(V)                                                                               \
    template V substratefactor(const Model&, const Sized&, const V&, const V&);                              \
    template V driftresistance(const Model&, const Sized&, const Heated<double>&, const V&, const V&,        \
        const V&, const V&, const V&, const V*);
HISIMHV_EACH_VALUE(HISIMHV_INSTANTIATE)
#undef HISIMHV_INSTANTIATE

} // namespace nerith::hisimhv
