// Fully depleted SOI cards (MOSFET level 55) through the parser into the engine: output curves of
// N and P devices on a biased back gate, two inverters switching, a stage's operating point, small
// signal and noise, against ngspice-39's figures on the same decks (host/deckrun/decks/b3soifd_*.cir);
// the bottoms' capacitance in the small signal, where the reference leaves it out; devices heating
// themselves at their operating point, switching and in the small signal.
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

// Drain currents of an N device and of a P device driven to mirror it (the P card with CAPMOD 2,
// MOBMOD 2 and a negative LINT), the back gate at 0.5 V: weak, moderate and strong inversion.
TEST(B3soifdCards, OutputCurvesFollowTheReference)
{
    const Result r = rundeck(deckfile("b3soifd_curves.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 123u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 0, 3.999999e-13, -4.0e-13 } }, // GMIN from gate to drain
        { 9, { 0.45, -5.03725e-06, 6.923582e-08 } },
        { 29, { 1.45, -7.49149e-06, 1.012716e-07 } },
        { 59, { 0.9, -7.27906e-04, 2.941181e-04 } },
        { 81, { 2.0, -7.72898e-04, 3.333751e-04 } },
        { 99, { 0.85, -1.79025e-03, 9.617421e-04 } },
        { 122, { 2.0, -1.99903e-03, 1.156173e-03 } },
    };
    expectrows(rows, expected, 1e-5, 1e-15);
}

// Two inverters switching with their source and drain bottoms on a biased back gate: the nodes
// and the supply's current through the edge and after it.
TEST(B3soifdCards, InvertersSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("b3soifd_inverter.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_GT(rows.size(), 100u);
    // time, v(mid), v(out), i(vdd)
    const double expected[][4] = {
        { 1.525e-10, 2.026076, -7.08885e-04, 1.453162e-04 },
        { 2.025e-10, 1.740529, -1.84891e-02, -2.46111e-04 },
        { 2.525e-10, 5.652274e-01, 3.776680e-01, -1.39803e-03 },
        { 3.3475e-9, 1.999783, 1.986268e-04, -7.35546e-07 },
    };
    for (const auto& e : expected) {
        EXPECT_NEAR(valueat(rows, e[0], 1), e[1], 2e-4) << e[0];
        EXPECT_NEAR(valueat(rows, e[0], 2), e[2], 2e-4) << e[0];
        EXPECT_NEAR(valueat(rows, e[0], 3), e[3], 2e-6) << e[0];
    }
}

// A common-source stage: the device's operating values and the small signal's gain, phase and
// back gate current up to where the capacitances take over.
TEST(B3soifdCards, StageFollowsTheReference)
{
    const std::string deck = deckfile("b3soifd_ac.cir");
    const Result op = rundeck(replaced(deck.substr(0, deck.find(".ac")), ".op\n",
        ".op\n.print op v(out) @m1[gm] @m1[gds] @m1[ids] @m1[vth] @m1[vdsat]\n.end\n"));
    ASSERT_EQ(op.status, 0) << op.err;
    const std::pair<const char*, double> values[]
        = { { "v(out)", 2.241218e-01 }, { "@m1[gm]", 1.295143e-03 }, { "@m1[gds]", 1.052619e-03 },
              { "@m1[ids]", 3.551756e-04 }, { "@m1[vth]", 4.516748e-01 }, { "@m1[vdsat]", 3.063683e-01 } };
    for (const auto& [name, value] : values)
        EXPECT_NEAR(op.last(name), value, 1e-6 * value) << name;

    const Result r = rundeck(replaced(deck, ".op\n", ""));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 31u);
    // index, vdb(out), vp(out) in radians, |i(ve)| from ngspice's real and imaginary parts
    const double expected[][4] = {
        { 0, 1.006221e-01, 3.141424, std::hypot(-5.54470e-13, -8.96042e-10) },
        { 15, 8.015141e-02, 2.973261, 0 },
        { 23, -2.68021, 5.124832e-01, 0 },
        { 24, 0, 0, std::hypot(-3.26219e-04, 2.952093e-04) },
        { 30, 0, 0, std::hypot(-8.37806e-03, 2.730474e-02) },
    };
    for (const auto& e : expected) {
        const std::vector<double>& row = rows[static_cast<std::size_t>(e[0])];
        if (e[1] != 0) {
            EXPECT_NEAR(row[1], e[1], 1e-5) << e[0];
            EXPECT_NEAR(row[2], e[2], 1e-4 * std::numbers::pi / 180) << e[0];
        }
        // The reference's hand-written capacitances of the back gate's charge approximate its
        // derivatives, ours are exact: the back gate's current differs by up to 0.7% at low frequency.
        if (e[3] != 0) {
            EXPECT_NEAR(row[3], e[3], 1e-2 * e[3]) << e[0];
        }
    }
}

// The same stage's poles and zeros give the gain of its AC analysis (ngspice-39's figures above).
// ngspice-39's pole-zero analysis of this device ends in a segmentation fault.
TEST(B3soifdCards, PolesAndZerosGiveTheSmallSignalGain)
{
    std::string deck = deckfile("b3soifd_ac.cir");
    deck = replaced(deck.substr(0, deck.find(".ac")), ".op\n", "")
        + ".pz in 0 out 0 vol pz\n.print pz all\n.end\n";
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const soitest::Roots roots = soitest::roots(r.names(), r.rows().front());
    ASSERT_EQ(roots.poles.size(), 3u);
    const double reference = 1.006221e-01 - roots.gain(1e6);
    EXPECT_NEAR(roots.gain(1e9) + reference, 8.015141e-02, 1e-4);
    EXPECT_NEAR(roots.gain(3.981072e10) + reference, -2.68021, 1e-4);
}

// A stage's output and input noise: the N device's channel and series resistances with KF and AF
// (NOIMOD 1), then the P device's with the oxide trap model (NOIMOD 3), from flicker to thermal.
TEST(B3soifdCards, NoiseFollowsTheReference)
{
    const std::string deck = deckfile("b3soifd_noise.cir");
    const std::pair<std::string, std::vector<std::vector<double>>> runs[] = {
        { deck,
            { { 0, 8.856223e-06, 2.670793e-06 }, { 10, 8.856930e-07, 2.671006e-07 },
                { 20, 8.927395e-08, 2.692256e-08 }, { 30, 1.429676e-08, 4.314494e-09 } } },
        { replaced(deck, "v(out) vin", "v(out2) vin2"),
            { { 0, 6.003124e-07, 1.702808e-07 }, { 10, 6.187220e-08, 1.755027e-08 },
                { 20, 1.620806e-08, 4.597474e-09 }, { 30, 1.502116e-08, 4.265095e-09 } } },
    };
    for (const auto& [text, expected] : runs) {
        const Result r = rundeck(text);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::vector<double>> rows = r.rows();
        ASSERT_EQ(rows.size(), 31u);
        for (const std::vector<double>& e : expected) {
            const std::vector<double>& row = rows[static_cast<std::size_t>(e[0])];
            EXPECT_NEAR(row[1], e[1], 1e-5 * e[1]) << e[0];
            EXPECT_NEAR(row[2], e[2], 1e-5 * e[2]) << e[0];
        }
    }
}

// The drain's bottom against the back gate is in the small signal as in the transient: AD adds
// its capacitance, the depleted minimum past the substrate's threshold, to the drain's admittance.
// The reference leaves the bottoms out of its small signal (the drain's admittance stays
// 1.87755e-05 S imaginary at 1 GHz with AD or without).
TEST(B3soifdCards, BottomCapacitanceIsInTheSmallSignal)
{
    const std::string deck = "* drain admittance\nvd d 0 dc 1 ac 1\nvg g 0 dc 0.8\nve e 0 dc -2\n"
                             "m1 d g 0 e nfd w=10u l=0.25u ad=10p\n"
                             ".model nfd nmos level=55 tox=5e-9 tsi=5e-8 tbox=1e-7 vth0=0.45 k1=0.4 nch=3e17 "
                             "nsub=1e15 csdmin=1e-4 capmod=3\n"
                             ".ac lin 1 1e9 1e9\n.print ac ir(vd) ii(vd)\n.end\n";
    const Result with = rundeck(deck);
    const Result without = rundeck(replaced(deck, " ad=10p", ""));
    ASSERT_EQ(with.status, 0) << with.err;
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_NEAR(without.last("ii(vd)"), -1.87755e-05, 1e-9); // ngspice, with AD or without
    EXPECT_NEAR(with.last("ir(vd)"), without.last("ir(vd)"), 1e-12);
    const double bottom = 1e-4 * 10e-12; // CSDMIN times AD (F)
    EXPECT_NEAR(without.last("ii(vd)") - with.last("ii(vd)"), 2 * std::numbers::pi * 1e9 * bottom, 1e-12);
}

// SCALE shrinks the drawn sizes as for the other MOSFETs: twice the sizes at SCALE 0.5 give the
// curves of the sizes as drawn. ngspice-39 leaves SCALE out for this level.
TEST(B3soifdCards, ScaleShrinksTheDrawnSizes)
{
    const std::string deck = deckfile("b3soifd_curves.cir");
    const Result drawn = rundeck(deck);
    const Result scaled = rundeck(
        replaced(replaced(replaced(deck, "w=6u l=0.35u", "w=12u l=0.7u"), "w=9u l=0.35u", "w=18u l=0.7u"),
            ".dc", ".options scale=0.5\n.dc"));
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    ASSERT_EQ(scaled.status, 0) << scaled.err;
    const std::vector<std::vector<double>> a = drawn.rows(), b = scaled.rows();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        for (std::size_t j = 1; j < a[k].size(); ++j)
            EXPECT_NEAR(b[k][j], a[k][j], 1e-9 * std::fabs(a[k][j]) + 1e-18) << k << " " << j;
    }
}

