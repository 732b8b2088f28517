// Two-dimensional numerical devices (NUMD and NBJT at level 2, NUMOS) through the parser into the
// engine: DC sweeps, transients and small signal against ngspice-39's figures on the same decks
// (host/deckrun/decks/numd2_*.cir, nbjt2_*.cir, numos_*.cir, batch mode) on coarse meshes.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using decktest::deckfile;
using decktest::expectattimes;
using decktest::expectrefused;
using decktest::expectrows;
using decktest::replaced;
using decktest::Result;
using decktest::rundeck;

} // namespace

// A diode whose p+ well and anode cover part of the top face: reverse leakage and forward
// conduction. The well's and the anode's edges fall on mesh lines that the spacing reaches by sums,
// where only numbers read as the reference reads them put the same nodes inside.
TEST(PlaneCards, DiodeSweepFollowsTheReference)
{
    expectrows(rundeck(deckfile("numd2_sweep.cir")), 19,
        {
            { 12, { 0.2, -1.57204e-13 } },
            { 14, { 0.4, -3.52987e-10 } },
            { 16, { 0.6, -7.77384e-07 } },
            { 18, { 0.8, -4.09667e-04 } },
        },
        1e-4, 1e-15);
}

// The device's current scales with its area and width factors and the model's default width.
TEST(PlaneCards, CurrentScalesWithTheDevicesWidth)
{
    const std::string deck = deckfile("numd2_sweep.cir");
    const Result plain = rundeck(deck);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const double current = plain.last("i(vin)");
    const struct {
        const char* from;
        const char* to;
        double factor;
    } rows[] = {
        { "area=2", "area=4", 2.0 },
        { "area=2", "area=2 w=3", 3.0 },
        { "defw=10u", "defw=5u", 0.5 },
    };
    for (const auto& row : rows) {
        const Result r = rundeck(replaced(deck, row.from, row.to));
        ASSERT_EQ(r.status, 0) << row.to << r.err;
        EXPECT_NEAR(r.last("i(vin)"), row.factor * current, 1e-6 * std::fabs(current)) << row.to;
    }
}

// Reverse recovery: the forward current, the reverse current the stored charge holds and its decay.
TEST(PlaneCards, DiodeRecoveryFollowsTheReference)
{
    expectattimes(rundeck(deckfile("numd2_recovery.cir")),
        {
            { 0.5e-9, -1.139320e-03 },
            { 1.05e-9, 3.961318e-03 },
            { 1.6e-9, 3.182496e-06 },
            { 2.2e-9, 2.122938e-08 },
        },
        5e-3, 1e-8);
}

// The forward-biased diode's admittance from its conductance past the corner of its charges.
TEST(PlaneCards, DiodeSmallSignalFollowsTheReference)
{
    expectrows(rundeck(deckfile("numd2_ac.cir")), 17,
        {
            { 0, { 1e3, 6.403960e-01, -2.32160e-06 } },
            { 10, { 1e8, 6.022078e-01, -2.12665e-01 } },
            { 12, { 1e9, 3.146646e-01, -3.43810e-01 } },
            { 16, { 1e11, 2.088054e-01, -2.90566e-01 } },
        },
        1e-4, 1e-6);
}

// An n-p-n whose emitter and base contacts share the top face: its collector and base currents as
// the collector rises out of saturation.
TEST(PlaneCards, TransistorOutputFollowsTheReference)
{
    expectrows(rundeck(deckfile("nbjt2_output.cir")), 7,
        {
            { 0, { 0, 2.053856e-06, -2.56007e-06 } },
            { 1, { 0.5, -4.11013e-06, -4.33821e-07 } },
            { 6, { 3, -4.38547e-06, -4.13217e-07 } },
        },
        1e-3, 1e-12);
}

// The MOSFET's transfer curve, its electrons alone solved and both carriers solved: the holes
// barely move in an n channel, and either solution gives the reference's current.
TEST(PlaneCards, MosfetTransferCurveFollowsTheReference)
{
    const std::string deck = deckfile("numos_nmos.cir");
    for (const std::string& text : { deck, replaced(deck, "+ method onec\n", "") }) {
        expectrows(rundeck(text), 7,
            {
                { 2, { 1, -8.17738e-09 } },
                { 3, { 1.5, -3.81031e-06 } },
                { 4, { 2, -2.14078e-05 } },
                { 6, { 3, -8.15387e-05 } },
            },
            2e-4, 1e-14);
    }
}

