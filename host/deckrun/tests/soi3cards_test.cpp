// Thin-film SOI cards with a back gate (MOSFET level 60) through the parser into the engine: output
// curves of an N and a P device, a floating body, a device heating itself through a thermal
// network, an inverter switching, a stage's small signal and a P stage's noise, against
// ngspice-39's figures on the same decks (host/deckrun/decks/soi3_*.cir); the cards the reference
// misreads or cannot run.
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;
using soitest::expectrows;

} // namespace

// Drain currents of an N device and of a P device mirroring it, bodies tied, back gates at -2 V:
// below threshold, in the linear region and saturated, with the impact ionisation's rise.
TEST(Soi3Cards, OutputCurvesFollowTheReference)
{
    const Result r = rundeck(deckfile("soi3_curves.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 39u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 4, { 1.0, -2.10096e-07, 1.076789e-07 } },
        { 12, { 3.0, -6.26122e-07, 3.141272e-07 } },
        { 15, { 0.5, -3.35896e-04, 2.805942e-04 } },
        { 25, { 3.0, -4.24312e-04, 3.623529e-04 } },
        { 28, { 0.5, -7.87121e-04, 6.432208e-04 } },
        { 38, { 3.0, -1.31433e-03, 1.210856e-03 } },
    };
    expectrows(rows, expected, 2e-5, 1e-15);
}

// A floating body charged by the impact ionisation and held by its junctions and the parasitic
// bipolar transistor: the drain current and the body's voltage along the gate's sweep.
TEST(Soi3Cards, FloatingBodyFollowsTheReference)
{
    const Result r = rundeck(deckfile("soi3_floating.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 13u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { -0.5, -2.34572e-06, 5.581798e-01 } },
        { 2, { 0.0, -7.46393e-04, 7.444281e-01 } },
        { 7, { 1.25, -2.06169e-02, 1.823785e+00 } },
        { 12, { 2.5, -1.42425e-02, 1.493917e+00 } },
    };
    expectrows(rows, expected, 2e-4, 1e-12);
}

// A device heating itself through two thermal stages (the first from the buried oxide's default
// resistance and capacitance): its current and the temperature node's rise.
TEST(Soi3Cards, SelfHeatingFollowsTheReference)
{
    const Result r = rundeck(deckfile("soi3_heated.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 14u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 2, { 1.0, -9.61317e-05, 2.937569 } },
        { 6, { 3.0, -1.14839e-04, 1.037712e+01 } },
        { 9, { 1.0, -6.86323e-04, 2.096513e+01 } },
        { 13, { 3.0, -6.59854e-04, 5.987291e+01 } },
    };
    expectrows(rows, expected, 5e-4, 1e-12);
}

// An inverter of heated devices switching a load: the output, the N device's rise and the supply's
// current through the edge and after it.
TEST(Soi3Cards, InverterSwitchesAsTheReference)
{
    const Result r = rundeck(deckfile("soi3_inverter.cir"));
    // time, v(out), v(tn), i(vdd)
    decktest::expectattimes(r,
        { { 1.31e-9, 1.499118e-01, 1.969828e-01, -5.04558e-06 },
            { 4.01e-9, -3.26713e-06, 1.863362e-01, -8.97582e-07 },
            { 6.21e-9, 2.500019, 1.806266e-01, -1.09063e-06 } },
        2e-3, 2e-5);
}

// A common-source stage heating itself: the gain, its phase and the temperature node's
// swing per volt, from where the thermal network follows to where the capacitances take over.
TEST(Soi3Cards, StageSmallSignalFollowsTheReference)
{
    const Result r = rundeck(deckfile("soi3_stage.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 17u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 1e3, 5.650179, -3.141577, 2.080572e+01 } },
        { 7, { 3.162278e6, 5.792479, -3.124335, 1.551860e+01 } },
        { 12, { 1e9, 6.042367, 2.913265, 7.434051e-02 } },
        { 14, { 1e10, 9.369859, 1.478399, 1.091220e-02 } },
    };
    expectrows(rows, expected, 1e-5, 1e-4);
}

// A P stage's output and input noise: the flicker noise of NLEV 1 below, the channel's and the
// series resistances' thermal noise above.
TEST(Soi3Cards, NoiseFollowsTheReference)
{
    const Result r = rundeck(deckfile("soi3_noise.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    ASSERT_EQ(rows.size(), 17u);
    const std::pair<std::size_t, std::vector<double>> expected[] = {
        { 0, { 10, 2.938730e-06, 1.295872e-06 } },
        { 8, { 1e5, 3.295686e-08, 1.453277e-08 } },
        { 16, { 1e9, 1.478028e-08, 6.370134e-09 } },
    };
    expectrows(rows, expected, 1e-5, 1e-20);
}

// A PMOS card is a P channel without PSOI, which the reference needs to make it one (it runs the
// card as an N channel); NSOI and PSOI still choose where given.
TEST(Soi3Cards, PmosCardIsAPChannel)
{
    const std::string deck = replaced(deckfile("soi3_noise.cir"), ".noise", ".op\n.print op v(d)\n*");
    const Result flagged = rundeck(deck);
    const Result plain = rundeck(replaced(deck, "level=60 psoi", "level=60"));
    const Result forced = rundeck(replaced(deck, "level=60 psoi", "level=60 nsoi"));
    ASSERT_EQ(flagged.status, 0) << flagged.err;
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NEAR(flagged.last("v(d)"), -2.13630, 1e-5); // ngspice with PSOI
    EXPECT_DOUBLE_EQ(plain.last("v(d)"), flagged.last("v(d)"));
    EXPECT_GT(std::fabs(forced.last("v(d)") - flagged.last("v(d)")), 0.1);
}

// Cards the model cannot run are refused with their reason: fewer than five nodes (the reference
// crashes on them), a film thickness left out, a doping below the intrinsic density.
TEST(Soi3Cards, UnusableCardsAreRefused)
{
    const std::string deck = deckfile("soi3_heated.cir");
    decktest::expectrefused(replaced(deck, "m1 d g 0 bg 0 t nsoi", "m1 d g 0 bg nsoi"), "five or six nodes");
    decktest::expectrefused(replaced(deck, "tb=100n ", ""), "TOF, TOB and TB");
    decktest::expectrefused(replaced(deck, "nsub=1e17", "nsub=1e9"), "NSUB");
}

// With five nodes the device heats itself through a temperature node of its own, as a sixth on
// the card would carry it.
TEST(Soi3Cards, FiveNodesHeatThroughAnInnerNode)
{
    const std::string deck = deckfile("soi3_heated.cir");
    const Result six = rundeck(deck);
    const Result five
        = rundeck(replaced(replaced(deck, "m1 d g 0 bg 0 t nsoi", "m1 d g 0 bg 0 nsoi"), " v(t)", ""));
    ASSERT_EQ(six.status, 0) << six.err;
    ASSERT_EQ(five.status, 0) << five.err;
    const std::vector<std::vector<double>> a = six.rows(), b = five.rows();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_DOUBLE_EQ(b[k][1], a[k][1]) << k;
}

// A ring of floating-body inverters: its period, from the first rise of v(a) through 1.25 V to the
// twelfth, within what the default tolerances leave apart (ngspice 0.74351 ns; at RELTOL 1e-5 the
// two agree to 1e-4 of it).
TEST(Soi3Cards, RingOscillatesAsTheReference)
{
    const Result r = rundeck(deckfile("soi3_ring.cir"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::vector<double>> rows = r.rows();
    std::vector<double> rises;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const double before = rows[k - 1][1], after = rows[k][1];
        if (before < 1.25 && after >= 1.25)
            rises.push_back(
                rows[k - 1][0] + (1.25 - before) * (rows[k][0] - rows[k - 1][0]) / (after - before));
    }
    ASSERT_EQ(rises.size(), 13u);
    EXPECT_NEAR((rises[12] - rises[1]) / 11, 0.74351e-9, 3e-3 * 0.74351e-9);
}
