#include "engines/nerith/devices/hisim2/overlap.h"

#include "engines/nerith/devices/hisim2/poisson.h"

#include <array>
#include <cmath>
#include <limits>

namespace nerith::hisim2 {

namespace {

constexpr double PerCm = 1e2;
constexpr double Sqrt2 = 1.414213562373095;

// The charges per area under the gate's overlap of a doped diffusion: all of them, and the
// depletion's.
struct SideCharges {
    D total, bulk;
};

// The diffusion's reverse bias against the bulk `vxb` bent as the channel's body bias is, less a
// picovolt.
D clampedbias(const Solution& s, const D& vxb)
{
    const D forward = -vxb;
    const D bent = forward.v > s.vbsbend
        ? s.vbsbend + polynomialupper(forward - s.vbsbend, s.vbsmax - s.vbsbend)
        : forward;
    return -bent - 1e-12;
}

// The overlap's Chi out of accumulation, analytic: its first guess refined twice, the depletion's
// cubic below 3, bounded by strong inversion (COQOVSM above 0). A plain `T` gives the values alone.
template <class T>
T analyticchi(const Model& m, const Constants& c, const T& vgp, const T& vxbcl, double fac1, double cnst1)
{
    using std::exp;
    using std::log;
    using std::pow;
    const double beta = c.beta;
    const double fac1p2 = fac1 * fac1;
    T chi(3.0);
    for (int round = 0; round < 2; ++round) {
        T tx = 1 + 4 * (beta * (vgp + vxbcl) - 1 + exp(-chi)) * (1 / (fac1p2 * beta * beta));
        if (value(tx) < Epsilon)
            tx = T(Epsilon);
        chi = beta * (vgp + fac1p2 * beta / 2 * (1 - squareroot(tx)) + vxbcl);
    }
    if (value(chi) < 3) {
        // The depletion's cubic in Chi.
        const double e3 = std::exp(-3.0);
        const double ta = 1 / (9 * Sqrt2) - (5 + 7 * e3) / (54 * std::sqrt(2 + e3));
        const double tb = (1 + e3) / (2 * std::sqrt(2 + e3)) - Sqrt2 / 3;
        const double tc = 1 / Sqrt2 + 1 / (beta * fac1);
        const T td = -(vgp + vxbcl) * (1 / fac1);
        const T tq = tb * tb * tb / (27 * ta * ta * ta) - tb * tc / (6 * ta * ta) + td * (1 / (2 * ta));
        const double tp = (3 * ta * tc - tb * tb) / (9 * ta * ta);
        const T root = squareroot(tq * tq + tp * tp * tp);
        chi = pow(-tq + root, 1.0 / 3) - pow(tq + root, 1.0 / 3) - tb / (3 * ta);
    }
    if (m.coqovsm > 0) {
        // Bounded by the potential of strong inversion.
        const T gamma = cnst1 * (exp(-beta * vxbcl) + 1e-50);
        const double t0 = beta * beta * fac1p2;
        T psi = beta * (vgp + vxbcl + 0.1);
        const T chi1
            = smoothupper(log(gamma * t0 + psi * psi) - std::log(cnst1 * t0) + beta * vxbcl, psi, 1.0);
        psi = psi - chi1 + beta * 0.1;
        const T chib = log(gamma * t0 + psi * psi) - std::log(cnst1 * t0) + beta * vxbcl;
        chi = smoothupper(chi, chib, 8e-4 * 75);
    }
    return chi;
}

// The overlaps of both diffusions, at `vxb` against the bulk each, the gate at `vgb`: the surface
// potential in accumulation analytic, else from the analytic guess or (COPPRV 1) the last one,
// which Poisson's equation refines (COQOVSM 1; both sides' at once where both need it).
std::array<SideCharges, 2> dopedsides(
    const Model& m, const Constants& c, const Solution& s, const std::array<D, 2>& vxb, const D& vgb)
{
    const double* p = c.p;
    const double beta = c.beta;
    const double cox0 = c.cecox / m[Tox];
    const double fac1 = c.cnst0over / cox0;
    const double cnst1 = (c.nin / p[Nover]) * (c.nin / p[Nover]);
    const D vgp = -vgb + p[Vfbover];
    std::array<SideCharges, 2> q;
    std::array<D, 2> vbs; // the surface's reference, the bent bias turned round
    PriorOverlaps* prior = m.copprv >= 1 ? &c.overlapprior : nullptr;
    std::array<double, 2> starts {};
    std::array<std::size_t, 2> solving {};
    std::size_t count = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        const D vxbcl = clampedbias(s, vxb[side]);
        vbs[side] = -vxbcl;
        if (vgp.v < -vxbcl.v) {
            const double ty = cox0 / (beta * c.cnst0over);
            const double ac41 = 2 + 3 * Sqrt2 * ty;
            const double ac4 = 8 * ac41 * ac41 * ac41;
            const D t5 = 9 * ty * (beta * (vgp + vxbcl) - 2);
            const D ac31 = 7 * Sqrt2 - t5;
            const D acd = pow(-7 * Sqrt2 + squareroot(ac4 + ac31 * ac31) + t5, 1.0 / 3);
            const D acn = -4 * Sqrt2 - 12 * ty + 2 * acd + Sqrt2 * acd * acd;
            const D t1 = acn / acd / beta;
            const D t2 = t1 / (c.eg - c.pb2over);
            const D ps0 = t1 / squareroot(1 + t2 * t2) - vxbcl;
            q[side].total = q[side].bulk = cox0 * (vgp - ps0);
            continue;
        }
        if (m.coqovsm == 1) {
            // From the last potential where it serves, else from the guess (its value alone).
            const double warm = prior ? prior->start(side, s.mode, s.vgse.v, s.vdse.v, s.vbse.v)
                                      : std::numeric_limits<double>::quiet_NaN();
            starts[count] = !std::isnan(warm)
                ? warm
                : analyticchi(m, c, vgp.v, vxbcl.v, fac1, cnst1) * (1 / beta) - vxbcl.v;
            solving[count++] = side;
            continue;
        }
        const D chi = analyticchi(m, c, vgp, vxbcl, fac1, cnst1);
        const D ps0 = chi * (1 / beta) - vxbcl;
        q[side].bulk = c.cnst0over * squareroot(maximum(chi - 1 + exp(-chi), Epsilon));
        q[side].total = cox0 * (vgp - ps0);
    }
    const PoissonTerms terms { beta, cnst1 };
    std::array<Potential, 2> solved;
    if (count == 2)
        solved = solvepotentials(terms, starts, vgp, vbs, { D(0), D(0) }, D(fac1), 41);
    else if (count == 1)
        solved[0] = solvepotential(terms, starts[0], vgp, vbs[solving[0]], D(0), D(fac1), 41);
    if (prior) {
        *prior = { { s.mode, s.vgse.v, s.vdse.v, s.vbse.v }, {}, {} };
        for (std::size_t k = 0; k < count; ++k) {
            prior->solved[solving[k]] = true;
            prior->potential[solving[k]] = plain(solved[k].p);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t side = solving[k];
        const Surface<D> at = poisson(terms, solved[k], vgp, vbs[side], D(0), D(fac1));
        q[side].bulk = c.cnst0over * at.xi12;
        q[side].total = q[side].bulk + c.cnst0over * at.inversion / (at.root + at.xi12);
    }
    return q;
}

} // namespace

Overlaps overlaps(const Model& m, const Constants& c, const Solution& s)
{
    const double* p = c.p;
    const double cox0 = c.cecox / m[Tox];
    const double wcox = cox0 * c.weffnf;
    // The real drain's values go to the channel's drain, or to its source in reverse.
    const bool ahead = s.mode > 0;
    const std::size_t drainside = ahead ? Cgdo : Cgso, sourceside = ahead ? Cgso : Cgdo;
    D qgos, qgod, qovs, qovd, qbsld, qbdld;
    if (m.coovlp >= 1 && p[Lover] > 0) {
        if (p[Nover] == 0) {
            const double slope = m[Ovslp] / PerCm, magnitude = m[Ovmag];
            const double linear = p[Lover] * wcox;
            qgos = s.vgs * linear - (1.2 - s.ps0) * slope * wcox * (magnitude + s.vgs);
            qgod = (s.vgs - s.vds) * linear
                - slope * wcox * (magnitude + s.vgs - s.vds) * (1.2 - (s.psl - s.vds));
        } else {
            const double area = c.weffnf * p[Lover];
            const D vgb = s.vgse - s.vbse;
            const std::array<SideCharges, 2> sides = dopedsides(m, c, s, { -s.vbse, s.vdse - s.vbse }, vgb);
            qovs = area * sides[0].total;
            qbsld = area * sides[0].bulk;
            qovd = area * sides[1].total;
            qbdld = area * sides[1].bulk;
        }
        if (m.given[drainside])
            qgod = qgod + p[drainside] * c.weffnf * (s.vgs - s.vds);
        if (m.given[sourceside])
            qgos = qgos + p[sourceside] * c.weffnf * s.vgs;
    } else {
        const double cgdo = m.given[drainside] ? p[drainside] * c.weffnf : cox0 * p[Lover] * c.weffnf;
        const double cgso = m.given[sourceside] ? p[sourceside] * c.weffnf : cox0 * p[Lover] * c.weffnf;
        qgod = cgdo * (s.vgs - s.vds);
        qgos = cgso * s.vgs;
    }
    // The fringe's.
    qgod = qgod + c.cfrng * (s.vgs - s.vds);
    qgos = qgos + c.cfrng * s.vgs;
    const D qgbo = m[Cgbo] * c.lgate * (s.vgs - s.vbs);
    return { qgod + qgos + qgbo - qovd - qovs, qbdld - qgod, qbsld - qgos };
}

} // namespace nerith::hisim2