namespace {

// The model card named `name` of the heated devices' deck, up to the card after it.
std::string heatedcard(const std::string& name, const std::string& next)
{
    const std::string deck = deckfile("b3soifd_heated.cir");
    const std::size_t from = deck.find(".model " + name);
    return deck.substr(from, deck.find(next, from) - from);
}

// The thermal resistance of the heated cards' devices of width 10u: RTH0 sqrt(TBOX / TSI) / Weff.
const double heatedrth = 0.01 * std::sqrt(1e-7 / 5e-8) / 10e-6;

} // namespace

// An N device heating itself at its operating point: ngspice-39's figures, and its temperature node
// risen by the channel's dissipation times the thermal resistance. An instance's RTH0 of 0 leaves
// it at the run's temperature, as a model without SHMOD does.
TEST(B3soifdCards, HeatedOperatingPointFollowsTheReference)
{
    const std::string head = "heated\nvd d 0 2\nvg g 0 1.5\nve e 0 0.3\n";
    const std::string card = heatedcard("nfd", ".model pfd");
    const Result r = rundeck(head + "mn d g 0 e nfd w=10u l=0.25u\n" + card
        + ".op\n.print op i(vd) v(mn#temp) @mn[gm] @mn[gds] @mn[vth]\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::pair<const char*, double> expected[]
        = { { "i(vd)", -2.9172567149e-03 }, { "v(mn#temp)", 8.25124802087 }, { "@mn[gm]", 3.40238262313e-03 },
              { "@mn[gds]", 2.29712712305e-04 }, { "@mn[vth]", 4.21330301621e-01 } };
    for (const auto& [name, value] : expected)
        EXPECT_NEAR(r.last(name), value, 1e-8 * std::fabs(value)) << name;
    EXPECT_NEAR(r.last("v(mn#temp)"), -r.last("i(vd)") * 2 * heatedrth, 1e-8 * r.last("v(mn#temp)"));
    // A seventh node on the card stays unconnected, as in the reference: the device keeps its own.
    const Result seven
        = rundeck(head + "mn d g 0 e p b t nfd w=10u l=0.25u\nrt t 0 1k\nrp p 0 1k\nrb b 0 1k\n" + card
            + ".op\n.print op i(vd) v(t) v(mn#temp)\n.end\n");
    ASSERT_EQ(seven.status, 0) << seven.err;
    EXPECT_EQ(seven.last("v(t)"), 0);
    EXPECT_NEAR(seven.last("v(mn#temp)"), r.last("v(mn#temp)"), 1e-9 * r.last("v(mn#temp)"));

    const Result cool
        = rundeck(head + "mn d g 0 e nfd w=10u l=0.25u rth0=0\n" + card + ".op\n.print op i(vd)\n.end\n");
    const Result unheated = rundeck(head + "mn d g 0 e nfd w=10u l=0.25u\n"
        + replaced(card, "shmod=1", "shmod=0") + ".op\n.print op i(vd)\n.end\n");
    ASSERT_EQ(cool.status, 0) << cool.err;
    ASSERT_EQ(unheated.status, 0) << unheated.err;
    EXPECT_EQ(cool.last("i(vd)"), unheated.last("i(vd)"));
    EXPECT_LT(cool.last("i(vd)"), r.last("i(vd)") - 1e-5); // cool, it conducts more
}

// A heated P device's temperature rises by its dissipation, the current it conducts times its
// drain voltage, through the thermal resistance. ngspice-39 puts the temperature's terms of a P
// device's drain current on the right-hand side with the wrong sign, so that its operating point
// stops at a current twice the temperature's term away from the one its own rise dissipates: it
// reports 1.26845913932e-03 A at a rise of 3.67579470660 K, which 1.2995897e-03 A dissipates.
TEST(B3soifdCards, HeatedPDeviceDissipatesItsCurrent)
{
    const Result r = rundeck("heated\nvd d 0 -2\nvg g 0 -1.5\nve e 0 0.3\nmp d g 0 e pfd w=10u l=0.25u\n"
        + heatedcard("pfd", ".tran") + ".op\n.print op i(vd) v(mp#temp)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(mp#temp)"), 3.67579470660, 1e-8); // the reference's rise
    EXPECT_NEAR(r.last("v(mp#temp)"), r.last("i(vd)") * 2 * heatedrth, 1e-8 * r.last("v(mp#temp)"));
}

