// Dynamically depleted SOI cards (MOSFET level 56) through the parser into the engine: floating
// and tied bodies of N and P devices, bodies tied through their resistance, a gate ramp's body
// voltage, two inverters switching, a stage's small signal, poles and zeros and noise, and devices
// heating themselves, against ngspice-39's figures on the same decks
// (host/deckrun/decks/b3soidd_*.cir).
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;
using soitest::expectrows;

} // namespace

// Drain currents of a floating N device with a tied twin on the same nodes, and of a floating P
// device driven to mirror them: subthreshold, the kink of impact ionisation and the bipolar
// transistor at high drain voltage, GIDL and tunnelling; the tied body's current.
TEST(B3soiddCards, BodiesFollowTheReference)
{
    const Result r = rundeck(deckfile("b3soidd_floating.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 155u);
    // vd, i(vdn), i(edp), i(vb). The reference's impact ionisation current carries inexact
    // derivatives, so that its iterates stop short of the solution at the default tolerances (by
    // up to 1.3e-4 of a current): its figures here are at RELTOL 1e-8, which it reaches as ours
    // does at the default.
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 0, 6.984293e-16, 5.797259e-22, -1.39706e-15 } },
        { 30, { 3.0, -7.03073e-10, 4.890096e-12, 1.283721e-10 } },
        { 45, { 1.4, -3.86051e-05, 1.078941e-06, 8.444707e-12 } },
        { 80, { 1.8, -1.35360e-03, 4.364652e-04, 2.253750e-09 } },
        { 110, { 1.7, -3.57783e-03, 1.320193e-03, 1.413171e-10 } },
        { 140, { 1.6, -6.03955e-03, 2.416905e-03, 1.448324e-12 } },
        { 154, { 3.0, -6.40712e-03, 2.826969e-03, 1.265456e-06 } },
    };
    expectrows(rows, expected, 1e-5, 1e-17);
}

// Every device gives its floating body the least current MINISUB, a share of it to each side: two
// of one size at rest hold their bodies alike, where ngspice puts the one it gave MINISUB to. ngspice
// works it out only for the first device of each size and leaves the other's body at 0 V.
TEST(B3soiddCards, EveryDeviceOfASizeGivesItsBodyTheLeastCurrent)
{
    const Result r = rundeck("two of one size\nvd d 0 0\nvg g 0 0\nm1 d g 0 0 ndd w=8u l=0.3u\n"
                             "m2 d g 0 0 ndd w=8u l=0.3u\n.model ndd nmos level=56 tox=5e-9 tsi=6e-8 "
                             "tbox=1e-7 vth0=0.5 k1=0.4 k2=0.05 nch=3e17 nsub=1e15\n.dc vd 0 0 1\n"
                             ".print dc v(m1#body) v(m2#body)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(m1#body)"), 1.270629e-03, 1e-9);
    EXPECT_NEAR(r.last("v(m2#body)"), 1.270629e-03, 1e-9);
}

// Bodies tied to a contact through RBODY with RBSH times NRB, and through RBSH alone: the contact's
// current follows the body charge's share, the contact above the film's body potential (below it
// the tie pulls the body up and neither program finds an operating point).
TEST(B3soiddCards, ResistiveTiesFollowTheReference)
{
    const Result r = rundeck(deckfile("b3soidd_tied.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 78u);
    // vd, i(vdn), i(vdp), i(vb); the reference's at RELTOL 1e-8 (see above)
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 5, { 0.5, -4.33736e-04, -4.67121e-04, -1.84257e-13 } },
        { 25, { 2.5, -5.77875e-04, -4.67121e-04, 1.575397e-07 } },
        { 40, { 1.4, -5.69254e-04, -5.39838e-04, -4.06536e-10 } },
        { 60, { 0.8, -6.08182e-04, -6.42915e-04, -6.54697e-07 } },
        { 77, { 2.5, -7.27456e-04, -6.42915e-04, -5.70033e-07 } },
    };
    expectrows(rows, expected, 1e-5, 1e-17);
}

