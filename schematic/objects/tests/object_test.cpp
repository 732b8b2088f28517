/*
 * Tests the object behaviour shared by BLOCK and WIRE: right-angle rotation limits, mapping a
 * placement, tagging with its draw flags, and the areas recorded by update. It also covers hit
 * testing with findpin and snap, and how linking joins pins that meet by a zero-length wire.
 * Unlinking, cloning of wired objects, pin connection operations and the way setpoints trims a
 * wire path are tested too. Every test runs on the Sheet fixture's own pair of lists, made current
 * so that linked wires and clones land in them.
 */
#include "schematic/objects/object.h"

#include <gtest/gtest.h>

#include "schematic/objects/objectlist.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"

namespace {

// Each test owns fresh object and wire lists, made current in SetUp and released and emptied in
// TearDown.
class Sheet : public ::testing::Test {
protected:
    void SetUp() override { setcurrentlists(&objects, &wires); }
    void TearDown() override
    {
        setcurrentlists(nullptr, nullptr);
        wires.clear();
        objects.clear();
    }

    // A two-pin part 0.2 inch long placed at x, pins at its ends.
    BLOCK* part(int x, int rotates = 1)
    {
        auto* item = new BLOCK(BOX(0, -50000, 508000, 50000), { POINT(0, 0), POINT(508000, 0) }, HIT_BODY, rotates);
        // Angle 0, so pin 0 sits at (x, 0) and pin 1 at (x + 508000, 0).
        item->map(CTS(POINT(x, 0)), 0);
        return item;
    }
    WIRE* joined(BLOCK* a, int pa, BLOCK* b, int pb)
    {
        POINT from, to;
        a->getpinpos(&from, pa);
        b->getpinpos(&to, pb);
        // The wire's ends are read from the placed pins. link() must succeed before the path is
        // set.
        auto* wire = new WIRE(a, from.x, from.y, b, to.x, to.y, 0);
        EXPECT_EQ(wire->link(), 1);
        // Two points and no path: the path becomes the straight line from end to end.
        wire->setpoints(nullptr, 2);
        return wire;
    }

    // Both parts on the sheet, a's second pin wired to b's first.
    WIRE* listedpair(BLOCK* a, BLOCK* b)
    {
        objects.add(a, 1);
        objects.add(b, 1);
        return joined(a, 1, b, 0);
    }

