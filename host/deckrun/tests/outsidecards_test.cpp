// Outside decks as the reference simulator takes them: model cards with grading coefficients above
// 1, parameters of other models and the reference's BSIM3 levels; an operating point that only gmin
// stepping finds, and one found by letting the circuit settle; a level 2 inverter at its own
// temperature; nodesets; sources whose parameters
// left out (or given as 0) take the run's step and stop; parameters and braced expressions;
// parameterised subcircuits; temperature coefficients of models and multipliers of inductors and
// controlled sources; diode sidewalls; a step that must not collapse; analyses given in a control
// block; initial conditions without uic; nodes that only capacitance holds; power-law JFETs (level
// 2 cards) in DC sweeps, transients, over frequency and their noise.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

// The row whose first value is `x`, within `tolerance`; null when there is none.
const std::vector<double>* rowat(const std::vector<std::vector<double>>& rows, double x, double tolerance)
{
    const auto row = std::find_if(
        rows.begin(), rows.end(), [&](const std::vector<double>& r) { return std::fabs(r[0] - x) < tolerance; });
    return row != rows.end() ? &*row : nullptr;
}
// The row would point into rows that end with the call.
const std::vector<double>* rowat(std::vector<std::vector<double>>&& rows, double x, double tolerance) = delete;

TEST(OutsideCards, GradingAboveOneAndUnknownParametersRunWithWarnings)
{
    const Result r = rundeck(deckfile("model_cards.cir"));
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* warning : { "unknown parameter \"utra\" of model nenh left out",
             "diode model dmj: grading coefficient M = 1.3 too large, limited to 0.9",
             "BJT model qmj: grading coefficient MJE, MJC or MJS above 0.999 limited to it" })
        EXPECT_NE(r.err.find(warning), std::string::npos) << warning << "\n" << r.err;
    // A MOSFET's junctions keep their closed form above 1: no warning for them.
    EXPECT_EQ(r.err.find("MJ or MJSW"), std::string::npos) << r.err;
    EXPECT_EQ(r.rows().size(), 832u);
}

// Instance parameters on a .model card are its instances' defaults, which each card's own
// parameters and bare value override (ngspice: -1.26750e-03 A from 2 um and 4 um long channels,
// -1.75e-03 A from 1k, 2k and 4k). Before, they were left out with a warning.
TEST(OutsideCards, AModelsInstanceParametersAreItsInstancesDefaults)
{
    const decktest::Case cases[] = {
        { "vd d 0 dc 5\nvg g 0 dc 2\nm1 d g 0 0 nm\nm2 d g 0 0 nm l=4u\n"
          ".model nm nmos level=1 vto=0.7 kp=1e-4 l=2u w=20u",
            ".op", "i(vd)", -1.2675e-3 },
        { "vd d 0 dc 1\nr1 d 0 rm 1k\nr2 d 0 rm\nr3 d 0 rm r=4k\n.model rm r(resistance=2k)", ".op", "i(vd)",
            -1.75e-3 },
    };
    for (const decktest::Case& c : cases) {
        const Result r = decktest::expectcase("instance defaults\n", c, 1e-6);
        EXPECT_EQ(r.err.find("left out"), std::string::npos) << r.err;
    }
}

// The reference's ground name, its PSpice name of the resistor model, a stray number on a vendor's
// model card and RKM values, each with ngspice's value: gnd is node 0, "res" a resistor model, the
// number left out, "4k7" 4k as SPICE reads it, with a warning where the reference gives none.
TEST(OutsideCards, TheReferencesSpellingsRead)
{
    struct Row {
        decktest::Case c;
        const char* warning;
    };
    const Row rows[] = {
        { { "vin in gnd dc 1\nr1 in out 1k\nr2 out gnd 1k", ".op", "v(out)", 0.5 }, nullptr },
        { { "v1 1 0 1\nr1 1 0 rm\n.model rm res(r=2k)", ".op", "i(v1)", -0.5e-3 }, nullptr },
        { { "v1 1 0 1\nd1 1 2 dm\nr1 2 0 1k\n.model dm d(is=1e-14 .00 n=1)", ".op", "v(2)", 3.705592e-01 },
            "value \".00\" where a parameter of model dm is expected left out" },
        { { "v1 1 0 1\nr1 1 0 4k7", ".op", "i(v1)", -2.5e-4 },
            "r1: value \"4k7\" is read as 4k: what follows a number's scale is ignored (not read as 4.7k)" },
    };
    for (const Row& row : rows) {
        const Result r = decktest::expectcase("spellings\n", row.c, 1e-6);
        if (row.warning) {
            EXPECT_NE(r.err.find(row.warning), std::string::npos) << r.err;
        }
    }
}