// A resistor-load inverter: the drain swinging down and up with the gate through the device's
// channel and charges.
TEST(PlaneCards, MosfetInverterFollowsTheReference)
{
    expectattimes(rundeck(deckfile("numos_inverter.cir")),
        {
            { 0.6e-9, 5.042228 },
            { 0.8e-9, 4.138604 },
            { 1.5e-9, 1.457352 },
            { 2.9e-9, 1.256996 },
            { 3.5e-9, 2.896897 },
        },
        5e-3, 1e-3);
}

// An n channel whose inversion layer takes the surface mobility: degraded by the normal field or
// not, as deep as the doping's Debye length or a width given, from the bulk's low-field mobility
// (matchmob), with both carriers solved. ngspice reads layer.width in centimetres where its manual
// gives microns: its figures for 0.04 um are those of layer.width=4e-6.
TEST(PlaneCards, InversionLayerFollowsTheReference)
{
    const std::string deck = deckfile("numos_surface.cir");
    struct Row {
        std::string text;
        double at15; // the drain current at Vg = 1.5 V and 3 V
        double at3;
    };
    const Row rows[] = {
        { deck, -2.91100e-06, -6.45371e-05 },
        { replaced(deck, "surfmob transmob", "surfmob"), -3.68289e-06, -9.03790e-05 },
        { replaced(deck, "layer.width=0.0", "layer.width=0.04"), -2.91086e-06, -6.45450e-05 },
        { replaced(deck, "transmob", "transmob matchmob"), -3.00534e-06, -5.67917e-05 },
        { replaced(deck, "+ method onec\n", ""), -2.91100e-06, -6.45371e-05 },
    };
    for (const Row& row : rows)
        expectrows(rundeck(row.text), 7, { { 3, { 1.5, row.at15 } }, { 6, { 3, row.at3 } } }, 2e-5, 1e-14);
}

// Fixed charge at the interface moves the threshold. ngspice counts an interface's charge twice
// (once from each rectangle beside it); ours counts it once, so its figures are those of half the
// charge (here without the normal field's degradation, which reads the charge apart).
TEST(PlaneCards, InterfaceChargeCountsOnce)
{
    const std::string deck = replaced(deckfile("numos_surface.cir"), "surfmob transmob", "surfmob");
    expectrows(rundeck(replaced(deck, "layer.width=0.0", "layer.width=0.0 qf=2e11")), 7,
        { { 3, { 1.5, -1.95243e-05 } }, { 6, { 3, -1.29029e-04 } } }, 2e-5, 1e-14);
}

// Impact ionisation near the drain: the holes it makes leave by the bulk.
TEST(PlaneCards, AvalancheGenerationFollowsTheReference)
{
    expectrows(rundeck(deckfile("numos_avalanche.cir")), 6,
        {
            { 1, { 2, -1.71004e-05, 1.667827e-12 } },
            { 3, { 4, -1.84108e-05, 4.356582e-08 } },
            { 5, { 6, -2.01250e-05, 9.005308e-07 } },
        },
        1e-4, 1e-15);
}

// Surface recombination on the diode's bare top face: its forward current.
TEST(PlaneCards, SurfaceRecombinationFollowsTheReference)
{
    expectrows(rundeck(deckfile("numd2_surface.cir")), 19,
        {
            { 15, { 0.5, -4.81151e-08 } },
            { 16, { 0.6, -2.01517e-06 } },
            { 18, { 0.8, -4.63520e-04 } },
        },
        2e-3, 1e-15);
}

// What a two-dimensional device needs: y.mesh cards and its electrodes.
TEST(PlaneCards, RefusesAnIncompleteDescription)
{
    const std::string deck = deckfile("numd2_sweep.cir");
    expectrefused(replaced(deck, "+ electrode num=2 y.l=3 y.h=3\n", ""), "the device needs two electrodes");
    expectrefused(replaced(deck, "+ electrode num=2 y.l=3 y.h=3\n", "+ electrode num=2 y.l=3 y.h=1\n"),
        "electrode 2 ends before it starts");
}
