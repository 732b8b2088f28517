// The code models that stand for circuit elements (memristor, sidiode, the capacitor and inductor
// with initial conditions, potentiometer) and the multi-input gate table, through the parser into
// the engine. Expected values are ngspice-39's on the same cards.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using decktest::Case;
using decktest::deckfile;
using decktest::expectattimes;
using decktest::expectcase;
using decktest::expectrefused;
using decktest::rundeck;

const char* const Title = "element code model case\n";

} // namespace

// Outside a transient the memristor is its initial resistance.
TEST(ExtraDeviceCards, MemristorIsItsInitialResistanceAtRest)
{
    const Case cases[] = {
        { "v1 1 0 dc 1 ac 1\nr1 1 2 1k\na1 2 0 mem\n.model mem memristor(rinit=5k beta=1e12 vt=1)", ".op",
            "v(2)", 0.8333333 },
        { "v1 1 0 dc 1 ac 1\nr1 1 2 1k\na1 2 0 mem\n.model mem memristor(rinit=5k beta=1e12 vt=1)",
            ".ac lin 1 1k 1k", "vm(2)", 0.8333333 },
    };
    for (const Case& c : cases)
        expectcase(Title, c, 1e-5);
}

// From its initial conditions (UIC) a sine drives the resistance up to rmax, where it stays while the
// voltage pushes on, and down toward rmin (host/deckrun/decks/cm_memristor.cir), at ngspice-39's time
// points.
TEST(ExtraDeviceCards, MemristorFollowsTheReferenceToItsBounds)
{
    expectattimes(rundeck(deckfile("cm_memristor.cir")),
        {
            { 2.501078e-09, 2.727479, -2.72520e-04 },
            { 4.012016e-09, 1.586341, -1.58642e-04 },
            { 7.512016e-09, -2.38328, 6.166389e-04 },
            { 1.254639e-08, 2.476861, -5.21865e-04 },
            { 1.605577e-08, -1.66999, 1.773092e-04 },
            { 2.0e-08, -3.59666e-06, 3.323408e-09 },
        },
        5e-3, 5e-6);
}

// Gates over a swept input and a fixed one (host/deckrun/decks/cm_multipwl.cir): and takes the least
// input, or the greatest, nand the least again (the reference tells the words apart by their "and"),
// a differential input and a current output among them; ngspice-39's rows to the printed digit.
TEST(ExtraDeviceCards, MultiInputGatesFollowTheReference)
{
    decktest::expectrows(rundeck(deckfile("cm_multipwl.cir")), 21,
        {
            { 0, { 0, 0, -1.1, 3 } },
            { 7, { 0.7, 0.6, -1.1, 3 } },
            { 14, { 1.4, 2.1, -1.2, 3 } },
            { 19, { 1.9, 2.1, -1.45, 2.4 } },
        },
        1e-9, 1e-12);
}

// The gate's slope stands against its controlling input: in a loop Newton lands on the solution of
// the cards (ngspice, which gives no slope, stops at 1.250160, within its RELTOL), and the
// small-signal analysis passes the slope (ngspice passes nothing: 0).
TEST(ExtraDeviceCards, MultiInputGateSlopeIsItsControllingInputs)
{
    const Case cases[] = {
        { "v1 1 0 dc 2\nv2 4 0 dc 3\nr1 1 2 1k\na1 [2 0 4 0] %id(2 0) g\n"
          ".model g multi_input_pwl(x=[0 1 3] y=[0 0.5m 2.5m])",
            ".op", "v(2)", 1.25 },
        { "v1 1 0 dc 1 ac 1\nv2 2 0 dc 1.2\na1 [1 0 2 0] (3 0) g\n"
          ".model g multi_input_pwl(x=[0.5 1.5] y=[0 3] model=\"nand\")\nr3 3 0 1k",
            ".ac lin 1 1k 1k", "vm(3)", 3.0 },
    };
    for (const Case& c : cases)
        expectcase(Title, c, 1e-9);
}

