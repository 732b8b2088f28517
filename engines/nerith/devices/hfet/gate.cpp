#include "engines/nerith/devices/hfet/gate.h"

#include "engines/nerith/devices/junction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nerith::hfet {

namespace {

// The series pair below -ReverseLimit thermal voltages of the first junction is a conductance.
constexpr double ReverseLimit = 10;
// The pair's current is kept this much inside -is1, where its voltage would be infinite.
constexpr double InsideSaturation = 0.99999;

// A diode of saturation current `is` and thermal voltage `vte` behind the resistance r: its
// current at v, from w e^w = (r is / vte) e^((v + r is) / vte), and its slope.
GateCurrent seriesdiode(double v, double is, double vte, double r)
{
    if (r <= 0) {
        const double e = is * std::exp(v / vte);
        return { e - is, e / vte };
    }
    const double w = wrightomega((v + r * is) / vte + std::log(r * is / vte));
    return { vte / r * w - is, w / (1 + w) / r };
}

// Two diodes in series behind r: the current from the harmonic mean of the first diode's and
// the pair's effective single diode, refined by a Newton step on the pair's voltage equation.
// The conductance is that current's exact slope, so the Newton iteration and the small signal
// take the current as it is computed.
GateCurrent seriespair(const GateJunction& j, double vt, double gmin, double v)
{
    const double vt1 = vt * j.m1;
    const double vt2 = vt * j.m2;
    if (v <= -ReverseLimit * vt1)
        return { gmin * v - j.is1, gmin };
    const double vteff = vt1 + vt2;
    const double iseff = j.is2 * std::pow(j.is1 / j.is2, j.m1 / (j.m1 + j.m2));
    const GateCurrent a = seriesdiode(v, j.is1, vt1, j.r);
    const GateCurrent b = seriesdiode(v, iseff, vteff, j.r);
    double guess;
    double dguess;
    if (a.i * b.i != 0) {
        guess = 1 / (1 / a.i + 1 / b.i);
        dguess = guess * guess * (a.g / (a.i * a.i) + b.g / (b.i * b.i));
    } else {
        guess = 0.5 * (a.i + b.i);
        dguess = 0.5 * (a.g + b.g);
    }
    // The pair's voltage at a current and its slope, the pair's resistance, and that's slope.
    const double r1 = vt1 / (guess + j.is1);
    const double r2 = vt2 / (guess + j.is2);
    const double resistance = j.r + r1 + r2;
    const double dresistance = -(r1 / (guess + j.is1) + r2 / (guess + j.is2));
    const double miss = v - (j.r * guess + vt1 * std::log1p(guess / j.is1) + vt2 * std::log1p(guess / j.is2));
    const double stepped = guess + miss / resistance;
    if (stepped <= -j.is1)
        return { -j.is1 * InsideSaturation, 0 };
    return { stepped * InsideSaturation,
        (1 / resistance - miss * dresistance * dguess / (resistance * resistance)) * InsideSaturation };
}

} // namespace

double wrightomega(double u)
{
    // Newton's method on y = ln w, where e^y + y - u is convex and rising: after the first step
    // the iterates fall to the root. The start is e^u far below 1 and u - ln u far above.
    double y = u < 1 ? u - std::log1p(std::exp(u)) : std::log(u - std::log(u));
    for (int k = 0; k < 64; ++k) {
        const double w = std::exp(y);
        const double step = (w + y - u) / (w + 1);
        y -= step;
        if (std::fabs(step) <= 4 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(y)))
            break;
    }
    return std::exp(y);
}

namespace {

// vds pressed smoothly under vmax with the knee's shape, and its slopes in vds and vmax; 0
// where vmax is not above 0, its limit there.
struct Effective {
    double v = 0, dvds = 0, dvmax = 0;
};
Effective effective(double vds, double vmax, double shape)
{
    if (vmax <= 0)
        return {};
    const double a = std::pow(vds / vmax, shape);
    const double b = std::pow(1 + a, 1 / shape);
    const double v = vds / b;
    return { v, 1 / (b * (1 + a)), v * a / ((1 + a) * vmax) };
}

} // namespace

