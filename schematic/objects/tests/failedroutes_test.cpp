// A wire whose route failed is not searched for again while its ends, its box and what its search
// met stay as they were.

#include <gtest/gtest.h>

#include "schematic/objects/tests/wiresheet.h"

namespace {

// A wall that counts the probes it is asked about: a search asks, knowing a failure does not.
class WALL : public BLOCK {
public:
    using BLOCK::BLOCK;
    int getobstacle(const LINE& probe, BOX* box) override
    {
        ++asked;
        return BLOCK::getobstacle(probe, box);
    }
    static inline int asked = 0;
};

class FailedRoutes : public WireSheet {
protected:
    void SetUp() override
    {
        WireSheet::SetUp();
        // The target's pin walled in two steps out: nothing reaches it.
        target = pinat(POINT(0, 0));
        for (BOX side : { BOX(-3 * G, 2 * G, 3 * G, 2 * G + 1000), BOX(-3 * G, -2 * G - 1000, 3 * G, -2 * G),
                 BOX(2 * G, -3 * G, 2 * G + 1000, 3 * G), BOX(-2 * G - 1000, -3 * G, -2 * G, 3 * G) }) {
            walls.push_back(new WALL(side));
            objects.add(walls.back(), 1);
        }
        source = pinat(POINT(-10 * G, -6 * G));
        item = wire(source, target, { POINT(-10 * G, -6 * G), POINT(0, -6 * G), POINT(0, 0) });
        redraw();
    }
    // Whether the reroute searched, and what it answered.
    std::pair<bool, int> reroute()
    {
        WALL::asked = 0;
        const int found = item->reroute(box);
        redraw();
        return { WALL::asked > 0, found };
    }

    const BOX box = BOX(-20 * G, -20 * G, 20 * G, 20 * G);
    BLOCK* target = nullptr;
    BLOCK* source = nullptr;
    std::vector<WALL*> walls;
    WIRE* item = nullptr;
};

TEST_F(FailedRoutes, AFailedRouteIsSearchedAgainOnlyOnceWhatItsSearchMetChanged)
{
    using RESULT = std::pair<bool, int>;
    EXPECT_EQ(reroute(), RESULT(true, 0));
    EXPECT_FALSE(item->hasroute());
    EXPECT_EQ(reroute(), RESULT(false, 0)) << "nothing changed";

    objects.add(new BLOCK(BOX(30 * G, 30 * G, 31 * G, 31 * G)), 1);
    redraw();
    EXPECT_EQ(reroute(), RESULT(false, 0)) << "a part added outside the box";

    walls[2]->map(CTS(POINT(1, 0)), 0);
    redraw();
    EXPECT_EQ(reroute(), RESULT(true, 0)) << "a wall moved by a unit";
    EXPECT_EQ(reroute(), RESULT(false, 0));

    EXPECT_EQ(item->reroute(BOX(-21 * G, -20 * G, 20 * G, 20 * G)), 0) << "another box";
    EXPECT_EQ(reroute(), RESULT(false, 0)) << "the failure in the first box is still known";

    walls[3]->unlink(0);
    redraw();
    EXPECT_EQ(reroute(), RESULT(true, 1)) << "a wall taken away";
    EXPECT_TRUE(item->hasroute());
}

TEST_F(FailedRoutes, ADragBackAndForthSearchesEachPlaceOnce)
{
    using RESULT = std::pair<bool, int>;
    for (int step = 0; step < 6; ++step) {
        const POINT by(0, step % 2 ? -G : G);
        source->map(CTS(by), 0);
        redraw();
        EXPECT_EQ(reroute(), RESULT(step < 2, 0)) << "step " << step;
    }
}

} // namespace