// Two diodes over a sweep from breakdown to forward (host/deckrun/decks/cm_sidiode.cir): one with
// its corners rounded and its currents limited, one of straight pieces. Within the bends toward the
// limits ngspice-39 stops 0.1 % short of the model's current (its slope there is not the current's).
TEST(ExtraDeviceCards, SimpleDiodeFollowsTheReference)
{
    decktest::expectrows(rundeck(deckfile("cm_sidiode.cir")), 361,
        {
            { 0, { -14, 11.49328, 4.55 } },
            { 60, { -11, 6.911534, 3.05 } },
            { 78, { -10.1, 2.735075, 2.6 } },
            { 180, { -5, 0.055, 0.05 } },
            { 290, { 0.5, -5.5e-3, -5e-3 } },
            { 302, { 1.1, -0.2927893, -0.256 } },
            { 316, { 1.8, -1.58683, -0.606 } },
            { 360, { 4, -5.39183, -1.706 } },
        },
        1e-3, 1e-12);
}

// Beyond a rounded corner without a limit the straight piece goes on from the parabola's end: the
// reference's starts from the off line, a step of epsilon (gon - goff) / 2 at the corner's end. In a
// bend toward a limit the small-signal conductance is the current's slope; the reference's leaves out
// the share of the limit the current had at the bend's start.
TEST(ExtraDeviceCards, SimpleDiodeCurrentIsContinuousAndItsSlope)
{
    const char* const diode = "a1 1 0 d\n.model d sidiode(roff=1k ron=1 vfwd=0.5 epsilon=0.2 vrev=3 "
                              "revepsilon=0.3 rrev=2)";
    const double goff = 1e-3;
    const std::string limited = "a1 1 0 d\n.model d sidiode(roff=1000 ron=0.7 vfwd=1 epsilon=0.2 ilimit=7)";
    const double gon = 1 / 0.7, rate = gon / 7, atknee = 1.2 * goff + 0.1 * (gon - goff);
    const double t = std::tanh(rate * 0.6);
    const Case cases[] = {
        // ngspice: -1.2005
        { "v1 1 0 1.7", ".op", "i(v1)", -(0.7 * goff + 0.1 * (1 - goff) + 1.0) },
        // ngspice: 0.653
        { "v1 1 0 -4.3", ".op", "i(v1)", -(-3.3 * goff + 0.15 * (goff - 0.5) - 0.5) },
        // ngspice: 1.407364
        { "v1 1 0 dc 1.8 ac 1", ".ac lin 1 1k 1k", "im(v1)", (7 - atknee) * rate * (1 - t * t) },
    };
    expectcase(std::string(Title) + diode + "\n", cases[0], 1e-9);
    expectcase(std::string(Title) + diode + "\n", cases[1], 1e-9);
    expectcase(std::string(Title) + limited + "\n", cases[2], 1e-9);
}

// A capacitor charged to its initial voltage and an inductor carrying its initial current, each
// then driven by a pulse (host/deckrun/decks/cm_storage.cir), at ngspice-39's time points; from the
// initial conditions (UIC) the same.
TEST(ExtraDeviceCards, StorageElementsFollowTheReference)
{
    const std::vector<std::vector<double>> expected = {
        { 1.002800e-03, 0.7373384, -3.42393e-03 },
        { 2.501160e-03, 0.9509615, 0.2377105 },
        { 3.022160e-03, 1.334300, -0.160601 },
        { 4.002160e-03, 0.5032211, -8.37433e-02 },
        { 5.0e-03, 0.1864452, -4.31522e-02 },
    };
    const std::string deck = deckfile("cm_storage.cir");
    expectattimes(rundeck(deck), expected, 1e-4, 1e-6);
    expectattimes(
        rundeck(decktest::replaced(deck, ".tran 10u 5m", ".tran 10u 5m uic")), expected, 1e-4, 1e-6);
}

// With RAMPTIME their initial conditions rise from 0 at the operating point to their full values at
// its end, where the integration takes over.
TEST(ExtraDeviceCards, StorageElementsRampTheirInitialConditions)
{
    const std::string deck = decktest::replaced(
        deckfile("cm_storage.cir"), ".tran 10u 5m", ".option ramptime=0.5m\n.tran 10u 5m");
    expectattimes(rundeck(deck),
        {
            { 0, 0, 0 },
            { 2.528000e-04, 1.011200, -3.37067e-03 },
            { 5.0e-04, 1.957109, -6.53928e-03 },
            { 1.005000e-03, 1.184054, -4.67516e-03 },
            { 3.022160e-03, 1.394537, -0.160930 },
        },
        1e-4, 1e-6);
}