// A gate pulse heats an N device loaded by a resistor, whose current falls as its temperature rises
// over the pulse, and which cools after it; and a P device beside it, whose output is its own (the
// reference's P device, above, stops short of its dissipation).
TEST(B3soifdCards, HeatedDevicesSwitchAsTheReference)
{
    const Result r = rundeck(deckfile("b3soifd_heated.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    // ngspice-39's v(out)
    const std::pair<double, double> expected[] = { { 5.35e-09, 1.95882399440 },
        { 1.28337571783e-08, 7.38083746196e-01 }, { 3.28337571783e-08, 7.41469908604e-01 },
        { 6.62128339456e-08, 1.13434763104 }, { 1.14095513164e-07, 1.99998367293 } };
    for (const auto& [time, value] : expected)
        EXPECT_NEAR(valueat(rows, time, 1), value, 1e-5) << time;
    EXPECT_GT(valueat(rows, 60e-9, 1), valueat(rows, 10e-9, 1) + 2e-3); // heated, it conducts less
    EXPECT_LT(valueat(rows, 60e-9, 2), valueat(rows, 10e-9, 2) - 2e-3);
}

// The gain of a heated stage falls past its thermal pole, 1 / (2 pi RTH CTH) with CTH = CTH0 TSI:
// below it the temperature follows the signal and lowers the current it raises. Its poles and zeros
// hold the thermal pair, the zero at the thermal network's own frequency; and its noise.
TEST(B3soifdCards, HeatedGainFollowsTheReference)
{
    const std::string deck = deckfile("b3soifd_heatedgain.cir");
    const Result r = rundeck(deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 81u);
    // ngspice-39's gain (dB) and phase (radians)
    const double expected[][3] = { { 0, 1.014058e+01, 3.141585 }, { 20, 1.013999e+01, 3.140828 },
        { 30, 1.010751e+01, 3.137278 }, { 40, 1.006692e+01, 3.140157 }, { 80, 8.856726, 7.854419e-01 } };
    for (const auto& e : expected) {
        const std::vector<double>& row = rows[static_cast<std::size_t>(e[0])];
        EXPECT_NEAR(row[1], e[1], 1e-5) << e[0];
        EXPECT_NEAR(row[2], e[2], 1e-4 * std::numbers::pi / 180) << e[0];
    }

    const Result pz = rundeck(replaced(
        deck, ".ac dec 10 1e3 1e11\n.print ac vdb(out) vp(out)", ".pz in 0 out 0 vol pz\n.print pz all"));
    ASSERT_EQ(pz.status, 0) << pz.err;
    const soitest::Roots roots = soitest::roots(pz.names(), pz.rows().front());
    const double thermal = 1 / (0.05 * std::sqrt(1e-7 / 5e-8) / 10e-6 * 4e-4 * 5e-8);
    ASSERT_FALSE(roots.zeros.empty());
    EXPECT_TRUE(std::any_of(roots.zeros.begin(), roots.zeros.end(),
        [&](const std::complex<double>& z) { return std::fabs(z + thermal) < 1e-6 * thermal; }));
    EXPECT_NEAR(roots.gain(1e3) - roots.gain(1e9), rows[0][1] - rows[60][1], 1e-5);

    const Result noise = rundeck(replaced(deck, ".ac dec 10 1e3 1e11\n.print ac vdb(out) vp(out)",
        ".noise v(out) vin dec 10 1e3 1e9\n.print noise onoise_spectrum"));
    ASSERT_EQ(noise.status, 0) << noise.err;
    // ngspice-39's output noise at 1 kHz, 1 MHz and 1 GHz
    const std::pair<std::size_t, double> spectrum[]
        = { { 0, 8.232913e-09 }, { 30, 8.177217e-09 }, { 60, 8.104550e-09 } };
    for (const auto& [index, value] : spectrum)
        EXPECT_NEAR(noise.rows()[index][1], value, 1e-5 * value) << index;
}
