/*
 * Tests of WIREROUTER on a WireSheet. Each case builds obstacles (walls, wired pins, or blocks
 * that count calls), marks them into a router with markobstacles, and then calls route, onecorner,
 * linetest or pathtest. It checks the points returned together with the counters getexpansions and
 * getsearches. Obstacles must be marked before routing. Route appends to the path it is given: on
 * failure the tests expect the earlier points left as they were, and on success those points act
 * as an obstacle. Passing an area to markobstacles marks items only as the search reaches them.
 */
#include "schematic/objects/router.h"

#include <gtest/gtest.h>

#include <random>

#include "schematic/objects/tests/wiresheet.h"

namespace {

using PATH = std::vector<POINT>;

// Adds two helpers to the wire sheet: one puts a bare body on the sheet, and one marks everything
// and routes.
class Router : public WireSheet {
protected:
    // An obstacle with no pins over the box.
    BLOCK* wall(BOX box)
    {
        auto* item = new BLOCK(box);
        objects.add(item, 1);
        return item;
    }
    // The default search area is 20 steps either way of the origin, which holds every point these
    // tests use.
    int route(POINT from, POINT to, PATH& path, BOX within = BOX(-20 * G, -20 * G, 20 * G, 20 * G))
    {
        WIREROUTER router(7);
        router.markobstacles(&wires, &objects);
        // As the tests use it, route returns 1 when it finds a way and 0 otherwise.
        return router.route(from, to, within, path, 0, 0, ROUTEPOINTS);
    }
};

TEST_F(Router, AStraightFreeRunIsTwoPoints)
{
    PATH path;
    // With nothing in the way, no bend is added between the ends.
    ASSERT_EQ(route(POINT(0, 0), POINT(10 * G, 0), path), 1);
    EXPECT_EQ(path, (PATH { { 0, 0 }, { 10 * G, 0 } }));
}

TEST_F(Router, ARouteGoesAroundAnObstacleAndRepeats)
{
    // The wall's edges lie half a step off the grid and cover y from -3 G to 3 G, so it cuts the
    // straight run along y = 0 between 4.5 G and 5.5 G.
    wall(BOX(4 * G + G / 2, -3 * G, 5 * G + G / 2, 3 * G));
    PATH first, second;
    ASSERT_EQ(route(POINT(0, 0), POINT(10 * G, 0), first), 1);
    // Routing the same ends twice must give the same points, so the search is repeatable.
    ASSERT_EQ(route(POINT(0, 0), POINT(10 * G, 0), second), 1);
    EXPECT_EQ(first, second);
    EXPECT_LE(first.size(), 6u) << "tidied";
    // A second router marked from the same sheet checks every segment. Here linetest returns 0 for
    // a clear segment.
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
    // Four thin walls sit half a step from the target on each side (x at 5.5 G and 6.5 G, y at
    // ±G/2), so each grid step next to it is blocked.
    for (BOX side : { BOX(6 * G + G / 2, -G, 6 * G + G / 2 + 1000, G), BOX(5 * G + G / 2 - 1000, -G, 5 * G + G / 2, G),
             BOX(5 * G, G / 2, 7 * G, G / 2 + 1000), BOX(5 * G, -G / 2 - 1000, 7 * G, -G / 2) })
        wall(side);
    // The path starts with one point so the test can see that a failed route leaves it untouched.
    PATH path { POINT(-G, 0) };
    WIREROUTER router;
    router.markobstacles(&wires, &objects);
    EXPECT_EQ(router.route(POINT(0, 0), target, BOX(-20 * G, -20 * G, 20 * G, 20 * G), path, 0, 0, ROUTEPOINTS), 0);
    EXPECT_EQ(path, (PATH { POINT(-G, 0) }));
    // No expansions means the enclosed target is detected before any search begins.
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
    // Bodies every third step from -40 to 40, skipping the middle 4 steps. Each sits half a step
    // off the grid, from (x+½)G to (x+1½)G.
    for (int x = -40; x <= 40; x += 3)
        for (int y = -40; y <= 40; y += 3)
            if (std::abs(x) > 4 || std::abs(y) > 4)
                wall(BOX(x * G + G / 2, y * G + G / 2, x * G + G + G / 2, y * G + G + G / 2));
    PATH path;
    WIREROUTER router;
    router.markobstacles(&wires, &objects);
    // The start is far off in a 60-step area, so the cap is hit before the field is used up.
    EXPECT_EQ(router.route(POINT(-40 * G, -30 * G), target, BOX(-60 * G, -60 * G, 60 * G, 60 * G), path, 0, 0, ROUTEPOINTS), 0);
    EXPECT_TRUE(path.empty());
    // The count equals the cap exactly, which shows the search stops there and not earlier.
    EXPECT_EQ(router.getexpansions(), ROUTEEXPANSIONS);
}

// A body that counts what the router asks of it, with a label above it when one is given.
class COUNTED : public BLOCK {
public:
    COUNTED(const BOX& body, const BOX& text = VOIDBOX)
        : BLOCK(body)
        , text(text)
    {
    }
    // The label is joined into the body's area, so anything found by area also finds the label.
    BOX getarea(AREACODES code) override
    {
        BOX area = BLOCK::getarea(code);
        area |= text;
        return area;
    }
    // Counts each time the item is marked, then marks the body and adds the label to the router as
    // text.
    void markobstacle(WIREROUTER& router) override
    {
        ++marks;
        BLOCK::markobstacle(router);
        router.addtext(text);
    }
    int getobstacle(const LINE& probe, BOX* box) override
    {
        ++asked;
        return BLOCK::getobstacle(probe, box);
    }
    BOX text;
    // These counters are shared by every COUNTED and are never reset on their own, so a test that
    // reads them must zero them first.
    static inline int marks = 0;
    static inline int asked = 0;
};

TEST_F(Router, AFailedRouteSearchesAcrossTextOnlyWhereTextChangedItsSearch)
{
    // The target walled in two steps out, or ringed by text alone one step out; a label far off, or
    // beside the start where the search meets it.
    const POINT target(0, 0);
    const POINT start(-10 * G, -6 * G);
    struct CASE {
        const char* what;
        bool walled;
        BOX text;
        int found;
        int searches;
    } cases[] = {
        { "walled in, no text", true, VOIDBOX, 0, 1 },
        { "walled in, a label far off", true, BOX(18 * G, 18 * G, 19 * G, 19 * G), 0, 1 },
        { "walled in, a label beside the start", true, BOX(-12 * G, -5 * G - G / 2, -8 * G, -5 * G), 0, 2 },
        { "ringed by text", false, BOX(-G - G / 2, -G - G / 2, G + G / 2, G + G / 2), 1, 2 },
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.walled)
            for (BOX side : { BOX(-3 * G, 2 * G, 3 * G, 2 * G + 1000), BOX(-3 * G, -2 * G - 1000, 3 * G, -2 * G),
                     BOX(2 * G, -3 * G, 2 * G + 1000, 3 * G), BOX(-2 * G - 1000, -3 * G, -2 * G, 3 * G) })
                wall(side);
        // An empty body with a label adds text only.
        objects.add(new COUNTED(VOIDBOX, c.text), 1);
        PATH path;
        WIREROUTER router;
        router.markobstacles(&wires, &objects);
        EXPECT_EQ(router.route(start, target, BOX(-20 * G, -20 * G, 20 * G, 20 * G), path, 0, 0, ROUTEPOINTS), c.found);
        EXPECT_EQ(router.getsearches(), c.searches);
        // This clears the walls as well, so each case starts from an empty sheet.
        objects.clear();
    }
}

