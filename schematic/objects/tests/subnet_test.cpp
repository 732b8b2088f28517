/*
 * Tests walking a net with SUBNET over a WireSheet. RECORDER overrides the visit hooks to log each
 * pin, name, pin index, wire and label it is handed. TERMPIN is a one-pin block that walks itself
 * as a terminal with its label. Each test wires pins, dots and terminals, starts a walk at a pin,
 * and checks what was reported and how often. It also checks that the OBJ_VISITED marks set during
 * a walk are gone once visit returns or clear is called.
 */
#include "schematic/objects/subnet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "schematic/objects/tests/wiresheet.h"

namespace {

// Writes down what the walk hands it.
class RECORDER : public SUBNET {
public:
    void visitpin(OBJECT* object, PINCONN* pin, POINT at, const char* name) override
    {
        pins.push_back(object);
        // A missing name is recorded as an empty string, so names stays in step with pins.
        names.push_back(name ? name : "");
    }
    void visitpinindex(OBJECT* object, int index) override { ++indexes[object]; }
    void visitwire(WIRE* wire) override
    {
        ++wires[wire];
        // A wire must already carry its visited mark when it is handed to the visitor.
        EXPECT_TRUE(wire->getflags() & OBJ_VISITED);
    }
    void visitlabel(BASE* owner, LABEL* label) override { labels.push_back(label->gettext()); }

    std::vector<OBJECT*> pins;
    std::vector<std::string> names;
    std::map<OBJECT*, int> indexes;
    std::map<WIRE*, int> wires;
    std::vector<std::string> labels;
};

// A terminal: one pin under a label, walked as a terminal.
class TERMPIN : public BLOCK {
public:
    TERMPIN(POINT at, const char* text)
        : BLOCK(BOX(at.x, at.y, at.x + 1000, at.y + 1000), { at })
        , label(text, nullptr)
    {
    }
    const char* getpinname(int) override { return "T"; }
    void walksubnet(SUBNET& visitor, PINCONN* entered) override { walkterminal(this, visitor, entered, &label); }
    LABEL label;
};

using Walk = WireSheet;

TEST_F(Walk, ALoopThroughTwoDotsIsWalkedOncePerWireAndEndsAtTheFarPinsNotTheStart)
{
    BLOCK* p = pinat(POINT(-2 * G, 0));
    BLOCK* q = pinat(POINT(6 * G, 0));
    JUNCTION* left = dotat(POINT(0, 0));
    JUNCTION* right = dotat(POINT(4 * G, 0));
    WIRE* in = wire(p, left, { { -2 * G, 0 }, { 0, 0 } });
    wire(left, right, { { 0, 0 }, { 4 * G, 0 } });
    // This wire leaves the right dot, goes up two steps and comes back into the left dot, closing
    // a loop.
    wire(right, left, { { 4 * G, 0 }, { 4 * G, 2 * G }, { 0, 2 * G }, { 0, 0 } });
    wire(right, q, { { 4 * G, 0 }, { 6 * G, 0 } });
    in->addlabel(LABEL("CLK", nullptr));

    RECORDER walk;
    walk.visit(p->getpin(0));
    EXPECT_EQ(walk.wires.size(), 4u);
    for (auto [item, times] : walk.wires)
        EXPECT_EQ(times, 1);
    EXPECT_EQ(walk.pins, (std::vector<OBJECT*> { q })) << "the start pin is not reported";
    EXPECT_EQ(walk.labels, (std::vector<std::string> { "CLK" }));
    EXPECT_EQ(walk.indexes[q], 1);
    // The left dot has three wires, and the test requires at least four index visits to it.
    EXPECT_GE(walk.indexes[left], 4);
    for (BASE* item = wires.first(); item; item = item->getnext())
        EXPECT_FALSE(item->getflags() & OBJ_VISITED) << "marks cleared";
    // Connection is tested by a walk, so the loop still links the two end pins.
    EXPECT_EQ(p->getpin(0)->isconnected(q->getpin(0)), 1);
}

TEST_F(Walk, ABusDotPassesTheWalkOnlyFromBusToBus)
{
    BLOCK* a = pinat(POINT(-2 * G, 0));
    BLOCK* b = pinat(POINT(2 * G, 0));
    BLOCK* c = pinat(POINT(0, 2 * G));
    // Dots made with 1 join buses: only bus wires pass through them.
    JUNCTION* dot = dotat(POINT(0, 0), 1);
    wire(a, dot, { { -2 * G, 0 }, { 0, 0 } }, WIRE_BUS);
    wire(dot, b, { { 0, 0 }, { 2 * G, 0 } }, WIRE_BUS);
    wire(dot, c, { { 0, 0 }, { 0, 2 * G } });
    EXPECT_EQ(a->getpin(0)->isconnected(b->getpin(0)), 1);
    EXPECT_EQ(a->getpin(0)->isconnected(c->getpin(0)), 0) << "bus to wire";
    EXPECT_EQ(c->getpin(0)->isconnected(b->getpin(0)), 0) << "wire to bus";
}

TEST_F(Walk, ATerminalIsAPinAndItsLabelUnlessTheTextHoldsAColon)
{
    for (const char* text : { "SDA", "U1:SDA" }) {
        BLOCK* a = pinat(POINT(0, 0));
        auto* terminal = new TERMPIN(POINT(2 * G, 0), text);
        objects.add(terminal, 1);
        wire(a, terminal, { { 0, 0 }, { 2 * G, 0 } });
        RECORDER walk;
        walk.visit(a->getpin(0));
        EXPECT_EQ(walk.pins, (std::vector<OBJECT*> { terminal }));
        EXPECT_EQ(walk.names, (std::vector<std::string> { "T" }));
        // A label is reported only when its text has no colon.
        EXPECT_EQ(walk.labels.size(), std::string(text).find(':') == std::string::npos ? 1u : 0u) << text;
        EXPECT_EQ(walk.indexes[terminal], 1);
        wires.clear();
        objects.clear();
    }
}

TEST_F(Walk, InsideAWalkAConnectionEntersItsWireOnlyOnce)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(2 * G, 0));
    WIRE* item = wire(a, b, { { 0, 0 }, { 2 * G, 0 } });
    RECORDER walk;
    PINCONN free;
    // A pin with no wire returns 1.
    EXPECT_EQ(free.walk(walk), 1);
    EXPECT_EQ(a->getpin(0)->walk(walk), 1);
    // Walking from the far end returns 0, because the walk already marked the shared wire.
    EXPECT_EQ(b->getpin(0)->walk(walk), 0) << "already visited";
    EXPECT_TRUE(item->getflags() & OBJ_VISITED) << "not cleared inside a walk";
    walk.clear();
    EXPECT_FALSE(item->getflags() & OBJ_VISITED);
}

} // namespace
