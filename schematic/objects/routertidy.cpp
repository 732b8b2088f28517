// The router's tidying pass over the corners of a route found: U-turns shortened, Z bends at
// either end straightened, staircases cut to one corner, each change made only where its new
// segments are free.

#include <algorithm>

#include "schematic/objects/router.h"

namespace {

constexpr int64_t G = ROUTEGRID;
constexpr int MAXPASSES = 64;

int reverseof(int direction)
{
    return direction ? (direction + 1) % 4 + 1 : 0;
}

POINT unit(int direction, int64_t length)
{
    const auto l = int32_t(length);
    switch (direction) {
    case 1:
        return POINT(l, 0);
    case 2:
        return POINT(0, l);
    case 3:
        return POINT(-l, 0);
    case 4:
        return POINT(0, -l);
    }
    return POINT();
}

int64_t lengthof(POINT a, POINT b)
{
    return std::abs(int64_t(b.x) - a.x) + std::abs(int64_t(b.y) - a.y);
}

// The corner where the line through a along the one axis meets the line through b along the
// other: horizontal through a (as the segment ending at a runs) and vertical through b, or the
// other way round.
POINT meet(POINT a, int alongofa, POINT b)
{
    return alongofa == 1 || alongofa == 3 ? POINT(b.x, a.y) : POINT(a.x, b.y);
}

} // namespace

int WIREROUTER::clear(const std::vector<POINT>& points, size_t first, size_t last)
{
    for (size_t i = first; i < last && i + 1 < points.size(); ++i)
        if (linetest(points[i], points[i + 1]))
            return 0;
    return 1;
}

void WIREROUTER::tidy(std::vector<POINT>& points)
{
    auto dir = [&](const std::vector<POINT>& p, size_t i) { return stepdirection(p[i], p[i + 1]); };
    // Applies the candidate when its segments from first to last are free.
    auto attempt = [&](std::vector<POINT> candidate, size_t first, size_t last) {
        if (!clear(candidate, first, last))
            return false;
        candidate.erase(std::unique(candidate.begin(), candidate.end()), candidate.end());
        points = std::move(candidate);
        return true;
    };
    auto uturns = [&](int64_t most) {
        for (size_t k = 1; k + 2 < points.size(); ++k) {
            const int before = dir(points, k - 1), after = dir(points, k + 1);
            if (!before || after != reverseof(before))
                continue;
            const int64_t shift = std::min({ lengthof(points[k - 1], points[k]), lengthof(points[k + 1], points[k + 2]), most });
            std::vector<POINT> moved = points;
            moved[k] += unit(after, shift);
            moved[k + 1] += unit(after, shift);
            if (attempt(moved, k - 1, k + 2))
                return true;
        }
        return false;
    };
    auto zatgoal = [&] {
        const size_t n = points.size();
        if (n < 4)
            return false;
        const int third = dir(points, n - 4), second = dir(points, n - 3), first = dir(points, n - 2);
        if (!first || first != third || second == first)
            return false;
        std::vector<POINT> moved(points.begin(), points.end() - 3);
        moved.push_back(meet(points[n - 3], third, points[n - 1]));
        moved.push_back(points[n - 1]);
        return attempt(moved, moved.size() - 3, moved.size() - 1);
    };
    auto zatstart = [&] {
        if (points.size() < 4)
            return false;
        const int first = dir(points, 0), second = dir(points, 1), third = dir(points, 2);
        if (!first || first != third || second == first)
            return false;
        std::vector<POINT> moved { points[0], meet(points[2], third, points[0]) };
        moved.insert(moved.end(), points.begin() + 3, points.end());
        return attempt(moved, 0, 2);
    };
    auto staircases = [&] {
        for (size_t k = 0; k + 4 < points.size(); ++k) {
            const int d0 = dir(points, k), d1 = dir(points, k + 1), d2 = dir(points, k + 2), d3 = dir(points, k + 3);
            if (!d0 || !d1 || d0 == d1 || d0 != d2 || d1 != d3)
                continue;
            std::vector<POINT> moved(points.begin(), points.begin() + long(k) + 1);
            moved.push_back(meet(points[k], d0, points[k + 4]));
            moved.insert(moved.end(), points.begin() + long(k) + 4, points.end());
            if (attempt(moved, k, k + 2))
                return true;
        }
        return false;
    };
    for (int pass = 0; pass < MAXPASSES; ++pass) {
        bool changed = false;
        changed |= uturns(INT64_MAX);
        changed |= zatgoal();
        changed |= staircases();
        changed |= zatstart();
        changed |= uturns(G);
        if (!changed)
            break;
    }
}
