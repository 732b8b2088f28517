/*
 * Tests of junction dots on a sheet whose object and wire lists are made current in SetUp and
 * released in TearDown. The fixture places one-pin block stubs and dots in the object list, and
 * joins objects by wires between their pin 0 positions. Wires linked this way show up in the wire
 * list, which several tests count. Some tests take the dot's state after an update of the object
 * list, done by settle. The tests cover hit testing, bus dots, drawn area, the join checks, orphan
 * tagging, dissolving a dot and splitting a wire.
 */
#include "schematic/objects/dot.h"

#include <gtest/gtest.h>

#include "schematic/objects/drawsettings.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

// Spacing of the placed stubs and dots: every position in these tests is a whole multiple of it,
// or zero.
constexpr int STEP = 254000;

class DotSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetstyles();
        setcurrentlists(&objects, &wires);
    }
    void TearDown() override
    {
        // The lists stop being current before they are emptied.
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    // A one-pin stub whose pin stands at the point, on the sheet.
    BLOCK* stub(POINT at)
    {
        // The stub's box reaches 10000 each way around its only pin at its origin, so moving it by
        // the point puts the pin exactly there.
        auto* item = new BLOCK(BOX(-10000, -10000, 10000, 10000), { POINT(0, 0) });
        item->map(CTS(at), 0);
        objects.add(item, 1);
        return item;
    }
    DOT* dot(POINT at)
    {
        auto* placed = new DOT(at);
        objects.add(placed, 1);
        return placed;
    }
    WIRE* wire(OBJECT* a, OBJECT* b, int kind = 0)
    {
        POINT from, to;
        // Each end of the wire is taken from pin 0 of its object, so a stub's single pin or a
        // dot's first pin.
        a->getpinpos(&from, 0);
        b->getpinpos(&to, 0);
        auto* made = new WIRE(a, from.x, from.y, b, to.x, to.y, kind);
        EXPECT_EQ(made->link(), 1);
        made->setpoints(nullptr, 2);
        return made;
    }
    void settle()
    {
        BOX old, now;
        objects.update(old, now);
    }

    OBJECTLIST objects;
    OBJECTLIST wires;
};

TEST_F(DotSheet, HitTestAnswersTheKindOfTheFirstFreePin)
{
    DOT* plain = dot(POINT(0, 0));
    int distance = 0;
    // The pin's reach is inclusive: a point exactly PINNEARNESS away hits and reports that
    // distance, and one unit further misses.
    EXPECT_EQ(int(plain->test(POINT(PINNEARNESS, 0), &distance)), HIT_FREEPIN);
    EXPECT_EQ(distance, PINNEARNESS);
    distance = 0;
    EXPECT_EQ(int(plain->test(POINT(PINNEARNESS + 1, 0), &distance)), HIT_NONE);

    // One wire per dot pin leaves no pin free, so the same point now reports a connected pin.
    for (int i = 0; i < DOT::DOTPINS; ++i)
        wire(plain, stub(POINT(STEP * (i + 1), STEP)));
    distance = 0;
    EXPECT_EQ(int(plain->test(POINT(0, 0), &distance)), HIT_CONNECTEDPIN);
}

TEST_F(DotSheet, BusDotsShowOnlyWhereMoreThanTwoBusesMeet)
{
    const struct {
        int buses, plain;
        // Each row gives the bus wires, the plain wires, and then the expected isbus and isshown.
        // For example, two buses and one plain wire make a bus dot that is not shown, three plain
        // wires make a plain dot that is shown, and three or four buses make a shown bus dot.
        int bus, shown;
    } table[] = { { 0, 3, 0, 1 }, { 1, 2, 1, 0 }, { 2, 1, 1, 0 }, { 3, 0, 1, 1 }, { 4, 0, 1, 1 } };
    for (const auto& row : table) {
        DOT* junction = dot(POINT(0, 0));
        for (int i = 0; i < row.buses + row.plain; ++i)
            wire(junction, stub(POINT(STEP * (i + 1), 0)), i < row.buses ? WIRE_BUS : 0);
        // The dot is flagged for drawing and the list is updated before isbus and isshown are
        // read.
        junction->setflags(OBJ_DRAW);
        settle();
        EXPECT_EQ(junction->isbus(), row.bus) << row.buses << " buses";
        EXPECT_EQ(junction->isshown(), row.shown) << row.buses << " buses";
        int distance = 0;
        // The hit test is only meaningful while a pin is still free, and its kind then follows
        // whether the dot is a bus dot.
        if (row.buses + row.plain < DOT::DOTPINS) {
            EXPECT_EQ(int(junction->test(POINT(0, 0), &distance)), row.bus ? HIT_FREEBUSDOTPIN : HIT_FREEPIN);
        }
        // Each row starts again from an empty sheet.
        wires.clear();
        objects.clear();
    }
}

