#include "engines/nerith/devices/hisimhv/leakage.h"

#include "engines/nerith/devices/hisim2/poisson.h"
#include "engines/nerith/devices/hisim2/smoothing.h"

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
    return p[Gidl1] / h.egp12 * ElementaryCharge * s.weffnf * field * field * exp(exponent) * vr3 / (vr3 + Delta);
}

} // namespace

Leakage leakage(
    const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch, const D& vgs, const D& vds, const D& vbs)
{
    using std::exp;
    const double* p = s.p;
    const double tox = m[Tox];
    Leakage l;
    if (m.coisub != 0 && p[Sub1] > 0 && p[Vmax] > 0) {
        // The potential the carriers fall through at the drain end, of the saturated surface's.
        const double cox0 = s.cecox / tox;
        const D t1 = s.vg2const * ch.vgp;
        const double t3 = s.qnsubesi / (cox0 * cox0), t4 = 2 / s.qnsubesi * cox0 * cox0;
        const D t6 = squareroot(smoothzero(1 + t4 * (t1 - h.betainverse - s.xvbs * ch.vbsz), 1e-3) + Small);
        const D saturated = t1 + t3 * (1 - t6);
        D pzadd = symmetryterm((vds - ch.pds) / 2, m[Pzadd0]);
        if (pzadd.v < Epsilon)
            pzadd = D(Epsilon);
        const D fall = smoothzero(p[Svds] * ch.vdsz + ch.ps0 + pzadd - s.lgate / (s.xgate + s.lgate) * saturated, 1e-3)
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
    return l;
}

} // namespace nerith::hisimhv
