/*
 * Solves the depletion-mode channel with the doped layer's equations at the instance's constants.
 * The source's end is solved first, with the neutral part bounded at 0 V. The drain's end then
 * starts from it at an effective drain voltage. The surface channel's current, the layer's
 * resistive and back-region currents and the extra conduction are summed into the drain current.
 * The drain's series resistance may then lower that current, and the two ends' charges are
 * averaged.
 */
#include "engines/nerith/devices/hisim2/depletion.h"

#include "engines/nerith/devices/hisim2/dopedlayer.h"
#include "engines/nerith/devices/hisim2/poisson.h"

#include <cmath>

namespace nerith::hisim2 {

namespace {

constexpr double Small = 1e-50;
constexpr double DrainOffset = 2; // of the saturation voltage in the effective drain voltage (V)
constexpr double ChargeDelta = 0.08; // of the drift's surface charge (V)

} // namespace

Solution depletionmode(const Model& m, const Constants& c, Solution s)
{
    const DopedLayer& d = c.layer;
    const Layer k = layer({ c.beta, c.cnst0, c.cnst1, c.nin, d.tndep, d.ndepm, c.nsub, d.vbipn, d.pb2n });
    // The gate bias is raised by a tiny amount and written back, so the solution carries the value
    // the ends were solved at.
    const D vgp = s.vgp + Epsilon * 1e7;
    s.vgp = vgp;
    const D vbs = s.vbs, cox = s.cox;

    // The source's end, and the layer's resistive and back regions there.
    const Start start0 = startingpoint(k, vgp.v, vbs.v, cox.v, 0, nullptr);
    // Floor zero bounds the source's neutral part at 0 V, with Newton steps of at most 0.5 V.
    const End source = solveend(k, start0, vgp, vbs, cox, D(), { 0.5, 5e-8, 0.04 });
    const LayerCarriers carriers = layercarriers(k, start0, source, { 0.1, 1e-20, 1e-14 });

    // The drain's end, at the drain voltage made effective and bounded by the gate's.
    const D vdsorg = s.vds;
    D vds = vdsorg;
    // Below 1 mV the raw drain voltage is used. Past it, the saturation is held above 0.3 V, and
    // the blend is kept under the gate bias (itself held above 0), rounded over 80% of it.
    if (vds.v > 1e-3) {
        const D vdseff = blend(
            c.ddlt, vds, capbelow(saturation(k, c.betainverse, vgp, s.vbsz, cox, DrainOffset), 0.3, 0.2, 4));
        const D vgpp = capbelow(vgp, 0.0, 0.5, 2);
        vds = capabove(vdseff, vgpp, vgpp * 0.8, 2);
    }
    End drain = source;
    // A negative drain voltage leaves the drain's end equal to the source's.
    if (vds.v >= 0) {
        const Start at0 { source.ps.v, source.pb.v, source.pj.v };
        const Start startl = startingpoint(k, vgp.v, vbs.v, cox.v, vds.v, &at0);
        drain = solveend(k, startl, vgp, vbs, cox, vds, { 0.2, 1e-8, 0.04 });
    }

    s.ps0 = source.ps;
    s.psl = drain.ps;
    s.pds = drain.ps - source.ps + Epsilon;
    // A negative surface-potential difference is cleared to zero, and the surface current is then
    // not computed, so whatever `s` held stays.
    if (s.pds.v < 0) {
        s.pds = D();
    } else {
        s.idd = surfacecurrent(k, source, drain, s.pds, ChargeDelta);
    }

    // The channel's mobility at the surface's carriers.
    const double* p = c.p;
    s.lch = D(c.leff);
    const D qsurface = -source.qncur;
    // Runs from 0 at pds = 0 toward |pds|, smoothed near zero by VZADD0.
    const D pdsz = squareroot(s.pds * s.pds + m[Vzadd0]) - std::sqrt(m[Vzadd0]);
    const D eeff = c.ninvoesi / 1e2 * qsurface / (1.0 + pdsz * c.ninvd);
    const D rns = qsurface / (ElementaryCharge * 1e4);
    const D scattering = 1.0 / (c.muecb0 + c.muecb1 * rns / 1e11)
        + c.mphn0 * (power(eeff, m[Mueph0] - 1.0) * eeff) + power(eeff, c.muesr - 1.0) * eeff / p[Muesr1];
    // The 1e4 and 1e11 scale the charge and mobility to the units the coefficients are given in.
    const D muun = 1.0 / scattering / 1e4;
    const Drift surface = drift(m, c, s.idd, qsurface, s.lch, muun);
    s.ey = surface.ey;
    s.mu = surface.mu;

    // The layer's resistive and back regions at the drain voltage saturated by DEPVDSEF1, DEPVDSEF2
    // and DEPLEAK.
    D vdseff0 = vdsorg;
    // The layer's own saturation uses DEPVDSEF1 as the offset and DEPVDSEF2 as a factor, and is
    // held above DEPLEAK over 1 V before the blend.
    if (vdsorg.v > 1e-3) {
        const D vsat = saturation(k, c.betainverse, vgp, s.vbsz, cox, d.vdsef1) * d.vdsef2;
        vdseff0 = blend(c.ddlt, vdsorg, capbelow(vsat, d.leak, 1.0, 4) + Epsilon);
    }
    const D field = vdseff0 / s.lch;
    const D spread = 1.0 + pdsz * c.ninvd;
    const Region res = region({ d.mue0, d.mue1, d.mphn0, m[Depmueph0], d.vmax, m[Depbb] }, c.weffnf,
        carriers.resistive, spread, field);
    const Region bac = region({ d.mueback0, d.mueback1, d.mphn0, m[Depmueph0], d.vmax, m[Depbb] }, c.weffnf,
        carriers.back, spread, field);
    // Only the back region's unsaturated mobility is kept in the solution.
    s.muun = bac.muun;

    s.betawl = c.weffnf * c.betainverse / s.lch;
    s.ids = s.betawl * s.idd * s.mu + res.ids + bac.ids;
    s.ids = s.ids + extraconduction(m, c, { vdsorg, s.vdsz, s.vbsz, s.ps0, s.pds, cox, s.mu, s.betawl });
    // The current becomes ids / (1 + r ids / vds); for example, r ids = vds halves it. Small keeps
    // vds = 0 from dividing by zero.
    if (c.drainshare > 0)
        s.ids = s.ids / (1 + c.drainshare * s.ids / (vdsorg + Small));

    // The charges are the two ends' averages; the noise's inversion charge counts only the
    // electrons qn, without the layer's depletion charges.
    s.qbu = -0.5 * (source.qsub + drain.qsub + source.qsubdep + drain.qsubdep);
    s.qiu = -0.5 * (source.qn + drain.qn + source.qsdep + drain.qsdep + source.qbdep + drain.qbdep);
    s.qiunoise = -0.5 * (source.qn + drain.qn);
    s.qdrat = D(0.5);
    s.qn0 = -source.qn;
    // Marks a source end with no inversion charge left.
    s.noqi = s.qn0.v < Small;
    return s;
}

} // namespace nerith::hisim2
