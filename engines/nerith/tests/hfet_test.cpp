// The heterostructure FET's equations as plain functions: the channel current's conductances and
// the gate junctions' against the slopes of their currents, the Wright omega function against its
// equation, and the gate capacitance's split between source and drain.
#include "engines/nerith/devices/hfet/channel.h"
#include "engines/nerith/devices/hfet/gate.h"
#include "engines/nerith/devices/junction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using namespace nerith;
using namespace nerith::hfet;

namespace {

// A device of 1 um by 10 um at 300 K with the inverter deck's parameters.
ChannelParameters device()
{
    constexpr double epsi = 12.244 * 8.85418e-12;
    constexpr double w = 10e-6;
    constexpr double l = 1e-6;
    constexpr double mu = 0.385;
    constexpr double vs = 1.5e5;
    constexpr double nmax = 6e15;
    ChannelParameters c;
    c.vt = thermalvoltage(300);
    c.threshold = 0.3;
    c.sigma0 = 0.04;
    c.vsigmat = 0.3;
    c.vsigma = 0.1;
    c.lambda = 0.17;
    c.deltasquare = 9;
    c.eta = 1.32;
    c.n0 = epsi * c.eta * c.vt / 2 / ElectronCharge / (0.04e-6 + 4.5e-9);
    c.nmax = nmax;
    c.gamma = 3;
    c.gchi0 = ElectronCharge * w * mu / l;
    c.vl = vs / mu * l;
    c.imax = ElectronCharge * nmax * vs * w;
    c.knee = 2.57;
    c.kneecap = 3;
    c.p = 1;
    c.cf = 0.5 * epsi * w;
    c.area = w * l;
    c.d1overepsi = 0.03e-6 / epsi;
    c.eta1 = 2;
    c.vt1 = c.threshold + ElectronCharge * nmax * 0.04e-6 / epsi;
    return c;
}

// The slope of f at x by central differences.
double slope(const std::function<double(double)>& f, double x, double h = 1e-6)
{
    return (f(x + h) - f(x - h)) / (2 * h);
}

} // namespace

// gm and gds are the slopes of the current below threshold, at the knee, in saturation, in the
// linear region, at vds = 0, with intrinsic resistances, with a second channel layer, with a knee
// shape below 1 and deep in the saturated sheet, where the DIBL has fallen away.
TEST(Hfet, ChannelConductancesAreTheSlopesOfTheCurrent)
{
    ChannelParameters resistive = device();
    resistive.rsi = 15;
    resistive.rdi = 10;
    ChannelParameters layered = device();
    layered.secondlayer = true;
    layered.eta2 = 2.2;
    layered.vt2 = 0.3;
    layered.n02 = layered.n0 * 0.05;
    ChannelParameters soft = device();
    soft.knee = 0.8;
    struct Case {
        const char* what;
        ChannelParameters c;
        double vgs, vds;
    };
    const Case cases[] = {
        { "subthreshold", device(), 0.1, 1 },
        { "threshold", device(), 0.3, 0.5 },
        { "knee", device(), 0.7, 0.35 },
        { "saturation", device(), 0.8, 1.5 },
        { "linear", device(), 0.9, 0.05 },
        { "vds = 0", device(), 0.6, 0 },
        { "intrinsic resistances", resistive, 0.8, 0.6 },
        { "second layer", layered, 0.7, 0.8 },
        { "soft knee", soft, 0.6, 0.4 },
        { "saturated sheet", device(), 2.5, 2 },
    };
    for (const Case& k : cases) {
        const ChannelPoint at = channelpoint(k.c, k.vgs, k.vds);
        auto current = [&](double vgs, double vds) { return channelpoint(k.c, vgs, vds).i; };
        const double gm = slope([&](double v) { return current(v, k.vds); }, k.vgs);
        // At vds = 0 the current is linear just above it.
        const double gds = k.vds > 0 ? slope([&](double v) { return current(k.vgs, v); }, k.vds)
                                     : current(k.vgs, 1e-9) / 1e-9;
        EXPECT_EQ(at.i > 0, k.vds > 0) << k.what;
        EXPECT_NEAR(at.gm, gm, 1e-5 * std::fabs(gm) + 1e-15) << k.what;
        EXPECT_NEAR(at.gds, gds, 1e-5 * std::fabs(gds) + 1e-15) << k.what;
    }
}

// Where the sheet is empty the channel carries nothing and the gate sees the fringes alone; at
// vds = 0 the channel's gate capacitance is shared equally, in saturation it goes to the source.
TEST(Hfet, GateCapacitanceIsSharedByTheChannelsSaturation)
{
    const ChannelParameters c = device();
    const ChannelPoint empty = channelpoint(c, -30, 1);
    EXPECT_EQ(empty.i, 0);
    EXPECT_EQ(empty.capgs, c.cf);
    EXPECT_EQ(empty.capgd, c.cf);
    const ChannelPoint linear = channelpoint(c, 0.8, 0);
    EXPECT_GT(linear.capgs, 2 * c.cf);
    EXPECT_NEAR(linear.capgs, linear.capgd, 1e-12 * linear.capgs);
    const ChannelPoint saturated = channelpoint(c, 0.8, 20);
    EXPECT_NEAR(saturated.capgd, c.cf, 1e-3 * c.cf);
    EXPECT_GT(saturated.capgs, linear.capgs);
}

