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

    const Dual& vgsteff = ch.vgsteff;
    const Dual& vds = ch.vds;
    const Dual& vdsat = ch.vdsat;
    const Dual& vdseff = ch.vdseff;
    const Dual vesfb = ch.ves - c.vfbb;
    const double k1 = p[K1];
    // The channel's charges (CAPMOD 2 and 3 with XPART at least 0).
    Dual qinv, qsrc, qe1;
    if ((m.capmod == 2 || m.capmod == 3) && m.xpart >= 0) {
        const double coxwl = c.cox * c.weffcv * c.leffcv;
        Dual vgcv = vgsteff;
        if (ch.vgstnvt > -ExpThreshold && ch.vgstnvt < ExpThreshold)
            vgcv = ch.n * c.vtm * log(1 + ch.expvgst * ch.expvgst);
        vgcv = vgcv + 1e-4; // the charges behave badly at no gate drive
        const Dual abulkcv = ch.abulk0 * c.abulkcvfactor;
        const Dual vdsatcv = vgcv / abulkcv + 1e-5;
        const Dual v4 = vdsatcv - vds - bsim::Delta4;
        const Dual vdseffcv = vdsatcv - 0.5 * (v4 + sqrt(v4 * v4 + 4 * bsim::Delta4 * vdsatcv));
        // The drain voltage the back gate's charge sees.
        Dual vdscv = vdseffcv;
        if (m.capmod == 3) {
            const Dual satcv = vgcv + k1 * ch.sqrtphis + 0.5 * k1 * k1
                - k1 * sqrt(vgcv + k1 * ch.sqrtphis + ch.phis + 0.25 * k1 * k1);
            const Dual t1c = satcv - vdsat;
            if (t1c.v == 0) {
                vdscv = vdseff;
            } else {
                const Dual top = -0.5 * vdsat / t1c;
                const Dual t2c = top * vdsat;
                if (vdseff.v > t2c.v && t1c.v < 0) {
                    vdscv = t2c + t1c * top * top;
                } else {
                    const Dual r = vdseff / vdsat;
                    vdscv = vdseff + t1c * r * r;
                }
            }
            if (vdscv.v < 0)
                vdscv = 0;
            vdscv = vdscv + 1e-4;
            if (vdscv.v > satcv.v - 1e-7)
                vdscv = satcv - 1e-7;
        }
        const double cboxwl = p[Kb3] * c.cbox * c.weffcv * c.leffcv;
        qe1 = -0.5 * c.cboxt * c.weffcv * c.leffcv * vdscv - cboxwl * (ch.vbs0eff - vesfb);
        const Dual t0 = abulkcv * vdseffcv;
        const Dual t12 = 12 * (vgcv - 0.5 * t0 + 1e-20);
        qinv = coxwl * (vgcv - 0.5 * vdseffcv + t0 * vdseffcv / t12);
        qsrc = bsim::sourceshare<Dual>(bsim::partition(m.xpart), coxwl, vgcv, t0, t12, qinv);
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
