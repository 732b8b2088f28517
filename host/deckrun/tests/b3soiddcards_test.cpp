// Dynamically depleted SOI cards (MOSFET level 56) through the parser into the engine: floating
// and tied bodies of N and P devices, a gate ramp's body voltage, against ngspice-39's figures on
// the same decks (host/deckrun/decks/b3soidd_*.cir); what is not built refused by name.
#include "host/deckrun/tests/rundeck.h"
#include "host/deckrun/tests/soicards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using decktest::deckfile;
using decktest::expectrefused;
using decktest::Result;
using decktest::rundeck;
using decktest::valueat;
using soitest::expectrow;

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
    for (const auto& [index, values] : expected)
        expectrow(rows[index], values, 1e-5, 1e-17, index);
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
    const double expected[][2] = { { 0, 2.474221e-01 }, { 1.025e-10, 6.756591e-01 }, { 2.375e-10, 5.304000e-01 },
        { 4.225e-10, 6.678812e-01 }, { 6e-10, 2.474221e-01 } };
    for (const auto& e : expected)
        EXPECT_NEAR(valueat(rows, e[0], 1), e[1], 1e-6) << e[0];
}

// What the level does not build is refused by name.
TEST(B3soiddCards, UnbuiltIsRefusedByName)
{
    const std::string head = "* refused\nvd d 0 1\nvg g 0 1\nvb b 0 0\n";
    expectrefused(head + "m1 d g 0 0 n w=1u l=1u\n.model n nmos level=56 shmod=1 rth0=0.01\n.op\n.end\n",
        "self-heating of the dynamically depleted SOI model");
    expectrefused(head + "m1 d g 0 0 b n w=1u l=1u\n.model n nmos level=56 rbody=100\n.op\n.end\n",
        "tied through RBODY or RBSH");
}
