#include "engines/nerith/devices/hisimhv/channel.h"

#include "engines/nerith/devices/hisimhv/depletion.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>
#include <cmath>

namespace nerith::hisimhv {

namespace {

using hisim2::ceiling;
using hisim2::depletionguess;
using hisim2::Epsilon;
using hisim2::inversionguess;
using hisim2::limitedexp;
using hisim2::maximum;
using hisim2::plain;
using hisim2::poisson;
using hisim2::PoissonTerms;
using hisim2::polynomialupper;
using hisim2::Potential;
using hisim2::power;
using hisim2::smoothzero;
using hisim2::solvepotential;
using hisim2::squareroot;
using hisim2::Surface;
using hisim2::symmetryterm;

constexpr double Small = 1e-25;
constexpr double VthDelta = 1e-3;
constexpr double PotentialTolerance = 1e-12;
constexpr double VgVtSmall = 1e-12;

// The body bias bent below the largest the channel's equations take, and its slope by the bias as
// a value of its own (the symmetry term takes it).
struct BentBody {
    D vbs, slope;
};

BentBody bentbody(const BodyLimits& b, const D& vbs)
{
    if (vbs.v <= b.bend)
        return { vbs, D(1) };
    const double span = b.most - b.bend;
    const D r = (vbs - b.bend) / span;
    const D den = 1 + r * (1 + r * (1 + r * (1 + r)));
    return { b.bend + polynomialupper(vbs - b.bend, span), (1 + r * (2 + r * (3 + 4 * r))) / (den * den) };
}

// The depletion's potential at the body bias `vbsz`, bent below 0.95 of `pb20` (and raised by the
// drain's in the depletion-mode device).
D depletionpotential(const Model& m, const D& pb20, const D& vbsz, const D& vdsz)
{
    constexpr double t0 = 0.95;
    const D t1 = t0 * pb20 - vbsz - 1e-3;
    D pbsum = pb20 - (t0 * pb20 - 0.5 * (t1 + squareroot(t1 * t1 + 4 * t0 * pb20 * 1e-3)));
    if (m.codep != 0)
        pbsum = pbsum + m[Depeta] * vdsz;
    return pbsum;
}

// The current of the parasitic channel along the isolation's edges (COISTI 1), of its own
// threshold and doping, in weak inversion; `ch` the channel solved so far.
D isolationcurrent(const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch, const D& vds)
{
    using std::exp;
    using std::log;
    const double* p = s.p;
    const double beta = h.beta, betainverse = h.betainverse, vfb = p[Vfbc];
    const D coxinverse = 1 / ch.cox;
    const D pbsum = depletionpotential(m, ch.pb20, ch.vbsz, ch.vdsz);
    const double length = s.lgatesm - m[Parl2];
    const D dvthsti = 2 * (m[Vbi] - ch.pb20) * SiliconPermittivity * coxinverse * h.wdpl / (length * length)
        * squareroot(pbsum) * (p[Scsti1] + p[Scsti2] * ch.vdsz);
    const D vgssti = ch.vgsz - vfb + p[Vthsti] - m[Vdsti] * vds + dvthsti;
    const D costi3 = h.costi0 * h.costi0 * coxinverse * coxinverse;
    const D costi4 = costi3 * beta * 0.5;
    const D costi5 = costi4 * beta * 2;
    // The surface potential of weak inversion, bounded by that of strong inversion.
    constexpr double delta = 5e-3, sti2 = 2e-3;
    const D t10 = betainverse - costi3 * beta * 0.25 + vfb - p[Vthsti] - dvthsti + Small;
    const D ta = ch.vgsz - t10 - delta;
    const double sign = t10.v >= 0 ? 1 : -1;
    const D t3 = t10 + 0.5 * (ta + squareroot(ta * ta + sign * 4 * t10 * delta)) - vfb + p[Vthsti] + dvthsti
        - ch.vbsz;
    const D costi6 = squareroot(smoothzero(1 + (beta * t3 - 1) * 4 / costi5, 1e-2) + Small);
    const D psasti = vgssti + costi4 * (1 - costi6);
    const D psbsti = log(1 / h.costi1 / costi3 * (vgssti * vgssti)) / (beta + 2 / (vgssti + Small));
    const D psab = psbsti - psasti - sti2;
    const D psti = psbsti - 0.5 * (psab + squareroot(psab * psab + 4 * sti2 * psbsti));
    const D sq1
        = squareroot(smoothzero(beta * (psti - ch.vbsz) - 1 + h.costi1 * exp(beta * psti), 1e-2) + Small);
    const D sq2 = squareroot(smoothzero(beta * (psti - ch.vbsz) - 1, 1e-2) + Small);
    const D qn0sti = h.costi0 * (sq1 - sq2);
    const D ty = ceiling(vds / (smoothzero(psasti - psti, 1e-1) + Small));
    return 2 * s.wsti * s.g.nf * betainverse * ch.mu * qn0sti * ty / ch.lch;
}

// The threshold's shifts by the short channel, the pocket and the narrow width, of the depletion
// at the body bias `vbsz`; the first two alone in `shortchannel`.
D thresholdshift(const Model& m, const Sized& s, const Heated<double>& h, const D& pb20, const D& vbsz,
    const D& vdsz, const D& cox, const D& coxinverse, const D& qb0, D& shortchannel)
{
    const double* p = s.p;
    const double vfb = p[Vfbc];
    const D pbsum = depletionpotential(m, pb20, vbsz, vdsz);
    const D sqrtpbsum = squareroot(pbsum);
    // The depletion's shift over a length `length` of depletion width `wd`.
    const auto shift = [&](double wd, double length) {
        return 2 * (m[Vbi] - pb20) * SiliconPermittivity * coxinverse * wd / (length * length) * sqrtpbsum;
    };
    D lp;
    if (m[Lp] != 0) {
        const D vthp = s.pb20 + vfb + qb0 * coxinverse + h.ptovr;
        const D t3 = m[Bs2] - vbsz + Small;
        const D bs12 = m[Bs1] / (0.5 * (t3 + squareroot(t3 * t3 + 4 * VthDelta)));
        const D qbmm
            = squareroot(2 * s.qnsubesi * (s.pb20 - smoothupper(vbsz + bs12, 0.93 * s.pb20, VthDelta)));
        const D vth0 = s.pb2c + vfb
            + squareroot(2 * ElementaryCharge * s.nsubc * SiliconPermittivity * (s.pb2c - vbsz)) * coxinverse;
        const D vdx = m[Scp21] + vdsz;
        lp = (vthp - vth0) * shift(h.wdplp, m[Lp]) * (p[Scp1] + p[Scp3] * pbsum / m[Lp] + p[Scp2] * vdsz)
            + (qb0 - qbmm) * coxinverse - s.msc / (vdx * vdx);
    }
    const D sc = shift(h.wdpl, s.lgate - m[Parl2])
        * (p[Sc1] + p[Sc3] / s.lgate * pbsum + p[Sc2] * vdsz * (1 + m[Sc4] * pbsum));
    const D w = qb0 * (coxinverse - 1 / (cox + p[Wfc] / s.weff)) + p[Wvth0] / s.wg;
    shortchannel = sc + lp;
    return sc + lp + w + s.dvthsm;
}

// The depletion's potential of the threshold's shifts: PB20, in version 1 moved by PTHROU towards
// the surface potential the gate's voltage `vgsz` gives in depletion (its punch-through).
D punchthrough(const Sized& s, const Heated<double>& h, const D& vgsz, const D& cnstcoxi)
{
    const double pthrou = s.p[Pthrou];
    if (pthrou == 0)
        return D(s.pb20);
    const double beta = h.beta, betainverse = h.betainverse, vfb = s.p[Vfbc];
    constexpr double Delta = 1e-3, Delta2 = 5e-3, Delta0 = 5e-3;
    const D t10 = betainverse - cnstcoxi * beta * 0.25 + Small;
    const D t1 = vgsz - t10 - Delta2;
    const double sign = t10.v >= 0 ? 1 : -1;
    const D vgpa = t10 + 0.5 * (t1 + squareroot(t1 * t1 + sign * 4 * t10 * Delta2)) - vfb;
    const D root = squareroot(
        smoothzero(1 + (beta * vgpa - 1) * 4 / cnstcoxi * betainverse * betainverse, Delta) + Epsilon);
    const D psia = vgpa + cnstcoxi * 0.5 * beta * (1 - root);
    return s.pb20 + pthrou * (smoothupper(psia, s.pb20, Delta0) - s.pb20);
}

// The poly gate's depletion: version 2's at the gate's voltage `vgsz`; version 1's at `vgs` less a
// share of `vds` that moves from one half to PGD3 as the drain saturates (`fmdvds`) above PGD2.
D polydepletion(
    const Model& m, const Sized& s, const D& vgs, const D& vds, const D& vgsz, const D& fmdvds, double vfb)
{
    const double* p = s.p;
    if (p[Pgd1] == 0)
        return D();
    constexpr double Delta = 5e-2;
    if (m.generation == 2)
        return smoothupper(smoothzero(limitedexp(vgsz - m[Pgd2]) - 1, Delta) * s.cnstpgd, 1.0, Delta);
    D fmdvgs(1);
    if (m[Pgd2] > vfb) {
        const D t5 = smoothupper(smoothzero((vgs - vfb) / (m[Pgd2] - vfb), 1e-3), 1.0, 1e-3);
        fmdvgs = t5 * t5;
    }
    const D fmdpg = fmdvds * fmdvgs;
    const D share = p[Pgd3] == 0 ? D() : fmdpg * p[Pgd3] + (1 - fmdpg) * 0.5;
    return smoothupper(limitedexp(vgs - m[Pgd2] - share * vds) * s.cnstpgd, 1.0, Delta);
}

// The oxide's widening by the carriers' distance from the interface (QME1 to QME3), in version 1 of
// the gate's voltage `vgsz` below the threshold of QME2, in 2 of `vgs - vbs` above it; 0 where it is
// below a picometre.
D oxidewidening(
    const Model& m, const Sized& s, const D& vgs, const D& vbs, const D& vgsz, double vthq, double vfb)
{
    constexpr double Delta = 1e-11;
    D dtox;
    if (m.generation == 1) {
        const D t2 = smoothzero(-(vgsz - vthq - m[Qme2]), 5e-2) + Small;
        dtox = smoothupper(s.qme12 * t2 * t2 + m[Qme3], s.qme12 * m[Qme2] * m[Qme2], Delta);
    } else {
        const D t2 = smoothzero(vgs - vbs - vthq + m[Qme2], Delta) + Small;
        const double t4 = std::max(2 * std::fabs(vthq), vfb - vthq + m[Qme2]);
        dtox = m[Qme1] * smoothupper(1 / t2, 1 / t4, Delta) + m[Qme3];
    }
    return dtox.v * 1e12 >= m[Tox] ? dtox : D();
}

// The surface potential in accumulation: the analytic solution with the depletion charge to the
// third order, bounded by its value at VGSMIN.
D accumulationpotential(const Heated<double>& h, const D& vgp, const D& vbscl, const D& cox, const D& ps0min)
{
    constexpr double Root2 = 1.414213562373095;
    const double beta = h.beta;
    const D tx = beta * (vgp - vbscl);
    const D ty = cox / (beta * h.cnst0);
    const D ac41 = 2 + 3 * Root2 * ty;
    const D ac4 = 8 * ac41 * ac41 * ac41;
    const D t5 = 9 * ty * (tx - 2);
    const D ac31 = 7 * Root2 - t5;
    const D ac2 = squareroot(ac4 + ac31 * ac31);
    const D acd = power(-7 * Root2 + ac2 + t5, 1.0 / 3);
    const D acn = -4 * Root2 - 12 * ty + 2 * acd + Root2 * acd * acd;
    const D t1 = acn / acd / beta;
    const D t2 = t1 / ps0min;
    return t1 / squareroot(1 + t2 * t2) + vbscl;
}

} // namespace

Drift drift(
    const Model& m, const Heated<double>& h, const D& idd, const D& charge, const D& lch, const D& muun)
{
    return hisim2::saturation(idd, charge, lch, muun, h.beta, h.vmax, m[Bb]);
}

D extraconduction(const Model& m, const Sized& s, const Heated<double>& h, const D& cox, const D& vds,
    const D& vdsz, const D& vbsz, const D& ps0, const D& pds)
{
    D extra;
    if (m[Ptl] != 0) {
        const D t6 = symmetryterm(0.5 * (vds - pds), 0.01);
        const D t2 = smoothzero(1.1 - (ps0 + t6), 0.05) + Small;
        extra = cox * h.beta * s.ptl0 * power(t2, m[Ptp])
            * (1 + vdsz * m[Pt2] + vdsz * s.pt40 * (ps0 + t6 - vbsz));
    }
    if (m[Gdl] != 0)
        extra = extra + cox * h.beta * s.gdl0 * vdsz;
    return extra;
}

BodyLimits bodylimits(const Model& m, const Sized& s, const Heated<double>& h)
{
    double most = smoothupper(h.pb2 - m[Vzadd0], 0.8, 0.1);
    most = std::min({ most, s.pb20 - m[Vzadd0], s.pb2c - m[Vzadd0] });
    return { std::min(0.4, 0.5 * most), most };
}

D bentbias(const BodyLimits& b, const D& vbs)
{
    return bentbody(b, vbs).vbs;
}

NERITH_WIDE_VECTORS [[gnu::flatten]] Channel channel(const Model& m, const Sized& s, const Heated<double>& h,
    const D& vgs, const D& vds, const D& vbs, int32_t mode, PriorChannel* prior)
{
    using std::log;
    const double* p = s.p;
    const double beta = h.beta, betainverse = h.betainverse;
    const double vfb = p[Vfbc];
    Channel out;
    out.vgs = vgs;
    out.vds = vds;
    // A leakage across the channel in every region (GDSLEAK).
    out.leak = s.weff / s.leff * m[Gdsleak] * vds;

    const BentBody bent = bentbody(bodylimits(m, s, h), vbs);
    const D vbscl = bent.vbs;
    out.vbs = vbscl;
    D vzadd = symmetryterm(bent.slope * vds / 2, m[Vzadd0]);
    if (vzadd.v < PotentialTolerance)
        vzadd = D(PotentialTolerance);
    const D vbsz = vbscl + vzadd, vdsz = vds + 2 * vzadd, vgsz = vgs + vzadd;
    out.vgsz = vgsz;
    out.vdsz = vdsz;
    out.vbsz = vbsz;

    const double cox0 = s.cecox / m[Tox];
    // The drain voltage against that of saturation, for the channel length modulation.
    D fmdvds;
    {
        const double t1 = s.qnsubesi / (cox0 * cox0);
        const D t2 = vgs - vfb;
        const D tx = squareroot(smoothzero(1 + 2 / t1 * (t2 - 1 / h.betatnom - vbscl), 1e-3) + Small);
        const D vdsats = smoothlower(t2 + t1 * (1 - tx) - s.pb2c, 0.1, 5e-2);
        const D tu = polynomialupper(vds / vdsats, 1.0);
        fmdvds = tu * tu;
    }

    // The oxide widened by the carriers' distance from the interface.
    const double vthq = s.pb20 + vfb + std::sqrt(2 * s.qnsubesi * s.pb20) / cox0;
    const D cox = s.qme ? s.cecox / (m[Tox] + oxidewidening(m, s, vgs, vbs, vgsz, vthq, vfb)) : D(cox0);
    out.cox = cox;
    const D coxinverse = 1 / cox;
    const D cnstcoxi = h.cnst0 * h.cnst0 * coxinverse * coxinverse;

    const D qb0 = squareroot(2 * s.qnsubesi * (s.pb20 - vbsz));
    out.pb20 = punchthrough(s, h, vgsz, cnstcoxi);
    const D dvth = thresholdshift(m, s, h, out.pb20, vbsz, vdsz, cox, coxinverse, qb0, out.dvthsc);
    out.dvth = dvth;
    // The threshold the operating point shows and the gate voltage's limiting takes.
    const D vth = m.generation == 1 ? vthq - dvth
                                    : h.pb2 + vfb + squareroot(2 * s.qnsubesi * (h.pb2 - vbsz)) / cox0 - dvth;
    out.vth = vth.v;
    const D fac1 = h.cnst0 * coxinverse;
    const D fac1p2 = fac1 * fac1;

    const D dppg = polydepletion(m, s, vgs, vds, vgsz, fmdvds, vfb);
    const D vgp = vgs - vfb + dvth - dppg;
    out.vgp = vgp;
    out.dppg = dppg;
    const D vgsfb = vfb - dvth + dppg + vbscl;

    if (m.codep == 1) {
        depletionchannel(m, s, h, out);
        return out;
    }

    if (vgs.v < vgsfb.v) {
        // Accumulation: no inversion charge. The potential's bound: version 1's the band gap's
        // less PB2, version 2's the potential at VGSMIN.
        const D ps0min
            = m.generation == 1 ? D(h.eg - h.pb2) : 2 * betainverse * log(-m.polarity * m[Vgsmin] / fac1);
        out.ps0 = accumulationpotential(h, vgp, vbscl, cox, ps0min);
        out.psl = out.ps0;
        out.qbu = cox * (vgp - out.ps0);
        out.qdrat = D(0);
        out.lch = D(s.leff);
        return out;
    }

    const PoissonTerms terms { beta, h.cnst1 };
    // The last solution moved along its derivatives, where the biases and it moved little; below
    // half the threshold the analytic guesses, as the reference takes them.
    const bool warm
        = prior && prior->solved && prior->near(mode, vgs.v, vds.v, vbs.v) && vgs.v >= 0.5 * (vfb + vth.v);
    const auto moved = [&](const bsim::Dual& x, double& to) {
        to = x.v + prior->move(x, vgs.v, vds.v, vbs.v);
        return std::fabs(to - x.v) <= hisim2::MostStartMove;
    };
    // The first guess from the weak-inversion solution, of which only the value is taken.
    const double vgpv = vgp.v, vbsv = vbscl.v, fac1v = fac1.v, fac1p2v = fac1p2.v;
    const double tx = 1 + 4 * (beta * (vgpv - vbsv) - 1) / (fac1p2v * beta * beta);
    double weak = vgpv + fac1p2v * beta * 0.5 * (1 - squareroot(maximum(tx, Epsilon)));
    double start = weak;
    const bool fromprior = warm && moved(prior->ps0, start);
    if (fromprior)
        weak = std::max(start, weak);
    else if (beta * (weak - vbsv) < 3)
        start = depletionguess(vgpv, vbsv, fac1v, beta, true);
    else if (!(vgs.v <= vth.v))
        start = inversionguess(weak, vgpv, h.cnst1, cnstcoxi.v, beta);
    const Potential source
        = solvepotential(terms, std::max(start, vbsv + PotentialTolerance / 2), vgp, vbscl, D(0), fac1, 21);
    const D& ps0 = source.p;
    const Surface<D> s0 = poisson(terms, source, vgp, vbscl, D(0), fac1);
    out.ps0 = ps0;
    out.xi0 = s0.xi;
    out.xi012 = s0.xi12;
    out.xi032 = s0.xi32;
    const D chi = beta * (ps0 - vbscl);
    const D qb0s = h.cnst0 * s0.xi12;
    const D qn0 = h.cnst0 * s0.inversion / (s0.root + s0.xi12);
    out.qn0 = qn0;
    const int zone = chi.v < 3 ? 1 : chi.v < 5 ? 2 : 3;
    D fd2;
    if (zone == 2) {
        const D t = (chi - 3) / 2;
        fd2 = t * t * t * (10 + t * (-15 + t * 6));
    }
    const D vgvt = qn0 * coxinverse;
    out.vgvt = vgvt;
    out.noqi = zone == 1;
    if (vgvt.v <= VgVtSmall) {
        out.noqi = true;
        out.psl = ps0;
        out.qbu = qb0s;
        out.qdrat = D(0.5);
        out.lch = D(s.leff);
        return out;
    }

    // The effective drain voltage, and the surface potential at the drain end.
    D vdseff;
    {
        const D t2 = s.qnsubesi / (cox * cox);
        const D t9 = smoothzero(1 + 2 / t2 * (vgp - betainverse - vbsz), 1e-3) + Small;
        const D t10 = smoothzero(vgp + t2 * (1 - squareroot(t9)), 0.01) + Epsilon;
        const D t7 = power(vds / t10, s.ddlt);
        vdseff = vds / power(1 + t7, 1 / s.ddlt);
    }
    double guess = ps0.v;
    if (vdseff.v >= 0) {
        double rise = 0;
        if (!fromprior || !moved(prior->pds, rise)) {
            const double most = std::max(weak - ps0.v, 0.0);
            rise = std::min(smoothupper(vdseff.v, 1.3 * most, 3e-2), most);
        }
        guess += std::clamp(rise, 0.0, vdseff.v);
    }
    const Potential drain
        = solvepotential(terms, std::max(guess, vbsv + PotentialTolerance / 2), vgp, vbscl, vdseff, fac1, 41);
    D psl = drain.p;
    const Surface<D> sl = poisson(terms, drain, vgp, vbscl, vdseff, fac1);
    out.xil = sl.xi;
    out.xil12 = sl.xi12;
    out.xil32 = sl.xi32;
    D pds = psl - ps0;
    if (pds.v < 0) {
        pds = D();
        psl = ps0;
    }
    out.psl = psl;
    out.pds = pds;
    if (prior)
        *prior = { { mode, vgs.v, vds.v, vbs.v }, true, plain(ps0), plain(pds) };

    // The drift-diffusion current's integral along the channel.
    const D eta = beta / s0.xi * pds;
    const D eta1 = eta + 1;
    const D eta1p12 = squareroot(eta1);
    const D eta1p32 = eta1p12 * eta1;
    const D eta1p52 = eta1p32 * eta1;
    const D f00 = 1 / (eta1p12 + 1) / s0.xi12;
    const D f10 = 2.0 / 3 * s0.xi12 / (eta1p32 + 1) * (3 + eta * (3 + eta));
    const D f30 = 4 / (15 * beta) * s0.xi32 / (eta1p52 + 1) * (5 + eta * (10 + eta * (10 + eta * (5 + eta))));
    const D f11 = ps0 * f10 + 2.0 / 3 * betainverse * sl.xi32 - f30;
    const D fdd = beta * cox * (vgp + betainverse - 0.5 * (2 * ps0 + pds)) + beta * h.cnst0 * (f00 - f10);
    const D idd = pds * fdd;
    out.idd = idd;

    D qbu = qb0s, qiu = qn0, qdrat = D(0.5), lred;
    if (zone != 1) {
        // The channel length modulation.
        if (p[Clm2] < Epsilon && p[Clm3] < Epsilon) {
            lred = D();
            out.psdl = psl.v > (ps0 + vds).v - Epsilon ? ps0 + vds - Epsilon : psl;
        } else {
            const D wd = h.wdpl * squareroot(psl - vbscl);
            const D t4 = SiliconPermittivity / (p[Clm2] * s.qnsub + p[Clm3] * qn0 / wd);
            D psdl = p[Clm1] * (vds + ps0) + (1 - p[Clm1]) * psl;
            if (psdl.v > (ps0 + vds).v - Epsilon)
                psdl = ps0 + vds - Epsilon;
            out.psdl = psdl;
            const D t6 = psdl - psl;
            const D t5 = idd / (beta * qn0);
            const double t10 = s.qnsub / SiliconPermittivity;
            constexpr double E0 = 1e5;
            const D t7 = (2 * t5 + 2 * t10 * t6 * t4 + E0 * t4) / s.leff * t4;
            const D t8 = 4 * (2 * t10 * t6 + E0) * t4 * t4;
            lred = fmdvds * 0.5 * (-t7 + squareroot(t7 * t7 + t8));
        }
        lred = lred * s.clmmod;

        // The bulk and inversion charges per area, and the drain's share.
        const D qbnm = h.cnst0
            * (h.cnst0 * (1.5 - (s0.xi + 1) - 0.5 * beta * pds) + cox * ((vgp + betainverse) * f10 - f11));
        qbu = beta * qbnm / fdd;
        const D achi = pds + 2 * fac1 * (f10 - s0.xi12);
        const D alpha = 1 - ceiling(achi / vgvt);
        out.alpha = alpha;
        const D qinm = 1 + alpha * (1 + alpha);
        const D qidn = maximum(1 + alpha, Epsilon);
        qiu = 2.0 / 3 * vgvt * qinm / qidn * cox;
        qdrat = 0.6 - 0.4 * (0.5 + alpha) / (qidn * qinm);
        if (qdrat.v > 0.5)
            qdrat = D(0.5);
        if (zone == 2) {
            qbu = fd2 * qbu + (1 - fd2) * qb0s;
            if (qbu.v < 0)
                qbu = D();
            qiu = fd2 * qiu + (1 - fd2) * qn0;
            if (qiu.v < 0)
                qiu = D();
            qdrat = fd2 * qdrat + (1 - fd2) * 0.5;
            lred = fd2 * lred;
        }
    }
    out.qbu = qbu;
    out.qiu = qiu;
    out.qiunoise = qiu;
    out.qdrat = qdrat;

    // The mobility: Coulomb, phonon and surface roughness scattering at the effective field,
    // then the velocity's saturation.
    const D lch = s.leff - lred;
    out.lch = lch;
    const D eeff = (s.ndepoesi * qbu + s.ninvoesi * qiu) / (1 + (psl - ps0) * h.ninvd);
    const D rns = qiu / (ElementaryCharge * 1e4);
    const D scattering = 1 / (p[Muecb0] + p[Muecb1] * rns / 1e11) + h.mphn0 * power(eeff, m[Mueph0])
        + power(eeff, s.muesr) / p[Muesr1];
    const D muun = 1 / scattering / 1e4;
    out.muun = muun;
    const Drift carriers = drift(m, h, idd, qn0, lch, muun);
    out.ey = carriers.ey;
    out.mu = carriers.mu;
    const D betawl = s.weffnf * betainverse / lch;
    out.betawl = betawl;
    D ids = betawl * idd * out.mu;
    if (const D extra = extraconduction(m, s, h, cox, vds, vdsz, vbsz, ps0, pds); extra.v > 0)
        ids = ids + betawl * pds * extra * out.mu;
    out.ids = ids;

    if (m.coisti != 0)
        out.isolation = isolationcurrent(m, s, h, out, vds);

    // The drain voltage of saturation.
    if (!out.noqi) {
        const D delta = fac1 * beta / (2 * s0.xi12);
        out.vdsat = std::max((vgvt / (1 + delta) + ps0).v - h.pb2, 0.0);
    }
    return out;
}

} // namespace nerith::hisimhv
