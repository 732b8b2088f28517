/*
 * Computes the values that one instance of M parallel devices uses at a given temperature, tests
 * whether they can be used, and finds by bisection the hottest temperature at which they still
 * can. The device code calls attemperature at check time and twice per self-heating iteration.
 */
#include "engines/nerith/devices/vdmos/temperature.h"

#include "engines/nerith/devices/junction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nerith::vdmos {

namespace {

// A resistance's conductance, times M, divided by its temperature factor; 0 without it.
double conductance(double r, double multiplier, double factor)
{
    // An r of 0 or less means no resistor; r = 2, M = 4 and factor 1.1 give 4/2/1.1 ≈ 1.82 S.
    return r > 0 ? multiplier / r / factor : 0;
}

} // namespace

AtTemperature attemperature(const Model& m, double multiplier, double nominal, double kelvin, double reltol)
{
    AtTemperature at;
    const double ratio = kelvin / nominal;
    const double dt = kelvin - nominal;
    auto quadratic = [dt](double first, double second) { return 1 + first * dt + second * dt * dt; };
    ChannelParameters& c = at.channel;
    c.beta = m.kp * multiplier * std::pow(ratio, m.mu);
    // The polarity is folded in twice, so vto = 2, tcvth = 0.005 and dt = 20 give 1.9 for NCHAN,
    // and vto = -2 gives 1.9 for PCHAN.
    c.threshold = (m.vto - m.polarity * m.tcvth * dt) * m.polarity;
    c.slope = m.ksubthres * quadratic(m.tksubthres1, m.tksubthres2);
    c.shift = m.subshift;
    c.lambda = m.lambda;
    c.theta = m.theta;
    c.mtriode = m.mtriode;
    // For example, rd = 0.1, M = 2, TRD1 = 0.004 and dt = 25 give 0.05 × 1.1 = 0.055 Ω.
    at.rd = m.rd > 0
        ? m.rd / multiplier * (m.texp0given ? std::pow(ratio, m.texp0) : quadratic(m.trd1, m.trd2))
        : 0;
    at.rq = m.rqgiven && m.vqgiven ? m.rq / multiplier * std::pow(ratio, m.texp1) : 0;
    at.gsource = conductance(m.rs, multiplier, quadratic(m.trs1, m.trs2));
    at.ggate = conductance(m.rg, multiplier, quadratic(m.trg1, m.trg2));
    at.gbody = conductance(m.rb, multiplier, quadratic(m.trb1, m.trb2));

    const double vt = thermalvoltage(kelvin);
    at.vte = m.n * vt;
    at.vtebrk = m.nbv * vt;
    // EG is floored at LeastEnergyGap here too, so the clamp warned about at check time holds at
    // every temperature.
    at.csat = saturationtemperature(m.is, std::max(m.eg, LeastEnergyGap), m.xti, m.n, nominal, kelvin)
        * multiplier;
    at.vcrit = criticalvoltage(at.vte, at.csat);
    const JunctionTemperature junction = junctiontemperature(m.vj, m.cjo, m.mj, nominal, kelvin);
    at.vj = junction.potential;
    at.cj = junction.capacitance * multiplier;
    // M devices in parallel break down at M times the current.
    at.breakdown
        = m.bvgiven ? breakdownknee(std::fabs(m.bv), m.ibv * multiplier, at.csat, vt, at.vtebrk, reltol) : 0;
    return at;
}

bool usable(const AtTemperature& at)
{
    const ChannelParameters& c = at.channel;
    return std::isfinite(at.csat) && at.csat > 0 && std::isfinite(at.vcrit) && std::isfinite(at.vj)
        && at.vj > 0 && std::isfinite(c.beta) && std::isfinite(at.rd) && std::isfinite(at.rq)
        && at.gsource >= 0 && at.ggate >= 0 && at.gbody >= 0 && std::isfinite(at.breakdown)
        && std::isfinite(c.slope) && c.slope >= 0;
}

double hottestusable(const Model& m, double multiplier, double nominal, double from, double reltol)
{
    constexpr double Tolerance = 0.01;
    auto fits = [&](double kelvin) { return usable(attemperature(m, multiplier, nominal, kelvin, reltol)); };
    double cool = from;
    // Assumes that once the values stop being usable they stay unusable hotter up; the span up to
    // 10000 K shrinks to 0.01 K in about 20 halvings, and cool moves only to usable midpoints.
    double hot = 10000;
    if (fits(hot))
        return std::numeric_limits<double>::infinity();
    while (hot - cool > Tolerance) {
        const double middle = 0.5 * (cool + hot);
        (fits(middle) ? cool : hot) = middle;
    }
    return cool;
}

} // namespace nerith::vdmos
