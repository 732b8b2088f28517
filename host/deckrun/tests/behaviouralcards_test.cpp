// Resistor, capacitor and inductor cards whose value is an expression of the circuit, and the
// sources they become, each deck beside the value ngspice prints for it (ngspice -b) or the exact
// one where that is known.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

namespace {

using decktest::Case;
using decktest::expectcase;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::Result;
using decktest::rundeck;

} // namespace

// A resistor of a node voltage, keyed, bare, quoted, with a parameter and M, and in two instances
// of a subcircuit: 2 V over it and 1k below.
TEST(BehaviouralCards, AResistorOfTheCircuitDividesAsItsExpressionSays)
{
    const std::string before = "behavioural resistor\n.param rp=100\nv1 in 0 dc 2\nr5 out 0 1k\n";
    const Case cases[] = {
        // ngspice: 9.090909e-01 (1200 ohm).
        { "r1 in out r={1k + v(in)*100}", ".op", "v(out)", 2.0 / 2.2 },
        // ngspice: 1.250000e+00 (1200 ohm, two in parallel).
        { "r1 in out '1k + v(in)*rp' m=2", ".op", "v(out)", 1.25 },
        // ngspice: 9.090909e-01 in each instance.
        { ".subckt div a b\nr1 a b r={1k + v(a)*100}\nr2 b 0 1k\n.ends\nx1 in o1 div\nx2 in o2 div", ".op",
            "v(o2)", 1000.0 / 1100 },
    };
    for (const Case& c : cases)
        expectcase(before, c, 1e-9);
}

// 1 mA into C(v) = 1n (1 + v) from 0 V, by capacitance and by charge: v + v^2 / 2 = 1 at 1 us,
// v = sqrt(3) - 1 (ngspice: 0.7320370 and 0.7320508). 1 V over L(i) = 1m (1 + i) behind 1 mOhm:
// ngspice 0.7318068 A at 1 ms (sqrt(3) - 1 without the resistance).
TEST(BehaviouralCards, ACapacitorByCapacitanceOrChargeAndAnInductorIntegrateTheirExpressions)
{
    const double root = std::sqrt(3.0) - 1;
    const Case cases[] = {
        { "c1 a 0 c='1n*(1+v(a))'", ".tran 10n 1u uic", "v(a)", root },
        { "c1 a 0 q='1n*(v(a)+v(a)*v(a)/2)'", ".tran 10n 1u uic", "v(a)", root },
    };
    for (const Case& c : cases)
        expectcase("behavioural capacitor\ni1 0 a dc 1m\n", c, 1e-5);
    expectcase("behavioural inductor\nv1 a 0 dc 1\nvm a b 0\nrs b c 1m\n",
        { "l1 c 0 l='1m*(1+i(vm))'", ".tran 10u 1m uic", "i(vm)", 0.7318068 }, 1e-4);
}

// TC1 makes a capacitance 1 + TC1 dT times as large, as a plain capacitor's: 1.1 nF at 127 degC
// charges to 1/1.1 V in 1 us. The reference divides by the factor (1.1 V): its resistor's rule.
TEST(BehaviouralCards, ACapacitorsTemperatureCoefficientScalesItsCapacitanceUp)
{
    expectcase("behavioural capacitor\n.temp 127\ni1 0 a dc 1m\n",
        { "c1 a 0 c='1n+0*v(a)' tc1=1m", ".tran 10n 1u uic", "v(a)", 1 / 1.1 }, 1e-9);
}

// Noiseless unless NOISY=1, then as a plain resistor: the output noise of 1k over 1k with the lower
// one's alone or both (ngspice: 2.035686e-09, 2.878894e-09 V/sqrt(Hz)).
TEST(BehaviouralCards, AResistorIsNoiselessUnlessAskedThenAsThermalAsAPlainOne)
{
    const std::string before = "behavioural noise\nv1 in 0 dc 1 ac 1\nr2 out 0 1k\n";
    const Case cases[] = {
        { "r1 in out r='1k+0*v(in)'", ".noise v(out) v1 dec 1 1k 1k", "onoise", 2.035686e-09 },
        { "r1 in out r='1k+0*v(in)' noisy=1", ".noise v(out) v1 dec 1 1k 1k", "onoise", 2.878894e-09 },
        { "r1 in out r='2k+0*v(in)' noisy=1 m=2", ".noise v(out) v1 dec 1 1k 1k", "onoise", 2.878894e-09 },
    };
    for (const Case& c : cases)
        expectcase(before, c, 1e-6);
}

