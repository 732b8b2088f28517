#include "engines/nerith/devices/hisim2/solution.h"

#include "engines/nerith/devices/hisim2/depletion.h"
#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/widevectors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double Small = 1e-50;
D seeded(const bsim::Dual& x)
{
    D r(x.v);
    r.d = { x.g, x.d, x.b, 0 };
    return r;
}

// The depletion's potential at the body bias `vbsz`, bent below 0.95 of PB20.
D depletionpotential(const Constants& c, const D& vbsz)
{
    constexpr double t0 = 0.95;
    const D t1 = t0 * c.pb20 - vbsz - 1e-3;
    return c.pb20 - (t0 * c.pb20 - 0.5 * (t1 + squareroot(t1 * t1 + 4 * t0 * c.pb20 * 1e-3)));
}

// The threshold's shift by a depletion of width `wd` reaching over `length`, at the depletion's
// potential `pbsum`, before its coefficients.
D depletionshift(
    const Model& m, const Constants& c, double wd, double length, const D& coxinverse, const D& pbsum)
{
    return 2 * (m[Vbi] - c.pb20) * SiliconPermittivity * coxinverse * wd / (length * length)
        * squareroot(pbsum);
}

// The threshold's shifts by the short channel, the pocket and the narrow width.
struct ThresholdShifts {
    D sc, lp, w;
};

// CORECIP 0's shifts: of the depletion at the body bias rather than of the short-channel potential.
ThresholdShifts depletionshifts(
    const Model& m, const Constants& c, const D& vbsz, const D& vdsz, const D& cox, const D& coxinverse)
{
    constexpr double VthDelta = 1e-3;
    const double* p = c.p;
    // The depletion-mode device's threshold also falls with the drain voltage.
    const D pbsum = depletionpotential(c, vbsz) + (m.depletion() ? m[Depeta] * vdsz : D());
    const D qb0 = squareroot(2 * c.qnsubesi * (c.pb20 - vbsz));
    ThresholdShifts s;
    s.sc = depletionshift(m, c, c.wdpl, c.lgate - m[Parl2], coxinverse, pbsum)
        * (p[Sc1] + p[Sc3] / c.lgate * pbsum + p[Sc2] * vdsz + p[Sc4] * vdsz * pbsum);
    if (c.lp != 0) {
        const double vfb = p[Vfbc];
        const D vthp = c.pb20 + vfb + qb0 * coxinverse + c.ptovr;
        const D t3 = m[Bs2] - vbsz + Small;
        const D bs12 = m[Bs1] / (0.5 * (t3 + squareroot(t3 * t3 + 4 * VthDelta)));
        const D qbmm
            = squareroot(2 * c.qnsubesi * (c.pb20 - smoothupper(vbsz + bs12, 0.93 * c.pb20, VthDelta)));
        const D vth0 = c.pb2c + vfb
            + squareroot(2 * ElementaryCharge * c.nsubc * SiliconPermittivity * (c.pb2c - vbsz)) * coxinverse;
        const D vdx = m[Scp21] + vdsz;
        s.lp = (vthp - vth0) * depletionshift(m, c, c.wdplp, c.lp, coxinverse, pbsum)
                * (p[Scp1] + p[Scp3] * pbsum / c.lp + p[Scp2] * vdsz)
            + (qb0 - qbmm) * coxinverse - c.msc / (vdx * vdx + Small);
    }
    s.w = qb0 * (coxinverse - 1 / (cox + p[Wfc] / c.weff)) + p[Wvth0] / c.wg;
    return s;
}

// The bias of the shallow trench isolation's parasitic channel.
struct IsolationBias {
    D vgsz, vds, vdsz, vbsz, cox, mu, lch;
};