TEST_F(DotSheet, AreaGrowsByTheDrawnDotExceptForConnectionsAndHiddenDots)
{
    drawsettings().dotsize = 50800;
    // The drawn area reaches dotsize plus half the pen of the dot style, so with a pen width w the
    // box is STEP ± (50800 + w/2) on each axis.
    const int grown = 50800 + graphicstyle("WIRE DOT").penwidth / 2;
    DOT shown(POINT(STEP, STEP));
    // A dot made without a point and moved there only covers that point, just like the connections
    // area of a shown dot.
    DOT reader;
    reader.map(CTS(POINT(STEP, STEP)), 0);
    EXPECT_EQ(shown.getarea(AREACODES(AREA_ALL)), BOX(STEP - grown, STEP - grown, STEP + grown, STEP + grown));
    EXPECT_EQ(shown.getarea(AREACODES(AREA_CONNECTIONS)), BOX(STEP, STEP, STEP, STEP));
    EXPECT_EQ(reader.getarea(AREACODES(AREA_ALL)), BOX(STEP, STEP, STEP, STEP));
}

TEST_F(DotSheet, CanJoinRefusesACandidateWithTwoPinsThereOrMoreThanFourEnds)
{
    DOT* junction = dot(POINT(0, 0));
    // Both pins of this block sit at the dot's point, and the dot is expected to refuse it.
    auto* twopins = new BLOCK(BOX(-10, -10, 10, 10), { POINT(0, 0), POINT(0, 0) });
    objects.add(twopins, 1);
    GDPA<OBJECT> doubled;
    doubled.add(twopins);
    EXPECT_EQ(junction->canjoin(0, doubled), 0);

    GDPA<OBJECT> four, five;
    // Five stubs stand at the dot's point: the first four go into both sets and the fifth only
    // into the larger one, so four ends are accepted and five are refused.
    for (int i = 0; i < 5; ++i) {
        BLOCK* single = stub(POINT(0, 0));
        if (i < 4)
            four.add(single);
        five.add(single);
    }
    EXPECT_EQ(junction->canjoin(0, four), 1);
    EXPECT_EQ(junction->canjoin(0, five), 0);
}

TEST_F(DotSheet, LinkPinPutsTheDotBetweenACandidateAndItsWire)
{
    // The near stub stands on the dot's point and is wired to the far one, while the free stub
    // shares the point without a wire.
    BLOCK* far = stub(POINT(STEP, 0));
    BLOCK* near = stub(POINT(0, 0));
    WIRE* old = wire(near, far);
    BLOCK* free = stub(POINT(0, 0));
    DOT* junction = dot(POINT(0, 0));
    GDPA<OBJECT> candidates;
    candidates.add(near);
    candidates.add(free);
    EXPECT_EQ(junction->linkpin(0, candidates), 1);

    // The old wire now runs from the dot to the far stub; each stub at the dot has its own wire.
    EXPECT_TRUE(old->getstartobject() == junction || old->getendobject() == junction);
    EXPECT_EQ(far->getpin(0)->getwire(), old);
    // The dot ends with three wires: the old one now going to the far stub, and one new wire each
    // for the near and the free stub.
    EXPECT_EQ(junction->countwires(), 3);
    for (BLOCK* stubbed : { near, free }) {
        WIRE* own = stubbed->getpin(0)->getwire();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, old);
        EXPECT_TRUE(own->getstartobject() == junction || own->getendobject() == junction);
    }
}

