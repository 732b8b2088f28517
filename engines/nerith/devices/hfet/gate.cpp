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
// current at v, from w e^w = (r is / vte) e^((v + r is) / vte).
double seriesdiode(double v, double is, double vte, double r)
{
    if (r <= 0)
        return is * std::expm1(v / vte);
    return vte / r * wrightomega((v + r * is) / vte + std::log(r * is / vte)) - is;
}

// Two diodes in series behind r: the current from the harmonic mean of the first diode's and
// the pair's effective single diode, refined by a Newton step on the pair's voltage equation.
GateCurrent seriespair(const GateJunction& j, double vt, double gmin, double v)
{
    const double vt1 = vt * j.m1;
    const double vt2 = vt * j.m2;
    if (v <= -ReverseLimit * vt1)
        return { gmin * v - j.is1, gmin };
    const double vteff = vt1 + vt2;
    const double iseff = j.is2 * std::pow(j.is1 / j.is2, j.m1 / (j.m1 + j.m2));
    const double first = seriesdiode(v, j.is1, vt1, j.r);
    const double both = seriesdiode(v, iseff, vteff, j.r);
    const double guess = first * both != 0 ? 1 / (1 / first + 1 / both) : 0.5 * (first + both);
    auto resistance = [&](double i) { return j.r + vt1 / (i + j.is1) + vt2 / (i + j.is2); };
    const double atguess = j.r * guess + vt1 * std::log1p(guess / j.is1) + vt2 * std::log1p(guess / j.is2);
    GateCurrent c;
    c.i = std::max(-j.is1, guess + (v - atguess) / resistance(guess)) * InsideSaturation;
    c.g = 1 / resistance(c.i);
    return c;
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