TEST(BehaviouralCards, WhatTheTranslationCannotUseIsSaid)
{
    const Result r
        = rundeck("left out\ni1 0 a dc 1m\nc1 a 0 c='1n*(1+v(a))' ic=0.5\n.tran 10n 1u uic\n.end\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("line 3: c1: \"ic=0.5\" left out"), std::string::npos) << r.err;
    expectrefused("unclosed\nv1 a 0 1\nr1 a 0 r={1k + v(a)\n.op\n.end\n",
        "behavioural resistor r1: its expression does not close");
    expectrefused("keyed\nv1 a 0 1\nr1 a 0 x={1k + v(a)}\n.op\n.end\n",
        "behavioural resistor r1: \"x=\" where its value is expected");
    expectrefused(
        "charge\nv1 a 0 1\nc1 a 0 q=\n.op\n.end\n", "behavioural capacitor c1: its expression is missing");
}

// Current-controlled sources read the branch current of a voltage-output controlled or behavioural
// source, as of an independent one (ngspice: 2.0 V and -3 mV).
TEST(BehaviouralCards, CurrentsOfControlledAndBehaviouralVoltageSourcesControl)
{
    const std::string before = "currents\nv1 in 0 dc 2\ne1 a 0 in 0 1\nr1 a 0 1k\nb2 p 0 v = 3\nr3 p 0 1k\n";
    const Case cases[] = {
        { "b1 o 0 i = i(e1)*1k\nr2 o 0 1", ".op", "v(o)", 2.0 },
        { "f1 q 0 b2 -1\nr4 q 0 1", ".op", "v(q)", -3e-3 },
        { "h1 q 0 e1 1k\nr4 q 0 1", ".op", "v(q)", -2.0 },
    };
    for (const Case& c : cases)
        expectcase(before, c, 1e-9);
}