// The gate junction's conductance is the slope of its current: a junction pair behind a
// resistance and without one, forward and reverse and at its reverse limit's far side, a plain
// diode, and the generation-recombination term whose slope falls through zero in reverse.
TEST(Hfet, GateJunctionConductanceIsTheSlope)
{
    const double vt = thermalvoltage(300);
    const double gmin = 1e-12;
    const GateJunction pair { 1e-11, 1.15e-5, 1.32, 6.9, 90, 0, 1, 0, 0 };
    const GateJunction bare { 1e-11, 1.15e-5, 1.32, 6.9, 0, 0, 1, 0, 0 };
    const GateJunction diode { 0, 0, 1, 1, 0, 1e-14, 1.5, 0, 0 };
    const GateJunction recombination { 0, 0, 1, 1, 0, 0, 1, 4e-10, 0.04 };
    struct Case {
        const char* what;
        GateJunction j;
        double v;
        double relative;
    };
    const Case cases[] = {
        { "pair forward", pair, 0.6, 1e-6 },
        { "pair on", pair, 1.2, 1e-6 },
        { "pair reverse", pair, -0.2, 1e-6 },
        { "pair far reverse", pair, -2, 1e-9 },
        { "bare pair", bare, 0.5, 1e-6 },
        { "diode", diode, 0.7, 1e-7 },
        { "recombination forward", recombination, 0.3, 1e-7 },
        { "recombination reverse", recombination, -1.2, 1e-7 },
    };
    for (const Case& k : cases) {
        const GateCurrent at = gatejunction(k.j, vt, gmin, k.v);
        const double g = slope([&](double v) { return gatejunction(k.j, vt, gmin, v).i; }, k.v, 1e-7);
        EXPECT_NEAR(at.g, g, k.relative * std::fabs(g) + 1e-18) << k.what;
    }
}

// The thermionic gate currents' and the drain current's correction's slopes, at points of the
// channel below and above threshold, in and out of saturation, with the electrons heated.
TEST(Hfet, ThermionicSlopesAreTheSlopesOfTheCurrents)
{
    const ChannelParameters c = device();
    ThermionicGate t;
    t.iso = 4e4 * 10e-12 / 2;
    t.phib = 0.35 * ElectronCharge;
    t.talpha = 1500;
    t.mt1 = 3.5;
    t.mt2 = 9.9;
    t.ck1 = 1;
    t.ck2 = 0.1;
    t.cm1 = 3;
    t.cm2 = 0.2;
    t.m2d = 6.9;
    t.m2s = 6.9;
    t.a1 = 0.05;
    t.a2 = 0.3;
    t.cm3 = 0.17;
    t.mv1 = 3;
    t.kelvin = 300;
    auto at
        = [&](double vgs, double vds) { return thermionic(t, channelpoint(c, vgs, vds), vgs, vds, 1e-12); };
    for (const auto& [vgs, vds] : { std::pair { 0.1, 0.5 }, { 0.5, 0.1 }, { 0.7, 1.5 }, { 0.9, 3.0 } }) {
        const ThermionicFlows f = at(vgs, vds);
        const Flow ThermionicFlows::*parts[]
            = { &ThermionicFlows::gatesource, &ThermionicFlows::gatedrain, &ThermionicFlows::correction };
        for (auto part : parts) {
            // Bindings are captured in an initialiser: clang before 16 captures no binding.
            const double dvgs = slope([&, vds = vds](double v) { return (at(v, vds).*part).i; }, vgs);
            const double dvds = slope([&, vgs = vgs](double v) { return (at(vgs, v).*part).i; }, vds);
            EXPECT_NEAR((f.*part).dvgs, dvgs, 1e-5 * std::fabs(dvgs) + 1e-18) << vgs << " " << vds;
            EXPECT_NEAR((f.*part).dvds, dvds, 1e-5 * std::fabs(dvds) + 1e-18) << vgs << " " << vds;
        }
    }
}

// A junction pair behind its resistance follows the series diodes' own equation, to the few
// millivolts of the model's one Newton step from a close guess.
TEST(Hfet, GateJunctionPairSolvesItsDiodes)
{
    const double vt = thermalvoltage(300);
    const GateJunction pair { 1e-11, 1.15e-5, 1.32, 6.9, 90, 0, 1, 0, 0 };
    for (double v : { -0.2, 0.3, 0.8, 1.5 }) {
        const double i = gatejunction(pair, vt, 1e-12, v).i;
        const double across
            = pair.r * i + pair.m1 * vt * std::log1p(i / pair.is1) + pair.m2 * vt * std::log1p(i / pair.is2);
        EXPECT_NEAR(across, v, 3e-3) << v;
    }
}

TEST(Hfet, WrightOmegaSolvesItsEquation)
{
    for (double u : { -700.0, -50.0, -3.0, -1.0, 0.0, 1.0, 5.0, 40.0, 1e6 }) {
        const double w = wrightomega(u);
        EXPECT_NEAR(w + std::log(w), u, 1e-13 * std::max(1.0, std::fabs(u))) << u;
    }
}
