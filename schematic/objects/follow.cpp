// Wires following the objects that moved: stretched or moved in place where they can be, else
// routed anew, else given one square corner.

#include <algorithm>
#include <climits>
#include <cmath>

#include "schematic/objects/failedroutes.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/router.h"
#include "schematic/objects/wire.h"

namespace {

// The box moved back by the offset.
BOX shifted(BOX box, POINT by)
{
    // Each side is summed in 64 bits and clamped, so a shift near the coordinate range cannot
    // overflow; callers pass the negated offset to get the box as it was.
    box.x1 = clampcoord(int64_t(box.x1) + by.x);
    box.x2 = clampcoord(int64_t(box.x2) + by.x);
    box.y1 = clampcoord(int64_t(box.y1) + by.y);
    box.y2 = clampcoord(int64_t(box.y2) + by.y);
    return box;
}

int sign(int64_t value)
{
    return (value > 0) - (value < 0);
}

// How far the wire's moved end was carried: the offset, else the displacement of an end in the
// area from its path point.
POINT enddisplacement(const WIRE& wire, const BOX* moved, const POINT* offset)
{
    // A given offset wins; without one the start is tried before the end, and a wire with no path
    // or no box gives zero.
    if (offset)
        return *offset;
    const std::vector<POINT>& points = wire.getpoints();
    if (points.empty() || !moved)
        return POINT();
    if (moved->contains(wire.getstart()))
        return wire.getstart() - points.front();
    if (moved->contains(wire.getend()))
        return wire.getend() - points.back();
    return POINT();
}

bool affected(WIRE& wire, const BOX* moved, const POINT* offset)
{
    const std::vector<POINT>& points = wire.getpoints();
    if (points.empty())
        return moved && (moved->contains(wire.getstart()) || moved->contains(wire.getend()));
    // Path ends that no longer match the wire's ends mean an end was carried; a tagged wire whose
    // path ends still match follows only when a middle point lay in the box before the move.
    if (points.front() != wire.getstart() || points.back() != wire.getend())
        return true;
    if (!wire.istagged() || !moved || !offset)
        return false;
    const BOX before = shifted(*moved, POINT() - *offset);
    return std::any_of(points.begin() + 1, points.end() - 1, [&](POINT p) { return before.contains(p); });
}

// Orders the moved ends along the movement: the moved end turned back by the movement's angle.
int64_t sortkey(const WIRE& wire, const BOX* moved, double angle)
{
    const std::vector<POINT>& points = wire.getpoints();
    const POINT d1 = points.empty() ? POINT() : wire.getstart() - points.front();
    const POINT d2 = points.empty() ? POINT() : wire.getend() - points.back();
    // Equal end displacements (a rigid move or none) sort last, and wires with no end in the box
    // sort first; otherwise the key is the moved end's projection on the movement, because the
    // caller negates the angle: movement (0, 10) gives π/2 and key y.
    if (d1 == d2)
        return INT32_MAX;
    if (!moved || (!moved->contains(wire.getstart()) && !moved->contains(wire.getend())))
        return INT32_MIN;
    const POINT at = moved->contains(wire.getstart()) ? wire.getstart() : wire.getend();
    return std::llround(at.x * std::cos(angle) - at.y * std::sin(angle));
}

} // namespace

int WIRE::reroute(const BOX& within)
{
    // The old path is dropped first, so a failed search leaves the wire without one; a search
    // already known to fail under the same obstacles returns 0 without searching.
    points.clear();
    changed();
    WIREROUTER router;
    router.markobstacles(getwirelist(), getobjectlist(), &within, this);
    if (failedroutes && failedroutes->known(router, start, end, within))
        return 0;
    std::vector<POINT> path;
    if (!router.route(start, end, within, path, 0, 0, ROUTEPOINTS)) {
        if (!failedroutes)
            failedroutes = std::make_unique<FAILEDROUTES>();
        failedroutes->remember(router, start, end, within);
        return 0;
    }
    setpoints(path.data(), int(path.size()));
    return 1;
}

void WIRE::square()
{
    WIREROUTER router;
    const BOX span(start, end);
    router.markobstacles(getwirelist(), getobjectlist(), &span, this);
    // The path starts at the start point; the router's square adds the rest.
    std::vector<POINT> path { start };
    router.square(start, end, path);
    setpoints(path.data(), int(path.size()));
}

