// VBIC bipolar transistors (bipolar model levels 4 and 9) through the parser into the engine: Gummel
// plots, output curves, small signal, switching, self-heating and noise against ngspice-39's figures
// on the same decks (host/deckrun/decks/vbic_*.cir; where ngspice's defaults stop short of
// convergence, its figures at tight tolerances), the cards' forms, and where ours departs from the
// reference: the thermal voltage at the device's temperature, the overlap capacitances in small
// signal, the epi charge's companion, the heat of the substrate branches and the placement of the
// parasitic base resistance's noise.
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/safeareacards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;

// A transistor of one model card between a collector at 2 V, a base at 0.8 V and ground.
std::string biased(const std::string& model, const std::string& card = "q1 c b 0 nq")
{
    return "vbic card\nvc c 0 2\nvb b 0 0.8\n" + card + "\n.model nq " + model + "\n.dc vb 0.8 0.8 1\n"
        + ".print dc i(vc) i(vb)\n.end\n";
}

} // namespace

// Gummel plot of an NPN with every current of the intrinsic and parasitic transistors: Early
// effect, knee, non-ideal and breakdown base currents split by WBE, avalanche, AREA and M.
TEST(VbicCards, GummelPlotFollowsTheReference)
{
    expectrows(rundeck(deckfile("vbic_gummel.cir")), 41,
        {
            { 5, { 0.4, -1.40482e-09, -1.21567e-10, 1.504004e-12 } },
            { 20, { 0.7, -1.08432e-04, -1.39522e-06, 1.503679e-12 } },
            { 30, { 0.9, -2.36396e-02, -1.02685e-03, 1.433085e-12 } },
            { 40, { 1.1, -8.52882e-02, -1.72934e-02, 2.450994e-05 } },
        },
        2e-5, 1e-17);
}

// Output curves through quasi-saturation, weak avalanche and the collector's reach-through: a
// level 9 NPN and a level 4 PNP with its parasitic transistor.
TEST(VbicCards, OutputCurvesFollowTheReference)
{
    expectrows(rundeck(deckfile("vbic_output.cir")), 123,
        {
            { 5, { 0.5, -1.29440e-04, 1.121721e-04 } },
            { 30, { 3, -8.64458e-04, 1.199210e-04 } },
            { 40, { 4, -3.41320e-03, 1.307642e-04 } },
            { 60, { 1.9, -3.72756e-04, 1.161706e-04 } },
            { 100, { 1.8, -5.37311e-04, 1.159153e-04 } },
            { 122, { 4, -3.51581e-03, 1.307642e-04 } },
        },
        2e-5, 1e-12);
}

// A common-emitter stage to 100 GHz: depletion charges with their smoothing, the transit time with
// QTF, XTF, VTF and ITF, the reverse charge and the parasitic transistor's charges. ngspice prints
// the phase in radians, ours in degrees.
TEST(VbicCards, SmallSignalFollowsTheReference)
{
    expectrows(rundeck(deckfile("vbic_ac.cir")), 61,
        {
            { 0, { 1e5, 36.98063, 3.140752 } },
            { 40, { 1e9, 15.76290, 0.9151271 } },
            { 50, { 1e10, -18.1237, 0.7211706 } },
            { 60, { 1e11, -34.1361, 0.3241520 } },
        },
        2e-6, 1e-4);
}