TEST_F(DotSheet, TagOrphanTagsADotWithOneWireOnly)
{
    DOT* lonely = dot(POINT(0, 0));
    wire(lonely, stub(POINT(STEP, 0)));
    EXPECT_NE(lonely->tagorphan(lonely->getpin(0)), 0);
    EXPECT_TRUE(lonely->istagged());

    DOT* joined = dot(POINT(0, STEP));
    wire(joined, stub(POINT(STEP, STEP)));
    wire(joined, stub(POINT(-STEP, STEP)));
    EXPECT_EQ(joined->tagorphan(joined->getpin(0)), 0);
    EXPECT_FALSE(joined->istagged());
}

TEST_F(DotSheet, ADotLeftWithTwoWiresDissolvesIntoOneAndOneLeftWithNoneLeaves)
{
    DOT* junction = dot(POINT(0, 0));
    BLOCK* left = stub(POINT(-STEP, 0));
    BLOCK* right = stub(POINT(STEP, 0));
    wire(junction, left);
    wire(junction, right);
    WIRE* down = wire(junction, stub(POINT(0, -STEP)));
    // Taking one of the three wires away leaves the dot with two, so it leaves the sheet and its
    // two wires become one.
    down->unlink(1);
    EXPECT_EQ(objects.firstremoved(), junction) << "the dot left the sheet";
    WIRE* joined = left->getpin(0)->getwire();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined, right->getpin(0)->getwire()) << "one wire now runs from stub to stub";
    settle();

    DOT* lonely = dot(POINT(0, 2 * STEP));
    WIRE* only = wire(lonely, stub(POINT(STEP, 2 * STEP)));
    // Losing its only wire leaves the dot with none, and it leaves the sheet as well.
    only->unlink(1);
    EXPECT_EQ(objects.firstremoved(), lonely);
}

// Joining the two wires of a dot as the second one connects would delete the wire being linked:
// the dot keeps both, and the pins stay connected through it.
TEST_F(DotSheet, AWireDrawnToADotOfOneWireIsKeptWhole)
{
    DOT* corner = dot(POINT(0, 0));
    BLOCK* left = stub(POINT(-STEP, 0));
    BLOCK* up = stub(POINT(0, STEP));
    WIRE* first = wire(corner, left);
    WIRE* second = wire(corner, up);
    EXPECT_EQ(corner->countwires(), 2);
    EXPECT_EQ(wires.count(), 2);
    EXPECT_EQ(objects.firstremoved(), nullptr) << "the dot stays on the sheet";
    EXPECT_EQ(left->getpin(0)->getwire(), first);
    EXPECT_EQ(up->getpin(0)->getwire(), second);
    // The two stubs count as connected through the dot, even though no wire joins them directly.
    EXPECT_EQ(left->getpin(0)->isconnected(up->getpin(0)), 1);
}

TEST_F(DotSheet, ADotDroppedOnTheMiddleOfAWireSplitsItThere)
{
    BLOCK* left = stub(POINT(-2 * STEP, 0));
    BLOCK* right = stub(POINT(2 * STEP, 0));
    WIRE* across = wire(left, right);
    auto* asked = new DOT(POINT(0, 0));
    objects.add(asked, 1);
    // Dropping a dot in the middle of the wire reports 1 from checkplacement; this probe is then
    // taken back off the list and deleted so that it links nothing.
    EXPECT_EQ(asked->checkplacement(0), 1) << "two ends would meet";
    objects.detach(asked);
    delete asked;

    auto* placed = new DOT(POINT(0, 0));
    ASSERT_EQ(placed->link(), 1);
    EXPECT_EQ(placed->countwires(), 2);
    EXPECT_EQ(wires.count(), 2);
    // The crossing wire leaves the wire list, and two wires from the dot to each stub take its
    // place.
    EXPECT_EQ(wires.firstremoved(), across);
    EXPECT_EQ(left->getpin(0)->getwire()->getendobject(), placed);

    auto* beside = new DOT(POINT(STEP, STEP));
    ASSERT_EQ(beside->link(), 1);
    // A dot placed away from every wire still links, but joins no wires.
    EXPECT_EQ(beside->countwires(), 0) << "off every wire";
}

} // namespace
