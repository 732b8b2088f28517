#pragma once

// The routes a wire was searched for in vain, the last two: a drag that goes back and forth over a
// grid line meets them in turns. A search between the same ends in the same box that meets the
// same obstacles and text fails alike, so a route known to fail is not searched for again while
// nothing its search met has changed.

#include <vector>

#include "platform/ombrel/box.h"
#include "schematic/objects/router.h"

class FAILEDROUTES {
public:
    // Whether the route from start to end in the box failed before and the router's lists still
    // put what that search met where it met it; for a router that has searched nothing yet.
    bool known(WIREROUTER& router, POINT start, POINT end, const BOX& box);
    // The router's search from start to end in the box found nothing.
    void remember(const WIREROUTER& router, POINT start, POINT end, const BOX& box);

private:
    static constexpr size_t KEPT = 2;

    struct FAILURE {
        POINT start;
        POINT end;
        BOX box;
        ROUTEREACH reach;

        bool between(POINT from, POINT to, const BOX& within) const { return start == from && end == to && box == within; }
    };

    std::vector<FAILURE> failures; // the oldest first
};