// Marked as the search reaches them, the items of an area route as when all are marked at once,
// and those the search never comes near are not marked at all.
TEST_F(Router, ItemsMarkedAsTheSearchReachesThemRouteAsWhenAllAreMarked)
{
    // A fixed seed gives the same random field on every run.
    std::mt19937 random(5);
    // A random whole number of steps below the given count; for example, grid(4) gives 0, G, 2 G
    // or 3 G.
    auto grid = [&](int steps) { return int(random() % unsigned(steps)) * G; };
    for (int i = 0; i < 300; ++i) {
        const POINT at(grid(200), grid(200));
        // The body starts half a step right of the grid point. It is G to 4 G wide and G or 2 G
        // tall.
        const BOX body(at.x + G / 2, at.y - G / 2, at.x + G / 2 + grid(4) + G, at.y + G / 2 + grid(2));
        // Half the bodies get a label from G/4 to G above them, running one step further right.
        const BOX label = random() % 2 ? BOX(body.x1, body.y2 + G / 4, body.x2 + G, body.y2 + G) : VOIDBOX;
        objects.add(new COUNTED(body, label), 1);
    }
    redraw();
    const BOX within(-10 * G, -10 * G, 210 * G, 210 * G);
    for (int i = 0; i < 60; ++i) {
        const POINT from(grid(200), grid(200)), to(grid(200), grid(200));
        PATH all, reached;
        // Both routers use the same constructor argument so that only the way of marking differs
        // between them.
        WIREROUTER whole(7);
        whole.markobstacles(&wires, &objects);
        const int found = whole.route(from, to, within, all, 0, 0, ROUTEPOINTS);
        WIREROUTER lazy(7);
        // Passing the area makes marking lazy. The result, the points and the number of expansions
        // must all match full marking.
        lazy.markobstacles(&wires, &objects, &within);
        ASSERT_EQ(lazy.route(from, to, within, reached, 0, 0, ROUTEPOINTS), found) << i;
        EXPECT_EQ(reached, all) << i;
        EXPECT_EQ(lazy.getexpansions(), whole.getexpansions()) << i;
    }

    // A short route in one corner of the field marks only what lies near it.
    COUNTED::marks = 0;
    WIREROUTER router;
    router.markobstacles(&wires, &objects, &within);
    PATH path;
    // Both ends lie left of and below the field, which starts at the origin.
    router.route(POINT(-5 * G, -5 * G), POINT(-5 * G, -8 * G), within, path, 0, 0, ROUTEPOINTS);
    // Fewer than 30 of the 300 bodies may be marked.
    EXPECT_LT(COUNTED::marks, 30);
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
    // Only wires are marked here, so every result below comes from the two wires.
    router.markobstacles(&wires, nullptr);
    EXPECT_EQ(router.linetest(POINT(0, 0), POINT(5 * G, 0)), 0) << "across";
    // A probe lying on a wire is blocked even when it only overlaps part of it.
    EXPECT_EQ(router.linetest(POINT(2 * G, 0), POINT(2 * G, 2 * G)), 1) << "along";
    EXPECT_EQ(router.linetest(POINT(6 * G, 0), POINT(10 * G, 0)), 1) << "along, overlapping";
    EXPECT_EQ(router.linetest(POINT(6 * G, G), POINT(10 * G, G)), 0) << "beside";
    // Unlike linetest, pathtest returns 1 when every segment is clear. This path crosses the
    // vertical wire and then steps up, away from both wires.
    EXPECT_EQ(router.pathtest({ POINT(0, 0), POINT(5 * G, 0), POINT(5 * G, G) }), 1);
    PATH path;
    ASSERT_EQ(route(POINT(0, 0), POINT(5 * G, 0), path), 1);
    // A crossed wire is not an obstacle, so the route stays straight.
    EXPECT_EQ(path.size(), 2u) << "crossing the wire costs nothing";
}

