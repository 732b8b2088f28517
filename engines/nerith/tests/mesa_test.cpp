// The MESA MESFET's equations as plain functions: each level's channel current against its
// conductances by central differences across subthreshold, the knee, saturation and vds = 0, with
// and without the parameters that bend the current (ALPHA, THETA, TC, the intrinsic resistances);
// the gate diode's conductance, the reverse part included; the capacitances at cut-off and their
// split at the knee; and the output conductance parameter's move to its high-frequency value.
#include "engines/nerith/devices/mesa/channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace nerith::mesa;

namespace {

constexpr double Room = 300.15;

Model model(int level)
{
    Model m;
    modelparameters.defaults(m);
    m.level = level;
    return m;
}

// The slope of f at x by central differences.
double slope(const std::function<double(double)>& f, double x)
{
    const double h = 1e-6;
    return (f(x + h) - f(x - h)) / (2 * h);
}

struct Variant {
    const char* what;
    std::function<void(Model&)> set;
};

} // namespace

TEST(Mesa, ConductancesAreTheCurrentsSlopes)
{
    const Variant variants[] = {
        { "defaults", [](Model&) {} },
        { "bent",
            [](Model& m) {
                m.alpha = 0.3;
                m.theta = 0.02;
                m.tc = 0.05;
                m.rsi = 3;
                m.rdi = 2;
                m.lambda = 0.1;
            } },
        { "mobility and eta at 400 K",
            [](Model& m) {
                m.mu1 = 0.5;
                m.mu2 = 0.8;
                m.xtm0 = 1;
                m.xtm1 = 1.5;
                m.teta0 = 200;
                m.teta1 = 30;
            } },
    };
    const double points[][2] = { { -1.6, 0.5 }, { -1.2, 0.05 }, { -0.5, 0.3 }, { -0.5, 2 }, { 0, 0 },
        { 0, 0.01 }, { 0.3, 1.2 }, { 0.6, 3 } };
    for (int level : { 2, 3, 4 }) {
        for (const Variant& v : variants) {
            Model m = model(level);
            v.set(m);
            const double ts = std::string(v.what).find("400") != std::string::npos ? 400 : Room;
            const Scaled s = scale(m, 1e-6, 20e-6, ts, ts, Room, Room);
            for (const auto& p : points) {
                const ChannelCurrent c = channel(m, s, p[0], p[1], s.vto);
                auto byvgs = [&](double vgs) { return channel(m, s, vgs, p[1], s.vto).id; };
                auto byvds = [&](double vds) { return channel(m, s, p[0], vds, s.vto).id; };
                const std::string at = "level " + std::to_string(level) + " " + v.what + " at vgs "
                    + std::to_string(p[0]) + " vds " + std::to_string(p[1]);
                EXPECT_GE(c.id, 0) << at;
                EXPECT_NEAR(c.gm, slope(byvgs, p[0]), 1e-6 * std::fabs(c.gm) + 1e-12) << at;
                // At vds = 0 only the slope into forward conduction is the device's.
                const double gds = p[1] > 0 ? slope(byvds, p[1]) : (byvds(1e-7) - byvds(0)) / 1e-7;
                EXPECT_NEAR(c.gds, gds, 1e-5 * std::fabs(c.gds) + 1e-12) << at;
            }
        }
    }
}

TEST(Mesa, GateDiodeConductanceIsItsSlope)
{
    // Forward thermionic emission and, in reverse, a conductance growing as e^(-DEL v / vt):
    // the current's slope there is its conductance, which grows with the reverse voltage too.
    const double vt = 0.025865;
    for (double v : { -3.0, -1.0, -0.2, 0.0, 0.3, 0.7 }) {
        auto current = [&](double x) { return gatediode(x, 1e-12, 1.2 * vt, 8e-10, 0.04, vt, 1e-12).i; };
        const GateDiode d = gatediode(v, 1e-12, 1.2 * vt, 8e-10, 0.04, vt, 1e-12);
        EXPECT_NEAR(d.g, slope(current, v), 1e-6 * d.g) << v;
        EXPECT_GT(d.g, 0) << v;
    }
}

TEST(Mesa, CapacitancesSplitAtTheKneeAndKeepTheFringeAtCutoff)
{
    for (int level : { 2, 3, 4 }) {
        const Model m = model(level);
        const Scaled s = scale(m, 1e-6, 20e-6, Room, Room, Room, Room);
        // Far below threshold the sheet charge vanishes: no current, the fringe capacitance only.
        const ChannelCurrent off = channel(m, s, -40, 1, s.vto);
        EXPECT_EQ(off.id, 0) << level;
        EXPECT_EQ(off.capgs, s.cf) << level;
        EXPECT_EQ(off.capgd, s.cf) << level;
        // At vds = 0 the channel's charge divides evenly; deep in saturation the drain's share
        // falls to the fringe while the source's rises to two thirds of the channel's.
        const ChannelCurrent even = channel(m, s, 0, 0, s.vto);
        EXPECT_NEAR(even.capgs, even.capgd, 1e-12 * even.capgs) << level;
        EXPECT_GT(even.capgs, s.cf) << level;
        const ChannelCurrent saturated = channel(m, s, 0, 5, s.vto);
        EXPECT_GT(saturated.capgs, even.capgs) << level;
        EXPECT_LT(saturated.capgd - s.cf, 0.05 * (even.capgd - s.cf)) << level;
    }
}

TEST(Mesa, OutputConductanceMovesToItsHighFrequencyValue)
{
    Model m = model(2);
    m.lambdahf = 0.5;
    m.lambdahfgiven = true;
    m.flo = 1e3;
    m.delfo = 10;
    m.tf = 1e5;
    m.tfgiven = true;
    const Scaled s = scale(m, 1e-6, 20e-6, Room, Room, Room, Room);
    EXPECT_NEAR(lambdaat(s, 0), s.lambda, 1e-9);
    EXPECT_NEAR(lambdaat(s, s.fl), 0.5 * (s.lambda + s.lambdahf), 1e-12);
    EXPECT_NEAR(lambdaat(s, 1e9), s.lambdahf, 1e-12);
    m.delfo = 0;
    EXPECT_EQ(lambdaat(scale(m, 1e-6, 20e-6, Room, Room, Room, Room), 1e9), s.lambda);
}
