#include "engines/nerith/devices/b3soifd/eval.h"
#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/soishared.h"

#include <cmath>
#include <utility>

namespace nerith::b3soifd {

using namespace film;

BackGate backgate(const Model& m, const Constants& c, double ves)
{
    const double* p = c.p;
    BackGate b;
    b.ves = ves;
    b.vbs0t = c.phi - 0.5 * c.qsi / c.csi + p[Vbsa]
        + p[Dvbd0] * (std::exp(-0.5 * p[Dvbd1] * c.leff / c.litl) + 2 * std::exp(-p[Dvbd1] * c.leff / c.litl))
            * (c.vbi - c.phi);
    const Single vesfb = Single::variable(ves, 0) - c.vfbb;
    const double coupling = p[Kb1] / (1 + c.csieff / c.cbox);
    b.vbs0 = belowphi(c.phi - p[Delp], b.vbs0t - coupling * (b.vbs0t - vesfb), DeltaVbseff, 1);
    b.vbs0mos = mosbody(Single(b.vbs0t), b.vbs0, c);
    const Threshold<Single> fd = threshold(m, c, b.vbs0mos);
    b.vth = fd.vth;
    b.eta = fd.eta;
    return b;
}

Evaluation evaluate(const Model& m, const Constants& c, const Bias& v, bool charges, BackGate& last)
{
    const double* p = c.p;
    Evaluation e;
    e.forward = v.vds >= 0;
    const Dual gate = Dual::variable(v.vgs, Vg);
    const Dual drain = Dual::variable(v.vds, Vd);
    const Dual substrate = Dual::variable(v.ves, Ve);
    // The device's own source is the lower of the two; the film's body potential is the back
    // gate's.
    const Channel<Dual> ch = channel(m, c, e.forward ? gate : gate - drain, e.forward ? drain : -drain,
        e.forward ? substrate : substrate - drain, last, [](const Dual& vbs0eff) { return vbs0eff; });
    e.vdsat = ch.vdsat.v;
    e.vth = ch.vth.v;
    e.vbseff = ch.vbseff.v;
    e.vbs0eff = ch.vbs0eff.v;
    e.ueff = ch.ueff.v;
    e.vgsteff = ch.vgsteff.v;
    e.abeff = ch.abeff.v;
    e.vdseff = ch.vdseff.v;
    e.qinv = ch.qinv;
    e.ids = e.forward ? ch.ids : -ch.ids;
    if (!charges)
        return e;

    const Dual vesfb = ch.ves - c.vfbb;
    const double k1 = p[K1];
    // The channel's charges (CAPMOD 2 and 3 with XPART at least 0).
    Dual qinv, qsrc, qe1;
    if ((m.capmod == 2 || m.capmod == 3) && m.xpart >= 0) {
        const Inversion<Dual> inv = inversion(m, c, ch);
        qinv = inv.qinv;
        qsrc = inv.qsrc;
        // The drain voltage the back gate's charge sees.
        Dual satcv;
        const Dual vdscv = m.capmod == 3 ? depletiondrain(ch, k1, inv.vgcv, satcv) : inv.vdseffcv;
        const double cboxwl = p[Kb3] * c.cbox * c.weffcv * c.leffcv;
        qe1 = -0.5 * c.cboxt * c.weffcv * c.leffcv * vdscv - cboxwl * (ch.vbs0eff - vesfb);
    }
    // The drain's and source's shares go to the terminals as given.
    const Dual qdrn = -(qinv + qsrc);
    e.qg = qinv;
    e.qb = -qe1;
    e.qe = qe1;
    e.qd = e.forward ? qdrn : qsrc;
    return e;
}

std::pair<double, double> sourcebottom(const Model& m, const Constants& c, double v)
{
    const auto [q, slope]
        = soi::bottomcharge(m.polarity, c.p[Nsub], c, v, c.csbox, c.csmin, c.st2, c.st3, c.st4);
    return { q + c.csesw * v, slope + c.csesw };
}

std::pair<double, double> drainbottom(const Model& m, const Constants& c, double v)
{
    const auto [q, slope]
        = soi::bottomcharge(m.polarity, c.p[Nsub], c, v, c.cdbox, c.cdmin, c.dt2, c.dt3, c.dt4);
    return { q + c.cdesw * v, slope + c.cdesw };
}

} // namespace nerith::b3soifd
