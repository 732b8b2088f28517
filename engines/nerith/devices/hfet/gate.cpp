#include "engines/nerith/devices/hfet/gate.h"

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
