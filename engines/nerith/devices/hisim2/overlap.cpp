#include "engines/nerith/devices/hisim2/overlap.h"

#include "engines/nerith/devices/hisim2/poisson.h"

#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double PerCm = 1e2;
constexpr double Sqrt2 = 1.414213562373095;

// The charges per area under the gate's overlap of a doped diffusion: all of them, and the
// depletion's.
struct SideCharges {
    D total, bulk;
};

// The overlap of a diffusion at `vxb` against the bulk, the gate at `vgb`: its surface potential
// in accumulation analytic, else from a first guess that Poisson's equation refines (COQOVSM 1).
SideCharges dopedside(const Model& m, const Constants& c, const Solution& s, const D& vxb, const D& vgb)
{
    using std::exp;
    using std::log;
    const double* p = c.p;
    const double beta = c.beta;
    const double cox0 = c.cecox / m[Tox];
    // The diffusion's reverse bias bent as the channel's body bias is.
    const D forward = -vxb;
    const D bent = forward.v > s.vbsbend
        ? s.vbsbend + polynomialupper(forward - s.vbsbend, s.vbsmax - s.vbsbend)
        : forward;
    const D vxbcl = -bent - 1e-12;
    const double fac1 = c.cnst0over / cox0;
    const double fac1p2 = fac1 * fac1;
    const D vgp = -vgb + p[Vfbover];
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
        const D q = cox0 * (vgp - ps0);
        return { q, q };
    }
    D chi(3.0);
    for (int round = 0; round < 2; ++round) {
        D tx = 1 + 4 * (beta * (vgp + vxbcl) - 1 + exp(-chi)) / (fac1p2 * beta * beta);
        if (tx.v < Epsilon)
            tx = D(Epsilon);
        chi = beta * (vgp + fac1p2 * beta / 2 * (1 - squareroot(tx)) + vxbcl);
    }
    if (chi.v < 3) {
        // The depletion's cubic in Chi.
        const double e3 = std::exp(-3.0);
        const double ta = 1 / (9 * Sqrt2) - (5 + 7 * e3) / (54 * std::sqrt(2 + e3));
        const double tb = (1 + e3) / (2 * std::sqrt(2 + e3)) - Sqrt2 / 3;
        const double tc = 1 / Sqrt2 + 1 / (beta * fac1);
        const D td = -(vgp + vxbcl) / fac1;
        const D tq = tb * tb * tb / (27 * ta * ta * ta) - tb * tc / (6 * ta * ta) + td / (2 * ta);
        const double tp = (3 * ta * tc - tb * tb) / (9 * ta * ta);
        const D root = squareroot(tq * tq + tp * tp * tp);
        chi = pow(-tq + root, 1.0 / 3) - pow(tq + root, 1.0 / 3) - tb / (3 * ta);
    }
    const double cnst1 = (c.nin / p[Nover]) * (c.nin / p[Nover]);
    if (m.coqovsm > 0) {
        // Bounded by the potential of strong inversion.
        const D gamma = cnst1 * (exp(-beta * vxbcl) + 1e-50);
        const double t0 = beta * beta * fac1p2;
        D psi = beta * (vgp + vxbcl + 0.1);
        const D chi1
            = smoothupper(log(gamma * t0 + psi * psi) - std::log(cnst1 * t0) + beta * vxbcl, psi, 1.0);
        psi = psi - chi1 + beta * 0.1;
        const D chib = log(gamma * t0 + psi * psi) - std::log(cnst1 * t0) + beta * vxbcl;
        chi = smoothupper(chi, chib, 8e-4 * 75);
    }
    const D ps0 = chi / beta - vxbcl;
    SideCharges q;
    q.bulk = c.cnst0over * squareroot(maximum(chi - 1 + exp(-chi), Epsilon));
    q.total = cox0 * (vgp - ps0);
    if (m.coqovsm == 1) {
        const PoissonTerms terms { beta, cnst1 };
        const Potential solved = solvepotential(terms, ps0.v, vgp, -vxbcl, D(0), D(fac1), 41);
        const Surface<D> at = poisson(terms, solved, vgp, -vxbcl, D(0), D(fac1));
        q.bulk = c.cnst0over * at.xi12;
        q.total = q.bulk + c.cnst0over * at.inversion / (at.root + at.xi12);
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
            const SideCharges source = dopedside(m, c, s, -s.vbse, vgb);
            const SideCharges drain = dopedside(m, c, s, s.vdse - s.vbse, vgb);
            qovs = area * source.total;
            qbsld = area * source.bulk;
            qovd = area * drain.total;
            qbdld = area * drain.bulk;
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