    OBJECTLIST objects;
    OBJECTLIST wires;
};

TEST_F(Sheet, OnlyObjectsThatMayRotateTurnAndOnlyByRightAngles)
{
    std::unique_ptr<BLOCK> turning(part(0)), fixed(part(0, 0));
    // Angles are in the units where 900 is a right angle. 450 and 1 are refused, and a part that
    // may not rotate refuses even 0.
    const struct {
        int angle;
        int turning, fixed;
    } table[] = { { 0, 1, 0 }, { 450, 0, 0 }, { 900, 1, 0 }, { 2700, 1, 0 }, { -900, 1, 0 }, { 1, 0, 0 } };
    for (const auto& row : table) {
        EXPECT_EQ(turning->canrotate(row.angle), row.turning) << row.angle;
        EXPECT_EQ(fixed->canrotate(row.angle), row.fixed) << row.angle;
    }
}

TEST_F(Sheet, MapTurnsAnObjectThatMayRotateAndOnlyMovesOneThatMayNot)
{
    std::unique_ptr<BLOCK> turning(part(0)), fixed(part(0, 0));
    // Worked: pin 1 at (508000, 0) turned by 900 lands at (0, 508000). Adding the offset gives
    // (1000, 510000).
    const CTS turn(POINT(1000, 2000), 900);
    turning->map(turn, 0);
    fixed->map(turn, 0);
    EXPECT_EQ(turning->getplacement(), CTS(POINT(1000, 2000), 900));
    EXPECT_EQ(fixed->getplacement(), CTS(POINT(1000, 2000), 0));
    POINT end;
    turning->getpinpos(&end, 1);
    EXPECT_EQ(end, POINT(1000, 2000 + 508000));
    // A part that may only move is still flagged changed.
    EXPECT_EQ(fixed->getflags() & OBJ_CHANGED, OBJ_CHANGED);
}

TEST_F(Sheet, TagMarksTheDrawingAndUntagOfAnUntaggedObjectLeavesItAsItWas)
{
    BLOCK* a = part(0);
    objects.add(a, 1);
    BOX old, now;
    // Update and draw first, so the draw flag starts cleared.
    objects.update(old, now);
    objects.draw(now, 0, nullptr, 0, 0);
    // Untagging an untagged part sets no draw flag.
    a->untag();
    EXPECT_EQ(a->getflags() & OBJ_DRAW, 0u) << "untagged already: nothing to draw";
    a->tag();
    EXPECT_EQ(a->getflags() & (OBJ_DRAW | OBJ_TAGGED), OBJ_DRAW | OBJ_TAGGED);
    EXPECT_EQ(a->getpin(1)->tagged, 1u) << "the pins' wires are tagged with it";
    objects.draw(now, 0, nullptr, 0, 0);
    // After a draw, untagging still asks for a redraw but clears the tag, and clears the pin's
    // mark with it.
    a->untag();
    EXPECT_EQ(a->getflags() & (OBJ_DRAW | OBJ_TAGGED), OBJ_DRAW);
    EXPECT_EQ(a->getpin(1)->tagged, 0u);
}

TEST_F(Sheet, UpdateCollectsTheOldAreaAndRecordsTheNewOne)
{
    std::unique_ptr<BLOCK> a(part(0));
    BOX old, now;
    // On the first update, nothing was recorded before, so old is void and now is the body box at
    // the origin.
    a->update(old, now);
    EXPECT_TRUE(old.isvoid()) << "nothing drawn yet";
    EXPECT_EQ(now, BOX(0, -50000, 508000, 50000));
    EXPECT_EQ(a->getrecordedarea(), now);
    a->clearflags(OBJ_DRAW);
    a->map(CTS(POINT(100, 0)), 0);
    BOX old2, now2;
    // Worked: moved by 100, old2 is the area recorded last time and now2 is the body shifted to
    // (100, -50000)-(508100, 50000).
    a->update(old2, now2);
    EXPECT_EQ(old2, now);
    EXPECT_EQ(now2, BOX(100, -50000, 508100, 50000));
    EXPECT_EQ(a->getflags() & OBJ_ERASE, 0u);
}

TEST_F(Sheet, FindPinTakesTheLastPinWithinTheMarginAndSnapTheLastNodeWithinTheTolerance)
{
    // Pins sit at x = 0, 50000 and 200000 on the body's lower edge.
    std::unique_ptr<BLOCK> a(new BLOCK(BOX(0, 0, 200000, 100000), { POINT(0, 0), POINT(50000, 0), POINT(200000, 0) }));
    BOX old, now;
    // Records the area that the hit tests below are checked against.
    a->update(old, now);
    int distance = 0;
    EXPECT_EQ(a->findpin(10000, 0, &distance), 1) << "the later pin is within the best plus the margin";
    distance = 0;
    EXPECT_EQ(a->findpin(0, 200000, &distance), -1);

    // (60000, 10) is about 10000 from the node at (50000, 0), within the 15000 tolerance, so it
    // snaps there.
    POINT point(60000, 10);
    EXPECT_EQ(a->snap(0, point, nullptr, 15000), 1);
    EXPECT_EQ(point, POINT(50000, 0));
    point = POINT(500000, 0);
    // The body ends at x = 200000, so with 15000 added, x = 500000 is still outside and the point
    // is left unchanged.
    EXPECT_EQ(a->snap(0, point, nullptr, 15000), 0) << "outside the area grown by the tolerance";
    EXPECT_EQ(point, POINT(500000, 0));
}

TEST_F(Sheet, CanJoinWhileAFreePinOrFewerThanThreeTakenPinsWaitAtTheNode)
{
    BLOCK* a = part(0);
    // b, c and d are placed at -508000, so each one's pin 1 lands on a's pin 0 at the origin:
    // three pins at one node.
    BLOCK* b = part(-508000);
    BLOCK* c = part(-508000);
    BLOCK* d = part(-508000);
    for (BLOCK* item : { a, b, c, d })
        objects.add(item, 1);
    GDPA<OBJECT> candidates;
    for (BLOCK* item : { b, c, d })
        candidates.add(item);
    EXPECT_EQ(a->canjoin(0, candidates), 1) << "free pins at the node";
    for (BLOCK* item : { b, c })
        item->getpin(1)->attach(reinterpret_cast<WIRE*>(item));
    EXPECT_EQ(a->canjoin(0, candidates), 1) << "one still free";
    d->getpin(1)->attach(reinterpret_cast<WIRE*>(d));
    EXPECT_EQ(a->canjoin(0, candidates), 0) << "three taken";
    for (BLOCK* item : { b, c, d })
        item->getpin(1)->wire = nullptr;
}

TEST_F(Sheet, LinkJoinsAPinThatLandsOnAFreePinByAWireOfItsOwn)
{
    BLOCK* a = part(0);
    // a is linked alone first, so b's link is the one that meets a's pin.
    ASSERT_EQ(a->link(), 1);
    BLOCK* b = part(508000);
    BLOCK* loose = part(5000000);
    ASSERT_EQ(loose->link(), 1);
    // b's pin 0 lands on a's pin 1, so linking b joins them by a new wire whose start and end
    // coincide.
    ASSERT_EQ(b->link(), 1);

    WIRE* wire = a->getpin(1)->getwire();
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(b->getpin(0)->getwire(), wire);
    EXPECT_EQ(wire->getlist(), &wires);
    EXPECT_EQ(wire->getpoints().size(), 2u);
    EXPECT_EQ(wire->getstart(), wire->getend());
    EXPECT_EQ(objects.last(), a) << "the joined object moves to the tail";
    EXPECT_EQ(loose->getpin(0)->getwire(), nullptr);

    // c's pin 0 lands on the same node, where two pins are now taken.
    BLOCK* c = part(508000);
    objects.add(c, 1);
    EXPECT_EQ(c->checkplacement(0), 1) << "two taken pins at the node: a dot could join them";
    // c was never linked, so the test detaches and deletes it itself.
    objects.detach(c);
    delete c;
}

TEST_F(Sheet, UnlinkTakesTheWiresOnThePinsAlong)
{
    BLOCK* a = part(0);
    BLOCK* b = part(1000000);
    WIRE* wire = listedpair(a, b);
    // Unlinking with 0 sends the part and its pin's wire to their lists' removed entries and frees
    // both pins.
    a->unlink(0);
    EXPECT_TRUE(a->getpin(1)->isfree());
    EXPECT_TRUE(b->getpin(0)->isfree());
    EXPECT_EQ(objects.firstremoved(), a);
    EXPECT_EQ(wires.firstremoved(), wire);
    // UNLINK_DETACH takes b out of any list, so the test owns and deletes it.
    b->unlink(UNLINK_DETACH);
    EXPECT_EQ(b->getlist(), nullptr);
    delete b;
}

TEST_F(Sheet, CloneCopiesTheObjectFreeAndMovedAndAWireOnceBothEndsAreCopied)
{
    BLOCK* a = part(0);
    BLOCK* b = part(1000000);
    listedpair(a, b);
    a->tag();
    b->tag();
    // Arguments 0 and 3000000 shift the copy 3000000 up. The copy is untagged and appended to the
    // list.
    auto* copya = static_cast<BLOCK*>(a->clone(0, 3000000));
    ASSERT_NE(copya, nullptr);
    EXPECT_FALSE(copya->istagged());
    EXPECT_TRUE(copya->getpin(1)->isfree()) << "no wire until both ends are copied";
    EXPECT_EQ(copya->getplacement().offset(), POINT(0, 3000000));
    EXPECT_EQ(objects.last(), copya);
    // Once both ends are copied, the wire is copied too. Worked: its start is a's pin 1 at
    // (508000, 0) shifted to (508000, 3000000).
    auto* copyb = static_cast<BLOCK*>(b->clone(0, 3000000));
    WIRE* copied = copya->getpin(1)->getwire();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copyb->getpin(0)->getwire(), copied);
    EXPECT_EQ(copied->getstart(), POINT(508000, 3000000));
    EXPECT_EQ(copied->getpoints().front(), POINT(508000, 3000000));
}