// A subcircuit's own model (named "1:my" once expanded) is its resistor's model, not a value of 1
// ohm; the deck's model of that name stays the deck's (ngspice: 2000 V and 4000 V).
TEST(OutsideCards, ASubcircuitsOwnModelIsTheModelOfItsCards)
{
    const Result r = rundeck("model scope\ni1 n1 0 dc=-1\ni2 n2 0 dc=-1\nx1 n1 sub1\n.subckt sub1 2\n"
                             ".model my r r=2k\nr1 2 0 my\n.ends\nr2 n2 0 my\n.model my r r=4k\n.op\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_DOUBLE_EQ(r.last("v(n1)"), 2000);
    EXPECT_DOUBLE_EQ(r.last("v(n2)"), 4000);
}

// A subcircuit defined within another is that one's, as the reference scopes it: the outer
// instance takes its own inner (2k over 2k), the deck's instance the deck's (5k); an indented model
// in a definition is the definition's (3k, not the deck's 7k). Before, the later "inner" stood for
// both and the indented model was the deck's.
TEST(OutsideCards, NestedDefinitionsAndIndentedModelsKeepTheirScope)
{
    const Result r = rundeck("nested scopes\ni1 a 0 -1m\nx1 a 0 outer\ni2 b 0 -1m\nx2 b 0 inner\n"
                             "i3 c 0 -1m\nx3 c 0 withmodel\n"
                             ".subckt outer n1 n2\n  .subckt inner p q\n    r1 p q 2k\n  .ends inner\n"
                             "  x1 n1 n2 inner\n  r1 n1 n2 2k\n.ends\n"
                             ".subckt inner p q\nr1 p q 5k\n.ends\n"
                             ".subckt withmodel p q\n   .model rm r r=3k\n   r1 p q rm\n.ends\n"
                             ".model rm r r=7k\n.op\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_DOUBLE_EQ(r.last("v(a)"), 1);
    EXPECT_DOUBLE_EQ(r.last("v(b)"), 5);
    EXPECT_DOUBLE_EQ(r.last("v(c)"), 3);
}

// ".options scale" is the unit of the geometry instances give (areas in its square), as the
// reference reads it: ngspice's operating current -0.292027 mA and phase -0.83 rad at 1 GHz of
// host/deckrun/decks/scale.cir. Before, the option was left out and the devices were meters wide.
TEST(OutsideCards, TheScaleOptionIsTheUnitOfInstanceGeometry)
{
    const Result r = rundeck(deckfile("scale.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t split = r.out.find("\n\n");
    const Result op { 0, r.out.substr(0, split), "" };
    const Result ac { 0, r.out.substr(split + 2), "" };
    EXPECT_NEAR(op.last("i(vd)"), -2.92027e-4, 1e-9);
    EXPECT_NEAR(ac.last("vp(d)"), -0.83, 2e-5);
    EXPECT_EQ(r.err.find("scale"), std::string::npos) << r.err;
}

// A deck's parameter holds from its first card, in a deck with subcircuits as in one without, as
// the reference takes it (ngspice: 5 V). Before, a card above the .param card failed to evaluate.
TEST(OutsideCards, AParameterDefinedBelowItsUseHolds)
{
    for (const char* subcircuit : { "", ".subckt rr a b\nr1 a b 1k\n.ends\nx1 1 0 rr\n" }) {
        const Result r
            = rundeck(std::string("t\n") + subcircuit + "v1 1 0 {v}\nr9 1 0 1k\n.param v=5\n.op\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_DOUBLE_EQ(r.last("v(1)"), 5) << subcircuit;
    }
}

TEST(OutsideCards, Levels8And49AreBsim3)
{
    const std::string deck = deckfile("model_cards.cir");
    const Result bsim3 = rundeck(std::regex_replace(deck, std::regex("level=49"), "level=7"));
    ASSERT_EQ(bsim3.status, 0) << bsim3.err;
    for (const char* level : { "level=49", "LEVEL = 8", "level=8.0" }) {
        const Result r = rundeck(std::regex_replace(deck, std::regex("level=49"), level));
        EXPECT_EQ(r.status, 0) << level << r.err;
        EXPECT_EQ(r.out, bsim3.out) << level;
    }
    // Other numbers, and other words ending in "level", stay as they are.
    for (const char* level : { "level=8.5", "level=480", "level=81", "xlevel=8" }) {
        const Result r = rundeck(std::regex_replace(deck, std::regex("level=49"), level));
        EXPECT_TRUE(r.status != 0 || r.out != bsim3.out) << level;
    }
}

// An amplifier whose bulk sits 3 V below its lower supply reaches the reference's operating point
// (ngspice's values at time 0).
TEST(OutsideCards, AnAmplifierBelowItsSuppliesReachesTheReferencesOperatingPoint)
{
    const Result r = rundeck(deckfile("gmin_stepping.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The reference needs gmin stepping here; the first Newton iteration converges since a level 2
    // device between VBIN and its threshold has no transconductance (it had one, with no current).
    EXPECT_EQ(r.err.find("trying gmin stepping"), std::string::npos) << r.err;
    ASSERT_FALSE(r.rows().empty());
    const std::vector<double> start = r.rows().front();
    EXPECT_NEAR(start[1], -14.76598, 1e-4);
    EXPECT_NEAR(start[2], -14.99994, 1e-3);
}

// A matrix that turns singular at an iterate is taken as a step that did not settle, as the reference
// takes it: the operating point by gmin stepping, the steep fall by shorter steps (ngspice: 11 V,
// then 1.1 V from 1.02 us on).
TEST(OutsideCards, AMatrixSingularAtAnIterateIsSteppedPast)
{
    const Result r = rundeck(deckfile("singular_iterate.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front()[1], 11, 1e-9);
    EXPECT_NEAR(rows.back()[0], 2e-6, 1e-15);
    EXPECT_NEAR(rows.back()[1], 1.1, 1e-9);
}

// A CMOS inverter of level 2 cards with velocity saturation, series resistances and doping, at a
// temperature of its own, through its switching: ngspice's values at tolerances far below the
// defaults, so that where each program stops its Newton iteration does not count.
TEST(OutsideCards, ALevelTwoInverterAtItsTemperatureSwitchesAsTheReferences)
{
    const std::string deck
        = "inverter\n"
          ".model nv nmos level=2 vto=0.62249 kp=6.32664e-05 gamma=0.639243 phi=0.31 rsh=60 tox=2.25e-08\n"
          "+ nsub=1.066e+16 nss=3e+10 nfs=4.55168e+12 tpg=1 xj=9e-07 uo=1215.74 ucrit=174667\n"
          "+ uexp=0.0461235 vmax=177269 neff=4.6883\n"
          ".model pv pmos level=2 vto=-0.63025 kp=2.63544e-05 gamma=0.618101 phi=0.541111 rsh=150\n"
          "+ tox=2.25e-08 nsub=6.57544e+16 nss=3e+10 nfs=1.66844e+11 tpg=-1 xj=1.12799e-07 ld=3e-08\n"
          "+ uo=361.941 ucrit=637449 uexp=0.0888696 vmax=63253.3 neff=0.64354\n"
          "vdd vdd 0 5\nvin in 0 0\n"
          "mp out in vdd vdd pv l=3u w=132u nrs=0.5 nrd=0.5\nmn out in 0 0 nv l=3u w=103.5u nrs=0.5 nrd=0.5\n"
          ".options temp=75 reltol=1e-8 vntol=1e-12 abstol=1e-18\n.dc vin 1.5 2.7 0.3\n"
          ".print dc v(out) i(vdd)\n.end\n";
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> expected = { { 1.5, 4.613010, -7.20304e-04 },
        { 1.8, 4.264375, -1.16483e-03 }, { 2.1, 3.472632, -1.67412e-03 }, { 2.4, 6.836213e-01, -1.48159e-03 },
        { 2.7, 4.028567e-01, -1.11556e-03 } };
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(rows[k][1], expected[k][1], 1e-6 * std::fabs(expected[k][1])) << "vin " << expected[k][0];
        EXPECT_NEAR(rows[k][2], expected[k][2], 1e-5 * std::fabs(expected[k][2])) << "vin " << expected[k][0];
    }
}

// Level 2 with VMAX as the reference evaluates it (ngspice's values): its conductances take the
// channel-shortening slope below saturation too, which sets a linear stage's gain, and a bulk forward
// biased beyond the surface potential leaves the saturation quartic without a root, so below
// threshold no channel current flows beside the bulk junction's.
TEST(OutsideCards, LevelTwoWithVelocitySaturationTakesTheReferencesSlopesAndSaturation)
{
    const Result r = rundeck(deckfile("level2_vmax.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t between = r.out.find("\n\n");
    ASSERT_NE(between, std::string::npos) << r.out;
    const Result op { 0, r.out.substr(0, between + 1), "" };
    const Result gain { 0, r.out.substr(between + 2), "" };
    EXPECT_NEAR(op.last("v(d)"), 3.703926e-01, 1e-6);
    EXPECT_NEAR(op.last("i(vd)"), 5.651920e-03, 1e-8);
    EXPECT_NEAR(gain.last("vm(d)"), 7.049008e-02, 1e-7);
}

// A nodeset holds its node until the circuit has settled with it, and only then lets go: a latch
// ends where the reference's does, even at its balance point (ngspice's values).
// An initial condition without uic holds its node for the operating point (the diode beyond it
// conducts from the held voltage) and lets it go at the first step: ngspice's values.
TEST(OutsideCards, InitialConditionsWithoutUicHoldOnlyTheOperatingPoint)
{
    const Result r = rundeck(deckfile("ic_hold.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const std::tuple<double, double, double> expected[]
        = { { 0, 2.0, 1.354951 }, { 2e-6, 0.5552120, 1.068395e-2 }, { 10e-6, 5.521413e-2, -3.23884e-4 } };
    for (const auto& [time, out, mid] : expected) {
        const std::vector<double>* row = rowat(rows, time, 1e-12);
        ASSERT_NE(row, nullptr) << time;
        EXPECT_NEAR((*row)[1], out, 2e-5) << time;
        EXPECT_NEAR((*row)[2], mid, 2e-5) << time;
    }
}

// A subcircuit's .ic and .nodeset cards name each copy's own nodes, their quoted values its
// parameters; a global node keeps its name and, as in the reference, is left out with a warning
// where no device holds it (ngspice: both copies from 0.5, 0.4999995 at 1 ns).
TEST(OutsideCards, ASubcircuitsInitialConditionsNameItsCopysNodes)
{
    const Result r
        = rundeck("t\n.global vcc\n.subckt s a b\n.param init=0.5\nr1 a m 1k\nc1 m b 1u\n.ic v(m)='init'\n"
                  ".nodeset v(vcc)=0\n.ends\nv1 1 0 0\nx2 1 0 s\nx3 1 0 s\n.tran 1u 10u uic\n"
                  ".print tran v(x2.m) v(x3.m)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const std::vector<double>* row = rowat(rows, 1e-9, 1e-15);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR((*row)[1], 4.999995e-01, 1e-9);
    EXPECT_NEAR((*row)[2], 4.999995e-01, 1e-9);
    EXPECT_NE(r.err.find(".nodeset: no node vcc"), std::string::npos) << r.err;
}

TEST(OutsideCards, NodesetsHoldUntilTheCircuitSettlesWithThem)
{
    const std::string latch = "latch\nvdd vdd 0 5\nmp1 q qb vdd vdd pm w=10u l=2u\nmn1 q qb 0 0 nm w=5u l=2u\n"
                              "mp2 qb q vdd vdd pm w=10u l=2u\nmn2 qb q 0 0 nm w=5u l=2u\n"
                              ".model nm nmos level=1 vto=0.8 kp=50u\n.model pm pmos level=1 vto=-0.8 kp=20u\n.op\n";
    for (const auto& [nodeset, q] : { std::pair { "v(q)=2.6", 8.1e-9 }, { "v(q)=2.3", 2.405262 }, { "v(q)=4", 5.0 },
             { "v(qb)=2.6", 5.0 } }) {
        const Result r = rundeck(latch + ".nodeset " + nodeset + "\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(r.last("v(q)"), q, 1e-5) << nodeset;
    }
}

// Where neither Newton nor gmin or source stepping finds the operating point (here the deck
// switches them off), the circuit is let settle from zero, as the reference lets it: a latch ends
// on the side its capacitances choose (ngspice's values), and a transient from such a point runs as
// from one Newton found, its source's defaults and break points the run's own.
TEST(OutsideCards, AnOperatingPointIsFoundByLettingTheCircuitSettle)
{
    const std::string nostepping = ".options noopiter gminsteps=0 srcsteps=0\n";
    const std::string latch = "latch\nvdd vdd 0 5\nmp1 q qb vdd vdd pm w=10u l=2u\nmn1 q qb 0 0 nm w=5u l=2u\n"
                              "mp2 qb q vdd vdd pm w=10u l=2u\nmn2 qb q 0 0 nm w=5u l=2u\n"
                              "r1 vdd d 1k\nd1 d 0 dm\n.model dm d is=1e-14 cjo=1p\n"
                              ".model nm nmos level=1 vto=0.8 kp=50u\n.model pm pmos level=1 vto=-0.8 kp=20u\n.op\n";
    for (const auto& [capacitors, q, qb] : { std::tuple { "cq q 0 10f\ncqb qb 0 100f\n", 2.041729e-04, 5.000032 },
             { "cq q 0 100f\ncqb qb 0 10f\n", 5.000032, 2.041729e-04 } }) {
        const Result r = rundeck(latch + capacitors + nostepping + ".end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("trying a transient from zero"), std::string::npos) << r.err;
        // Within RELTOL of the reference's: it keeps an iterate of its last step before the solve
        // that showed convergence.
        EXPECT_NEAR(r.last("v(q)"), q, 1e-3) << capacitors;
        EXPECT_NEAR(r.last("v(qb)"), qb, 5e-3) << capacitors;
        EXPECT_NEAR(r.last("v(d)"), 0.6932327, 0.6932327e-3) << capacitors;
    }
    const std::string clipper = "clipper\nvin in 0 pulse(0 5 20n)\nr1 in a 1k\nd1 a 0 dm\nc1 a 0 10p\n"
                                ".model dm d is=1e-14 cjo=1p tt=1n\n.tran 1n 60n\n";
    const Result plain = rundeck(clipper + ".end\n");
    const Result settled = rundeck(clipper + nostepping + ".end\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(settled.status, 0) << settled.err;
    const auto rows = settled.rows();
    const auto expected = plain.rows();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        for (std::size_t v = 0; v < rows[k].size(); ++v)
            EXPECT_NEAR(rows[k][v], expected[k][v], 1e-9) << "row " << k;
    }
    EXPECT_TRUE(rowat(rows, 21e-9, 1e-15)) << "the rise ends one output step after the delay";
}

// Nodes that only capacitors hold have no DC solution: the operating point is the one the circuit
// settles at, its sources at their values at time 0 (a pulse that is high at the end of the settling
// must not show), and the run goes on from the charge they settled with: ngspice's values, from
// its own settling, which leaves them 0.14 mV short. A node no capacitor holds stays an error.
TEST(OutsideCards, NodesThatOnlyCapacitanceHoldsSettleAsTheReferences)
{
    const Result r = rundeck(deckfile("floating_caps.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const std::tuple<double, double, double, double> expected[] = { { 0, 4.999489, 1.142602, 0.285579 },
        { 3.01889161e-08, -8.158532e-06, -1.409238e-4, -1.06797e-4 },
        { 5.0125974e-08, 4.999944, 1.142705, 0.2856047 }, { 60e-9, 4.999989, 1.142715, 0.2856071 } };
    // At ngspice's time points, to a few femtoseconds.
    for (const auto& [time, out, floating, top] : expected) {
        const std::vector<double>* row = rowat(rows, time, 5e-15);
        ASSERT_NE(row, nullptr) << time;
        EXPECT_NEAR((*row)[1], out, 6e-4) << time;
        EXPECT_NEAR((*row)[2], floating, 3e-4) << time;
        EXPECT_NEAR((*row)[3], top, 3e-4) << time;
    }
    const Result fed = rundeck("fed\nvdd vdd 0 5\nd1 vdd a dm\nr1 a 0 1k\ni1 0 fed 1m\nc1 fed a 1p\n"
                               ".model dm d is=1e-14\n.op\n.end\n");
    EXPECT_EQ(fed.status, 1);
    EXPECT_NE(fed.err.find("node fed has no DC path to ground"), std::string::npos) << fed.err;
}

// A MOSFET's gate on a node pair tied to ground only by 1e18 ohm, between 2k: the last pivot is
// 2e-15 of its row, below PIVTOL, above its roundings; it is pivoted on as the reference takes any
// pivot that is not zero (ngspice: v(q) 0 and v(d) 2.375, then 0.5 and 0.710102 on the pulse
// coupled in through c1).
TEST(OutsideCards, ANodePairHeldByATeraohmIsPivotedOn)
{
    const Result r = rundeck("island\nvin in 0 dc 1 pulse(1 2 1u 1u 1u 10u 40u)\nrs in a 1k\nra a 0 1k\n"
                             "c1 a p 1p\nr1 p q 2k\nr2 q 0 1e18\nm1 d q 0 0 nm w=10u l=1u\nrd vdd d 10k\n"
                             "vdd vdd 0 3\n.model nm nmos level=1 vto=-0.5 kp=50u\n.tran 0.2u 20u\n"
                             ".print tran v(q) v(d)\n.end\n");
    decktest::expectattimes(
        r, { { 0, 0, 2.375 }, { 9.5e-6, 0.5, 0.710102 }, { 20e-6, 0, 2.375 } }, 1e-6, 1e-9);
    EXPECT_EQ(r.err.find("singular"), std::string::npos) << r.err;
}

TEST(OutsideCards, SourcesTakeTheReferencesDefaults)
{
    const Result r = rundeck(deckfile("source_defaults.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = r.names();
    auto at = [&](double time, const std::string& name) {
        const auto column = static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
        for (const std::vector<double>& row : r.rows()) {
            if (std::fabs(row[0] - time) < 1e-15)
                return row.at(column);
        }
        ADD_FAILURE() << "no point at " << time;
        return 0.0;
    };
    const double step = 0.5e-9;
    const struct {
        double time;
        const char* vector;
        double value;
    } cases[] = {
        { step, "v(p1)", 1 }, // the rise takes the step, the width the stop time
        { 2e-9, "v(p3)", 0 },
        { 2e-9 + step, "v(p3)", 1 },
        { 5e-9, "v(s2)", 1.5 }, // the frequency is 1 / the stop time
        { 2 * step, "v(e1)", -std::expm1(-1) }, // the first delay is the step too
        { 1e-9 + step, "v(e2)", -std::expm1(-1) },
        { 3e-9, "v(w1)", 0 }, // the points delayed by TD
        { 4e-9, "v(w1)", 1 },
        { 5e-9, "v(w1)", 0 },
        { 6e-9, "v(w1)", 1 }, // repeated from R after the last point
        { 5e-9, "v(f1)", 1 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(at(c.time, c.vector), c.value, 1e-6) << c.vector << " at " << c.time;
}

TEST(OutsideCards, ParametersAndBracedExpressionsTakeTheirValues)
{
    const Result r = rundeck(deckfile("params.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // gain = rval / 500 = 2 into a divider of 3k over 1k, the diode still off at the first point;
    // the behavioural source halves the gained voltage.
    ASSERT_EQ(r.names(), (std::vector<std::string> { "time", "v(out)", "v(d)", "v(b)" }));
    EXPECT_NEAR(r.rows().back()[0], 20e-9, 1e-18);

    const Result bad = rundeck("t\n.param a={b+1}\nr1 n 0 {a}\nv1 n 0 1\n.op\n.end\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("line 2: \"b+1\" does not evaluate"), std::string::npos) << bad.err;
}

// ngspice's operating point of the deck: the branches whose conditions hold, the deck's functions
// of parameters and of node voltages, a quoted expression.
TEST(OutsideCards, ConditionsFunctionsAndQuotedExpressionsTakeTheirValues)
{
    const Result r = rundeck(deckfile("conditions.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NEAR(r.last("v(a)"), 0.6, 1e-9);
    EXPECT_NEAR(r.last("v(b)"), 1.2, 1e-9);

    for (const auto& [cards, problem] : {
             std::pair { ".if (1)\nr1 n 0 1k\n", "an .if block is not closed by .endif" },
             { "r1 n 0 1k\n.endif\n", "line 3: .endif without .if" },
             { ".if (q > 1)\nr1 n 0 1k\n.endif\n", "line 2: .if: \"q\" does not evaluate" },
             { ".func f(x) {x*2}\nr1 n 0 {f(1, 2)}\n", "line 3: \"f(1, 2)\": function f takes 1 arguments, not 2" },
             { ".func f(x) {f(x)}\nr1 n 0 {f(1)}\n", "function f calls itself without end" },
             { "r1 n 0 '1k*2\n", "line 2: a quote is not closed" },
         }) {
        decktest::expectrefused(std::string("t\n") + cards + "v1 n 0 1\n.op\n.end\n", problem);
    }
    // Quotes on other dot cards are words (a library's file name), and a title is taken as it stands.
    const Result words = rundeck("Bob's {amplifier}\n.options filetype='ascii'\nv1 n 0 1\nr1 n 0 '2*500'\n.op\n.end\n");
    EXPECT_EQ(words.status, 0) << words.err;
}

// ngspice's operating point of a deck taking one corner of a library whose sections call a shared
// section; the file's name keeps its case.
TEST(OutsideCards, ALibrarySectionReadsItsCardsAndTheSectionsItCalls)
{
    const std::string folder = std::string(VKT_TEST_SOURCE_DIR) + "/../decks/";
    std::string deck = deckfile("library.cir");
    deck.replace(deck.find("'Corners.lib'"), 13, "'" + folder + "Corners.lib'");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NEAR(r.last("v(b)"), 0.6428712, 1e-7);
    EXPECT_NEAR(r.last("v(c)"), 0.5171734, 1e-7);

    for (const auto& [card, problem] : {
             std::pair { ".lib 'Corners.lib' ss", "line 2: library " + folder + "Corners.lib has no section ss" },
             { ".lib 'Corners.lib'", "line 2: .lib file section expected" },
             { ".lib 'Nowhere.lib' tt", "cannot read " + folder + "Nowhere.lib" },
             { ".lib tt", "line 2: a .lib section is not closed by .endl" },
         }) {
        std::string text = "t\n" + std::string(card) + "\nv1 n 0 1\nr1 n 0 1k\n.op\n.end\n";
        if (const std::size_t quote = text.find('\''); quote != std::string::npos)
            text.replace(quote, 1, "'" + folder);
        decktest::expectrefused(text, problem);
    }
}

// ngspice's operating points at each temperature, at tolerances tight enough that its sweep and its
// .temp runs agree (at the default ones its sweep, going on from the point before, lies up to
// 0.12 mV from them).
TEST(OutsideCards, ATemperatureSweepTakesEachPointAtItsTemperature)
{
    const struct {
        double temperature, a, c, d;
    } reference[] = {
        { -40, 0.7546671, 4.991510, 0.1598289 },
        { 15, 0.6556394, 4.991312, 0.2157542 },
        { 70, 0.5541008, 4.991109, 0.2752695 },
        { 125, 0.4504903, 4.990902, 0.3375323 },
    };
    const std::string deck = deckfile("temperature_sweep.cir");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = r.rows();
    ASSERT_EQ(rows.size(), std::size(reference));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& p = reference[k];
        EXPECT_NEAR(rows[k][0], p.temperature, 1e-12);
        EXPECT_NEAR(rows[k][1], p.a, 2e-6) << p.temperature;
        EXPECT_NEAR(rows[k][2], p.c, 2e-6) << p.temperature;
        EXPECT_NEAR(rows[k][3], p.d, 2e-6) << p.temperature;
        // .temp sets the temperature of an analysis, as the option TEMP does.
        std::string at = deck.substr(0, deck.find(".dc"));
        const Result op = rundeck(at + ".temp " + std::to_string(p.temperature) + "\n.op\n.end\n");
        ASSERT_EQ(op.status, 0) << op.err;
        EXPECT_NEAR(op.last("v(d)"), p.d, 2e-6) << p.temperature;
    }
    const Result two = rundeck(deck.substr(0, deck.find(".dc")) + ".temp 70 15\n.op\n.end\n");
    EXPECT_EQ(two.status, 0);
    EXPECT_NE(two.err.find(".temp takes one temperature; left out"), std::string::npos) << two.err;
}

// Sidewall currents merged into the bottom's or of their own emission coefficient, a breakdown of
// its own slope, sidewall capacitance and parallel copies: ngspice's values to its printed digits.
// ngspice's operating point of the deck; instances with the same values share one copy.
TEST(OutsideCards, ParameterisedSubcircuitsTakeTheirInstancesValues)
{
    const Result r = rundeck(deckfile("subckt_params.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const auto& [name, value] : { std::pair { "v(o1)", 1.333333 }, { "v(o2)", 1.333333 }, { "v(o3)", 1.5 },
             { "v(o4)", 2.666667 }, { "v(4:mid)", 4.0 }, { "v(4:aux)", 8.0 }, { "v(o5)", 1.333333 }, { "v(o6)", 1.333333 } })
        EXPECT_NEAR(r.last(name), value, 1e-6) << name;

    for (const auto& [card, problem] :
        { std::pair { "x9 in o9 divider ra={1+", "line 5: the value of ra is not closed" },
            { "x9 in o9 divider ra={1+q}", "line 5: ra: \"1+q\" does not evaluate" } }) {
        decktest::expectrefused(std::string("bad instances\n.subckt divider in out params: ra=1k\nr1 in out {ra}\n")
                + ".ends\n" + card + "\nv1 in 0 1\nr9 o9 0 1k\n.op\n.end\n",
            problem);
    }
}

// M on an instance multiplies the devices in its subcircuit, their own M and those of the instances
// in it (as ngspice's manual has it; ngspice-39 replaces a device's own M instead: 0.333333 here).
// Each leg: a 0.5 ohm resistor of M 2.5 in a subcircuit of M 2, 0.1 ohm.
TEST(OutsideCards, InstanceMultiplierMultipliesTheSubcircuitsDevices)
{
    const Result r
        = rundeck("multiplier\nvin 1 0 1\nrin 1 2 1\nx1 2 3 leg\nx2 3 0 leg\n"
                  ".subckt leg a b\nx a b unit m=2\n.ends\n.subckt unit a b\nr1 a b 0.5 m=2.5\n.ends\n"
                  "x3 4 0 unit m={1+1}\nv4 4 0 1\n.op\n.print op v(2) v(3) i(v4)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 0.2 / 1.2, 1e-9);
    EXPECT_NEAR(r.last("v(3)"), 0.1 / 1.2, 1e-9);
    EXPECT_NEAR(r.last("i(v4)"), -10, 1e-9);
}

// An instance's value for a name the subcircuit has no parameter of stands in for the body's own
// .param of that name, else is left out with a warning, as ngspice takes them (its figures: 0.909091
// with rvalue=1 given to one divider leg, 0.6 with bogus=2 and 3 scaling the legs).
TEST(OutsideCards, InstanceValuesStandInForTheBodysParameters)
{
    const std::string head = "body params\nx1 1 2 leg bogus=2 rvalue=1\nx3 2 0 leg bogus=3\nv1 1 0 1\n"
                             ".subckt leg a b\n.param rvalue=10 bogus=1\n";
    const Result r = rundeck(head + "r a b {rvalue}\n.ends\n.op\n.print op v(2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(2)"), 0.909091, 1e-6);
    const Result scaled = rundeck(head + "r a b {10*bogus}\n.ends\n.op\n.print op v(2)\n.end\n");
    ASSERT_EQ(scaled.status, 0) << scaled.err;
    EXPECT_NEAR(scaled.last("v(2)"), 0.6, 1e-6);
    const Result unknown
        = rundeck("unknown\n.subckt divider in out params: ra=1k\nr1 in out {ra}\n.ends\n"
                  "x9 in o9 divider rc=1\nv1 in 0 1\nr9 o9 0 1k\n.op\n.print op v(o9)\n.end\n");
    ASSERT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_NEAR(unknown.last("v(o9)"), 0.5, 1e-9);
    EXPECT_NE(unknown.err.find("line 5: subcircuit divider has no parameter rc; left out"), std::string::npos)
        << unknown.err;
}

// An instance's values are taken in the definition's order and read its parameters valued so far,
// ahead of the caller's of the same name, and stand over the body's own .param of that name
// (ngspice: c 5, 50, 50, 88, and 100 where the instance gives no c).
TEST(OutsideCards, InstanceValuesReadTheSubcircuitsParameters)
{
    struct Case {
        const char* instance;
        const char* body;
        double resistance;
    };
    for (const Case& c :
        { Case { "a=2 b=3 c='a+b'", ".param c=100\n", 5 }, { "b='a' a=5", "", 50 },
            { "c='a*10' a=5", "", 50 }, { "a='f' b='g+a'", "", 88 }, { "a=2 b=3", ".param c=100\n", 100 } }) {
        const Result r = rundeck(std::string("t\n.subckt sub in out params: a=2 b=2 c='a*b*2'\n") + c.body
            + "rin in out 'c'\n.ends\n.param a=7 f=2 g=10\n.param g=20\nv1 1 0 1\nr1 1 2 1\nxt 2 0 sub "
            + c.instance + "\n.op\n.print op v(2)\n.end\n");
        ASSERT_EQ(r.status, 0) << c.instance << r.err;
        EXPECT_NEAR(r.last("v(2)"), c.resistance / (1 + c.resistance), 1e-9) << c.instance;
    }
}

// ngspice's values at one of the points both take: every coefficient, TNOM and multiplier counts.
TEST(OutsideCards, ModelTemperatureCoefficientsAndMultipliersTakeTheReferencesValues)
{
    const Result r = rundeck(deckfile("model_coefficients.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::vector<double>> rows = r.rows();
    const std::vector<double>* row = rowat(rows, 5.192438e-08, 1e-14);
    ASSERT_NE(row, nullptr);
    const double expected[] = { 8.808359e-02, 2.925755e-02, 6.824360e-02, 9.653449e-01, 9.526441e-01, 2.0, -1.12539 };
    for (std::size_t k = 0; k < std::size(expected); ++k)
        EXPECT_NEAR((*row)[k + 1], expected[k], 5e-6 * std::fabs(expected[k])) << r.names()[k + 1];
}

// M on a bipolar transistor, both JFET levels and a MESFET is that many devices in parallel, area
// and series resistances included, as the reference takes it; a multiplier that is not positive is
// refused naming the device.
TEST(OutsideCards, AMultiplierIsThatManyDevicesInParallel)
{
    const std::string models = ".model qmod npn is=1e-15 bf=100 rb=100 re=1 rc=10 ikf=1m cje=1p\n"
                               ".model jmod njf beta=1m vto=-2 rd=10 rs=10\n"
                               ".model j2mod njf level=2 beta=1m vto=-2 rs=10 delta=0.5\n"
                               ".model zmod nmf beta=1m vto=-2 rd=10\n"
                               ".op\n.print dc v(c) v(b) v(d1) v(d2) v(d3)\n.end\n";
    const std::string supplies = "multipliers\nvdd vdd 0 12\nvg g 0 -0.5\nrb vdd b 100k\nrc vdd c 1k\n"
                                 "rd1 vdd d1 1k\nrd2 vdd d2 1k\nrd3 vdd d3 1k\n";
    const Result multiplied = rundeck(supplies
        + "q1 c b 0 qmod area=2 m=3\nj1 d1 g 0 jmod area=1.5 m=2\nj2 d2 g 0 j2mod m=2\nz1 d3 g 0 zmod m=2\n"
        + models);
    std::string copies = supplies;
    for (const char* copy : { "a", "b", "c" })
        copies += std::string("q") + copy + " c b 0 qmod area=2\n";
    for (const char* copy : { "a", "b" })
        copies += std::string("j1") + copy + " d1 g 0 jmod area=1.5\nj2" + copy + " d2 g 0 j2mod\nz1" + copy
            + " d3 g 0 zmod\n";
    const Result parallel = rundeck(copies + models);
    ASSERT_EQ(multiplied.status, 0) << multiplied.err;
    ASSERT_EQ(parallel.status, 0) << parallel.err;
    const std::vector<double> want = parallel.rows().at(0);
    const std::vector<double> got = multiplied.rows().at(0);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-6 * std::fabs(want[k])) << multiplied.names()[k];
    const Result refused = rundeck(supplies + "q1 c b 0 qmod m=0\n" + models);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("transistor q1 has an area of 0"), std::string::npos) << refused.err;
}

TEST(OutsideCards, DiodeSidewallsTakeTheReferencesValues)
{
    const std::string deck = deckfile("diode_sidewall.cir");
    const Result dc = rundeck(std::regex_replace(deck, std::regex("\\.tran.*\n"), ""));
    ASSERT_EQ(dc.status, 0) << dc.err;
    EXPECT_EQ(dc.err, "");
    const struct {
        double vin, merged, wall, breakdown;
    } sweep[] = {
        { -20, -2.00018e-11, -2.00018e-11, -4.97283e-02 },
        { -16, -1.60032e-11, -1.60050e-11, -9.85393e-03 },
        { 0.6, 1.779570e-05, 2.373512e-05, 3.723971e-07 },
        { 1, 1.639149e-01, 3.097749e-01, 1.437148e-03 },
    };
    const std::vector<std::vector<double>> swept = dc.rows();
    for (const auto& c : sweep) {
        const std::vector<double>* row = rowat(swept, c.vin, 1e-9);
        ASSERT_NE(row, nullptr) << c.vin;
        EXPECT_NEAR((*row)[1], c.merged, 1e-4 * std::fabs(c.merged)) << c.vin;
        EXPECT_NEAR((*row)[2], c.wall, 1e-4 * std::fabs(c.wall)) << c.vin;
        EXPECT_NEAR((*row)[3], c.breakdown, 1e-4 * std::fabs(c.breakdown)) << c.vin;
    }

    const Result tran = rundeck(std::regex_replace(deck, std::regex("\\.dc.*\n"), ""));
    ASSERT_EQ(tran.status, 0) << tran.err;
    const std::vector<std::vector<double>> points = tran.rows();
    for (auto [time, value] : { std::pair { 3e-9, -4.55626 }, { 8e-9, -2.86825 } }) {
        const std::vector<double>* row = rowat(points, time, 1e-15);
        ASSERT_NE(row, nullptr) << time;
        EXPECT_NEAR((*row)[1], value, 1e-5) << time;
    }
}

// Where the devices' currents jitter with the rounding of the solution, the point is taken once its
// nodes settle, as the reference takes it, rather than the step cut down to nothing.
TEST(OutsideCards, HugeCompanionConductancesDoNotCollapseTheStep)
{
    const Result r = rundeck(deckfile("step_collapse.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> points = r.rows();
    EXPECT_LT(points.size(), 200u); // ngspice: 122
    for (auto [time, out, gate] : { std::tuple { 65e-9, 9.864538, 9.498522 }, { 150e-9, 9.864519, 10.0 } }) {
        const std::vector<double>* row = rowat(points, time, 1e-15);
        ASSERT_NE(row, nullptr) << time;
        EXPECT_NEAR((*row)[1], out, 1e-5) << time;
        EXPECT_NEAR((*row)[2], gate, 1e-5) << time;
    }
}

TEST(OutsideCards, AnalysesOfAControlBlockRunAsTheReferencesBatchModeRunsThem)
{
    const Result r = rundeck("rc\nv1 in 0 pulse(0 1 1n 1n 1n 10n 20n)\nr1 in out 1k\nc1 out 0 2p\n.control\n"
                             "* the analysis given only here\ntran 0.2n 40n\nrun\nprint v(out)\n.endc\n"
                             ".print tran v(out)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "warning: line 9: control command \"print\" left out\n");
    // ngspice's values at the corners of the pulse.
    for (const auto& [time, value] : { std::pair { 2e-9, 2.127471e-01 }, { 13e-9, 7.840502e-01 }, { 40e-9, 2.361199e-02 } }) {
        bool found = false;
        for (const std::vector<double>& row : r.rows()) {
            if (std::fabs(row[0] - time) < 1e-15) {
                EXPECT_NEAR(row[1], value, 1e-6) << time;
                found = true;
            }
        }
        EXPECT_TRUE(found) << time;
    }
}

} // namespace

// Drain curves of power-law JFETs (level 2 cards), N and P with series resistances, drain feedback,
// subthreshold conduction, gate breakdown and self-heating: the reference's values along the sweep.
TEST(OutsideCards, PowerLawJfetDrainCurvesFollowTheReference)
{
    const Result r = rundeck(deckfile("jfet2_iv.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 203u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 87, { -1.00000e+00, 3.523612e-03, 5.660188e-12, -1.06874e-03 } },
        { 104, { 3.250000e+00, -7.46526e-04, 6.500466e-10, 2.385025e-05 } },
        { 121, { 2.500000e-01, -7.21269e-04, 6.315348e-12, 2.327273e-04 } },
        { 138, { 4.500000e+00, -1.74364e-03, 1.841934e-09, 3.740792e-04 } },
        { 155, { 1.500000e+00, -4.21213e-03, 1.265201e-11, 1.136066e-03 } },
        { 172, { 5.750000e+00, -2.97724e-03, 5.239576e-09, 1.214216e-03 } },
        { 189, { 2.750000e+00, -6.94861e-03, -6.89705e-09, 2.448902e-03 } },
        { 19, { 3.750000e+00, -1.13218e-08, 1.137642e-08, 6.260048e-12 } },
    };
    // The forward-biased gate's current, a small difference of two junction currents, agrees to
    // the iteration's current tolerance.
    for (const auto& [index, values] : expected) {
        ASSERT_EQ(rows[index].size(), values.size()) << index;
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(rows[index][k], values[k], 1e-4 * std::fabs(values[k]) + 1e-11) << index << " " << k;
    }
}

namespace {

// A stage's drain and source at a time, as the reference prints them.
struct StageSample {
    double time, drain, source;
};

// The deck's run of a stage (its rows: time, drain, source) at each sample's time, interpolated along
// its steps, within the tolerances given for the drain and the source.
void expectstage(const char* deck, std::initializer_list<StageSample> samples, double drain, double source)
{
    const Result r = rundeck(deckfile(deck));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_GT(rows.size(), 2u);
    for (const StageSample& e : samples) {
        EXPECT_NEAR(valueat(rows, e.time, 1), e.drain, drain) << e.time;
        EXPECT_NEAR(valueat(rows, e.time, 2), e.source, source) << e.time;
    }
}

} // namespace

// A common-source stage of a power-law JFET switched by a pulse: the gate charge, shared between
// source and drain by the channel's voltages, carries the edges as in the reference (its values at
// chosen times, interpolated along the run's steps).
TEST(OutsideCards, PowerLawJfetSwitchesAsTheReference)
{
    expectstage("jfet2_switch.cir",
        {
            { 10e-9, 11.999999974, -5.31e-12 },
            { 24e-9, 12.082340529, 4.1774804708e-02 },
            { 30e-9, 11.495363928, 1.7553848464e-01 },
            { 50e-9, 7.1630446393, 4.3345382073e-01 },
            { 62e-9, 5.4300392848, 5.1666740334e-01 },
            { 66e-9, 4.9741334822, 5.3258981950e-01 },
            { 90e-9, 9.1138928277, 8.4327656950e-02 },
            { 130e-9, 11.035873745, 2.0619906286e-01 },
            { 170e-9, 4.8009879065, 4.1909235439e-01 },
        },
        1e-4 * 12, 1e-4 * 12);
}

// Stages of an N and a P power-law JFET over frequency: gm and gds move from their static values
// toward the drain feedback's high-frequency ones past 1 / TAUG, the self-heating fades past
// 1 / TAUD, and the gate and drain-source capacitances take over; the reference's gains and phases.
TEST(OutsideCards, PowerLawJfetStagesFollowTheReferenceOverFrequency)
{
    const Result r = rundeck(deckfile("jfet2_ac.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 71u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 1000, 15.18501875, 3.1401775, -4.338119475, -1.344629288e-05 } },
        { 20, { 100000, 14.64703131, 3.034761872, -4.337310745, -0.001471260682 } },
        { 30, { 1000000, 13.32391813, 3.022141108, -4.40732185, -0.01266936274 } },
        { 40, { 10000000, 11.24265475, 2.393283971, -4.594910927, 0.007855099753 } },
        { 60, { 1000000000, -21.54119992, -0.236165023, -0.7797302053, 0.1801008217 } },
        { 70, { 1e+10, -23.62938234, -0.03459280793, -0.1333286837, 0.0210824393 } },
    };
    for (const auto& [index, values] : expected) {
        ASSERT_EQ(rows[index].size(), values.size()) << index;
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_NEAR(rows[index][k], values[k], 1e-6 * std::fabs(values[k]) + 1e-6) << index << " " << k;
    }
}

// A power-law JFET stage under a pulsed gate: the drain feedback's traps follow the gate voltages
// over TAUG and the heating the power over TAUD, so the drain settles over microseconds after each
// edge, as in the reference.
TEST(OutsideCards, PowerLawJfetTrapsAndHeatingRelaxAsTheReference)
{
    // Within 2e-4 of each node's swing.
    expectstage("jfet2_traps.cir",
        {
            { 500e-9, 9.0545000499, 3.1516664397e-02 },
            { 1500e-9, 5.2288391506, 1.5904694317e-01 },
            { 3000e-9, 5.0256559625, 1.6581807521e-01 },
            { 4900e-9, 4.9338204106, 1.6887402590e-01 },
            { 5500e-9, 8.6921012313, 4.3561962773e-02 },
            { 8000e-9, 9.0371372339, 3.2094044784e-02 },
            { 11500e-9, 5.2296562896, 1.5901985957e-01 },
            { 15000e-9, 4.9320679321, 1.6893232639e-01 },
            { 19000e-9, 9.0487224948, 3.1708798490e-02 },
        },
        2e-4 * 4.2, 2e-4 * 0.14);
}

// A power-law JFET stage's noise: the series resistances', the channel's thermal and its flicker
// noise, as the reference gives them at the output and referred to the input.
TEST(OutsideCards, PowerLawJfetNoiseFollowsTheReference)
{
    const Result r = rundeck(deckfile("jfet2_noise.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    const std::vector<double> expected[] = { { 10, 1.2949473594e-07, 2.2567829719e-08 },
        { 1e4, 2.7133259443e-08, 4.7286790332e-09 }, { 1e8, 4.1498938529e-09, 6.4599799914e-09 } };
    for (const std::vector<double>& values : expected) {
        const std::vector<double>* row = rowat(rows, values[0], 1e-6 * values[0]);
        ASSERT_NE(row, nullptr) << values[0];
        for (std::size_t k = 1; k < values.size(); ++k)
            EXPECT_NEAR((*row)[k], values[k], 1e-6 * values[k]) << values[0] << " " << k;
    }
}