int WIRE::follow(const BOX* moved, const POINT* offset)
{
    if (points.size() < 2)
        return 0;
    const POINT d1 = start - points.front(), d2 = end - points.back();
    // Without an offset, equal end displacements mean the whole wire was carried: every point and
    // label shifts by that amount, and a zero shift means nothing moved.
    if (!offset && d1 == d2) {
        if (d1 == POINT())
            return 1;
        for (POINT& p : points)
            p += d1;
        for (LABEL& label : labels)
            label.move(d1);
        changed();
        return 1;
    }
    if (!moved)
        return 0;
    const POINT shift = offset ? *offset : moved->contains(start) ? d1 : d2;
    const BOX before = shifted(*moved, POINT() - shift);

    std::vector<POINT> work = points;
    const size_t n = points.size();
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        // Points that lay in the box before the move go with it; an outside point next to one
        // slides along the axis of their shared segment, so that segment keeps its direction.
        if (before.contains(points[i])) {
            work[i] = points[i] + shift;
            inside = true;
            continue;
        }
        const bool previn = i > 0 && before.contains(points[i - 1]);
        const bool nextin = i + 1 < n && before.contains(points[i + 1]);
        if (!previn && !nextin)
            continue;
        const POINT neighbour = previn ? points[i - 1] : points[i + 1];
        if (neighbour.y == points[i].y)
            work[i].y = clampcoord(int64_t(points[i].y) + shift.y);
        else if (neighbour.x == points[i].x)
            work[i].x = clampcoord(int64_t(points[i].x) + shift.x);
        if (previn ? i + 1 >= n : i == 0)
            continue;
        const size_t other = previn ? i + 1 : i - 1;
        const POINT was = points[i] - points[other], now = work[i] - points[other];
        // The segment leading away from the box must not turn round: in path (0,0),(0,10),(5,10),
        // with only (5,10) inside and shift (0,-20), (0,10) moves to (0,-10) and flips the first
        // segment, so 0 is returned.
        if (sign(was.x) != sign(now.x) || sign(was.y) != sign(now.y))
            return 0;
    }
    if (!inside)
        return 0;
    for (LABEL& label : labels)
        if (d1 == d2 || before.contains(label.getcts().offset()))
            label.move(shift);
    if (d1 == d2) {
        // For a carried wire, the ends are added as extra points where the shifted path misses
        // them.
        if (work.front() != start)
            work.insert(work.begin(), start);
        if (work.back() != end)
            work.push_back(end);
    } else {
        // Stretched ends that miss the wire's ends keep the stretched path but return 0; a
        // matching path must also pass the router's path test over its span, or it is cleared.
        if (work.front() != start || work.back() != end) {
            points = work;
            changed();
            return 0;
        }
        BOX span;
        for (POINT p : work)
            span |= p;
        WIREROUTER router;
        router.markobstacles(getwirelist(), getobjectlist(), &span, this);
        if (!router.pathtest(work)) {
            points.clear();
            changed();
            return 0;
        }
    }
    setpoints(work.data(), int(work.size()));
    return 1;
}

void OBJECTLIST::followwires(const BOX* moved, const POINT* offset, const BOX& routebox)
{
    POINT movement;
    if (offset)
        movement = *offset;
    else
        for (BASE* item = first(); item; item = item->getnext())
            if (auto* wire = dynamic_cast<WIRE*>(item))
                movement += enddisplacement(*wire, moved, nullptr);
    // The movement is the offset, or else the sum of every wire's end displacement; its angle
    // orders the followers.
    const double angle = std::atan2(double(movement.y), double(movement.x));

    std::vector<std::pair<int64_t, WIRE*>> followers;
    for (BASE* item = first(); item; item = item->getnext()) {
        auto* wire = dynamic_cast<WIRE*>(item);
        if (!wire || !affected(*wire, moved, offset))
            continue;
        if (moved && moved->contains(wire->getend()))
            wire->reverse();
        followers.emplace_back(sortkey(*wire, moved, -angle), wire);
    }
    std::stable_sort(followers.begin(), followers.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    // Every follower is tried before any reroute, so the obstacles each reroute marks include the
    // other followers' paths after following; OBJ_SAVING marks the ones that failed.
    for (auto& [key, wire] : followers)
        if (!wire->follow(moved, offset))
            wire->setflags(OBJ_SAVING);
    for (auto& [key, wire] : followers) {
        if (!(wire->getflags() & OBJ_SAVING))
            continue;
        wire->clearflags(OBJ_SAVING);
        // A failed route falls back to a square path from start to end.
        if (!wire->reroute(routebox))
            wire->square();
    }
}