// The current of the parasitic channel along the isolation's edges (COISTI 1), of its own
// threshold and doping, in weak inversion.
D isolationcurrent(const Model& m, const Constants& c, const IsolationBias& b)
{
    using std::exp;
    using std::log;
    const double* p = c.p;
    const double beta = c.beta, betainverse = c.betainverse, vfb = p[Vfbc];
    const D coxinverse = 1 / b.cox;
    const D pbsum = depletionpotential(c, b.vbsz);
    const D dvthsti = depletionshift(m, c, c.wdpl, c.lgatesm - m[Parl2], coxinverse, pbsum)
        * (p[Scsti1] + p[Scsti2] * b.vdsz);
    const D vgssti = b.vgsz - vfb + p[Vthsti] - m[Vdsti] * b.vds + dvthsti;
    const double costi0
        = std::sqrt(2 * ElementaryCharge * p[Nsti] * SiliconPermittivity) * std::sqrt(betainverse);
    const double costi1 = c.nin * c.nin / (p[Nsti] * p[Nsti]);
    const D costi3 = costi0 * costi0 * coxinverse * coxinverse;
    const D costi4 = costi3 * beta * 0.5;
    const D costi5 = costi4 * beta * 2;
    // The surface potential of weak inversion, bounded by that of strong inversion.
    constexpr double delta = 5e-3;
    const D t10 = betainverse - costi3 * beta * 0.25 + vfb - p[Vthsti] - dvthsti + 1e-50;
    const D ta = b.vgsz - t10 - delta;
    const double sign = t10.v >= 0 ? 1 : -1;
    const D t3b = t10 + 0.5 * (ta + squareroot(ta * ta + sign * 4 * t10 * delta)) - vfb + p[Vthsti] + dvthsti
        - b.vbsz;
    const D costi6 = squareroot(smoothzero(1 + (beta * t3b - 1) * 4 / costi5, 1e-2) + 1e-50);
    const D psasti = vgssti + costi4 * (1 - costi6);
    const D psbsti = log(1 / costi1 / costi3 * (vgssti * vgssti)) / (beta + 2 / (vgssti + 1e-50));
    const D psab = psbsti - psasti - 2e-3;
    const D psti = psbsti - 0.5 * (psab + squareroot(psab * psab + 4 * 2e-3 * psbsti));
    const D sq1
        = squareroot(smoothzero(beta * (psti - b.vbsz) - 1 + costi1 * exp(beta * psti), 1e-2) + Epsilon);
    const D sq2 = squareroot(smoothzero(beta * (psti - b.vbsz) - 1, 1e-2) + Epsilon);
    const D qn0sti = costi0 * (sq1 - sq2);
    const D ty = ceiling(b.vds / (smoothzero(psasti - psti, 1e-1) + Epsilon));
    const double costi7 = 2 * c.wsti * c.nf * betainverse;
    return costi7 * b.mu * qn0sti * ty / b.lch;
}

