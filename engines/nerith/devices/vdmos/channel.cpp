/*
 * Pure functions that give the vertical MOSFET's channel current, quasi-saturated drain resistance
 * and gate-drain capacitance, each with the derivatives worked out alongside it.
 */
#include "engines/nerith/devices/vdmos/channel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nerith::vdmos {

namespace {

// ln(1 + e^x) and its derivative, without the overflow of e^x at a large overdrive.
struct Softplus {
    double value = 0;
    double slope = 0;
};
// Above 0 it uses x + ln(1 + e^-x), so exp never gets a positive argument; the slope is the
// logistic 1 / (1 + e^-x).
Softplus softplus(double x)
{
    if (x > 0) {
        const double e = std::exp(-x);
        return { x + std::log1p(e), 1 / (1 + e) };
    }
    const double e = std::exp(x);
    return { std::log1p(e), e / (1 + e) };
}

} // namespace

ChannelCurrent channelcurrent(const ChannelParameters& p, double vgs, double vds)
{
    const double mode = vds >= 0 ? 1 : -1;
    // The gate's overdrive over the end that acts as the source.
    const double vgx = mode > 0 ? vgs : vgs - vds;
    const double dvgxdvds = mode > 0 ? 0 : -1;
    double vgst;
    double dvgst; // d vgst / d vgx
    if (p.slope > 0) {
        const Softplus knee = softplus((vgx - p.threshold - p.shift) / p.slope);
        vgst = p.slope * knee.value;
        dvgst = knee.slope;
    } else {
        // The knee's limit as it narrows.
        vgst = std::max(vgx - p.threshold - p.shift, 0.0);
        dvgst = vgst > 0 ? 1 : 0;
    }
    const double vdss = mode * vds * p.mtriode;
    const double dvdss = mode * p.mtriode;
    const double t0 = 1 + p.lambda * vds;
    const double t1 = 1 + p.theta * vgs;
    const double betap = p.beta * t0 / t1;
    const double dbetadvgs = -p.beta * p.theta * t0 / (t1 * t1);
    const double dbetadvds = p.beta * p.lambda / t1;

    double current;
    double dvgs;
    double dvds;
    // Saturation holds while the overdrive stays within vdss; at vgst = vdss both branches give
    // betap vgst^2 / 2. E.g. betap 1, vgst 2, MTRIODE 1: vds 1 is triode, 1 * (2 - 0.5) = 1.5, and
    // vds 5 saturates at 2.
    if (vgst <= vdss) {
        const double half = 0.5 * vgst * vgst;
        current = betap * half;
        dvgs = dbetadvgs * half + betap * vgst * dvgst;
        dvds = dbetadvds * half + betap * vgst * dvgst * dvgxdvds;
    } else {
        const double drive = vgst - 0.5 * vdss;
        current = betap * vdss * drive;
        dvgs = dbetadvgs * vdss * drive + betap * vdss * dvgst;
        dvds = dbetadvds * vdss * drive + betap * dvdss * (vgst - vdss) + betap * vdss * dvgst * dvgxdvds;
    }
    return { mode * current, mode * dvgs, mode * dvds };
}

DrainResistance quasisaturation(double rd, double rq, double vq, double vdsn)
{
    const double v = std::max(vdsn, 0.0);
    const double sum = v + vq;
    // This branch is taken only when vq <= -max(vdsn, 0), where the fraction has no positive
    // denominator, and r falls back to rd. E.g. rd 1, rq 2, vq 1, vdsn 1: r 2, slope 0.5.
    if (sum <= 0)
        return { rd, 0 };
    return { rd + rq * v / sum, vdsn > 0 ? rq * vq / (sum * sum) : 0 };
}

GateDrainCapacitance gatedraincapacitance(double vgd, double cgdmin, double cgdmax, double a)
{
    // With a > 0, c tends to cgdmax as tanh reaches 1 and to cgdmin as atan reaches -pi/2; both
    // pieces give y and slope s a at vgd = 0.
    const double s = (cgdmax - cgdmin) / (1 + std::numbers::pi / 2);
    const double y = cgdmax - s;
    const double x = a * vgd;
    if (vgd > 0) {
        const double t = std::tanh(x);
        return { s * t + y, s * a * (1 - t * t) };
    }
    return { s * std::atan(x) + y, s * a / (1 + x * x) };
}

} // namespace nerith::vdmos
