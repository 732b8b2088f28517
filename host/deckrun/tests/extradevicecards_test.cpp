// The code models that stand for circuit elements (memristor, sidiode, the capacitor and inductor
// with initial conditions, potentiometer) and the multi-input gate table, through the parser into
// the engine. Expected values are ngspice-39's on the same cards.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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

// A word the gate does not know ends the reference's run at its first load; tables of two lengths
// it reads past the shorter one of.
TEST(ExtraDeviceCards, BadGatesAreRefusedByName)
{
    const std::pair<const char*, const char*> cases[] = {
        { "a1 [1 0 2 0] (3 0) g\n.model g multi_input_pwl(x=[0 1] y=[0 1] model=\"xor\")",
            "multi_input_pwl's model is xor, not and, or, nand or nor" },
        { "a1 [1 0 2 0] (3 0) g\n.model g multi_input_pwl(x=[0 1 2] y=[0 1])", "x and y differ in length" },
        { "a1 [1 0] (3 0) g\n.model g multi_input_pwl(x=[0 1] y=[0 1])", "connection in takes at least 2 ports" },
        { "a1 [1 0 2 0] (3 0) g\n.model g multi_input_pwl(y=[0 1])", "x has no default and is not given" },
    };
    for (const auto& [cards, problem] : cases)
        expectrefused(std::string(Title) + "v1 1 0 1\nv2 2 0 1\nr3 3 0 1k\n" + cards + "\n.op\n.end\n", problem);
}
