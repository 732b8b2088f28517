/*
 * Checks two ways junctions are made on a wired sheet with WireSheet's pin blocks and wires:
 * adddot on a pin that already has a wire, and link for a pin dropped on a node. Each test follows
 * the wires through the new dot and confirms the pins stay connected.
 */
#include "schematic/objects/objectops.h"

#include "schematic/objects/dot.h"

#include <gtest/gtest.h>

#include "schematic/objects/tests/wiresheet.h"

namespace {

using ObjectOps = WireSheet;

TEST_F(ObjectOps, AddDotPutsAJunctionBetweenThePinAndItsWire)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(2 * G, 0));
    WIRE* old = wire(a, b, { { 0, 0 }, { 2 * G, 0 } });
    // The dot takes over the pin's wire, which now starts at the dot, and a new two-point stub
    // joins pin a to the dot; the dot goes to the end of the list.
    OBJECT* dot = a->adddot(0);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getpin(0)->getwire(), old) << "the dot took the pin's wire over";
    EXPECT_EQ(old->getstartobject(), dot);
    WIRE* stub = a->getpin(0)->getwire();
    ASSERT_NE(stub, nullptr);
    EXPECT_NE(stub, old);
    EXPECT_EQ(stub->getendobject(), dot);
    EXPECT_EQ(stub->getpoints().size(), 2u);
    EXPECT_EQ(objects.last(), dot);
    EXPECT_EQ(a->getpin(0)->isconnected(b->getpin(0)), 1);

    // With the fixture's dotfactory cleared, adddot makes the design's DOT, holding the old wire
    // and a new stub.
    installed->dotfactory = nullptr;
    auto* real = dynamic_cast<DOT*>(b->adddot(0));
    ASSERT_NE(real, nullptr) << "the design's junction dot";
    EXPECT_EQ(real->countwires(), 2);
    EXPECT_EQ(a->getpin(0)->isconnected(b->getpin(0)), 1) << "walked through both dots";
}

TEST_F(ObjectOps, LinkingOntoANodeWhosePinsAreAllTakenPlacesAJunctionDot)
{
    BLOCK* a = pinat(POINT(0, 0));
    auto pin = [] { return new BLOCK(BOX(-1000, -1000, 1000, 1000), { POINT(0, 0) }); };
    // Linked at the same point as a, b finds a free pin there and shares a's wire with no dot.
    BLOCK* b = pin();
    ASSERT_EQ(b->link(), 1);
    ASSERT_EQ(b->getpin(0)->getwire(), a->getpin(0)->getwire()) << "a free pin at the node: joined directly";
    const int dots = JUNCTION::alive;

    BLOCK* c = pin();
    // For c no pin at the node is free, so a junction is added and three of its pin records are
    // taken.
    ASSERT_EQ(c->link(), 1);
    EXPECT_EQ(JUNCTION::alive, dots + 1);
    auto* dot = dynamic_cast<JUNCTION*>(objects.last());
    ASSERT_NE(dot, nullptr);
    int taken = 0;
    for (PINCONN& record : dot->pins)
        taken += !record.isfree();
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(c->getpin(0)->isconnected(a->getpin(0)), 1);
    EXPECT_EQ(c->getpin(0)->isconnected(b->getpin(0)), 1);
}

} // namespace