TEST_F(Sheet, GetorntIsTheBodyCentreInThePlacementsTurn)
{
    std::unique_ptr<BLOCK> a(part(0));
    a->map(CTS(POINT(100, 100), 900), 0);
    CTS cts;
    EXPECT_EQ(a->getornt(&cts), 1);
    EXPECT_EQ(cts.offset(), a->getarea(AREACODES(AREA_BODY)).centre());
    EXPECT_EQ(cts.angle, 900);
}

TEST_F(Sheet, PinConnectionsPassTheirWireOnMoveItsEndAndTagIt)
{
    BLOCK* a = part(0);
    BLOCK* b = part(1000000);
    WIRE* wire = listedpair(a, b);
    EXPECT_EQ(a->getpin(1)->isconnected(b->getpin(0)), 1);
    EXPECT_EQ(a->getpin(0)->isconnected(b->getpin(0)), 0);

    // Moves the end of the wire that sits on that pin, here the start.
    a->getpin(1)->moveend(1, 2);
    EXPECT_EQ(wire->getstart(), POINT(1, 2));

    // Pin 0 takes over pin 1's wire, which then starts at pin 0.
    PINCONN* moved = a->getpin(0)->takeover(a, a->getpin(1));
    EXPECT_TRUE(a->getpin(1)->isfree());
    EXPECT_EQ(moved->getwire(), wire);
    EXPECT_EQ(wire->getstartpin(), a->getpin(0));

    PINCONN free;
    // A free pin reports 0 yet is marked tagged.
    EXPECT_EQ(free.tag(), 0);
    EXPECT_EQ(free.tagged, 1u) << "marked also when free";
    a->getpin(0)->tag();
    EXPECT_TRUE(wire->istagged());
    a->getpin(0)->untag();
    EXPECT_FALSE(wire->istagged());

    // Unlinking the wire frees the pins at both of its ends and moves it to the wires' removed
    // entries.
    a->getpin(0)->unlinkwire(0);
    EXPECT_TRUE(a->getpin(0)->isfree());
    EXPECT_TRUE(b->getpin(0)->isfree());
    EXPECT_EQ(wires.firstremoved(), wire);
}