ThermionicFlows thermionic(
    const ThermionicGate& t, const ChannelPoint& ch, double vgs, double vds, double gmin)
{
    ThermionicFlows r;
    const double kt = Boltzmann * t.kelvin;
    const double vt = kt / ElectronCharge;
    const double csat = t.iso * t.kelvin * t.kelvin * std::exp(-t.phib / kt);
    // The saturation voltage's slopes in vgs and vds.
    const double vsategs = ch.dvsate * ch.dvgt;
    const double vsateds = ch.dvsate * ch.sigma;
    // To the source: the barrier's diode.
    const double vtn = vt * t.m2s;
    const double e = std::exp(vgs / vtn);
    r.gatesource = { csat * (e - 1) + gmin * vgs, csat * e / vtn + gmin, 0 };
    // To the drain, at the electrons' temperature td.
    const Effective drain = effective(vds, t.cm1 * ch.vsate + t.cm2, t.mt2);
    const double vdsegs = drain.dvmax * t.cm1 * vsategs;
    const double vdseds = drain.dvds + drain.dvmax * t.cm1 * vsateds;
    const double vkneet = t.ck1 * ch.vsate + t.ck2;
    double td = t.kelvin;
    double tdvdse = 0;
    double tdvkneet = 0;
    if (drain.v > 0 && vkneet > 0) {
        const double c = std::pow(drain.v / vkneet, t.mt1);
        const double d = std::pow(1 + c, 1 / t.mt1);
        td += t.talpha * drain.v * drain.v / d;
        tdvdse = t.talpha * drain.v * (2 - c / (1 + c)) / d;
        tdvkneet = (td - t.kelvin) * c / ((1 + c) * vkneet);
    }
    const double tdgs = tdvdse * vdsegs + tdvkneet * t.ck1 * vsategs;
    const double tdds = tdvdse * vdseds + tdvkneet * t.ck1 * vsateds;
    const double vte = Boltzmann * td * t.m2d / ElectronCharge;
    const double barrier = t.phib / (Boltzmann * td);
    const double over = (vgs - drain.v) / vte;
    const double h = t.iso * td * td * std::exp(over - barrier);
    const double htd = h * (barrier - over + 2) / td;
    r.gatedrain = { h - csat, h / vte * (1 - vdsegs) + htd * tdgs, -h / vte * vdseds + htd * tdds };
    if (t.a1 == 0 && t.a2 == 0)
        return r;
    // The correction: A1 (1 + A2 vgte vdse) times the gate-drain current, less A1 times the
    // gate-source one, vdse pressed under CM3 times the saturation voltage.
    const Effective third = effective(vds, t.cm3 * ch.vsate, t.mv1);
    const double thirdgs = third.dvmax * t.cm3 * vsategs;
    const double thirdds = third.dvds + third.dvmax * t.cm3 * vsateds;
    const double factor = 1 + t.a2 * ch.vgte * third.v;
    const double factorgs = t.a2 * (ch.dvgte * ch.dvgt * third.v + ch.vgte * thirdgs);
    const double factords = t.a2 * (ch.dvgte * ch.sigma * third.v + ch.vgte * thirdds);
    const Flow& gd = r.gatedrain;
    const Flow& gs = r.gatesource;
    r.correction = { t.a1 * (factor * gd.i - gs.i), t.a1 * (factorgs * gd.i + factor * gd.dvgs - gs.dvgs),
        t.a1 * (factords * gd.i + factor * gd.dvds - gs.dvds) };
    return r;
}

GateCurrent gatejunction(const GateJunction& j, double vt, double gmin, double v)
{
    GateCurrent c;
    if (j.is1 != 0 && j.is2 != 0)
        c = seriespair(j, vt, gmin, v);
    if (j.js != 0) {
        const double vtn = j.n * vt;
        const double e = std::exp(v / vtn);
        c.i += j.js * (e - 1);
        c.g += j.js * e / vtn;
    }
    // ggr v e^(-DEL v / vt)
    const double k = j.del / vt;
    const double fall = std::exp(-k * v);
    c.i += j.ggr * v * fall;
    c.g += j.ggr * fall * (1 - k * v);
    return c;
}

} // namespace nerith::hfet
