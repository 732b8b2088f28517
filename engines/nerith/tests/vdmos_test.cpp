// The power MOSFET's equations as plain functions: the channel current against its closed form in
// each region and its conductances against the slopes of the current, in both directions and at
// the edges of the regions; the quasi-saturation resistance and the gate-drain capacitance against
// their limits and slopes; self-heating's coupling against the slopes of the heat, and the hottest
// temperature a model gives values at.
#include "engines/nerith/devices/vdmos/channel.h"
#include "engines/nerith/devices/vdmos/heating.h"
#include "engines/nerith/devices/vdmos/model.h"
#include "engines/nerith/devices/vdmos/temperature.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

using namespace nerith::vdmos;

namespace {

ChannelParameters power()
{
    ChannelParameters p;
    p.beta = 5.9;
    p.threshold = 4;
    p.slope = 0.27;
    p.shift = 0.05;
    p.lambda = 0.01;
    p.theta = 0.015;
    p.mtriode = 0.8;
    return p;
}

// The slope of f at x by central differences, with a step relative to x.
double slope(const std::function<double(double)>& f, double x)
{
    const double h = 1e-6 * std::max(1.0, std::fabs(x));
    return (f(x + h) - f(x - h)) / (2 * h);
}

} // namespace

// Well above threshold the weak-inversion knee is the overdrive itself: the square law in
// saturation and the triode region's own slope below it, times (1 + LAMBDA vds) / (1 + THETA vgs).
TEST(Vdmos, ChannelFollowsTheSquareLawAndTheTriodeSlope)
{
    const ChannelParameters p = power();
    struct Case {
        double vgs, vds;
        bool saturated;
    };
    for (const Case& c :
        { Case { 10, 20, true }, Case { 10, 2, false }, Case { 7, 4, true }, Case { 12, 0.5, false } }) {
        const double vgst = c.vgs - p.threshold - p.shift;
        const double betap = p.beta * (1 + p.lambda * c.vds) / (1 + p.theta * c.vgs);
        const double vdss = c.vds * p.mtriode;
        const double expected = c.saturated ? betap * vgst * vgst / 2 : betap * vdss * (vgst - vdss / 2);
        // The knee's rounding, e^-(vgst / KSUBTHRES), is below 1e-5 of the overdrive here.
        EXPECT_NEAR(channelcurrent(p, c.vgs, c.vds).id, expected, 1e-5 * expected) << c.vgs << " " << c.vds;
    }
}

// The conductances are the current's slopes everywhere: subthreshold, saturation, triode, at the
// triode edge's two sides, in reverse (where the drain acts as the source), at vds = 0, with a
// knee of zero width and with a large overdrive (where the knee's exponential would overflow).
TEST(Vdmos, ConductancesAreTheSlopesOfTheCurrent)
{
    ChannelParameters sharp = power();
    sharp.slope = 0;
    ChannelParameters plain = power();
    plain.lambda = 0;
    plain.theta = 0;
    plain.mtriode = 1;
    struct Case {
        const char* what;
        ChannelParameters p;
        double vgs, vds;
    };
    const Case cases[] = {
        { "subthreshold", power(), 2.5, 10 },
        { "knee", power(), 4.1, 10 },
        { "saturation", power(), 8, 15 },
        { "triode", power(), 10, 1.5 },
        { "below the triode edge", power(), 8, 4.9 },
        { "above the triode edge", power(), 8, 5.2 },
        { "reverse", power(), 8, -1.2 },
        { "reverse saturated", power(), 3, -6 },
        { "reverse subthreshold", power(), 1, -0.5 },
        { "sharp knee", sharp, 7, 10 },
        { "sharp triode", sharp, 9, 1 },
        { "sharp reverse", sharp, 7, -2 },
        { "plain", plain, 6, 1 },
        { "large overdrive", power(), 400, 30 },
    };
    for (const Case& c : cases) {
        const ChannelCurrent at = channelcurrent(c.p, c.vgs, c.vds);
        const double gm = slope([&](double v) { return channelcurrent(c.p, v, c.vds).id; }, c.vgs);
        const double gds = slope([&](double v) { return channelcurrent(c.p, c.vgs, v).id; }, c.vds);
        EXPECT_TRUE(std::isfinite(at.id)) << c.what;
        EXPECT_NEAR(at.gm, gm, 1e-5 * std::fabs(gm) + 1e-12) << c.what;
        EXPECT_NEAR(at.gds, gds, 1e-5 * std::fabs(gds) + 1e-12) << c.what;
    }
}

