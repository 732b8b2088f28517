#include "engines/nerith/devices/b3soifd/eval.h"
#include "engines/nerith/devices/bsimconstants.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/soishared.h"

#include <cmath>
#include <type_traits>
#include <utility>

namespace nerith::b3soifd {

namespace {

// A device at the run's temperature is evaluated through Duals of the three voltages alone.
using Narrow = nerith::Dual<Vt>;

template <class D, class Number>
Evaluation evaluatewith(
    const Model& m, const Constants& c, const Heat<Number>& heat, const Bias& v, bool charges, BackGate& last)
{
    const double* p = c.p;
    Evaluation e;
    e.forward = v.vds >= 0;
    const D gate = D::variable(v.vgs, Vg);
    const D drain = D::variable(v.vds, Vd);
    const D substrate = D::variable(v.ves, Ve);
    // The device's own source is the lower of the two; the film's body potential is the back
    // gate's.
    const D vds = e.forward ? drain : -drain;
    const Channel<D> ch = channel(m, c, heat, e.forward ? gate : gate - drain, vds,
        e.forward ? substrate : substrate - drain, last, [](const D& vbs0eff) { return vbs0eff; });
    reportchannel(e, ch);
    e.ni = b3soi::valueof(heat.at.ni);
    e.ids = widen<Dual>(e.forward ? ch.ids : -ch.ids);
    e.power = widen<Dual>(ch.ids * vds);
    if (!charges)
        return e;

    const D vesfb = ch.ves - heat.at.vfbb;
    const double k1 = p[K1];
    // The channel's charges (CAPMOD 2 and 3 with XPART at least 0).
    D qinv, qsrc, qe1;
    if ((m.capmod == 2 || m.capmod == 3) && m.xpart >= 0) {
        const Inversion<D> inv = inversion(m, c, heat, ch);
        qinv = inv.qinv;
        qsrc = inv.qsrc;
        // The drain voltage the back gate's charge sees.
        D satcv;
        const D vdscv = m.capmod == 3 ? depletiondrain(ch, k1, inv.vgcv, satcv) : inv.vdseffcv;
        const double cboxwl = p[Kb3] * c.cbox * c.weffcv * c.leffcv;
        qe1 = -0.5 * c.cboxt * c.weffcv * c.leffcv * vdscv - cboxwl * (ch.vbs0eff - vesfb);
    }
    // The drain's and source's shares go to the terminals as given.
    const D qdrn = -(qinv + qsrc);
    e.qg = widen<Dual>(qinv);
    e.qb = widen<Dual>(-qe1);
    e.qe = widen<Dual>(qe1);
    e.qd = widen<Dual>(e.forward ? qdrn : qsrc);
    return e;
}

} // namespace

Evaluation evaluate(
    const Model& m, const Constants& c, const Bias& v, const Heating& heat, bool charges, BackGate& last)
{
    if (heat.on)
        return evaluatewith<Dual>(
            m, c, selfheat<Dual, Vt>(m, c, heat.rise, heat.phi, c.p[Istun]), v, charges, last);
    return evaluatewith<Narrow>(m, c, runheat(c), v, charges, last);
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