// An inverter switching its transistor into saturation and back: every charge in a transient,
// with overlap capacitances and the smoothed and punched-through depletion charges.
TEST(VbicCards, SwitchingFollowsTheReference)
{
    const Result r = rundeck(deckfile("vbic_switch.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    // time, v(c) and v(b) of ngspice's run, its steps' tolerance (an edge moves by a fraction of
    // a step) beside it.
    const double expected[][3] = {
        { 0.5e-9, 3.026834, 0.6563694 },
        { 1e-9, 2.105009, 0.8148870 },
        { 2.5e-9, 0.4816921, 0.8075099 },
        { 4e-9, 2.945801, 0.03419830 },
        { 6e-9, 2.104291, 0.8148993 },
        { 8e-9, 1.982189, 0.5230510 },
    };
    for (const auto& [time, collector, base] : expected) {
        EXPECT_NEAR(valueat(rows, time, 1), collector, 0.03) << time;
        EXPECT_NEAR(valueat(rows, time, 2), base, 0.01) << time;
    }
}

// A PNP started from its initial voltages (the card's IC, in the circuit's polarity) rather than
// an operating point.
TEST(VbicCards, UicStartsFromTheInitialVoltages)
{
    const Result r = rundeck(deckfile("vbic_uic.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    // time, v(c) and v(b) of ngspice's run; ours between its steps within 1 %.
    const double expected[][3] = {
        { 1e-11, -2.40607, -0.718023 },
        { 3.503499e-11, -2.76590, -0.732250 },
        { 7.992321e-09, -2.99958, -0.497372 },
        { 8.799232e-08, -3.00000, -5.08196e-04 },
    };
    for (const auto& [time, collector, base] : expected) {
        EXPECT_NEAR(valueat(rows, time, 1), collector, 1e-2 * std::fabs(collector)) << time;
        EXPECT_NEAR(valueat(rows, time, 2), base, 1e-2 * std::fabs(base) + 1e-5) << time;
    }
}

// A transistor heating itself through its thermal node, every temperature coefficient of its
// currents, charges and resistances in play.
TEST(VbicCards, SelfHeatingFollowsTheReference)
{
    expectrows(rundeck(deckfile("vbic_heat.cir")), 31,
        {
            { 0, { 0.6, -1.11793e-06, 1.336521e-03 } },
            { 15, { 0.75, -3.23200e-04, 3.867397e-01 } },
            { 25, { 0.85, -5.95671e-03, 7.178404 } },
            { 30, { 0.9, -1.32890e-02, 16.13640 } },
        },
        2e-5, 1e-12);
}

// Output noise of a stage with two transistors in parallel: the series resistances, shot and
// flicker noise with BFN. ngspice adds a noise of RBP, which the model sets to 0 here, across
// the emitter resistance; its figures with that taken out.
TEST(VbicCards, NoiseFollowsTheReference)
{
    const Result r = rundeck(deckfile("vbic_noise.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 81U);
    // The output noise (V/sqrt(Hz)) at 10 Hz, 1 kHz, 1 MHz and 1 GHz.
    const std::pair<std::size_t, double> expected[]
        = { { 0, 6.38901e-07 }, { 20, 2.12471e-08 }, { 50, 2.09133e-08 }, { 80, 1.99589e-08 } };
    for (const auto& [index, onoise] : expected)
        EXPECT_NEAR(rows[index][2], onoise, 1e-4 * onoise) << rows[index][0];
}

// Where ngspice-39 errs, the sound figures: junctions at their own thermal voltage away from TNOM
// (ngspice takes TNOM's, 44 times the current at 0.5 V), the overlap capacitances in small signal
// (ngspice leaves them out) and an epi charge whose companion holds a saturated transistor at its
// operating point (ngspice's drives a current of its own and fails the transient).
TEST(VbicCards, HoldsWhereTheReferenceErrs)
{
    const Result warm = rundeck(deckfile("vbic_temperature.cir"));
    ASSERT_EQ(warm.status, 0) << warm.err;
    const double vt = 1.380662e-23 / 1.602189e-19 * 373.15;
    for (const std::vector<double>& row : warm.rows())
        EXPECT_NEAR(
            -row[1], 1e-16 * (std::exp(row[0] / vt) - 1), 1e-4 * 1e-16 * std::exp(row[0] / vt) + 1e-12)
            << row[0]; // GMIN across the junctions beside it

    const Result overlap = rundeck(deckfile("vbic_overlap.cir"));
    ASSERT_EQ(overlap.status, 0) << overlap.err;
    for (const std::vector<double>& row : overlap.rows())
        EXPECT_NEAR(row[1], -2 * std::numbers::pi * row[0] * 4e-13, 1e-9 * row[0] * 4e-13) << row[0];

    const Result saturated = rundeck(deckfile("vbic_epicharge.cir"));
    ASSERT_EQ(saturated.status, 0) << saturated.err;
    const std::vector<std::vector<double>> rows = saturated.rows();
    ASSERT_GT(rows.size(), 10U);
    for (const std::vector<double>& row : rows) {
        EXPECT_NEAR(row[1], rows[0][1], 1e-5 * std::fabs(rows[0][1])) << row[0];
        EXPECT_NEAR(row[2], rows[0][2], 1e-5 * std::fabs(rows[0][2])) << row[0];
    }
}

// The thermal node sees the power the terminals bring in, the substrate branches' behind RS too
// (ngspice's falls 11 % short), and holds its rise at constant bias until the bias steps (ngspice's
// wanders 44 % off its operating point), then rises toward the new bias's.
TEST(VbicCards, HeatBalancesThePowerIn)
{
    const Result balance = rundeck(deckfile("vbic_heatbalance.cir"));
    ASSERT_EQ(balance.status, 0) << balance.err;
    const double power = -balance.last("i(vb)") * 1;
    EXPECT_NEAR(balance.last("v(t)"), 300 * power, 1e-6 * 300 * power);

    const Result step = rundeck(deckfile("vbic_heattran.cir"));
    ASSERT_EQ(step.status, 0) << step.err;
    const std::vector<std::vector<double>> rows = step.rows();
    const double start = rows[0][2];
    double before = start;
    for (const std::vector<double>& row : rows) {
        if (row[0] <= 1e-6) {
            EXPECT_NEAR(row[2], start, 1e-6 * start) << row[0];
            continue;
        }
        EXPECT_GE(row[2], before - 1e-9) << row[0];
        before = row[2];
    }
    // The operating point of the bias after the step.
    std::string after = deckfile("vbic_heattran.cir");
    after.replace(after.find("pwl(0 0.5 1u 0.5 1.01u 3)"), 25, "3");
    after.replace(after.find(".tran 20n 4u"), 12, ".dc vb 0.8 0.8 1");
    after.replace(after.find(".print tran"), 11, ".print dc");
    const Result settled = rundeck(after);
    ASSERT_EQ(settled.status, 0) << settled.err;
    EXPECT_LT(before, settled.last("v(t)"));
    EXPECT_GT(before, 0.9 * settled.last("v(t)"));
}

// The cards: levels 4 and 9 name the same model, three to five nodes (substrate on ground when
// left out; a thermal node without a thermal resistance held at 0, as ngspice holds it, through
// every set-up of the circuit: a sweep of the temperature sets it up at each point), a PNP
// mirroring an NPN, level 8 still read as level 1 with a note, and a model the equations cannot
// take refused naming what is wrong.
TEST(VbicCards, CardsReadTheirForms)
{
    const std::string model = "npn level=4 rbx=10 rbi=40 re=2 rcx=10 rci=60 vef=20 ikf=2e-3";
    const Result four = rundeck(biased(model));
    ASSERT_EQ(four.status, 0) << four.err;
    EXPECT_EQ(four.err.find("not built"), std::string::npos) << four.err;
    const double ic = four.last("i(vc)");
    EXPECT_LT(ic, -1e-6);
    std::string swepttemperature = biased(model, "q1 c b 0 0 t nq");
    swepttemperature.replace(swepttemperature.find(".dc vb 0.8 0.8"), 14, ".dc temp 27 27");
    const struct {
        std::string deck;
        double expected;
    } same[] = {
        { biased("npn level=9 rbx=10 rbi=40 re=2 rcx=10 rci=60 vef=20 ikf=2e-3"), ic },
        { biased(model, "q1 c b 0 0 nq"), ic },
        { biased(model + " rth=100", "q1 c b 0 0 nq"), ic },
        { biased(model, "q1 c b 0 0 t nq"), ic },
        { swepttemperature, ic },
    };
    for (const auto& row : same) {
        const Result r = rundeck(row.deck);
        ASSERT_EQ(r.status, 0) << row.deck << r.err;
        EXPECT_NEAR(r.last("i(vc)"), row.expected, 1e-9 * std::fabs(row.expected)) << row.deck;
    }
    const Result heated = rundeck(biased(model + " rth=100", "q1 c b 0 0 t nq"));
    ASSERT_EQ(heated.status, 0) << heated.err;
    EXPECT_LT(heated.last("i(vc)"), ic); // warmer, more current

    std::string pnp = biased("pnp level=4 rbx=10 rbi=40 re=2 rcx=10 rci=60 vef=20 ikf=2e-3");
    pnp.replace(pnp.find("vc c 0 2"), 8, "vc c 0 -2").replace(pnp.find("vb b 0 0.8"), 10, "vb b 0 -0.8");
    pnp.replace(pnp.find(".dc vb 0.8 0.8"), 14, ".dc vb -0.8 -0.8");
    const Result mirrored = rundeck(pnp);
    ASSERT_EQ(mirrored.status, 0) << mirrored.err;
    EXPECT_NEAR(mirrored.last("i(vc)"), -ic, 1e-6 * std::fabs(ic));

    expectrefused(
        biased("npn level=5"), "level 5 of npn model nq is not built (levels 1, 2, 4, 8 and 9 are)");

    expectrefused(biased("npn level=4 nf=0"), "emission coefficient");
    expectrefused(biased("npn level=4 mc=1"), "grading coefficient");
    expectrefused(biased("npn level=4 rbi=-1"), "resistance");
}

// The collector supply ramped past the limits of the terminal voltages (.options warn=1
// maxwarns=2): each warns at ngspice's time points with its values, and as often under other
// options and analyses (a DC sweep warns without a time).
TEST(VbicCards, SafeOperatingAreaWarnsWhereTheReferenceDoes)
{
    const decktest::SafeAreaCase cases[] = {
        { {}, 6,
            { "q1 (model qv) at time 0: |vbe| = 0.785534 V is above VBE_MAX = 0.75 V",
                "q1 (model qv) at time 1e-07: |vbe| = 0.785534 V is above VBE_MAX = 0.75 V",
                "q1 (model qv) at time 0.0004456: |vce| = 3.08334 V is above VCE_MAX = 3 V",
                "q1 (model qv) at time 0.0004656: |vce| = 3.18334 V is above VCE_MAX = 3 V",
                "q1 (model qv) at time 0.0008056: |vbc| = 4.0978 V is above VBC_MAX = 4 V",
                "q1 (model qv) at time 0.0008256: |vbc| = 4.1978 V is above VBC_MAX = 4 V" } },
        { { { "maxwarns=2", "maxwarns=1" } }, 3, {} },
        { { { "warn=1", "warn=0" } }, 0, {} },
        { { { ".tran 50u 1m\n.print tran", ".dc vcc 1 6 0.25\n.print dc" } }, 6,
            { "q1 (model qv): |vbe| = 0.785534 V is above VBE_MAX = 0.75 V" } },
    };
    decktest::expectsafearea("soa_vbic_ramp.cir", cases);
}

// A thermal node that no device heats (the transistor without RTH, the diode without RTH0, and the
// transistor whose RTH an altermod took away) is no unknown of the system: it stays at 0, as in
// the reference, where it had been refused as a node with no path to ground.
TEST(VbicCards, AThermalNodeNothingHeatsStaysAtZero)
{
    struct Case {
        const char* name;
        const char* deck;
        double current; // ngspice-39's i(vc) or i(v1)
    };
    const Case cases[] = {
        { "transistor without RTH",
            "t\nvc c 0 2\nvb b 0 0.8\nq1 c b 0 0 t mod1\n.model mod1 npn level=4 rth=0 is=1e-16\n"
            ".op\n.print op v(t) i(vc)\n.end\n",
            -2.70785e-03 },
        { "diode without RTH0",
            "t\nv1 a 0 0.7\nd1 a 0 tj dmod thermal\n.model dmod d is=1e-14\n.op\n.print op v(tj) "
            "i(v1)\n.end\n",
            -5.67035e-03 },
        { "transistor whose RTH an altermod took away",
            "t\nvc c 0 2\nvb b 0 0.8\nq1 c b 0 0 t mod1\n.model mod1 npn level=4 rth=300 is=1e-16\n"
            ".print op v(t) i(vc)\n.control\naltermod mod1 rth=0\nop\n.endc\n.end\n",
            -2.70785e-03 },
    };
    for (const Case& c : cases) {
        const Result r = rundeck(c.deck);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        const std::vector<std::vector<double>> rows = r.rows();
        ASSERT_EQ(rows.size(), 1u) << c.name << ": " << r.out;
        EXPECT_EQ(rows[0][0], 0.0) << c.name;
        EXPECT_NEAR(rows[0][1], c.current, 1e-5 * std::fabs(c.current)) << c.name;
    }
}