// The channel at the biases `vgs`, `vds` and `vbs` of its frame (the body bias bent, `bentslope`
// its slope), started from the solution `from` where one serves, else from the analytic guesses.
NERITH_WIDE_VECTORS [[gnu::flatten]] Solution evaluate(const Model& m, const Constants& c, const D& vgs,
    const D& vds, const D& vbs, double bentslope, const PriorSolution* from)
{
    using std::exp;
    using std::log;
    const double* p = c.p;
    const double beta = c.beta, betainverse = c.betainverse;
    const PoissonTerms terms { beta, c.cnst1 };
    const double vfb = p[Vfbc];

    D vzadd = symmetryterm(bentslope * vds / 2, m[Vzadd0]);
    if (vzadd.v < PotentialTolerance)
        vzadd = D(PotentialTolerance);
    const D vbsz = vbs + vzadd, vdsz = vds + 2 * vzadd, vgsz = vgs + vzadd;

    const double cox0 = c.cecox / m[Tox];
    // The drain voltage against that of saturation, for the channel length modulation.
    D fmdvds;
    {
        const double t1 = c.qnsubesi / (cox0 * cox0);
        const D t2 = vgs - vfb;
        const D tx = squareroot(smoothzero(1 + 2 / t1 * (t2 - betainverse - vbs), 1e-3));
        const D vdsats = smoothlower(t2 + t1 * (1 - tx) - c.pb2, 0.1, 5e-2);
        const D tu = polynomialupper(vds / vdsats, 1.0);
        fmdvds = tu * tu;
    }

    // The oxide widened by the carriers' distance from the interface.
    D cox = cox0;
    if (c.qme) {
        const double vthq = c.pb20 + vfb + std::sqrt(2 * c.qnsubesi * c.pb20) / cox0;
        const D t2 = smoothzero(vgs - vbs - vthq + m[Qme2], 1e-4) + Small;
        const double t4 = std::max(2 * std::fabs(vthq), vfb - vthq + m[Qme2]);
        const D dtox = m[Qme1] * smoothupper(1 / t2, 1 / t4, 1e-4) + m[Qme3];
        if (dtox.v * 1e12 >= m[Tox])
            cox = c.cecox / (m[Tox] + dtox);
    }
    const D coxinverse = 1 / cox;
    const D cnstcoxi = c.cnst0 * c.cnst0 * coxinverse * coxinverse;
    const D fac1 = c.cnst0 * coxinverse;
    const D fac1p2 = fac1 * fac1;
    const D ps0min = 2 * betainverse * log(-c.vgsmin / fac1);

    // The start's potentials moved to this bias along their derivatives.
    const auto moved = [&](const bsim::Dual& x) { return x.v + from->move(x, vgs.v, vds.v, vbs.v); };
    // The first guess of the surface potential the short-channel terms take: the start's, with its
    // derivatives, unless it would move far.
    D ps0z;
    if (from && m.reciprocal() && std::fabs(moved(from->ps0z) - from->ps0z.v) <= MostStartMove) {
        ps0z = D(moved(from->ps0z));
        ps0z.d = { from->ps0z.g, from->ps0z.d, from->ps0z.b, 0 };
    } else {
        const D vthq = c.pb20 + vfb + squareroot(2 * c.qnsubesi * (c.pb20 - vbsz)) / cox0;
        const D tx = 4 * (beta * (vgs - vbs) - 1) / (fac1p2 * beta * beta) + 1;
        const D weak = vgs + fac1p2 * beta * 0.5 * (1 - squareroot(tx.v > Epsilon ? tx : D(Epsilon)));
        if (beta * (weak.v - vbs.v) < 3)
            ps0z = depletionguess(vgs, vbs, fac1, beta, false);
        else if (vgs.v <= vthq.v)
            ps0z = weak;
        else
            ps0z = inversionguess(weak, vgs - vfb, c.cnst1, cnstcoxi, beta);
    }
    ps0z.d[Sce] = 1;

    // The solution, returned in place (every return is of it); its quantities are taken in it.
    Solution out;
    out.vgs = vgs;
    out.vds = vds;
    out.vbs = vbs;
    out.vgsz = vgsz;
    out.vdsz = vdsz;
    out.vbsz = vbsz;
    out.cox = cox;
    D &vgp = out.vgp, &ps0 = out.ps0, &psl = out.psl, &pds = out.pds, &qbu = out.qbu, &qiu = out.qiu,
      &qdrat = out.qdrat, &vgvt = out.vgvt, &qn0 = out.qn0, &xi0 = out.xi0, &xi012 = out.xi012,
      &xi032 = out.xi032, &xil = out.xil, &xil12 = out.xil12, &xil32 = out.xil32, &idd = out.idd,
      &dvth = out.dvth, &dvthsc = out.dvthsc, &dvthlp = out.dvthlp;
    D lred, fd2;
    // Whether the first round starts the surface potentials from `from`'s.
    bool warm = from != nullptr;
    // The surface potentials at both ends as the last round that solved them left them; their
    // depletion terms are taken of them once the rounds are done.
    Potential source, drain;
    D solvedvgp, vdseff;
    bool solved = false;
    // The short-channel potential's last step, by which the derivatives' change of a round
    // measures how they move with it (`sensitivity`, the start's until then).
    double laststep = 0;
    double sensitivity = from ? from->sensitivity : 0;
    int zone = 0;
    bool accumulation = false;
    const ThresholdShifts original
        = m.reciprocal() ? ThresholdShifts {} : depletionshifts(m, c, vbsz, vdsz, cox, coxinverse);
    // The terms of the shifts and of the biases that do not move with the short-channel potential.
    const double qb0 = std::sqrt(2 * c.qnsubesi);
    const D pocketdepletion = qb0 * coxinverse;
    const D pocketchannel = std::sqrt(2 * ElementaryCharge * c.nsubc * SiliconPermittivity) * coxinverse;
    const D pocketspread = m[Lp] != 0
        ? SiliconPermittivity * coxinverse * 2 * (m[Vbi] - c.pb20) * c.wdplp / (m[Lp] * m[Lp])
        : D();
    const D pocketdrain = [&] {
        const D vdx = m[Scp21] + vdsz;
        return c.msc / (vdx * vdx + Small);
    }();
    const double lsc = c.lgate - m[Parl2];
    const D shortchannel = SiliconPermittivity * c.wdpl * 2 * (m[Vbi] - c.pb20) / (lsc * lsc) * coxinverse;
    const D narrow = qb0 * (coxinverse - 1 / (cox + p[Wfc] / c.weff)) + p[Wvth0] / c.wg;
    // The poly gate's depletion.
    D& dppg = out.dppg;
    if (p[Pgd1] != 0) {
        dppg = smoothzero(limitedexp(vgsz - m[Pgd2]) - 1, 0.1) * c.cnstpgd;
        dppg = smoothupper(dppg, 1.0, 5e-2);
    }
    const D gateflat = vgs - vfb, gateflatz = vgsz - vfb;
    const D depletionfactor = c.qnsubesi / (cox * cox);
    const D depletioninverse = 2 / depletionfactor;
    // The threshold before its shifts; the depletion-mode device's of the depletion at the body bias.
    const double unshifted
        = c.pb2 + vfb + std::sqrt(2 * c.qnsubesi * (m.depletion() ? c.pb2 - vbsz.v : c.pb2)) / cox0;
    double& vth = out.vth;
    for (int round = 0; round < 5; ++round) {
        // The threshold's shifts by the short channel, the pocket and the narrow width, of the
        // short-channel potential.
        ThresholdShifts shift = original;
        if (m.reciprocal()) {
            if (m[Lp] != 0) {
                const D vthp = ps0z + vfb + pocketdepletion + c.ptovr;
                const D vth0 = ps0z + vfb + pocketchannel;
                const D dvth0 = pocketspread * squareroot(smoothzero(ps0z - vbsz, 1e-2));
                const D t3 = p[Scp1] + p[Scp3] * (ps0z - vbsz) / m[Lp];
                shift.lp = (vthp - vth0) * dvth0 * t3 - pocketdrain;
            }
            const D a = shortchannel * (p[Sc1] + p[Sc3] / c.lgate * (ps0z - vbsz));
            const D t9 = ps0z - vbsz + ps0min;
            constexpr double arg0 = 0.01;
            const D t8 = t9.v > arg0 ? squareroot(t9) : std::sqrt(arg0) + 0.5 / std::sqrt(arg0) * (t9 - arg0);
            shift.sc = a * t8;
            shift.w = narrow;
        }
        dvthsc = shift.sc;
        dvthlp = shift.lp;
        dvth = dvthsc + dvthlp + shift.w + c.dvthsm;
        vgp = gateflat + dvth - dppg;
        vth = unshifted - dvth.v;
        if (m.depletion()) {
            out = depletionmode(m, c, out);
            return out;
        }
        const D vgsfb = vfb - dvth + dppg + vbs;

        D pzadd;
        if (vgs.v < vgsfb.v) {
            // Accumulation: the analytic surface potential, no inversion charge.
            accumulation = true;
            const D tx = beta * (vgp - vbs);
            const D ty = cox / (beta * c.cnst0);
            const D ac41 = 2 + 3 * std::sqrt(2.0) * ty;
            const D ac4 = 8 * ac41 * ac41 * ac41;
            const D t5 = 9 * ty * (tx - 2);
            const D ac31 = 7 * std::sqrt(2.0) - t5;
            const D ac2 = squareroot(ac4 + ac31 * ac31);
            const D acd = power(-7 * std::sqrt(2.0) + ac2 + t5, 1.0 / 3);
            const D acn = -4 * std::sqrt(2.0) - 12 * ty + 2 * acd + std::sqrt(2.0) * acd * acd;
            const D t1 = acn / acd / beta;
            const D t2 = t1 / ps0min;
            ps0 = t1 / squareroot(1 + t2 * t2) + vbs;
            psl = ps0;
            pds = D();
            qbu = cox * (vgp - ps0);
            qiu = D();
            qdrat = D(0.5);
            lred = D();
            vgvt = D();
            zone = -1;
            pzadd = symmetryterm(vds * 0.5, m[Pzadd0]);
        } else {
            accumulation = false;
            double weak = 0;
            if (round == 0) {
                // The first guess from the weak-inversion solution, of which only the value
                // is taken.
                const double vgpv = vgp.v, vbsv = vbs.v, fac1v = fac1.v, fac1p2v = fac1p2.v;
                const double tx = 1 + 4 * (beta * (vgpv - vbsv) - 1) / (fac1p2v * beta * beta);
                weak = vgpv + fac1p2v * beta * 0.5 * (1 - squareroot(maximum(tx, Epsilon)));
                double start = weak;
                // The start's where it moves little, but below half the threshold the analytic
                // guess, as the reference takes them.
                if (warm && vgs.v >= 0.5 * (vfb + vth)
                    && std::fabs(moved(from->ps0) - from->ps0.v) <= MostStartMove) {
                    start = moved(from->ps0);
                    weak = std::max(start, weak);
                } else {
                    warm = false;
                    if (beta * (weak - vbsv) < 3) {
                        weak = depletionguess(vgpv, vbsv, fac1v, beta, true);
                        start = weak;
                    } else if (!(vgs.v <= vth)) {
                        start = inversionguess(weak, vgpv, c.cnst1, cnstcoxi.v, beta);
                    }
                }
                ps0 = D(std::max(start, vbs.v + PotentialTolerance / 2));
            }
            // The effective drain voltage, and the surface potential at the drain end.
            {
                const D vgpz = gateflatz + dvth - dppg;
                const D t1 = smoothzero(1 + depletioninverse * (vgpz - betainverse - vbsz), 0.05) + Small;
                const D t10 = smoothzero(vgpz + depletionfactor * (1 - squareroot(t1)), 0.01) + Epsilon;
                const D t7 = power(vds / t10, c.ddlt);
                vdseff = vds / power(1 + t7, 1 / c.ddlt);
            }
            const double floor = vbs.v + PotentialTolerance / 2;
            if (round > 0 && vdseff.v > 0) {
                // Both ends start from the last round's.
                const std::array<Potential, 2> ends = solvepotentials(
                    terms, { ps0.v, std::max(psl.v, floor) }, vgp, { vbs, vbs }, { D(0), vdseff }, fac1, 21);
                source = ends[0];
                drain = ends[1];
                ps0 = source.p;
            } else {
                source = solvepotential(terms, ps0.v, vgp, vbs, D(0), fac1, 21);
                ps0 = source.p;
                if (vdseff.v <= 0) {
                    drain = { ps0,
                        { carrierexponential(terms, vbs.v, vdseff.v),
                            surfaceexponential(terms, ps0.v, vbs.v, vdseff.v) } };
                } else {
                    if (round == 0) {
                        double guess = warm ? moved(from->pds) : 0;
                        if (!warm || std::fabs(guess - from->pds.v) > MostStartMove) {
                            const double most = std::max(weak - ps0.v, 0.0);
                            guess = std::min(smoothupper(vdseff.v, 1.3 * most, 3e-2), most);
                        }
                        guess = std::clamp(guess, 0.0, vdseff.v);
                        psl = D(std::max(ps0.v + guess, floor));
                    }
                    drain = solvepotential(terms, std::max(psl.v, floor), vgp, vbs, vdseff, fac1, 21);
                }
            }
            psl = drain.p;
            solvedvgp = vgp;
            solved = true;
            pds = psl - ps0;
            if (pds.v < 0) {
                pds = D();
                psl = ps0;
            }
            pzadd = symmetryterm((vds - pds) / 2, m[Pzadd0]);
        }
        // The short-channel potential moves to the solved one.
        if (pzadd.v < Epsilon)
            pzadd = D(Epsilon);
        const D target = ps0 + pzadd;
        const D step = -(ps0z - target) / (1 - target.d[Sce]);
        double change = 0;
        for (std::size_t j = 0; j < Sce; ++j) {
            const double exact = (target.d[j] - target.d[Sce] * ps0z.d[j]) / (1 - target.d[Sce]);
            change = std::max(change, std::fabs(exact - ps0z.d[j]));
            ps0z.d[j] = exact;
        }
        // The derivatives settle where they moved by no more than their tolerance from the last
        // round's, or where the potential's remaining step, times how fast they move with it (as
        // measured over its last step, else as the start's), leaves them within a hundredth of
        // that tolerance: the test of their change accepts them far closer than its tolerance, and
        // a channel kept at a nearby bias moves along them.
        constexpr double DerivativeTolerance = 1e-8, SmallestMeasuringStep = 1e-9;
        if (round > 0 && std::fabs(laststep) >= SmallestMeasuringStep)
            sensitivity = change / std::fabs(laststep);
        const double remaining = std::fabs(step.v);
        const bool settled = remaining <= 4e-7
            && (change <= DerivativeTolerance
                || (sensitivity > 0 && sensitivity * remaining <= DerivativeTolerance / 100));
        laststep = step.v;
        ps0z.v += step.v;
        if (settled || !m.reciprocal())
            break;
    }

    if (solved) {
        const Surface<D> s0 = poisson(terms, source, solvedvgp, vbs, D(0), fac1);
        xi0 = s0.xi;
        xi012 = s0.xi12;
        xi032 = s0.xi32;
        qn0 = c.cnst0 * s0.inversion / (s0.root + xi012);
        const Surface<D> sl = poisson(terms, drain, solvedvgp, vbs, vdseff, fac1);
        xil = sl.xi;
        xil12 = sl.xi12;
        xil32 = sl.xi32;
    }
    if (!accumulation) {
        const D chi = beta * (ps0 - vbs);
        zone = chi.v < 3 ? 1 : chi.v < 5 ? 2 : 3;
        if (zone == 1) {
            qiu = qn0;
            qbu = c.cnst0 * xi012;
            qdrat = D(0.5);
            lred = D();
        } else if (zone == 2) {
            const D t = (chi - 3) / 2;
            fd2 = t * t * t * (10 + t * (-15 + t * 6));
        }
        vgvt = qn0 * coxinverse;
    }

    D &ids = out.ids, &ey = out.ey, &mu = out.mu, &betawl = out.betawl, &psdl = out.psdl, &alpha = out.alpha,
      &lch = out.lch, &muun = out.muun;
    if (!accumulation) {
        // The drift-diffusion current's integral along the channel.
        const D eta = beta / xi0 * pds;
        const D eta1 = eta + 1;
        const D eta1p12 = squareroot(eta1);
        const D eta1p32 = eta1p12 * eta1;
        const D eta1p52 = eta1p32 * eta1;
        const D f00 = 1 / (eta1p12 + 1) / xi012;
        const D f10 = 2.0 / 3 * xi012 / (eta1p32 + 1) * (3 + eta * (3 + eta));
        const D f30
            = 4 / (15 * beta) * xi032 / (eta1p52 + 1) * (5 + eta * (10 + eta * (10 + eta * (5 + eta))));
        const D f11 = ps0 * f10 + 2.0 / 3 * betainverse * xil32 - f30;
        const D fdd = beta * cox * (vgp + betainverse - 0.5 * (2 * ps0 + pds)) + beta * c.cnst0 * (f00 - f10);
        idd = pds * fdd;

        if (zone != 1) {
            // The channel length modulation.
            if (!(p[Clm2] < Epsilon && p[Clm3] < Epsilon)) {
                const D wd = c.wdpl * squareroot(psl - vbs);
                const D t4 = SiliconPermittivity / (p[Clm2] * c.qnsub + p[Clm3] * qn0 / wd);
                psdl = p[Clm1] * (vds + ps0) + (1 - p[Clm1]) * psl;
                if (psdl.v > (ps0 + vds).v - Epsilon)
                    psdl = ps0 + vds - Epsilon;
                const D t6 = psdl - psl;
                const D t5 = idd / (beta * qn0);
                const double t10 = c.qnsub / SiliconPermittivity;
                constexpr double E0Squared = 1e9;
                const D t7 = (2 * t5 + 2 * t10 * t6 * t4 + E0Squared * t4) / c.leff * t4;
                const D t8 = 4 * (2 * t10 * t6 + E0Squared) * t4 * t4;
                lred = fmdvds * 0.5 * (-t7 + squareroot(t7 * t7 + t8));
            } else {
                lred = D();
                psdl = psl.v > (ps0 + vds).v - Epsilon ? ps0 + vds - Epsilon : psl;
            }
            lred = lred * c.clmmod;

            // The bulk and inversion charges per area, and the drain's share.
            const D qbnm = c.cnst0
                * (c.cnst0 * (1.5 - (xi0 + 1) - 0.5 * beta * pds) + cox * ((vgp + betainverse) * f10 - f11));
            qbu = beta * qbnm / fdd;
            const D achi = pds + 2 * fac1 * (f10 - xi012);
            alpha = 1 - ceiling(achi / vgvt);
            const D qinm = 1 + alpha * (1 + alpha);
            const D qidn = maximum(1 + alpha, Epsilon);
            qiu = 2.0 / 3 * vgvt * qinm / qidn * cox;
            qdrat = 0.6 - 0.4 * (0.5 + alpha) / (qidn * qinm);
            if (qdrat.v > 0.5)
                qdrat = D(0.5);
            if (zone == 2) {
                qbu = fd2 * qbu + (1 - fd2) * c.cnst0 * xi012;
                if (qbu.v < 0)
                    qbu = D();
                qiu = fd2 * qiu + (1 - fd2) * qn0;
                if (qiu.v < 0)
                    qiu = D();
                qdrat = fd2 * qdrat + (1 - fd2) * 0.5;
                lred = fd2 * lred;
            }
        }

        // The mobility: Coulomb, phonon and surface roughness scattering at the effective field,
        // then the velocity's saturation.
        lch = c.leff - lred;
        if (lch.v < 1e-9)
            lch = D(1e-9);
        const D pdsz = squareroot(pds * pds + m[Vzadd0]) - std::sqrt(m[Vzadd0]);
        const D eeff = (c.ndepoesi / 1e2 * qbu + c.ninvoesi / 1e2 * qiu) / (1 + pdsz * c.ninvd);
        const D rns = qiu / (ElementaryCharge * 1e4);
        const D scattering = 1 / (c.muecb0 + c.muecb1 * rns / 1e11) + c.mphn0 * power(eeff, m[Mueph0])
            + power(eeff, c.muesr) / p[Muesr1];
        muun = 1 / scattering / 1e4;
        const Drift d = drift(m, c, idd, qn0, lch, muun);
        ey = d.ey;
        mu = d.mu;

        betawl = c.weffnf * betainverse / lch;
        ids = betawl * idd * mu;

        ids = ids + extraconduction(m, c, { vds, vdsz, vbsz, ps0, pds, cox, mu, betawl });
        // CORSRD 2: the drain's resistance lowers the current by its share of the drain voltage.
        if (c.drainshare > 0)
            ids = ids / (1 + c.drainshare * ids / (vds + Small));
        if (m.coisti != 0)
            ids = ids + isolationcurrent(m, c, { vgsz, vds, vdsz, vbsz, cox, mu, lch });
    }
    out.ps0z = ps0z;
    out.sensitivity = sensitivity;
    out.qiunoise = qiu;
    out.noqi = accumulation || zone == 1;
    return out;
}