TEST_F(Router, OneCornerTakesTheDirectionsAxisFirstAndOnlyWhenBothLegsAreFree)
{
    const BOX within(-20 * G, -20 * G, 20 * G, 20 * G);
    for (int direction : { 1, 2 }) {
        WIREROUTER router;
        PATH path { POINT(0, 0) };
        // Direction 1 turns at (3 G, 0), running x first. Direction 2 turns at (0, 2 G), running y
        // first.
        ASSERT_EQ(router.onecorner(POINT(0, 0), POINT(3 * G, 2 * G), within, path, direction), 1);
        const POINT corner = direction == 2 ? POINT(0, 2 * G) : POINT(3 * G, 0);
        EXPECT_EQ(path, (PATH { POINT(0, 0), corner, POINT(3 * G, 2 * G) })) << direction;
    }
    // The wall cuts the horizontal leg at x = G, so the x-first corner is refused and the path
    // stays empty.
    wall(BOX(G, -G, G + 1000, G));
    WIREROUTER router;
    router.markobstacles(nullptr, &objects);
    PATH path;
    EXPECT_EQ(router.onecorner(POINT(0, 0), POINT(3 * G, 2 * G), within, path, 1), 0);
    EXPECT_TRUE(path.empty());
}

TEST_F(Router, ThePathSoFarIsAnObstacleAndTheNewPointsFollowIt)
{
    // The path already holds a run from -4 G to the start, and the new points go after it.
    PATH path { POINT(-4 * G, 0), POINT(0, 0) };
    ASSERT_EQ(route(POINT(0, 0), POINT(-8 * G, 0), path), 1);
    // The target lies straight back along the old run, which blocks it, so the route must bend.
    ASSERT_GT(path.size(), 3u) << "cannot run back over itself";
    EXPECT_EQ(path[1], POINT(0, 0));
    EXPECT_EQ(path.back(), POINT(-8 * G, 0));
    for (size_t i = 2; i < path.size(); ++i)
        EXPECT_FALSE(path[i].y == 0 && path[i].x > -4 * G && path[i].x < 0) << "not along the old run";
}

} // namespace
