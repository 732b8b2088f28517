/*
 * Tests wire edits on the shared wire sheet: splitting a wire at a junction dot, cutting the
 * stretch between two pins of a part, joining two wires that meet on a dot, hit testing, rotation
 * within a moved block, and snapping a point onto a wire. Each test builds its parts and wires
 * through the sheet's helpers with coordinates in grid steps of `G`. It then checks the resulting
 * paths, the ends' objects and pins, which labels went where, and which wires remain in `wires`.
 */
#include <gtest/gtest.h>

#include "schematic/objects/tests/wiresheet.h"

namespace {

using PATH = std::vector<POINT>;

// The label is returned by value and copied into a wire through `addlabel`.
LABEL labelat(POINT at, const char* text)
{
    LABEL label(text, nullptr);
    label.setcts(CTS(at), 0);
    return label;
}

TEST_F(WireSheet, SplitReplacesTheWireByTwoThatMeetOnTheObjectAndSharesItsLabels)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 2 * G));
    WIRE* old = wire(a, b, { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 2 * G } });
    // FIRST sits on the first segment at (G, 0) and SECOND on the vertical one at (4 G, G), so a
    // split at (2 G, 0) should give one label to each half.
    old->addlabel(labelat(POINT(G, 0), "FIRST"));
    old->addlabel(labelat(POINT(4 * G, G), "SECOND"));
    JUNCTION* dot = dotat(POINT(2 * G, 0));

    // A split must fall strictly inside the path: the start point (0, 0) is refused, and so is (2
    // G, 1), a single unit off the line.
    EXPECT_EQ(old->split(dot, POINT(0, 0)), 0) << "at an end";
    EXPECT_EQ(old->split(dot, POINT(2 * G, 1)), 0) << "off the path";
    ASSERT_EQ(old->split(dot, POINT(2 * G, 0)), 1);

    // After the split each block's pin holds its new half, so the halves are found through the
    // pins rather than through `old`.
    WIRE* head = a->getpin(0)->getwire();
    WIRE* tail = b->getpin(0)->getwire();
    ASSERT_TRUE(head && tail);
    EXPECT_EQ(head->getpoints(), (PATH { { 0, 0 }, { 2 * G, 0 } }));
    EXPECT_EQ(tail->getpoints(), (PATH { { 2 * G, 0 }, { 4 * G, 0 }, { 4 * G, 2 * G } }));
    EXPECT_EQ(head->getendobject(), dot);
    EXPECT_EQ(tail->getstartobject(), dot);
    ASSERT_EQ(head->getlabels().size(), 1u);
    EXPECT_STREQ(head->getlabels()[0].gettext(), "FIRST");
    ASSERT_EQ(tail->getlabels().size(), 1u);
    EXPECT_STREQ(tail->getlabels()[0].gettext(), "SECOND");
    // The list holds only the two halves, and the old wire is the first item it reports as
    // removed.
    EXPECT_EQ(wires.count(), 2);
    EXPECT_EQ(wires.firstremoved(), old);
}

TEST_F(WireSheet, SplitAtACornerKeepsTheCornerOnce)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(2 * G, 2 * G));
    WIRE* old = wire(a, b, { { 0, 0 }, { 2 * G, 0 }, { 2 * G, 2 * G } });
    JUNCTION* dot = dotat(POINT(2 * G, 0));
    // The corner (2 G, 0) becomes the end of the head and the start of the tail, and it appears
    // only once in each path.
    ASSERT_EQ(old->split(dot, POINT(2 * G, 0)), 1);
    EXPECT_EQ(a->getpin(0)->getwire()->getpoints(), (PATH { { 0, 0 }, { 2 * G, 0 } }));
    EXPECT_EQ(b->getpin(0)->getwire()->getpoints(), (PATH { { 2 * G, 0 }, { 2 * G, 2 * G } }));
}

