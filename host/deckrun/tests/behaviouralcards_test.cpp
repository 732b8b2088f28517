// Resistor, capacitor and inductor cards whose value is an expression of the circuit, and the
// sources they become, each deck beside the value ngspice prints for it (ngspice -b) or the exact
// one where that is known.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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

// ddt, as the reference takes it: 0 in the operating point and the small-signal analyses; in a
// transient 0 for the first two points, then the argument's last change over the step before,
// a step behind (the first slope of the sine shows at the third point).
TEST(BehaviouralCards, DdtIsTheArgumentsLastChangeOverTheStepBefore)
{
    const std::string deck = "ddt\nv1 in 0 dc 0.5 sin(0 1 1k) ac 1\nb1 out 0 v = ddt(v(in))*1m + v(in)\n"
                             "r1 out 0 1k\n";
    // ngspice: 5.000000e-01, and 1.000000e+00 0.000000e+00.
    expectrows(rundeck(deck + ".op\n.print op v(out)\n.end\n"), 1, { { 0, { 0.5 } } }, 1e-12, 0);
    expectrows(rundeck(deck + ".ac lin 1 1k 1k\n.print ac vr(out) vi(out)\n.end\n"), 1,
        { { 0, { 1e3, 1, 0 } } }, 1e-12, 0);
    // ngspice's rows 2, 3, 300 and 700.
    expectrows(rundeck(deck + ".tran 1u 1m\n.print tran v(out)\n.end\n"), 1008,
        { { 2, { 2e-8, 1.256637e-04 } }, { 3, { 4e-8, 6.283437 } }, { 300, { 2.93280e-4, -0.667274 } },
            { 700, { 6.93280e-4, -3.18468 } } },
        1e-5, 0);
}

// A ddt of a ddt differences the inner call's new value at once, as the reference does: its
// start shows the first slope's jump over one step, and a trapezoid's corners a spike of the slope's
// change over one step. A .func taking ddt gives the same.
TEST(BehaviouralCards, ADdtOfADdtDifferencesTheInnerCallsNewValue)
{
    const Result sine = rundeck("nested sine\nv1 x 0 sin(0 1 1k)\nb1 d1 0 v = ddt(v(x))\n"
                                "b2 d2 0 v = ddt(ddt(v(x)))\nb3 d3 0 v = slope(slope(v(x)))\n"
                                ".func slope(a) ddt(a)\n.tran 1u 3m\n.print tran v(d1) v(d2) v(d3)\n.end\n");
    // ngspice's rows 2 to 5, 400, 1500 and 2900.
    expectrows(sine, 3008,
        { { 2, { 2e-8, 0, 0, 0 } }, { 3, { 4e-8, 6.283185e+03, 6.283185e+11, 6.283185e+11 } },
            { 4, { 8e-8, 6.283185e+03, -4.34088e+03, -4.34088e+03 } },
            { 5, { 1.6e-7, 6.283185e+03, -8.68176e+03, -8.68176e+03 } },
            { 400, { 3.932800e-04, -4.88576e+03, -2.49190e+07, -2.49190e+07 } },
            { 1500, { 1.493280e-03, -6.27480e+03, -2.16191e+06, -2.16191e+06 } },
            { 2900, { 2.893280e-03, 4.885759e+03, 2.491896e+07, 2.491896e+07 } } },
        1e-5, 0);
    const Result trapezoid = rundeck("nested pulse\nv1 x 0 pulse(0 1 0.1m 0.2m 0.2m 0.5m 2m)\n"
                                     "b1 d1 0 v = ddt(v(x))\nb2 d2 0 v = ddt(ddt(v(x)))\n.tran 2u 3m\n"
                                     ".print tran v(d1) v(d2)\n.end\n");
    // ngspice's rows 58 to 60 and 161 to 163 (the rounding it leaves at 60 and 161 below 1e-3).
    expectrows(trapezoid, 1529,
        { { 58, { 1.002e-4, 0, 0 } }, { 59, { 1.006e-4, 5e3, 2.5e10 } }, { 60, { 1.014e-4, 5e3, 0 } },
            { 161, { 3.002e-4, 5e3, 0 } }, { 162, { 3.006e-4, 0, -2.5e10 } }, { 163, { 3.014e-4, 0, 0 } } },
        1e-6, 1e-3);
}

// Only accepted points enter a call's history. Each point's value is the change between the two
// accepted points before it over their step, here after the steps rejected at the pulse's edges
// too. (ngspice keeps the furthest time it was asked for: after the edge at 0.1 ms it holds 0 for
// two more points, then differences over a step never taken, 3.299334 and 16.55284 where the
// accepted points give 5.741792 and 10.88981.)
TEST(BehaviouralCards, DdtHistoryHoldsOnlyAcceptedPoints)
{
    const Result r
        = rundeck("rc\nv1 in 0 pulse(0 1 0.1m 0.2m 0.2m 0.5m 2m)\nr1 in x 1k\nc1 x 0 100n\n"
                  "b1 d1 0 v = ddt(v(x))\nr2 d1 0 1k\n.tran 2u 1m\n.print tran v(x) v(d1)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 521u); // ngspice: 521
    for (std::size_t n = 3; n < rows.size(); ++n) {
        const double step = rows[n - 1][0] - rows[n - 2][0];
        const double expected = (rows[n - 1][1] - rows[n - 2][1]) / step;
        // Times and voltages are printed to 10 digits.
        const double printed = 1e-9
            * (std::fabs(rows[n - 1][1]) + std::fabs(rows[n - 2][1])
                + std::fabs(expected) * (rows[n - 1][0] + rows[n - 2][0] + step))
            / step;
        ASSERT_NEAR(rows[n][2], expected, printed) << rows[n][0];
    }
    EXPECT_EQ(rows[1][2], 0);
    EXPECT_EQ(rows[2][2], 0);
}

// A second transient starts the history afresh: its derivative is the first run's. (ngspice's keeps
// the value the first run ended with, 6.282990e+03, through the whole second run.)
TEST(BehaviouralCards, EachTransientStartsTheDdtHistoryAfresh)
{
    const Result r = rundeck("twice\nv1 in 0 sin(0 1 1k)\nb1 out 0 v = ddt(v(in))\nr1 out 0 1k\n"
                             ".control\ntran 1u 1m\ntran 1u 1m\n.endc\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t blank = r.out.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    const Result first { 0, r.out.substr(0, blank + 1), "" };
    const Result second { 0, r.out.substr(blank + 2), "" };
    EXPECT_EQ(first.rows(), second.rows());
    EXPECT_NEAR(decktest::valueat(second.rows(), 0.5e-3, 2), -6283, 10);
}

// A ddt that does not read is refused with the parser's reason; parameters know no ddt.
TEST(BehaviouralCards, DdtThatDoesNotReadIsRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        { "b1 o 0 v = ddt(v(in)", "')' expected" }, // ngspice: syntax error
        { "b1 o 0 v = ddt(v(in), 2)", "ddt takes 1 arguments" }, // ngspice: bad node type 10
        { "b1 o 0 v = ddt()", "unexpected ')'" }, // ngspice: syntax error
        { ".param p = {ddt(1)}\nb1 o 0 v = p", "unknown function 'ddt'" }, // ngspice: Formula() error
    };
    for (const auto& [cards, problem] : cases)
        expectrefused(
            std::string("ddt\nv1 in 0 sin(0 1 1k)\n") + cards + "\nr1 o 0 1\n.tran 1u 1m\n.end\n", problem);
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