// The solution `s` of direction `mode` as a later one starts from it.
PriorSolution priorof(const Solution& s, int32_t mode)
{
    return { { mode, s.vgs.v, s.vds.v, s.vbs.v }, true, plain(s.ps0z), plain(s.ps0), plain(s.pds),
        s.sensitivity };
}

// `prior` where it serves a channel of direction `mode` at the biases vgs, vds and vbs.
const PriorSolution* servingprior(
    const PriorSolution* prior, int32_t mode, const D& vgs, const D& vds, const D& vbs)
{
    return prior && prior->serves(mode, vgs.v, vds.v, vbs.v) ? prior : nullptr;
}

// The channel evaluated from the start `prior` where it serves, which then becomes its solution;
// from the analytic guesses where `prior` is null.
Solution evaluatefrom(const Model& m, const Constants& c, int32_t mode, const D& vgs, const D& vds,
    const D& vbs, double bentslope, PriorSolution* prior)
{
    const Solution s = evaluate(m, c, vgs, vds, vbs, bentslope, servingprior(prior, mode, vgs, vds, vbs));
    if (prior)
        *prior = priorof(s, mode);
    return s;
}

// CORSRD 1: the channel at the biases its series resistances leave it,
//   vgs = vgse - rs ids, vds = vdse - (rs + rd) ids, vbs = vbsc - rs ids,
// found by Newton's method from no current, then evaluated there with its derivatives by the
// terminals' biases. Each evaluation starts from `prior` as evaluatefrom() takes it, which is left
// the loop's last solution: its derivatives are by the biases the loop moves.
Solution withseries(const Model& m, const Constants& c, int32_t mode, const D& vgse, const D& vdse,
    const D& vbsc, double bentslope, PriorSolution* prior)
{
    constexpr int MostRounds = 10;
    constexpr double RelativeTolerance = 1e-10, CurrentTolerance = 1e-15, BiasTolerance = 5e-13;
    // The resistances at the channel's source and drain ends.
    const double rs = mode > 0 ? c.seriessource : c.seriesdrain;
    const double rd = mode > 0 ? c.seriesdrain : c.seriessource;
    const std::array<double, 3> r { rs, rs + rd, rs }; // of vgs, vds and vbs
    const std::array<double, 3> external { vgse.v, vdse.v, vbsc.v };
    std::array<double, 3> v = external;
    Solution s;
    double ids = 0, dj = 1;
    for (int round = 0; round < MostRounds; ++round) {
        const double last = ids;
        s = evaluatefrom(
            m, c, mode, D::variable(v[0], 0), D::variable(v[1], 1), D::variable(v[2], 2), bentslope, prior);
        ids = s.ids.v;
        // The residuals, and the step of J^-1 with J = 1 + r g^T (Sherman-Morrison).
        std::array<double, 3> f {};
        double gf = 0, gr = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            f[k] = v[k] - external[k] + ids * r[k];
            gf += s.ids.d[k] * f[k];
            gr += s.ids.d[k] * r[k];
        }
        dj = 1 + gr;
        double sum = 0;
        std::array<double, 3> step {};
        for (std::size_t k = 0; k < 3; ++k) {
            step[k] = -(f[k] - r[k] * gf / dj);
            sum += std::fabs(step[k]);
        }
        const double change = std::fabs(last - ids);
        if (last * RelativeTolerance >= change || CurrentTolerance >= change || sum < BiasTolerance)
            break;
        for (std::size_t k = 0; k < 3; ++k)
            v[k] += step[k];
        if (v[1] < 0)
            v[1] = 0;
    }
    // The internal biases by the terminals': through the current unless it runs backwards.
    const D terminal[3] = { vgse, vdse, vbsc };
    D current(ids);
    if (ids >= 0)
        for (std::size_t k = 0; k < 3; ++k)
            current = current + s.ids.d[k] / dj * (terminal[k] - terminal[k].v);
    D inner[3];
    for (std::size_t k = 0; k < 3; ++k) {
        inner[k] = ids >= 0 ? terminal[k] - r[k] * current : terminal[k];
        inner[k].v = v[k];
    }
    return evaluate(m, c, inner[0], inner[1], inner[2], bentslope,
        servingprior(prior, mode, inner[0], inner[1], inner[2]));
}

} // namespace