// A floating body under a gate ramp without charges (DEBUG -1): each point is the body's DC
// balance, its voltage rising with the drain's impact ionisation current.
TEST(B3soiddCards, RampedGateMovesTheFloatingBody)
{
    const Result r = rundeck(deckfile("b3soidd_ramp.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 140u);
    // time, @m1[vbs]
    const double expected[][2] = { { 0, 2.474221e-01 }, { 1.025e-10, 6.756591e-01 },
        { 2.375e-10, 5.304000e-01 }, { 4.225e-10, 6.678812e-01 }, { 6e-10, 2.474221e-01 } };
    for (const auto& e : expected)
        EXPECT_NEAR(valueat(rows, e[0], 1), e[1], 1e-6) << e[0];
}

// Two inverters switching, their bodies floating (CAPMOD 2 with XPART 0.4 and 0.5, the gate-side
// body junctions with their diffusion charge): the nodes through the edges and the supply's
// current at the falling one. Both programs' supply current rings between the edges (the
// trapezoidal rule on the floating bodies), so that it is compared on the edge only.
TEST(B3soiddCards, InvertersSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("b3soidd_inverter.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_GT(rows.size(), 400u); // ngspice-39: 425
    // time, v(mid), v(out)
    const double expected[][3] = {
        { 1.525e-10, 2.056462, -9.97149e-03 },
        { 2.525e-10, 1.155069e-01, 1.882690 },
        { 1.3e-9, 1.215781, 2.115762 },
        { 1.4025e-9, 1.997852, 1.708176e-03 },
    };
    for (const auto& e : expected) {
        EXPECT_NEAR(valueat(rows, e[0], 1), e[1], 2e-4) << e[0];
        EXPECT_NEAR(valueat(rows, e[0], 2), e[2], 2e-4) << e[0];
    }
    EXPECT_NEAR(valueat(rows, 1.3e-9, 3), -1.82402e-03, 1e-6);
}

// A stage on a biased back gate: the small signal's gain and phase from the body's pole to where
// the capacitances take over; its poles and zeros give the same gain. ngspice-39's pole-zero
// analysis of the level ends with status 1 and no result.
TEST(B3soiddCards, SmallSignalFollowsTheReference)
{
    const std::string deck = deckfile("b3soidd_ac.cir");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 31u);
    // index, vdb(out), vp(out) in radians
    const double expected[][3] = {
        { 0, 7.802331, -3.14140 },
        { 15, 7.802788, 3.091781 },
        { 23, 8.165283, 1.579991 },
        { 30, 8.533788, 8.038552e-02 },
    };
    for (const auto& e : expected) {
        const std::vector<double>& row = rows[static_cast<std::size_t>(e[0])];
        EXPECT_NEAR(row[1], e[1], 1e-5) << e[0];
        EXPECT_NEAR(row[2], e[2], 1e-4 * std::numbers::pi / 180) << e[0]; // 1e-4 degrees
    }

    const Result pz
        = rundeck(decktest::replaced(decktest::replaced(deck, ".ac dec 5 1e6 1e12", ".pz in 0 out 0 vol pz"),
            ".print ac vdb(out) vp(out)", ".print pz all"));
    ASSERT_EQ(pz.status, 0) << pz.err;
    const soitest::Roots roots = soitest::roots(pz.names(), pz.rows().front());
    const double reference = 7.802331 - roots.gain(1e6);
    EXPECT_NEAR(roots.gain(1e9) + reference, 7.802788, 1e-4);
    EXPECT_NEAR(roots.gain(3.981072e10) + reference, 8.165283, 1e-4);
    EXPECT_NEAR(roots.gain(1e12) + reference, 8.533788, 1e-4);
}

// An N stage's output and input noise with KF and AF (NOIMOD 1) and its floating body's shot noise
// (NOIF), then a P stage's with the oxide trap model (NOIMOD 3), from flicker to thermal.
TEST(B3soiddCards, NoiseFollowsTheReference)
{
    const std::string deck = deckfile("b3soidd_noise.cir");
    const std::pair<std::string, std::vector<std::vector<double>>> runs[] = {
        { deck,
            { { 0, 4.466726e-05, 2.913213e-05 }, { 10, 4.770354e-06, 3.111224e-06 },
                { 20, 1.561915e-06, 9.785179e-07 }, { 30, 6.024354e-08, 3.328918e-08 },
                { 45, 8.760530e-09, 4.838238e-09 } } },
        { decktest::replaced(deck, "v(out) vin", "v(out2) vin2"),
            { { 0, 3.571878e-06, 5.391420e-05 }, { 10, 3.571946e-07, 5.391522e-06 },
                { 20, 3.578719e-08, 5.401745e-07 }, { 30, 4.201224e-09, 6.341358e-08 },
                { 45, 2.213787e-09, 2.869633e-08 } } },
    };
    for (const auto& [text, expected] : runs) {
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::vector<double>> rows = r.rows();
        ASSERT_EQ(rows.size(), 46u);
        for (const std::vector<double>& e : expected) {
            const std::vector<double>& row = rows[static_cast<std::size_t>(e[0])];
            EXPECT_NEAR(row[1], e[1], 1e-5 * e[1]) << e[0];
            EXPECT_NEAR(row[2], e[2], 1e-5 * e[2]) << e[0];
        }
    }
}

// A model card of type B3SOIDD reads as a MOSFET card of level 56, N type unless it says PMOS, as
// the reference reads it.
TEST(B3soiddCards, TypeNameReadsAsTheLevel)
{
    const std::string deck = deckfile("b3soidd_floating.cir");
    const std::pair<std::string, std::string> cards[] = {
        { ".model ndd nmos level=56", ".model ndd b3soidd" },
        { ".model pdd pmos level=56", ".model pdd b3soidd pmos" },
    };
    const Result levelled = rundeck(deck);
    ASSERT_EQ(levelled.status, 0) << levelled.err;
    std::string named = deck;
    for (const auto& [level, type] : cards)
        named = decktest::replaced(named, level, type);
    const Result typed = rundeck(named);
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_EQ(typed.out, levelled.out);
}

// A floating and a tied body device heating themselves at their operating point: ngspice-39's
// figures, with the body diodes' saturation currents at each device's temperature, at TNOM and
// away from it.
TEST(B3soiddCards, HeatedBodiesFollowTheReference)
{
    const std::string deck = deckfile("b3soidd_heated.cir");
    const std::size_t from = deck.find(".model ndd");
    const struct {
        const char* temperature;
        double id, floating, tied, body;
    } cases[] = { { "", -2.6724560079e-03, 6.00200147871, 5.49838330071, 6.21285266233e-01 },
        { ".temp 60\n", -2.4525484303e-03, 5.45475508779, 5.09931167138, 5.46920795517e-01 } };
    for (const auto& c : cases) {
        const Result r
            = rundeck("heated\nvd d 0 2\nvg g 0 1.5\nvb b 0 0\nve e 0 0\nmf d g 0 e ndd w=6u l=0.3u\n"
                      "mt d g 0 e b ndd w=6u l=0.3u\n"
                + deck.substr(from, deck.find(".tran") - from) + c.temperature
                + ".op\n.print op i(vd) v(mf#temp) v(mt#temp) v(mf#body)\n.end\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::pair<const char*, double> expected[] = { { "i(vd)", c.id }, { "v(mf#temp)", c.floating },
            { "v(mt#temp)", c.tied }, { "v(mf#body)", c.body } };
        for (const auto& [name, value] : expected)
            EXPECT_NEAR(r.last(name), value, 1e-8 * std::fabs(value)) << name << " " << c.temperature;
    }
}

// A gate pulse heats a floating and a tied body device loaded by resistors; they cool after it.
TEST(B3soiddCards, HeatedDevicesSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("b3soidd_heated.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    // time, v(out), v(outt) of ngspice-39
    const double expected[][3] = { { 5.26987433522e-09, 2.00049395323, 2.00130329563 },
        { 1.19688097647e-08, 7.67424125181e-01, 8.05343818010e-01 },
        { 3.19688097647e-08, 7.69555203530e-01, 8.07510163302e-01 },
        { 6.60175111092e-08, 7.90495147047e-01, 8.31041052072e-01 },
        { 1.12289706754e-07, 2.00003089680, 2.00005107013 } };
    for (const auto& e : expected) {
        EXPECT_NEAR(valueat(rows, e[0], 1), e[1], 1e-5) << e[0];
        EXPECT_NEAR(valueat(rows, e[0], 2), e[2], 1e-5) << e[0];
    }
}

// The gain of a heated stage, its body tied, across its thermal pole. At low frequency ours is
// the slope of its operating points; ngspice-39's hand-written temperature derivatives of this
// level put its gain there 6.5e-5 dB below that slope (7.45917068539 dB), ours within 5e-6 dB.
TEST(B3soiddCards, HeatedGainFollowsTheReference)
{
    const std::string deck = deckfile("b3soidd_heatedgain.cir");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 81u);
    // ngspice-39's gain (dB) and phase (radians)
    const double expected[][3] = { { 30, 7.47595685870, -3.1404513246 }, { 40, 7.48226392491, 3.14124158678 },
        { 60, 7.48224151653, 3.09008867658 }, { 80, 7.33767105376, 7.40676303912e-01 } };
    for (const auto& e : expected) {
        const std::vector<double>& row = rows[static_cast<std::size_t>(e[0])];
        EXPECT_NEAR(row[1], e[1], 3e-5) << e[0]; // 2e-5 dB apart at the thermal pole
        EXPECT_NEAR(row[2], e[2], 5e-4 * std::numbers::pi / 180) << e[0];
    }
    double out[2] {};
    for (int k = 0; k < 2; ++k) {
        const std::string bias = k == 0 ? "0.899" : "0.901";
        const Result op = rundeck(replaced(replaced(deck, "dc 0.9 ac 1", "dc " + bias),
            ".ac dec 10 1e3 1e11\n.print ac vdb(out) vp(out)", ".op\n.print op v(out)"));
        ASSERT_EQ(op.status, 0) << op.err;
        out[k] = op.last("v(out)");
    }
    EXPECT_NEAR(rows[0][1], 20 * std::log10((out[0] - out[1]) / 2e-3), 1e-5);
}