// Through vds = 0 the current changes sign continuously, and reverse operation mirrors forward
// operation where LAMBDA and THETA play no part.
TEST(Vdmos, ReverseOperationMirrorsForwardOperation)
{
    ChannelParameters p = power();
    p.lambda = 0;
    p.theta = 0;
    EXPECT_EQ(channelcurrent(p, 8, 0).id, 0);
    EXPECT_NEAR(channelcurrent(p, 8, 1e-9).id, -channelcurrent(p, 8, -1e-9).id, 1e-15);
    // Forward at (vgs, vds) is minus reverse with drain and source exchanged: (vgs - vds, -vds).
    for (const auto& [vgs, vds] : { std::pair { 8.0, 2.0 }, { 6.0, 5.0 }, { 4.2, 0.3 } })
        EXPECT_NEAR(channelcurrent(p, vgs, vds).id, -channelcurrent(p, vgs - vds, -vds).id, 1e-12) << vgs;
}

// In weak inversion the current falls by e^2 for each KSUBTHRES the gate falls.
TEST(Vdmos, WeakInversionFallsExponentiallyWithTheGate)
{
    ChannelParameters p = power();
    p.theta = 0;
    const double vgs = 0.5;
    const double ratio = channelcurrent(p, vgs, 10).id / channelcurrent(p, vgs - p.slope, 10).id;
    EXPECT_NEAR(ratio, std::exp(2.0), 1e-5 * ratio);
}

// RD alone below 0 and at 0, RD + RQ far above VQ, RD + RQ/2 at VQ; its slope by differences.
TEST(Vdmos, QuasiSaturationRaisesTheDrainResistance)
{
    const double rd = 0.06;
    const double rq = 0.2;
    const double vq = 3;
    EXPECT_EQ(quasisaturation(rd, rq, vq, -1).r, rd);
    EXPECT_EQ(quasisaturation(rd, rq, vq, -1).slope, 0);
    EXPECT_EQ(quasisaturation(rd, rq, vq, 0).r, rd);
    EXPECT_NEAR(quasisaturation(rd, rq, vq, vq).r, rd + rq / 2, 1e-15);
    EXPECT_NEAR(quasisaturation(rd, rq, vq, 1e9).r, rd + rq, 1e-9);
    for (double v : { 0.5, 3.0, 40.0 })
        EXPECT_NEAR(quasisaturation(rd, rq, vq, v).slope,
            slope([&](double x) { return quasisaturation(rd, rq, vq, x).r; }, v), 1e-7)
            << v;
    // Without VQ the resistance is RD + RQ as soon as the drain is above the source.
    EXPECT_EQ(quasisaturation(rd, rq, 0, 0).r, rd);
    EXPECT_EQ(quasisaturation(rd, rq, 0, 1).r, rd + rq);
}

// CGDMIN far below, CGDMAX far above, continuous through vgd = 0 in value and slope.
TEST(Vdmos, GateDrainCapacitanceRunsFromItsMinimumToItsMaximum)
{
    const double low = 10e-12;
    const double high = 2.45e-9;
    const double a = 0.3;
    EXPECT_NEAR(gatedraincapacitance(-1e9, low, high, a).c, low, 1e-6 * low);
    EXPECT_NEAR(gatedraincapacitance(1e3, low, high, a).c, high, 1e-9 * high);
    const double eps = 1e-9;
    EXPECT_NEAR(gatedraincapacitance(eps, low, high, a).c, gatedraincapacitance(-eps, low, high, a).c, 1e-18);
    EXPECT_NEAR(
        gatedraincapacitance(eps, low, high, a).slope, gatedraincapacitance(-eps, low, high, a).slope, 1e-15);
    for (double v : { -40.0, -2.0, 0.7, 6.0 })
        EXPECT_NEAR(gatedraincapacitance(v, low, high, a).slope,
            slope([&](double x) { return gatedraincapacitance(x, low, high, a).c; }, v), 1e-6 * high)
            << v;
}

