// The code models that stand for circuit elements (memristor, sidiode, the capacitor and inductor
// with initial conditions, potentiometer) and the multi-input gate table, through the parser into
// the engine. Expected values are ngspice-39's on the same cards.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

namespace {

using decktest::Case;
using decktest::deckfile;
using decktest::expectattimes;
using decktest::expectcase;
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