TEST_F(WireSheet, CutDropsTheStretchBetweenTheTwoPinsInEitherOrder)
{
    for (bool reversed : { false, true }) {
        BLOCK* a = pinat(POINT(0, 0));
        BLOCK* b = pinat(POINT(6 * G, 0));
        WIRE* old = wire(a, b, { { 0, 0 }, { 6 * G, 0 } });
        auto* part = new BLOCK(BOX(2 * G, -G / 2, 4 * G, G / 2), { POINT(2 * G, 0), POINT(4 * G, 0) });
        objects.add(part, 1);
        const POINT p1(2 * G, 0), p2(4 * G, 0);
        // Either order of the part's two pins gives the same result: the head keeps the start up
        // to p1 and joins pin 0, the tail keeps the old end back to p2 and joins pin 1.
        ASSERT_EQ(reversed ? old->cut(part, p2, p1) : old->cut(part, p1, p2), 1) << reversed;
        WIRE* head = a->getpin(0)->getwire();
        WIRE* tail = b->getpin(0)->getwire();
        ASSERT_TRUE(head && tail);
        EXPECT_EQ(head->getpoints(), (PATH { { 0, 0 }, p1 })) << reversed;
        EXPECT_EQ(tail->getpoints(), (PATH { { 6 * G, 0 }, p2 })) << "from the old end backwards";
        EXPECT_EQ(head->getendpin(), part->getpin(0));
        EXPECT_EQ(tail->getendpin(), part->getpin(1));
        EXPECT_EQ(old->cut(part, POINT(0, 0), p2), 0);
        // Emptied so that the second pass starts from a bare sheet.
        wires.clear();
        objects.clear();
    }
}

TEST_F(WireSheet, JoinMakesOneWireBetweenTheFarEndsWithOnePathAndBothLabelSets)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 2 * G));
    JUNCTION* dot = dotat(POINT(2 * G, 0));
    // The two wires point in opposite senses relative to the dot, so the join must reverse one of
    // them to build a single path.
    WIRE* left = wire(dot, a, { { 2 * G, 0 }, { 0, 0 } }); // runs away from the junction
    WIRE* right = wire(b, dot, { { 4 * G, 2 * G }, { 4 * G, 0 }, { 2 * G, 0 } });
    left->addlabel(labelat(POINT(G, 0), "A"));
    right->addlabel(labelat(POINT(4 * G, G), "B"));

    ASSERT_EQ(joinwires(dot, left, right), 1);
    WIRE* joined = a->getpin(0)->getwire();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(b->getpin(0)->getwire(), joined);
    // Concatenated, the path would be (0, 0), (2 G, 0), (4 G, 0), (4 G, 2 G); (2 G, 0) lies on the
    // straight run, so it is dropped.
    EXPECT_EQ(joined->getpoints(), (PATH { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 2 * G } }));
    ASSERT_EQ(joined->getlabels().size(), 2u);
    EXPECT_STREQ(joined->getlabels()[0].gettext(), "A");
    // The dot gives up all four connections once the wires are joined.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(dot->getpin(i)->isfree());
    // The two old wires are counted in `wires` until `settle` runs, after which only the joined
    // wire is left.
    settle();
    EXPECT_EQ(wires.count(), 1);
}

TEST_F(WireSheet, JoinExtendsTheMarkedWireOverTheOther)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 0));
    JUNCTION* dot = dotat(POINT(2 * G, 0));
    WIRE* left = wire(a, dot, { { 0, 0 }, { 2 * G, 0 } });
    WIRE* right = wire(dot, b, { { 2 * G, 0 }, { 4 * G, 0 } });
    // The wire marked `OBJ_SAVING` is the one kept: it takes over `left`'s start and path, and
    // `left` is removed.
    right->setflags(OBJ_SAVING);
    ASSERT_EQ(joinwires(dot, left, right), 1);
    EXPECT_EQ(a->getpin(0)->getwire(), right);
    EXPECT_EQ(right->getstart(), POINT(0, 0));
    EXPECT_EQ(right->getstartobject(), a);
    EXPECT_EQ(right->getpoints(), (PATH { { 0, 0 }, { 4 * G, 0 } }));
    EXPECT_EQ(wires.firstremoved(), left);
}

TEST_F(WireSheet, JoinRefusesOneWireTwiceMixedKindsAndFarEndsOnOnePin)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 0));
    JUNCTION* dot = dotat(POINT(2 * G, 0));
    WIRE* plain = wire(a, dot, { { 0, 0 }, { 2 * G, 0 } });
    WIRE* bus = wire(dot, b, { { 2 * G, 0 }, { 4 * G, 0 } }, WIRE_BUS);
    // The same wire given twice, and a plain wire joined to a bus wire, are both refused.
    EXPECT_EQ(joinwires(dot, plain, plain), 0);
    EXPECT_EQ(joinwires(dot, plain, bus), 0);
    // Both pins of `twopins` stand at (0, 4 G), so `up` and `again` both run from `other` to that
    // one point of one object.
    auto* twopins = new BLOCK(BOX(0, 0, 1, 1), { POINT(0, 4 * G), POINT(0, 4 * G) });
    objects.add(twopins, 1);
    JUNCTION* other = dotat(POINT(0, 2 * G));
    WIRE* up = wire(other, twopins, { { 0, 2 * G }, { 0, 4 * G } });
    WIRE* again = wire(twopins, other, { { 0, 4 * G }, { 0, 2 * G } });
    EXPECT_EQ(joinwires(other, up, again), 0) << "the far ends meet on one point of one object";
    // Nothing was changed by the refused joins: all four wires remain, and `plain` still ends on
    // dot pin 0.
    EXPECT_EQ(wires.count(), 4);
    EXPECT_EQ(plain->getendpin(), dot->getpin(0));
}

