/*
 * Computes the channel's leakage currents at a solved bias as duals that carry their derivatives.
 * `leakage` first shifts the surface potential ps0 by a symmetric term and passes it to
 * `substrate` for the impact-ionisation current. That current then drives the IBPC raise of the
 * drain current. The gate's tunnelling currents (COIIGS) and the gate-induced drain and source
 * leakages (COGIDL, through `induced`) follow, each left zero when its selector is 0.
 */
#include "engines/nerith/devices/hisim2/leakage.h"

#include "engines/nerith/devices/hisim2/poisson.h"

#include <cmath>

namespace nerith::hisim2 {

namespace {

// Added to smoothed fields and drops so later divisions stay finite at zero.
constexpr double Small = 1e-50;
// Exponents below -34 count as no current, so the exponential is never taken there.
constexpr double ExpThreshold = 34;
constexpr double VgVtSmall = 1e-12;
constexpr double FieldDelta = 1e-2; // of the tunnelling fields
constexpr double PerCm = 1e2;

// The substrate current of impact ionisation near the drain, from the potential drop past the
// saturation point.
D substrate(const Model& m, const Constants& c, const Solution& s, const D& ps0z)
{
    const double* p = c.p;
    // Zero without inversion charge, with COISUB 0, or unless SUB1 and VMAX are both positive.
    if (s.noqi || m.coisub == 0 || !(p[Sub1] > 0 && p[Vmax] > 0))
        return D();
    const double cox0 = c.cecox / m[Tox];
    const double t3 = c.qnsubesi / (cox0 * cox0);
    const D t1 = c.vg2const * s.vgp;
    const D t6 = squareroot(
        smoothzero(1 + 2 / c.qnsubesi * cox0 * cox0 * (t1 - c.betainverse - c.xvbs * s.vbsz), 1e-3) + Small);
    const D saturation = t1 + t3 * (1 - t6);
    // Clamped smoothly near zero, so exp(-xsub2 / drop) goes to 0 rather than dividing by zero.
    const D drop
        = smoothzero(p[Svds] * s.vdsz + ps0z - c.lgate / (c.xgate + c.lgate) * saturation, 1e-3) + Small;
    using std::exp;
    return c.xsub1 * drop * s.ids * exp(-c.xsub2 / drop);
}

// A gate-induced leakage at the field `e1` (V/m) into a junction of reverse bias `reverse`.
D induced(const Model& m, const Constants& c, const D& e1, const D& reverse)
{
    using std::exp;
    const double* p = c.p;
    const D field = smoothzero(e1, 1e-2 * PerCm) + Small;
    const D exponent = -p[Gidl2] * c.egp32 / power(field, m[Gidl7]);
    // Zero when the exponent is below the threshold or the junction is not reverse biased.
    if (exponent.v < -ExpThreshold || reverse.v <= 0)
        return D();
    const D current = p[Gidl1] / c.egp12 * ElementaryCharge * c.weffnf * field * field * exp(exponent);
    const D cube = reverse * reverse * reverse;
    // A smooth turn-on in the reverse bias: 1 V gives 1 / 1.5 of the current, 0.5 V gives 0.125 /
    // 0.625, a fifth.
    return current * cube / (cube + 0.5);
}

// The leakage of the gate's edge to a terminal at voltage `v` against the gate.
D edge(const Model& m, const Constants& c, const D& v)
{
    using std::exp;
    const double* p = c.p;
    const double tox = m[Tox];
    const D i
        = p[Glksd1] / 1e6 * c.weffnf * exp(tox * (-p[Glksd2] * v + m[Glksd3] * PerCm)) * v * v / (tox * tox);
    // The current's sign is opposite to v's.
    return v.v >= 0 ? -i : i;
}

} // namespace

Leakage leakage(const Model& m, const Constants& c, const Solution& s)
{
    using std::exp;
    using std::sqrt;
    const double* p = c.p;
    Leakage out;
    D pzadd = symmetryterm((s.vds - s.pds) / 2, m[Pzadd0]);
    // Floored at Epsilon, so ps0z stays above ps0.
    if (pzadd.v < Epsilon)
        pzadd = D(Epsilon);
    const D ps0z = s.ps0 + pzadd;
    out.isub = substrate(m, c, s, ps0z);

    // The bulk potential raised by the impact ionisation's current.
    if (!s.noqi && out.isub.v > 0 && p[Ibpc1] != 0) {
        // Proportional to the substrate current, scaled by IBPC2 with the threshold shift.
        const D shift = p[Ibpc1] * (1 + p[Ibpc2] * s.dvth) * out.isub;
        const D t1 = c.beta * shift / s.xi0;
        const D t2 = c.beta * shift / s.xil;
        const D didd
            = c.cnst0 * (s.xil32 * t2 - s.xi032 * t1) + c.cnst0 * 0.5 * (-s.xil12 * t2 + s.xi012 * t1);
        out.idsibpc = s.betawl * didd * s.mu;
    }

    const double tox = m[Tox];
    if (m.coiigs != 0) {
        // The channel's tunnelling to the gate, shared between source and drain, and the edges'
        // and the bulk's.
        if (!s.noqi) {
            const D psdlz = ps0z + s.vdsz - Epsilon;
            const D t1
                = s.vgsz - p[Vfbc] + m[Gleak4] * PerCm * (s.dvth - s.dppg) * c.leff - psdlz * p[Gleak3];
            // The lateral field counts only above the threshold.
            const D ey = s.vgvt.v <= VgVtSmall ? D() : s.ey;
            D field = smoothzero(t1 / tox * (1 + ey / (m[Gleak5] * PerCm)), FieldDelta);
            const D tx = (smoothzero(s.vgsz, 1e-3) - m[Vzadd0]) / 0.1;
            // Suppresses the field where vgsz nears VZADD0: at VZADD0 the factor is 0, and 0.1 V
            // past it the factor is one half.
            field = field * (1 - 1 / (1 + tx * tx));
            const double area = c.leff * c.weffnf;
            const double gleak7 = m[Gleak7] / (PerCm * PerCm);
            const D exponent = -p[Gleak2] * c.egp32 / (field + Small);
            // Below the threshold the exponential is skipped and igate stays zero.
            if (exponent.v >= -ExpThreshold) {
                const double cox0 = c.cecox / tox;
                const D density = sqrt((s.qiu + cox0 * VgVtSmall) / c.cnst0);
                out.igate = gleak7 / (gleak7 + area) * p[Gleak6] / (p[Gleak6] + s.vdsz) * p[Gleak1] / c.egp12
                    * ElementaryCharge * area * exp(exponent) * density * field * field;
            }
        }
        out.igs = edge(m, c, s.vgs);
        // The drain edge sees the gate-to-drain voltage.
        out.igd = edge(m, c, s.vgs - s.vds);
        const D bulkfield = smoothzero((-s.vgs + s.vbs + p[Vfbc] + m[Glkb3]) / tox, FieldDelta) + Small;
        const D exponent = -p[Glkb2] / bulkfield;
        if (exponent.v >= -ExpThreshold)
            out.igb = p[Glkb1] * c.weffnf * c.leff * bulkfield * bulkfield * exp(exponent);
        // The channel's tunnelling current is split evenly between source and drain.
        out.share = 0.5;
    }

    if (m.cogidl != 0) {
        const D qb0 = sqrt(2 * c.qnsubesi * (c.pb20 - s.vbsz));
        const D qb0cox = m[Gidl6] * qb0 / s.cox;
        const D shift = (s.dvthsc + s.dvthlp) * m[Gidl5] - qb0cox;
        out.igidl = induced(m, c, (m[Gidl3] * (s.vds + m[Gidl4]) - s.vgs + shift) / tox, s.vds - s.vbs);
        // The source side's reverse bias is -vbs and vds enters with its sign flipped, mirroring
        // the drain's call.
        out.igisl = induced(m, c, (m[Gidl3] * (-s.vds + m[Gidl4]) - (s.vgs - s.vds) + shift) / tox, -s.vbs);
    }
    return out;
}

} // namespace nerith::hisim2