Drift saturation(
    const D& idd, const D& charge, const D& lch, const D& muun, double beta, double vmax, double bb)
{
    const D ty = idd / (beta * (charge + Small) * lch);
    const D t2 = 0.2 * vmax / muun;
    Drift out;
    out.ey = squareroot(ty * ty + t2 * t2);
    const D ratio = muun * out.ey / vmax;
    if (std::fabs(bb - 1) <= Epsilon)
        out.mu = muun / (1 + ratio);
    else if (std::fabs(bb - 2) <= Epsilon)
        out.mu = muun / squareroot(1 + ratio * ratio);
    else
        out.mu = muun * power(1 + power(ratio, bb), -1 / bb);
    return out;
}

Drift drift(const Model& m, const Constants& c, const D& idd, const D& charge, const D& lch, const D& muun)
{
    return saturation(idd, charge, lch, muun, c.beta, c.vmax, m.orelse(Bb, m.polarity > 0 ? 2 : 1));
}

D extraconduction(const Model& m, const Constants& c, const ExtraBias& b)
{
    D extra;
    if (m[Ptl] != 0) {
        const D t6 = symmetryterm(0.5 * (b.vds - b.pds), 0.01);
        const D t2p = smoothzero(1.1 - (b.ps0 + t6), 0.05) + Small;
        const D t4 = 1 + b.vdsz * m[Pt2] + b.vdsz * c.pt40 * (b.ps0 + t6 - b.vbsz);
        extra = b.cox * c.beta * c.ptl0 * std::pow(t2p.v, m[Ptp]) * t4;
        if (t2p.v > 0)
            extra = b.cox * c.beta * c.ptl0 * power(t2p, m[Ptp]) * t4;
    }
    if (m[Gdl] != 0)
        extra = extra + b.cox * c.beta * c.gdl0 * b.vdsz;
    return extra.v > 0 ? b.betawl * b.pds * extra * b.mu : D();
}