// In the small-signal analysis each is 1 / (j omega value) behind a 1k resistor at 1 kHz; the
// reference's inductor is j omega l as a conductance (ngspice: 1.591549e-4).
TEST(ExtraDeviceCards, StorageElementsSmallSignalIsTheirImpedance)
{
    const double omega = 2 * std::numbers::pi * 1e3;
    const Case cases[] = {
        { "a1 %hd(2 0) c\n.model c capacitoric(c=1u)", ".ac lin 1 1k 1k", "vm(2)",
            1 / std::hypot(1.0, 1e3 * omega * 1e-6) },
        { "a1 (2 0) l\n.model l inductoric(l=1m ic=1m)", ".ac lin 1 1k 1k", "vm(2)",
            omega * 1e-3 / std::hypot(1e3, omega * 1e-3) },
    };
    for (const Case& c : cases)
        expectcase(std::string(Title) + "v1 1 0 dc 0 ac 1\nr1 1 2 1k\n", c, 1e-9);
}

// A linear track, a logarithmic one and a wiper at the end of its track, which stays a hair off it
// (host/deckrun/decks/cm_potentiometer.cir), against ngspice-39's sweep.
TEST(ExtraDeviceCards, PotentiometerFollowsTheReference)
{
    decktest::expectrows(rundeck(deckfile("cm_potentiometer.cir")), 11,
        {
            { 0, { -5, -2.89256, -2.23224, -6.34364e-02, -5.0e-09 } },
            { 5, { 0, 0, 0, 0, 0 } },
            { 10, { 5, 2.892562, 2.232241, 6.343645e-02, 4.999999e-09 } },
        },
        2e-6, 1e-15);
}

// The small-signal divider is the operating point's, 3k over 7k parallel to 10k; the reference
// negates the conductances (ngspice: 0.8860759).
TEST(ExtraDeviceCards, PotentiometerSmallSignalIsItsDivider)
{
    const Case c { "v1 1 0 dc 0 ac 1\na1 1 2 0 p\n.model p potentiometer(r=10k position=0.3)\nr2 2 0 10k",
        ".ac lin 1 1k 1k", "vm(2)", 1 / (1 + 3000 / (7000 * 10000 / 17000.0)) };
    expectcase(Title, c, 1e-9);
}

// A gate word the reference does not know ends its run at the first load; tables of two lengths it
// reads past the shorter one of. Values outside the ranges the models declare, and a capacitor by
// the name the reference does not give it, are refused too.
TEST(ExtraDeviceCards, BadCardsAreRefusedByName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "a1 [1 0 2 0] (3 0) g\n.model g multi_input_pwl(x=[0 1] y=[0 1] model=\"xor\")",
            "multi_input_pwl's model is xor, not and, or, nand or nor" },
        { "a1 [1 0 2 0] (3 0) g\n.model g multi_input_pwl(x=[0 1 2] y=[0 1])", "x and y differ in length" },
        { "a1 [1 0] (3 0) g\n.model g multi_input_pwl(x=[0 1] y=[0 1])",
            "connection in takes at least 2 ports" },
        { "a1 [1 0 2 0] (3 0) g\n.model g multi_input_pwl(y=[0 1])", "x has no default and is not given" },
        { "a1 1 2 3 p\n.model p potentiometer(position=1.5)", "position = 1.5 is out of its range" },
        { "a1 (1 0) d\n.model d sidiode(ron=0)", "ron = 0 is out of its range" },
        { "a1 %hd(1 0) c\n.model c capacitoric(ic=1)", "c has no default and is not given" },
        { "a1 %hd(1 0) c\n.model c capacitor(c=1u)", "model c of \"a1\" is no code model" },
    };
    for (const auto& [cards, problem] : cases)
        expectrefused(
            std::string(Title) + "v1 1 0 1\nv2 2 0 1\nr3 3 0 1k\n" + cards + "\n.op\n.end\n", problem);
}
