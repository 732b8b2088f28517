#include "schematic/objects/router.h"

#include <gtest/gtest.h>

#include "schematic/objects/tests/wiresheet.h"

namespace {

using PATH = std::vector<POINT>;

class Router : public WireSheet {
protected:
    // An obstacle with no pins over the box.
    BLOCK* wall(BOX box)
    {
        auto* item = new BLOCK(box);
        objects.add(item, 1);
        return item;
    }
    int route(POINT from, POINT to, PATH& path, BOX within = BOX(-20 * G, -20 * G, 20 * G, 20 * G))
    {
        WIREROUTER router(7);
        router.markobstacles(&wires, &objects);
        return router.route(from, to, within, path, 0, 0, ROUTEPOINTS);
    }
};

TEST_F(Router, AStraightFreeRunIsTwoPoints)
{
    PATH path;
    ASSERT_EQ(route(POINT(0, 0), POINT(10 * G, 0), path), 1);
    EXPECT_EQ(path, (PATH { { 0, 0 }, { 10 * G, 0 } }));
}

TEST_F(Router, ARouteGoesAroundAnObstacleAndRepeats)
{
    wall(BOX(4 * G + G / 2, -3 * G, 5 * G + G / 2, 3 * G));
    PATH first, second;
    ASSERT_EQ(route(POINT(0, 0), POINT(10 * G, 0), first), 1);
    ASSERT_EQ(route(POINT(0, 0), POINT(10 * G, 0), second), 1);
    EXPECT_EQ(first, second);
    EXPECT_LE(first.size(), 6u) << "tidied";
    WIREROUTER check;
    check.markobstacles(&wires, &objects);
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_EQ(check.linetest(first[i - 1], first[i]), 0) << i;
    EXPECT_EQ(first.front(), POINT(0, 0));
    EXPECT_EQ(first.back(), POINT(10 * G, 0));
}

TEST_F(Router, AnEnclosedTargetFailsAtOnceAndLeavesThePath)
{
    const POINT target(6 * G, 0);
    for (BOX side : { BOX(6 * G + G / 2, -G, 6 * G + G / 2 + 1000, G), BOX(5 * G + G / 2 - 1000, -G, 5 * G + G / 2, G),
             BOX(5 * G, G / 2, 7 * G, G / 2 + 1000), BOX(5 * G, -G / 2 - 1000, 7 * G, -G / 2) })
        wall(side);
    PATH path { POINT(-G, 0) };
    WIREROUTER router;
    router.markobstacles(&wires, &objects);
    EXPECT_EQ(router.route(POINT(0, 0), target, BOX(-20 * G, -20 * G, 20 * G, 20 * G), path, 0, 0, ROUTEPOINTS), 0);
    EXPECT_EQ(path, (PATH { POINT(-G, 0) }));
    EXPECT_EQ(router.getexpansions(), 0);
}

TEST_F(Router, TheSearchGivesUpAfterItsExpansionCap)
{
    // A ring two steps out: the target's own steps are free, but nothing reaches it; a field of
    // small bodies around it gives the search many places to try first.
    const POINT target(0, 0);
    wall(BOX(-3 * G, 2 * G, 3 * G, 2 * G + 1000));
    wall(BOX(-3 * G, -2 * G - 1000, 3 * G, -2 * G));
    wall(BOX(2 * G, -3 * G, 2 * G + 1000, 3 * G));
    wall(BOX(-2 * G - 1000, -3 * G, -2 * G, 3 * G));
    for (int x = -40; x <= 40; x += 3)
        for (int y = -40; y <= 40; y += 3)
            if (std::abs(x) > 4 || std::abs(y) > 4)
                wall(BOX(x * G + G / 2, y * G + G / 2, x * G + G + G / 2, y * G + G + G / 2));
    PATH path;
    WIREROUTER router;
    router.markobstacles(&wires, &objects);
    EXPECT_EQ(router.route(POINT(-40 * G, -30 * G), target, BOX(-60 * G, -60 * G, 60 * G, 60 * G), path, 0, 0, ROUTEPOINTS), 0);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(router.getexpansions(), ROUTEEXPANSIONS);
}

TEST_F(Router, AWireAlongAProbeBlocksItAndAWireAcrossDoesNot)
{
    BLOCK* a = pinat(POINT(2 * G, -4 * G));
    BLOCK* b = pinat(POINT(2 * G, 4 * G));
    wire(a, b, { { 2 * G, -4 * G }, { 2 * G, 4 * G } }); // vertical at x = 2 G
    BLOCK* c = pinat(POINT(8 * G, 0));
    BLOCK* d = pinat(POINT(12 * G, 0));
    wire(c, d, { { 8 * G, 0 }, { 12 * G, 0 } }); // horizontal at y = 0
    WIREROUTER router;
    router.markobstacles(&wires, nullptr);
    EXPECT_EQ(router.linetest(POINT(0, 0), POINT(5 * G, 0)), 0) << "across";
    EXPECT_EQ(router.linetest(POINT(2 * G, 0), POINT(2 * G, 2 * G)), 1) << "along";
    EXPECT_EQ(router.linetest(POINT(6 * G, 0), POINT(10 * G, 0)), 1) << "along, overlapping";
    EXPECT_EQ(router.linetest(POINT(6 * G, G), POINT(10 * G, G)), 0) << "beside";
    EXPECT_EQ(router.pathtest({ POINT(0, 0), POINT(5 * G, 0), POINT(5 * G, G) }), 1);
    PATH path;
    ASSERT_EQ(route(POINT(0, 0), POINT(5 * G, 0), path), 1);
    EXPECT_EQ(path.size(), 2u) << "crossing the wire costs nothing";
}

TEST_F(Router, OneCornerTakesTheDirectionsAxisFirstAndOnlyWhenBothLegsAreFree)
{
    const BOX within(-20 * G, -20 * G, 20 * G, 20 * G);
    for (int direction : { 1, 2 }) {
        WIREROUTER router;
        PATH path { POINT(0, 0) };
        ASSERT_EQ(router.onecorner(POINT(0, 0), POINT(3 * G, 2 * G), within, path, direction), 1);
        const POINT corner = direction == 2 ? POINT(0, 2 * G) : POINT(3 * G, 0);
        EXPECT_EQ(path, (PATH { POINT(0, 0), corner, POINT(3 * G, 2 * G) })) << direction;
    }
    wall(BOX(G, -G, G + 1000, G));
    WIREROUTER router;
    router.markobstacles(nullptr, &objects);
    PATH path;
    EXPECT_EQ(router.onecorner(POINT(0, 0), POINT(3 * G, 2 * G), within, path, 1), 0);
    EXPECT_TRUE(path.empty());
}

TEST_F(Router, ThePathSoFarIsAnObstacleAndTheNewPointsFollowIt)
{
    PATH path { POINT(-4 * G, 0), POINT(0, 0) };
    ASSERT_EQ(route(POINT(0, 0), POINT(-8 * G, 0), path), 1);
    ASSERT_GT(path.size(), 3u) << "cannot run back over itself";
    EXPECT_EQ(path[1], POINT(0, 0));
    EXPECT_EQ(path.back(), POINT(-8 * G, 0));
    for (size_t i = 2; i < path.size(); ++i)
        EXPECT_FALSE(path[i].y == 0 && path[i].x > -4 * G && path[i].x < 0) << "not along the old run";
}

} // namespace
