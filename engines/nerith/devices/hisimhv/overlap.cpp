#include "engines/nerith/devices/hisimhv/overlap.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/widevectors.h"

#include <cmath>
#include <limits>

namespace nerith::hisimhv {

namespace {

using hisim2::Epsilon;
using hisim2::maximum;
using hisim2::poisson;
using hisim2::PoissonTerms;
using hisim2::power;
using hisim2::solvepotential;
using hisim2::squareroot;
using hisim2::Surface;

constexpr double Root2 = 1.414213562373095;

// The accumulated overlap's potential: the analytic solution with the depletion charge to the
// third order, bounded by the band gap less the overlap's 2 phi_B.
D accumulation(
    const Heated<double>& h, const D& vgp, const D& vxb, double cox0, double cnst0over, double pb2over)
{
    const double beta = h.beta;
    const double ty = cox0 / (beta * cnst0over);
    const double ac41 = 2 + 3 * Root2 * ty;
    const double ac4 = 8 * ac41 * ac41 * ac41;
    const D tx = beta * (vgp + vxb);
    const D ac31 = 7 * Root2 - 9 * ty * (tx - 2);
    const D ac1 = ac4 < ac31.v * ac31.v * 1e-8 ? 0.5 * ac4 / ac31 : squareroot(ac4 + ac31 * ac31) - ac31;
    const D acd = power(ac1, 1.0 / 3);
    const D acn = -4 * Root2 - 12 * ty + 2 * acd + Root2 * acd * acd;
    const D t1 = acn / acd / beta;
    const D t2 = t1 / (h.eg - pb2over);
    return t1 / squareroot(1 + t2 * t2) - vxb;
}

// The first guess of Chi = beta (psi + vxb) in depletion: a few relaxation steps of the
// simplified equation, below Chi = 3 the cubic's root with the exp(-Chi) term at its border.
template <class T> T depletionchi(const Heated<double>& h, const T& vgp, const T& vxb, const T& fac1)
{
    using std::exp;
    using std::pow;
    const double beta = h.beta;
    const T fac1p2 = fac1 * fac1;
    T chi(3);
    for (int step = 0; step < 2; ++step) {
        const T tx = maximum(1 + 4 * (beta * (vgp + vxb) - 1 + exp(-chi)) / (fac1p2 * beta * beta), Epsilon);
        chi = beta * (vgp + fac1p2 * beta / 2 * (1 - squareroot(tx)) + vxb);
    }
    if (hisim2::value(chi) >= 3)
        return chi;
    const double e3 = std::exp(-3.0);
    const double ta = 1 / (9 * Root2) - (5 + 7 * e3) / (54 * std::sqrt(2 + e3));
    const double tb = (1 + e3) / (2 * std::sqrt(2 + e3)) - Root2 / 3;
    const T tc = 1 / Root2 + 1 / (beta * fac1);
    const T td = -(vgp + vxb) / fac1;
    const T tq = tb * tb * tb / (27 * ta * ta * ta) - tb * tc / (6 * ta * ta) + td / (2 * ta);
    const T tp = (3 * ta * tc - tb * tb) / (9 * ta * ta);
    const T t5 = squareroot(tq * tq + tp * tp * tp);
    const T tu = power(-tq + t5, 1.0 / 3);
    const T tv = -power(tq + t5, 1.0 / 3);
    return tu + tv - tb / (3 * ta);
}

// Chi bounded by its value in strong inversion (COQOVSM above 0).
template <class T>
T boundedchi(
    const Heated<double>& h, const T& chi, const T& vgp, const T& vxb, const T& fac1, double cnst1over)
{
    using std::exp;
    using std::log;
    const double beta = h.beta;
    const T gamma = cnst1over * (exp(-beta * vxb) + 1e-25);
    const T t0 = beta * beta * fac1 * fac1;
    T psi = beta * (vgp + vxb + 0.1);
    const auto chiof = [&](const T& x) { return log(gamma * t0 + x * x) - log(cnst1over * t0) + beta * vxb; };
    const T chi1 = smoothupper(chiof(psi), psi, 1.0);
    psi = psi - chi1 + beta * 0.1;
    return smoothupper(chi, chiof(psi), 8e-4 * 75);
}

// Chi of the analytic guess, bounded in strong inversion where COQOVSM asks for it.
template <class T>
T analyticchi(
    const Model& m, const Heated<double>& h, const T& vgp, const T& vxb, const T& fac1, double cnst1over)
{
    const T chi = depletionchi(h, vgp, vxb, fac1);
    return m.coqovsm > 0 ? boundedchi(h, chi, vgp, vxb, fac1, cnst1over) : chi;
}

} // namespace

NERITH_WIDE_VECTORS [[gnu::flatten]] OverlapSurface overlapsurface(const Model& m, const Sized& s,
    const Heated<double>& h, const D& vgb, const D& vxb, double nover, double cnst0over,
    const OverlapStart& from)
{
    using std::exp;
    using std::log;
    const double beta = h.beta;
    const double cox0 = s.cecox / m[Tox];
    // The diffusion's bias against the body, bent as the channel's body bias.
    const D vxbcl = -bentbias(bodylimits(m, s, h), -vxb) - 1e-12;
    const D fac1 = cnst0over / cox0;
    const D vgp = s.p[Vfbover] - vgb;
    const double pb2over = 2 / beta * std::log(nover / h.nin);
    OverlapSurface o;
    // The last potential where it serves, which this one replaces where Poisson's equation solves it.
    double start = from.prior
        ? from.prior->start(from.side, from.at.mode, from.at.vgs, from.at.vds, from.at.vbs)
        : std::numeric_limits<double>::quiet_NaN();
    if (from.prior)
        from.prior->solved[from.side] = false;
    if (vgp.v < (-vxbcl).v) {
        o.ps0 = accumulation(h, vgp, vxbcl, cox0, cnst0over, pb2over);
        o.qsu = cox0 * (vgp - o.ps0);
        o.qbu = o.qsu;
        return o;
    }
    const double cnst1over = (h.nin / nover) * (h.nin / nover);
    if (m.coqovsm != 1) {
        const D chi = analyticchi(m, h, vgp, vxbcl, fac1, cnst1over);
        o.ps0 = chi / beta - vxbcl;
        o.qbu = cnst0over * squareroot(maximum(chi - 1 + exp(-chi), Epsilon));
        o.qsu = cox0 * (vgp - o.ps0);
        o.qiu = o.qsu - o.qbu;
        return o;
    }
    // Else from the guess (its value alone).
    if (std::isnan(start))
        start = analyticchi(m, h, vgp.v, vxbcl.v, fac1.v, cnst1over) / beta - vxbcl.v;
    const PoissonTerms terms { beta, cnst1over };
    const hisim2::Potential solved = solvepotential(terms, start, vgp, -vxbcl, D(0), fac1, 41);
    o.ps0 = solved.p;
    if (from.prior) {
        *from.prior = { from.at, {}, {} };
        from.prior->solved[from.side] = true;
        from.prior->potential[from.side] = hisim2::plain(solved.p);
    }
    const Surface<D> at = poisson(terms, solved, vgp, -vxbcl, D(0), fac1);
    o.qbu = cnst0over * at.xi12;
    o.qiu = cnst0over * at.inversion / (at.root + at.xi12);
    o.qsu = o.qbu + o.qiu;
    return o;
}

} // namespace nerith::hisimhv