// Self-heating's heat is the channel's, RD's, the body diode's and RB's, and its change with each
// node's voltage is the heat's slope there, for either polarity and either direction of the
// channel. No current appears or vanishes as the temperature moves, and the heat does not move
// with all voltages together.
TEST(Vdmos, SelfHeatingCouplingIsTheSlopeOfTheHeat)
{
    // Node voltages in the order of HeatedColumn (d, dp, sp, gp, b, s), and the outer gate's.
    struct Case {
        double type;
        std::array<double, 6> x;
        double g;
    };
    const Case cases[] = {
        { 1, { 12, 11.6, 0.1, 5.2, -0.3, 0 }, 5.3 },
        { 1, { -0.7, -0.65, 0.02, 4.6, -0.05, 0 }, 4.7 },
        { -1, { -9, -8.7, -0.05, -5.5, 0.2, 0 }, -5.6 },
    };
    const double gdrain = 20;
    const double gbody = 50;
    const double is = 1e-12;
    const double vte = 0.03;
    for (const Case& c : cases) {
        auto iterate = [&](const std::array<double, 6>& x) {
            HeatedIterate it;
            it.type = c.type;
            it.vgs = c.type * (x[ColumnGp] - x[ColumnSp]);
            it.vds = c.type * (x[ColumnDp] - x[ColumnSp]);
            it.vd = c.type * (x[ColumnB] - x[ColumnD]);
            it.vrd = x[ColumnD] - x[ColumnDp];
            it.vrs = x[ColumnS] - x[ColumnSp];
            it.vrg = c.g - x[ColumnGp];
            it.vrb = x[ColumnS] - x[ColumnB];
            it.channel = channelcurrent(power(), it.vgs, it.vds);
            it.idio = is * std::expm1(it.vd / vte);
            it.gdio = is * std::exp(it.vd / vte) / vte;
            it.gdrain = gdrain;
            it.gbody = gbody;
            it.didt = 0.02;
            it.didiodt = 1e-9;
            it.dgdrain = -0.05;
            it.dgsource = -0.04;
            it.dggate = -0.001;
            it.dgbody = -0.2;
            return it;
        };
        const HeatCoupling coupling = heatcoupling(iterate(c.x));
        double currents = 0;
        for (double k : coupling.currents)
            currents += k;
        EXPECT_NEAR(currents, 0, 1e-15);
        double voltages = 0;
        for (std::size_t k = 0; k < HeatedColumns; ++k) {
            voltages += coupling.voltages[k];
            const double heat = slope(
                [&](double v) {
                    std::array<double, 6> x = c.x;
                    x[k] = v;
                    return heatcoupling(iterate(x)).power;
                },
                c.x[k]);
            EXPECT_NEAR(-coupling.voltages[k], heat, 1e-6 * std::fabs(heat) + 1e-9) << c.x[0] << " " << k;
        }
        EXPECT_NEAR(voltages, 0, 1e-9 * std::fabs(coupling.power));
        EXPECT_GT(coupling.power, 0);
    }
}

// A heated device's values end where the body diode's built-in potential falls to zero, the
// silicon turning intrinsic: the hotter for the higher VJ, and nowhere short of 10000 K for one
// far above the energy gap.
TEST(Vdmos, HeatingEndsWhereTheBuiltInPotentialVanishes)
{
    const double nominal = 300.15;
    double cooler = nominal;
    for (double vj : { 0.6, 0.8, 1.0 }) {
        Model m;
        modelparameters.defaults(m);
        m.vj = vj;
        auto at = [&](double kelvin) { return attemperature(m, 1, nominal, kelvin, 1e-3); };
        const double hottest = hottestusable(m, 1, nominal, nominal, 1e-3);
        EXPECT_GT(hottest, cooler) << vj;
        EXPECT_LT(hottest, 1500) << vj;
        EXPECT_TRUE(usable(at(hottest))) << vj;
        EXPECT_FALSE(usable(at(hottest + 0.01))) << vj;
        EXPECT_LT(at(hottest).vj, 1e-4) << vj;
        cooler = hottest;
    }
    Model wide;
    modelparameters.defaults(wide);
    wide.vj = 5;
    EXPECT_EQ(hottestusable(wide, 1, nominal, nominal, 1e-3), std::numeric_limits<double>::infinity());
}
