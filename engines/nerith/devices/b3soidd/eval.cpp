#include "engines/nerith/devices/b3soidd/eval.h"
#include "engines/nerith/devices/bsimconstants.h"

#include <cmath>

namespace nerith::b3soidd {

namespace {

using bsim::ExpThreshold;
using bsim::MinExp;

// The body voltage the diodes hold lies OffVbsdio above the film's, smoothed over DeltaVbsdio.
constexpr double OffVbsdio = 0.02;
constexpr double DeltaVbsdio = 0.01;

// The diodes' exponential e^x, continued linearly past x = 30 from the reference's rounded e^30.
constexpr double Exp30 = 1.0686e13;

Dual diodeexp(const Dual& x)
{
    return x.v < 30 ? exp(x) : Exp30 * (x - 29);
}

// The GIDL current of a side whose drain stands `vdg` above the effective gate.
Dual gidl(const Model& m, const Constants& c, const Dual& vdg)
{
    const double* p = c.p;
    const Dual t1 = (vdg - p[b3soifd::Ngidl]) / (3 * m.tox);
    if (p[b3soifd::Agidl] <= 0 || p[b3soifd::Bgidl] <= 0 || t1.v <= 0)
        return {};
    const double scale = c.weff * p[b3soifd::Agidl];
    const Dual t2 = p[b3soifd::Bgidl] / t1;
    if (t2.v < ExpThreshold)
        return scale * t1 * exp(-t2);
    return scale * MinExp * t1;
}

// The impact ionisation current of the channel's current `ids` at `ch`.
Dual impactionisation(const Constants& c, const b3soifd::Channel<Dual>& ch, const Dual& ids)
{
    using namespace b3soifd;
    const double* p = c.p;
    const double scale = p[Alpha1] + p[Alpha0] / c.leff;
    if (scale <= 0 || p[Beta0] <= 0)
        return {};
    // The saturation voltage of the impact ionisation.
    Dual vdsatii = ch.vdsat;
    if (p[Aii] > 0) {
        Dual t0;
        if (p[Cii] != 0) {
            const double floor = p[Cii] / std::sqrt(3.0) + p[Dii];
            const Dual t1 = ch.vds - floor - 0.1;
            const Dual t5 = p[Cii] / (floor + 0.5 * (t1 + sqrt(t1 * t1 + 0.4)) - p[Dii]);
            t0 = t5 * t5;
        }
        t0 = t0 + 1;
        vdsatii = ch.esatl * ch.vgsteff / (t0 * ch.vgsteff + (p[Aii] + p[Bii] / c.leff) * ch.esatl);
    }
    const Dual t1 = vdsatii - ch.vds - p[Delta];
    const Dual vdseffii = vdsatii - 0.5 * (t1 + sqrt(t1 * t1 + 4 * p[Delta] * vdsatii));
    const Dual diff = ch.vds - vdseffii;
    if (diff.v > p[Beta0] / ExpThreshold)
        return scale * diff * exp(-p[Beta0] / diff) * ids;
    return scale * MinExp * diff * ids;
}

} // namespace

Evaluation evaluate(const Model& m, const Constants& c, const Bias& v, bool bjtoff, BackGate& last)
{
    using namespace b3soifd;
    const double* p = c.p;
    Evaluation e;
    e.forward = v.vds >= 0;
    const Dual gate = Dual::variable(v.vgs, Vg);
    const Dual drain = Dual::variable(v.vds, Vd);
    const Dual substrate = Dual::variable(v.ves, Ve);
    const Dual body = Dual::variable(v.vbs, Vb);
    // The device's own source is the lower of the two.
    const Dual vds = e.forward ? drain : -drain;
    const Dual vbs = e.forward ? body : body - drain;
    const Dual vbd = vbs - vds;
    // The film's body potential held just below the body node's, as the body diodes hold it.
    auto dio = [&vbs](const Dual& vbs0eff) {
        const Dual t1 = vbs - (vbs0eff + OffVbsdio) - DeltaVbsdio;
        return vbs0eff + OffVbsdio + 0.5 * (t1 + sqrt(t1 * t1 + DeltaVbsdio * DeltaVbsdio));
    };
    const Channel<Dual> ch = channel(m, c, e.forward ? gate : gate - drain, vds,
        e.forward ? substrate : substrate - drain, last, dio);
    e.vdsat = ch.vdsat.v;
    e.vth = ch.vth.v;
    e.vbseff = ch.vbseff.v;
    e.vbs0eff = ch.vbs0eff.v;
    e.ueff = ch.ueff.v;
    e.vgsteff = ch.vgsteff.v;
    e.abeff = ch.abeff.v;
    e.vdseff = ch.vdseff.v;
    e.qinv = ch.qinv;

    const Dual iii = impactionisation(c, ch, ch.ids);
    const Dual idgidl = gidl(m, c, vds - ch.vgseff);
    const Dual isgidl = gidl(m, c, -ch.vgseff);

    // The body diodes: diffusion, recombination, the bipolar transistor's base currents and
    // tunnelling, each side alike.
    const double wtsi = c.weff * m.tsi;
    const double nvtm1 = c.vtm * p[Ndiode];
    const double nvtm2 = c.vtm * p[Ntun];
    const Dual expvbs1 = diodeexp(vbs / nvtm1);
    const Dual expvbd1 = diodeexp(vbd / nvtm1);
    Dual ibs, ibd;
    if (c.jdif != 0) {
        ibs = ibs + wtsi * c.jdif * (expvbs1 - 1);
        ibd = ibd + wtsi * c.jdif * (expvbd1 - 1);
    }
    if (c.jrec != 0) {
        ibs = ibs + wtsi * c.jrec * (sqrt(expvbs1) - 1);
        ibd = ibd + wtsi * c.jrec * (sqrt(expvbd1) - 1);
    }
    Dual ic;
    if (!bjtoff && vds.v != 0 && c.jbjt != 0) {
        Dual t1 = (c.leff - p[Kbjt1] * vds) / p[Edl];
        if (t1.v < 1e-3)
            t1 = (2e-3 - t1) / (3 - 2e3 * t1);
        else if (t1.v > 1)
            t1 = 1;
        const double scale = wtsi * c.jbjt;
        const Dual recombined = 0.5 * t1 * t1 * scale;
        const Dual ibs3 = recombined * expvbs1;
        const Dual ibd3 = recombined * expvbd1;
        ic = scale * (expvbs1 - expvbd1) - ibs3 + ibd3;
        ibs = ibs + ibs3;
        ibd = ibd + ibd3;
    }
    if (c.jtun != 0) {
        ibs = ibs + wtsi * c.jtun * (1 - diodeexp(-vbs / nvtm2));
        ibd = ibd + wtsi * c.jtun * (1 - diodeexp(-vbd / nvtm2));
    }
    e.ibs = ibs.v;
    e.ibd = ibd.v;
    e.channel = ch.ids + ic;

    // The currents into the device's own drain, source and body.
    const Dual owndrain = e.channel - ibd + iii + idgidl + 0.5 * c.minisub;
    const Dual ownsource = -e.channel - ibs + isgidl + 0.5 * c.minisub;
    e.ib = ibs + ibd - iii - idgidl - isgidl - c.minisub;
    e.id = e.forward ? owndrain : ownsource;
    e.is = e.forward ? ownsource : owndrain;
    return e;
}

} // namespace nerith::b3soidd
