/*
 * Tests how wires follow the objects they join when those objects move. Each test moves pin blocks
 * with map, gathers their new areas and passes them to the wire list's followwires, with a move
 * offset or none. A wire whose both ends moved together is translated along with its labels. When
 * only one end moves, the last segment is stretched if the way is free, a new route is searched if
 * it is not, and a single square corner is used when no route exists.
 */
#include <gtest/gtest.h>

#include "schematic/objects/router.h"
#include "schematic/objects/tests/wiresheet.h"

namespace {

using PATH = std::vector<POINT>;

class Follow : public WireSheet {
protected:
    // The box that any routing search is confined to.
    const BOX routebox = BOX(-20 * G, -20 * G, 20 * G, 20 * G);

    // Moves the object and answers its area after the move.
    BOX move(OBJECT* object, POINT by)
    {
        object->map(CTS(by), 0);
        return object->getarea(AREACODES(AREA_ALL));
    }
};

TEST_F(Follow, MovingABlockWithBothEndsTranslatesTheWireAndItsLabels)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 2 * G));
    WIRE* item = wire(a, b, { { 0, 0 }, { 2 * G, 0 }, { 2 * G, 2 * G }, { 4 * G, 2 * G } });
    LABEL label("N1", nullptr);
    label.setcts(CTS(POINT(G, 0)), 0);
    item->addlabel(label);
    const POINT by(3 * G, -G);
    BOX moved = move(a, by);
    moved |= move(b, by);
    // Both ends moved by the same offset, so the whole wire and its label are shifted by it: (0,0)
    // becomes (3G,-G) and (4G,2G) becomes (7G,G), and the path now starts at the far end.
    wires.followwires(&moved, &by, routebox);
    EXPECT_EQ(item->getpoints(), (PATH { { 7 * G, G }, { 5 * G, G }, { 5 * G, -G }, { 3 * G, -G } }))
        << "translated; the end in the moved area became the start";
    EXPECT_EQ(item->getlabels()[0].getcts().offset(), POINT(4 * G, -G));
    EXPECT_EQ(a->getpin(0)->getwire(), item) << "the same wire, moved";
}

TEST_F(Follow, DraggingOnePartStretchesItsLastSegmentWhenFreeAndRoutesAnewOtherwise)
{
    // The same wire is followed first on a free sheet and then with a wall near its moved end.
    for (bool blocked : { false, true }) {
        BLOCK* a = pinat(POINT(0, 0));
        BLOCK* b = pinat(POINT(6 * G, 2 * G));
        WIRE* item = wire(a, b, { { 0, 0 }, { 3 * G, 0 }, { 3 * G, 2 * G }, { 6 * G, 2 * G } });
        if (blocked) {
            auto* wall = new BLOCK(BOX(4 * G + G / 2, 2 * G + G / 2, 5 * G + G / 2, 3 * G + G / 2));
            objects.add(wall, 1);
        }
        BOX moved = move(b, POINT(0, G));
        // No offset is given, since only one end moved.
        wires.followwires(&moved, nullptr, routebox);
        const PATH& path = item->getpoints();
        ASSERT_GE(path.size(), 2u);
        EXPECT_TRUE(item->hasroute());
        if (!blocked) {
            // Moving b up by G takes the end to (6G,3G), and the corner at (3G,2G) slides to
            // (3G,3G), keeping every segment square.
            EXPECT_EQ(path, (PATH { { 6 * G, 3 * G }, { 3 * G, 3 * G }, { 3 * G, 0 }, { 0, 0 } }))
                << "the moved end became the start; the corner slid along";
        } else {
            // A router that marks the sheet's objects as obstacles checks that each segment has a
            // nonzero step direction and crosses no obstacle.
            WIREROUTER check;
            check.markobstacles(nullptr, &objects);
            for (size_t i = 1; i < path.size(); ++i) {
                EXPECT_NE(stepdirection(path[i - 1], path[i]), 0);
                EXPECT_EQ(check.linetest(path[i - 1], path[i]), 0) << "routed around the wall";
            }
        }
        // Each pass starts again from an empty sheet.
        wires.clear();
        objects.clear();
    }
}

TEST_F(Follow, AWireThatCannotBeFollowedOrRoutedGetsOneSquareCorner)
{
    BLOCK* a = pinat(POINT(0, 0));
    BLOCK* b = pinat(POINT(4 * G, 0));
    WIRE* item = wire(a, b, { { 0, 0 }, { 4 * G, 0 } });
    // a's pin walled in on all four sides within one step: no route reaches it.
    for (BOX side : { BOX(G / 2, -G, G / 2 + 1000, G), BOX(-G / 2 - 1000, -G, -G / 2, G), BOX(-G, G / 2, G, G / 2 + 1000),
             BOX(-G, -G / 2 - 1000, G, -G / 2) })
        objects.add(new BLOCK(side), 1);
    BOX moved = move(b, POINT(0, G));
    wires.followwires(&moved, nullptr, routebox);
    // With every way to a's pin blocked, b moves up to (4G,G) and the wire gets one corner at
    // (0,G) before dropping down to a.
    EXPECT_EQ(item->getpoints(), (PATH { { 4 * G, G }, { 0, G }, { 0, 0 } }))
        << "both corners walled: the horizontal";
}

} // namespace
