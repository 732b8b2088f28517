/*
 * Keeps the last KEPT failed searches, oldest first; a failure counts as known only while the
 * router's digest over the tiles that search reached still equals the stored one.
 */
#include "schematic/objects/failedroutes.h"

#include <algorithm>

bool FAILEDROUTES::known(WIREROUTER& router, POINT start, POINT end, const BOX& box)
{
    return std::any_of(failures.begin(), failures.end(), [&](const FAILURE& failure) {
        return failure.between(start, end, box) && router.digestover(failure.reach.tiles) == failure.reach.digest;
    });
}

void FAILEDROUTES::remember(const WIREROUTER& router, POINT start, POINT end, const BOX& box)
{
    const auto same = std::find_if(
        failures.begin(), failures.end(), [&](const FAILURE& failure) { return failure.between(start, end, box); });
    // A repeat replaces its old entry; otherwise the oldest entry goes when the list is full.
    if (same != failures.end())
        failures.erase(same);
    else if (failures.size() == KEPT)
        failures.erase(failures.begin());
    failures.push_back(FAILURE { start, end, box, router.getreach() });
}
