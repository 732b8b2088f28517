/*
 * Fills a Channel for the depletion-mode device by solving HiSIM2's doped layer at the channel's
 * source and drain ends, then sums the current from three paths: the surface, and the layer's
 * resistive and back regions. The source end is solved first, and its solution seeds the drain
 * end's starting point. The layer's carriers, which split into the two regions, come from the
 * source end alone. The charges per area are the averages of the two ends.
 */
#include "engines/nerith/devices/hisimhv/depletion.h"

#include "engines/nerith/devices/hisim2/dopedlayer.h"
#include "engines/nerith/devices/hisim2/poisson.h"

#include <algorithm>
#include <cmath>

namespace nerith::hisimhv {

namespace {

using hisim2::capabove;
using hisim2::capbelow;
using hisim2::Epsilon;
using hisim2::power;

constexpr double Small = 1e-25;
constexpr double DrainOffset = 2; // of the saturation voltage in the effective drain voltage (V)
constexpr double ChargeDelta = 0.10; // of the drift's surface charge (V)

// The layer's thickness, held to its range.
double thickness(const Model& m)
{
    // TNDEP is clamped to [1e-7, 1e-6]; for example, 5e-6 is taken as 1e-6.
    return std::clamp(m[Tndep], 1e-7, 1e-6);
}

} // namespace

double depletionqnsubesi(const Model& m, const Sized& s)
{
    // With CODEP 1 the term uses the layer's doping NDEPM in place of the substrate's.
    return m.codep == 1 ? ElementaryCharge * s.u.ndepm * SiliconPermittivity : s.qnsubesi;
}

void depletionchannel(const Model& m, const Sized& s, const Heated<double>& h, Channel& out)
{
    const double* p = s.p;
    const hisim2::Layer k = hisim2::layer(
        { h.beta, h.cnst0, h.cnst1, h.nin, thickness(m), s.u.ndepm, s.nsub, h.vbipn, h.pb2n });
    // The nudge is written back to out.vgp, so everything that later reads the Channel sees the
    // same gate bias as the solves do.
    const D vgp = out.vgp + Epsilon * 1e7;
    out.vgp = vgp;
    const D &vbs = out.vbs, &cox = out.cox;

    // The source's end, and the layer's resistive and back regions there.
    const hisim2::Start start0 = hisim2::startingpoint(k, vgp.v, vbs.v, cox.v, 0, nullptr);
    const hisim2::End source = hisim2::solveend(k, start0, vgp, vbs, cox, D(), { 0.5, 1e-8, 0.02 });
    const hisim2::LayerCarriers carriers = hisim2::layercarriers(k, start0, source, { 0.05, 1e-25, 1e-18 });

    // The drain's end, at the drain voltage made effective and bounded by the gate's.
    const D vdsorg = out.vds;
    D vds = vdsorg;
    // Up to 1 mV the drain voltage is used as it is; above that it is blended by DDLT with the
    // saturation voltage and then held under the gate bias vgpp.
    if (vds.v > 1e-3) {
        const D vsat
            = capbelow(hisim2::saturation(k, h.betainverse, vgp, out.vbsz, cox, DrainOffset), 0.3, 0.2, 4);
        const D vdseff = hisim2::blend(s.ddlt, vds, vsat + Epsilon);
        const D vgpp = capbelow(vgp, 0.0, 0.5, 2);
        vds = capabove(vdseff, vgpp, vgpp * 0.8, 2);
    }
    // Where the effective drain voltage is not positive, the drain end is the source end, so pds
    // is just Epsilon.
    hisim2::End drain = source;
    if (vds.v > 0) {
        const hisim2::Start at0 { source.ps.v, source.pb.v, source.pj.v };
        const hisim2::Start startl = hisim2::startingpoint(k, vgp.v, vbs.v, cox.v, vds.v, &at0);
        drain = hisim2::solveend(k, startl, vgp, vbs, cox, vds, { 0.5, 1e-8, 0.02 });
    }

    out.ps0 = source.ps;
    out.psl = drain.ps;
    out.pds = drain.ps - source.ps + Epsilon;
    // A drain potential below the source's gives pds 0 and psl = ps0, and idd is not recomputed,
    // so out.idd keeps what it held.
    if (out.pds.v < 0) {
        out.pds = D();
        out.psl = out.ps0;
    } else {
        out.idd = hisim2::surfacecurrent(k, source, drain, out.pds, ChargeDelta);
    }

    // The surface's carriers' mobility, saturated by their field.
    out.lch = D(s.leff);
    const D qsurface = -source.qncur;
    // Scales the surface field by how far the potential rises along the channel.
    const D spread = 1 + (out.psl - out.ps0) * h.ninvd;
    const D eeff = s.ninvoesi * qsurface / spread;
    const D rns = qsurface / (ElementaryCharge * 1e4);
    const D scattering = 1 / (p[Muecb0] + p[Muecb1] * rns / 1e11)
        + h.mphn0 * (power(eeff, m[Mueph0] - 1) * eeff) + power(eeff, s.muesr - 1) * eeff / p[Muesr1];
    const Drift surface = drift(m, h, out.idd, qsurface, out.lch, 1 / scattering / 1e4);
    out.ey = surface.ey;
    out.mu = surface.mu;

    // The layer's resistive and back regions at the drain voltage saturated by DEPVDSEF1, DEPVDSEF2
    // and DEPLEAK.
    D vdseff0 = vdsorg;
    // The regions take their own effective drain voltage: the saturation voltage at DEPVDSEF1,
    // scaled by DEPVDSEF2 and held under DEPLEAK.
    if (vdsorg.v > 1e-3) {
        const D vsat = hisim2::saturation(k, h.betainverse, vgp, out.vbsz, cox, m[Depvdsef1]) * m[Depvdsef2];
        vdseff0 = hisim2::blend(s.ddlt, vdsorg, capbelow(vsat, m[Depleak], 4.0, 4) + Epsilon);
    }
    const D field = vdseff0 / out.lch;
    const double mue0 = std::clamp(m[Depmue0], 1.0, 1e5);
    const hisim2::Region resistive
        = hisim2::region({ mue0, m[Depmue1], h.depmphn0, m[Depmueph0], h.depvmax, m[Depbb] }, s.weffnf,
            carriers.resistive, spread, field);
    const hisim2::Region back
        = hisim2::region({ m[Depmueback0], m[Depmueback1], h.depmphn0, m[Depmueph0], h.depvmax, m[Depbb] },
            s.weffnf, carriers.back, spread, field);
    // The noise's unsaturated mobility is the back region's, not the surface's.
    out.muun = back.muun;

    out.betawl = s.weffnf * h.betainverse / out.lch;
    D ids = out.betawl * out.idd * out.mu + resistive.ids + back.ids;
    const D extra = extraconduction(m, s, h, cox, vdsorg, out.vdsz, out.vbsz, out.ps0, out.pds);
    // Only a positive extra conduction is added, scaled by pds and the surface mobility.
    if (extra.v > 0)
        ids = ids + out.betawl * out.pds * extra * out.mu;
    out.ids = ids;
    out.leak = D();

    // The ends' charges are averaged and their sign flipped.
    out.qbu = -0.5 * (source.qsub + drain.qsub + source.qsubdep + drain.qsubdep);
    out.qiu = -0.5 * (source.qn + drain.qn + source.qsdep + drain.qsdep + source.qbdep + drain.qbdep);
    out.qiunoise = -0.5 * (source.qn + drain.qn);
    // The drain takes a fixed half of the inversion charge.
    out.qdrat = D(0.5);
    out.qn0 = -source.qn;
    out.noqi = out.qn0.v < Small;
}

} // namespace nerith::hisimhv