Solution solve(const Model& m, const Constants& c, const bsim::Bias& bias)
{
    const bsim::Frame fr = bsim::frame(bias);
    const D vgse = seeded(fr.vgs), vdse = seeded(fr.vds), vbse = seeded(fr.vbs);

    // The body bias bent below the potential at which the channel's equations hold.
    const double vbsmax = std::min({ 0.8, c.pb2 - m[Vzadd0], c.pb20 - m[Vzadd0], c.pb2c - m[Vzadd0] });
    const double vbsbend = std::min(0.4, 0.5 * vbsmax);
    D vbsc = vbse;
    double bentslope = 1;
    if (vbsc.v > vbsbend) {
        const double span = vbsmax - vbsbend;
        const double r = (vbsc.v - vbsbend) / span;
        const double den = 1 + r + r * r + r * r * r + r * r * r * r;
        bentslope = (1 + 2 * r + 3 * r * r + 4 * r * r * r) / (den * den);
        vbsc = vbsbend + polynomialupper(vbsc - vbsbend, span);
    } else if (vbsc.v < -10.5) {
        vbsc = D(-10.5);
    }

    // The depletion-mode device solves its own way, from the analytic guesses.
    PriorSolution* prior = m.copprv >= 1 && !m.depletion() ? &c.prior : nullptr;
    Solution out = c.seriesinside ? withseries(m, c, fr.mode, vgse, vdse, vbsc, bentslope, prior)
                                  : evaluatefrom(m, c, fr.mode, vgse, vdse, vbsc, bentslope, prior);
    // CORSRD 2: the leakages and the charges take the drain voltage less one Newton step of the
    // drain resistance's drop, as the reference's bias loop leaves it; their slopes stay those at
    // the full voltage.
    if (c.drainshare > 0) {
        const D& i = out.ids;
        const double slope = fr.mode > 0 ? i.d[1] : -(i.d[0] + i.d[1] + i.d[2]);
        const double drop = c.drainshare * i.v / (1 + c.drainshare * slope);
        if (std::fabs(i.v) > 1e-15 && std::fabs(drop) >= 5e-13)
            out.vds.v = std::max(out.vds.v - drop, 0.0);
    }
    out.mode = fr.mode;
    out.vgse = vgse;
    out.vdse = vdse;
    out.vbse = vbse;
    out.vbsbend = vbsbend;
    out.vbsmax = vbsmax;
    return out;
}

} // namespace nerith::hisim2