TEST_F(WireSheet, HitTestFindsAnEndBeforeASegmentAndALabelOnlyUnrestricted)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 0));
    WIRE* item = wire(a, b, { { 0, 0 }, { 4 * G, 0 } });
    item->addlabel(labelat(POINT(2 * G, 3 * G), "NET"));
    const struct {
        POINT at;
        int distance;
        int code;
        int out;
    } table[] = {
        { POINT(10000, 0), 0, HIT_CONNECTEDPIN, 10000 },
        { POINT(4 * G, 63500), 0, HIT_CONNECTEDPIN, 63500 },
        { POINT(2 * G, 1000), 1000, HIT_WIRE, 1000 },
        { POINT(2 * G, 1001), 1000, HIT_NONE, 1000 },
    };
    // Near an end the pin is reported even with tolerance 0, and the measured distance comes back
    // (10000, 63500). On a segment the tolerance is the limit: 1000 off hits at 1000, while 1001
    // off misses and leaves the distance as passed.
    for (const auto& row : table) {
        int distance = row.distance;
        EXPECT_EQ(int(item->test(row.at, &distance)), row.code) << row.at.x << "," << row.at.y;
        EXPECT_EQ(distance, row.out);
    }
    const POINT onlabel = item->getlabels()[0].occa(LABELAREA_SHOWN).centre();
    int distance = 0;
    // The label at (2 G, 3 G) is hit only when the third argument is 0; with 1 the same point
    // misses.
    EXPECT_EQ(int(item->test(onlabel, &distance, 0)), HIT_LABEL);
    distance = 0;
    EXPECT_EQ(int(item->test(onlabel, &distance, 1)), HIT_NONE);
    std::string text;
    item->describe(-1, text);
    EXPECT_EQ(text, "Wire");
}

TEST_F(WireSheet, BlockRotationTurnsOnlyAWireWhoseEndsWereCarriedAlong)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(2 * G, G));
    WIRE* item = wire(a, b, { { 0, 0 }, { 2 * G, 0 }, { 2 * G, G } });
    const CTS turn(POINT(0, 0), 900);
    // With its ends' objects left unmoved, the wire keeps its path.
    item->map(turn, 1);
    EXPECT_EQ(item->getpoints().back(), POINT(2 * G, G)) << "ends not moved: left alone";
    a->map(turn, 0);
    b->map(turn, 0);
    // Once both blocks are turned, the wire's path turns with them, taking (x, y) to (-y, x): (2
    // G, 0) becomes (0, 2 G) and (2 G, G) becomes (-G, 2 G).
    item->map(turn, 1);
    EXPECT_EQ(item->getpoints(), (PATH { { 0, 0 }, { 0, 2 * G }, { -G, 2 * G } }));
}

TEST_F(WireSheet, ThePointSnapsOntoTheNearestSegmentAndEachEndHasItsSegment)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 2 * G));
    WIRE* item = wire(a, b, { { 0, 0 }, { 4 * G, 0 }, { 4 * G, 2 * G } });
    const struct {
        POINT at;
        int snapped;
        POINT to;
    } table[] = {
        { POINT(G, 1000), 1, POINT(G, 0) },
        { POINT(4 * G + 800, G), 1, POINT(4 * G, G) },
        { POINT(4 * G + 900, -900), 1, POINT(4 * G, 0) }, // the corner, nearer than either segment
        { POINT(2 * G, 5000), 0, POINT(2 * G, 5000) },
    };
    // Snapping moves the point onto the wire only within 2000. The third row lies past both
    // segments' ends, about 1273 from the corner, so it snaps to (4 G, 0); a point 5000 off is
    // left as it was.
    for (const auto& row : table) {
        POINT point = row.at;
        EXPECT_EQ(item->snaptoline(point, 2000), row.snapped) << row.at.x << "," << row.at.y;
        EXPECT_EQ(point, row.to);
    }
    // Each end's box is the segment touching that end: the horizontal one for `a`'s pin and the
    // vertical one for `b`'s.
    EXPECT_EQ(item->endsegmentbox(a->getpin(0)), BOX(0, 0, 4 * G, 0));
    EXPECT_EQ(item->endsegmentbox(b->getpin(0)), BOX(4 * G, 0, 4 * G, 2 * G));
}

} // namespace