// hertz is the frequency of the AC analysis's point, each point linearised at its own operating
// point, as the reference does it; 0 elsewhere (ngspice: gain 10 at 10 kHz, a divider of 1k over
// 1k + hertz at 1 kHz 2/3).
TEST(BehaviouralCards, HertzIsTheFrequencyOfTheSmallSignalPoint)
{
    const Result r = rundeck("hertz\nv1 in 0 dc 1 ac 1\nb1 out 0 v = v(in)*hertz/1k\nr1 out 0 1k\n"
                             "r2 in a 1k\nr3 a 0 r = {1k + hertz}\n.op\n.ac dec 1 1k 10k\n"
                             ".print op v(out) v(a)\n.print ac vr(out) vr(a)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t split = r.out.find("\n\n");
    const Result op { 0, r.out.substr(0, split), "" };
    const Result ac { 0, r.out.substr(split + 2), "" };
    EXPECT_DOUBLE_EQ(op.last("v(out)"), 0);
    EXPECT_NEAR(op.last("v(a)"), 0.5, 1e-12);
    EXPECT_NEAR(ac.last("vr(out)"), 10, 1e-9);
    EXPECT_NEAR(ac.rows()[0][2], 2.0 / 3, 1e-9);
}

// A resistance of hertz is a short at 0 Hz: the AC sweep, which solves each of its points at its
// own frequency, runs past it (ngspice at 1, 100 and 1e5 Hz: -1.00000 +j1.256637e-05,
// -98.4454 +j12.37102, -6.33257e-06 +j0.7957747); an operating point of it stays refused.
TEST(BehaviouralCards, AHertzResistanceShortedAtZeroHertzLeavesTheSweep)
{
    const std::string deck = "hertz rc\nisrc 1 0 ac 1\nr1 1 0 {hertz}\nc1 1 0 2u\n";
    expectrows(rundeck(deck + ".ac dec 1 1 1e5\n.print ac vr(1) vi(1)\n.end\n"), 6,
        { { 0, { 1, -1.00000, 1.256637e-05 } }, { 2, { 100, -98.4454, 12.37102 } },
            { 5, { 1e5, -6.33257e-06, 0.7957747 } } },
        1e-5, 0);
    expectrefused(deck + ".op\n.end\n", "singular matrix at node 1");
}

// ddt is the derivative by the engine's own integration: 0 in the operating point, jw in the
// small-signal analyses (the reference's is 0 there, and lags in a transient), the slope of a sine
// in a transient; a derivative of a derivative is refused.
TEST(BehaviouralCards, DdtIsTheDerivativeByTheEnginesIntegration)
{
    const Result r = rundeck("ddt\nv1 in 0 dc 0.5 sin(0 1 1k) ac 1\nb1 out 0 v = ddt(v(in))*1m + v(in)\n"
                             "r1 out 0 1k\n.op\n.ac lin 1 1k 1k\n.tran 1u 1m\n.print op v(out)\n"
                             ".print ac vr(out) vi(out)\n.print tran v(out)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t first = r.out.find("\n\n");
    const std::size_t second = r.out.find("\n\n", first + 2);
    const Result op { 0, r.out.substr(0, first), "" };
    const Result ac { 0, r.out.substr(first + 2, second - first - 2), "" };
    const Result tran { 0, r.out.substr(second + 2), "" };
    const double w = 2 * std::numbers::pi * 1e3;
    EXPECT_DOUBLE_EQ(op.last("v(out)"), 0.5);
    EXPECT_NEAR(ac.last("vr(out)"), 1, 1e-9);
    EXPECT_NEAR(ac.last("vi(out)"), w * 1e-3, 1e-9);
    for (const double t : { 0.1e-3, 0.37e-3, 0.81e-3 })
        EXPECT_NEAR(decktest::valueat(tran.rows(), t, 1), w * 1e-3 * std::cos(w * t) + std::sin(w * t), 2e-3)
            << t;
    decktest::expectrefused(
        "nested\nv1 in 0 sin(0 1 1k)\nb1 o 0 v = ddt(ddt(v(in)))\nr1 o 0 1\n.tran 1u 1m\n.end\n",
        "ddt of an expression taking ddt is not read");
}

// In the compatibility modes "ps" with "a" (here from a .spiceinit beside the deck) '~', '&' and
// '|' are the logic operators !, && and ||; without "a" the deck's own cards keep them, and the
// expression does not read, as in the reference.
TEST(BehaviouralCards, TheCompatibilityModesLogicOperators)
{
    const std::string deck
        = "logic\nv8 8 0 1\nv9 9 0 0\nb1 1 0 v=~(~v(9)&v(8)) + 0.5\n"
          "b2 2 0 v=(v(8)|v(9)) + 0.25\nb3 3 0 v=v(8)&&v(9)\n.op\n.print op v(1) v(2) v(3)\n.end\n";
    const std::filesystem::path folder = vkt::test::tempFolder() / "logic";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ".spiceinit") << "set ngbehavior=ltpsa\n";
    const Result all = rundeck(deck, "logic/deck.cir");
    ASSERT_EQ(all.status, 0) << all.err;
    // ngspice-39: 0.5, 1.25 and 0.
    EXPECT_EQ(all.last("v(1)"), 0.5);
    EXPECT_EQ(all.last("v(2)"), 1.25);
    EXPECT_EQ(all.last("v(3)"), 0);
    std::ofstream(folder / ".spiceinit") << "set ngbehavior=ps\n";
    const Result own = rundeck(deck, "logic/deck.cir");
    EXPECT_EQ(own.status, 1);
    EXPECT_NE(own.err.find("unexpected '~'"), std::string::npos) << own.err;
}

// Where mode "ps" translates cards (with "a" the whole deck, else the files it includes), the deck
// has the function if(condition, then, else) in parameters and behavioural expressions alike; a
// deck of mode "ps" that includes nothing does not, as in the reference.
TEST(BehaviouralCards, TheCompatibilityModesIfFunction)
{
    const std::string cards = ".param sel=2\n.param p={if(sel>1, 10, 20)}\nv8 8 0 1\n"
                              "b1 1 0 v=if(v(8)>0.5, 2, 3) + p\nb2 2 0 v={if(v(8)<0.5, 2, 3)}\n"
                              "r3 3 0 {if(sel==2, 1k, 2k)}\ni3 0 3 1m\n.op\n.print op v(1) v(2) v(3)\n.end\n";
    const std::filesystem::path folder = vkt::test::tempFolder() / "iffunction";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "empty.lib") << "* nothing\n";
    struct Mode {
        const char* behaviour;
        const char* include;
        bool reads;
    };
    const Mode modes[]
        = { { "ltpsa", "", true }, { "ps", ".include empty.lib\n", true }, { "ps", "", false } };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(std::string(mode.behaviour) + (*mode.include ? " including" : ""));
        std::ofstream(folder / ".spiceinit") << "set ngbehavior=" << mode.behaviour << "\n";
        const Result r = rundeck("if\n" + std::string(mode.include) + cards, "iffunction/deck.cir");
        if (!mode.reads) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("unknown function 'if'"), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        // ngspice-39: 12, 3 and 1.
        EXPECT_EQ(r.last("v(1)"), 12);
        EXPECT_EQ(r.last("v(2)"), 3);
        EXPECT_EQ(r.last("v(3)"), 1);
    }
}