TEST_F(Sheet, AWireWhoseEndsMeetOnOnePinDoesNotConnect)
{
    BLOCK* a = part(0);
    objects.add(a, 1);
    auto* wire = new WIRE(a, 0, 0, a, 0, 0, 0);
    // Both ends on a's pin 0: link refuses, so the test deletes the wire.
    EXPECT_EQ(wire->link(), 0);
    EXPECT_TRUE(a->getpin(0)->isfree());
    delete wire;
}

TEST_F(Sheet, SetpointsKeepsOnlyTheCornersBetweenTheWiresEnds)
{
    std::unique_ptr<WIRE> wire(new WIRE(nullptr, 0, 0, nullptr, 300, 200, 0));
    // Worked: the duplicate (100, 0) goes, and (100, 0) and (300, 100) lie on straight runs,
    // leaving the corners (0, 0), (300, 0) and (300, 200).
    const POINT path[] = { { 0, 0 }, { 100, 0 }, { 100, 0 }, { 300, 0 }, { 300, 100 }, { 300, 200 } };
    wire->setpoints(path, 6);
    EXPECT_EQ(wire->getpoints(), (std::vector<POINT> { { 0, 0 }, { 300, 0 }, { 300, 200 } }));
    // With no path, 2 gives the straight line between the ends and 0 empties the path.
    wire->setpoints(nullptr, 2);
    EXPECT_EQ(wire->getpoints(), (std::vector<POINT> { { 0, 0 }, { 300, 200 } }));
    wire->setpoints(nullptr, 0);
    EXPECT_TRUE(wire->getpoints().empty());
}

} // namespace
