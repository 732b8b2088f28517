#include "engines/nerith/devices/hisimhv/leakage.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/hisimhv/depletion.h"

#include <cmath>

namespace nerith::hisimhv {

namespace {

using hisim2::Epsilon;
using hisim2::smoothzero;
using hisim2::squareroot;
using hisim2::symmetryterm;

constexpr double Small = 1e-25;
constexpr double ExpThreshold = 34;

// The band-to-band tunnelling at the field `e` of a junction's overlap (GIDL1, GIDL2), cut off
// where the junction's reverse bias `vr` vanishes.
D tunnelling(const Sized& s, const Heated<double>& h, const D& e, const D& vr)
{
    using std::exp;
    const double* p = s.p;
    const D field = smoothzero(e, 1.0);
    const D exponent = -p[Gidl2] * h.egp32 / (field + Small);
    if (exponent.v < -ExpThreshold || vr.v <= 0)
        return D();
    constexpr double Delta = 0.5;
    const D vr3 = vr * vr * vr;
    return p[Gidl1] / h.egp12 * ElementaryCharge * s.weffnf * field * field * exp(exponent) * vr3
        / (vr3 + Delta);
}

// The gate's tunnelling currents: into the channel (GLEAK1 to GLEAK7, parted by GLPART1), to the
// drain's and the source's overlaps (GLKSD1 to GLKSD3), to the body (GLKB1 to GLKB3) less the
// Fowler-Nordheim current (FN1 to FN3), of the channel `ch` at the biases of its frame.
void tunnellinggate(const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch, const D& vgs,
    const D& vds, const D& vbs, Leakage& l)
{
    using std::exp;
    const double* p = s.p;
    const double tox = m[Tox], cox0 = s.cecox / tox, vfb = p[Vfbc];
    const double q = ElementaryCharge;
    constexpr double Delta = 1.0;
    D igate;
    if (!ch.noqi) {
        D pzadd = symmetryterm((vds - ch.pds) / 2, m[Pzadd0]);
        if (pzadd.v < Epsilon)
            pzadd = D(Epsilon);
        const D psdlz = ch.ps0 + pzadd + ch.vdsz - Epsilon;
        const D t1 = ch.vgsz - vfb + s.u.gleak4 * (ch.dvth - ch.dppg) * s.leff - psdlz * p[Gleak3];
        D etun = smoothzero(t1 * t1 / tox * (1 + ch.ey / s.u.gleak5), Delta);
        const D tx = (smoothzero(ch.vgsz, 1e-3) - m[Vzadd0]) / 0.1;
        etun = etun * (1 - 1 / (1 + tx * tx));
        const double area = s.leff * s.weffnf;
        const D exponent = -p[Gleak2] * h.egp32 / (etun + Small);
        if (exponent.v >= -ExpThreshold) {
            constexpr double VgVtSmall = 1e-12;
            igate = s.u.gleak7 / (s.u.gleak7 + area) * (p[Gleak6] / (p[Gleak6] + ch.vdsz)) * exp(exponent)
                * p[Gleak1] / h.egp12 * q * area * squareroot((ch.qiu + cox0 * VgVtSmall) / h.cnst0) * etun
                * etun;
        }
    }
    // A side's overlap tunnelling at the gate's voltage `vgx` over it, flowing against it.
    const auto overlap = [&](const D& vgx) {
        const D i = p[Glksd1] / 1e6 * s.weffnf * exp(tox * (-p[Glksd2] * vgx + s.u.glksd3)) * vgx * vgx
            / (tox * tox);
        return vgx.v >= 0 ? -i : i;
    };
    const D igs = overlap(vgs), igd = overlap(vgs - vds);
    D igb;
    const D etun = smoothzero((-(vgs - vbs) + vfb + m[Glkb3]) / tox, Delta) + Small;
    if (const D exponent = -p[Glkb2] / etun; exponent.v >= -ExpThreshold)
        igb = p[Glkb1] * s.weffnf * s.leff * etun * etun * exp(exponent);
    // The Fowler-Nordheim current through the oxide, held at its least below its turning point.
    const double eg12 = std::sqrt(h.eg), eg32 = h.eg * eg12;
    const D t2 = -(p[Fvbs] * ch.vbsz - ch.vgsz + ch.dvthsc - p[Fn3]) / tox;
    const double t1 = p[Fn2] * eg32;
    const double t4 = q * p[Fn1] * s.weffnf * s.lgate / eg12;
    D ifn;
    if ((2 * t2 + t1).v < 0) {
        constexpr double E2 = 7.38905609893065;
        ifn = D(0.25 * t4 * t1 * t1 * E2);
    } else {
        const D t3 = -t1 / t2;
        ifn = t3.v < -ExpThreshold ? D() : t4 * t2 * t2 * exp(t3);
    }
    igb = igb - ifn;
    l.igd = m[Glpart1] * igate - igd;
    l.igs = (1 - m[Glpart1]) * igate - igs;
    l.igb = -igb;
}

} // namespace

Leakage leakage(const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch, const D& vgs,
    const D& vds, const D& vbs)
{
    using std::exp;
    const double* p = s.p;
    const double tox = m[Tox];
    Leakage l;
    // Version 1 has no impact ionisation where the channel has no inversion charge.
    if (m.coisub != 0 && p[Sub1] > 0 && p[Vmax] > 0 && !(m.generation == 1 && ch.noqi)) {
        // The potential the carriers fall through at the drain end, of the saturated surface's
        // (version 1 takes the root of the field's term and 1 times the bias, version 2 of 1 and it).
        const double cox0 = s.cecox / tox;
        const D t1 = s.vg2const * ch.vgp;
        const double qnsubesi = depletionqnsubesi(m, s);
        const double t3 = qnsubesi / (cox0 * cox0), t4 = 2 / qnsubesi * cox0 * cox0;
        const D bias = t1 - h.betainverse - s.xvbs * ch.vbsz;
        const D t6
            = squareroot(smoothzero(m.generation == 1 ? (1 + t4) * bias : 1 + t4 * bias, 1e-3) + Small);
        const D saturated = t1 + t3 * (1 - t6);
        D pzadd = symmetryterm((vds - ch.pds) / 2, m[Pzadd0]);
        if (pzadd.v < Epsilon)
            pzadd = D(Epsilon);
        const D fall
            = smoothzero(p[Svds] * ch.vdsz + ch.ps0 + pzadd - s.lgate / (s.xgate + s.lgate) * saturated, 1e-3)
            + Small;
        l.ionisation = s.xsub1 * fall * exp(-s.xsub2 / fall);
    }
    if (m.cogidl != 0) {
        // The drain voltage the leakages take, bent below 1 / GIDLA.
        constexpr double GidlA = 100, Delta = 1e-5;
        const D t1 = vds * (1 - GidlA * vds) - Delta;
        const D vdsp = vds - 0.5 * (t1 + squareroot(t1 * t1 + 4 * Delta * vds));
        const D shift = ch.dvthsc * m[Gidl5];
        l.igidl = tunnelling(s, h, (m[Gidl3] * (vdsp + m[Gidl4]) - vgs + shift) / tox, vds - vbs);
        l.igisl = tunnelling(s, h, (m[Gidl3] * (-vdsp + m[Gidl4]) - (vgs - vdsp) + shift) / tox, -vbs);
    }
    if (m.coiigs != 0)
        tunnellinggate(m, s, h, ch, vgs, vds, vbs, l);
    return l;
}

} // namespace nerith::hisimhv
