// Splitting a wire where an object lands on it, cutting the stretch under a two-pin object, and
// joining two wires that meet at a junction into one.

#include <algorithm>

#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

namespace {

// The first segment, from the start, that holds the point (as an end or on its line); -1 when
// none. Segment i runs from points[i] to points[i + 1].
int segmentat(const std::vector<POINT>& points, POINT at)
{
    for (size_t i = 1; i < points.size(); ++i)
        if (onsegment(at, points[i - 1], points[i]))
            return int(i - 1);
    return -1;
}

// Whether the label's anchor lies strictly inside the span of a horizontal segment of the path (in
// x) or of a vertical one (in y).
bool spannedby(const LABEL& label, const std::vector<POINT>& path)
{
    const POINT anchor = label.getcts().offset();
    for (size_t i = 1; i < path.size(); ++i) {
        const POINT a = path[i - 1], b = path[i];
        if (a.y == b.y && a.x != b.x && anchor.x > std::min(a.x, b.x) && anchor.x < std::max(a.x, b.x))
            return true;
        if (a.x == b.x && a.y != b.y && anchor.y > std::min(a.y, b.y) && anchor.y < std::max(a.y, b.y))
            return true;
    }
    return false;
}

bool samestyle(const GSTYLE& a, const GSTYLE& b)
{
    return a.penstyle == b.penstyle && a.penwidth == b.penwidth && a.pencolour == b.pencolour
        && a.brushstyle == b.brushstyle && a.brushcolour == b.brushcolour && a.flags == b.flags;
}

void appendonce(std::vector<POINT>& path, POINT p)
{
    if (path.empty() || path.back() != p)
        path.push_back(p);
}

} // namespace

void WIRE::replaceby(WIRE* head, WIRE* tail)
{
    for (const LABEL& label : labels)
        (spannedby(label, tail->points) ? tail : head)->labels.push_back(label);
    discard();
    for (WIRE* part : { head, tail })
        linkordelete(part);
}

int WIRE::split(OBJECT* object, POINT at)
{
    if (at == start || at == end)
        return 0;
    const int segment = segmentat(points, at);
    if (segment < 0)
        return 0;
    std::vector<POINT> first(points.begin(), points.begin() + segment + 1);
    appendonce(first, at);
    std::vector<POINT> second { at };
    for (size_t i = size_t(segment) + 1; i < points.size(); ++i)
        appendonce(second, points[i]);
    replaceby(makepart(startobject, start, object, at, first), makepart(object, at, endobject, end, second));
    return 1;
}

int WIRE::cut(OBJECT* object, POINT p1, POINT p2)
{
    if (p1 == start || p1 == end || p2 == start || p2 == end)
        return 0;
    int s1 = segmentat(points, p1), s2 = segmentat(points, p2);
    if (s1 < 0 || s2 < 0)
        return 0;
    const POINT base = points[size_t(s1)];
    if (s2 < s1 || (s1 == s2 && base.dist(p2) < base.dist(p1))) {
        std::swap(p1, p2);
        std::swap(s1, s2);
    }
    std::vector<POINT> first(points.begin(), points.begin() + s1 + 1);
    appendonce(first, p1);
    std::vector<POINT> second;
    for (size_t i = points.size(); i-- > size_t(s2) + 1;)
        appendonce(second, points[i]);
    appendonce(second, p2);
    replaceby(makepart(startobject, start, object, p1, first), makepart(endobject, end, object, p2, second));
    return 1;
}

int joinwires(OBJECT* junction, WIRE* a, WIRE* b)
{
    if (!a || !b || a == b || a->isbus() != b->isbus())
        return 0;
    // Each wire's end away from the junction; a wire runs "out" when its start is at the junction.
    const bool aout = a->startobject == junction;
    const bool bout = b->startobject == junction;
    OBJECT* afar = aout ? a->endobject : a->startobject;
    OBJECT* bfar = bout ? b->endobject : b->startobject;
    const POINT afarpoint = aout ? a->end : a->start;
    const POINT bfarpoint = bout ? b->end : b->start;
    if (afar == bfar && afarpoint == bfarpoint)
        return 0;

    // The joined path from A's far end over the junction to B's far end.
    const bool paths = !a->points.empty() && !b->points.empty();
    std::vector<POINT> path;
    if (paths) {
        std::vector<POINT> apart = a->points, bpart = b->points;
        if (aout)
            std::reverse(apart.begin(), apart.end());
        if (!bout)
            std::reverse(bpart.begin(), bpart.end());
        path = apart;
        for (POINT p : bpart)
            appendonce(path, p);
    }
    std::vector<LABEL> labels = a->labels;
    labels.insert(labels.end(), b->labels.begin(), b->labels.end());

    WIRE* result;
    if ((b->getflags() & OBJ_SAVING) || (a->getflags() & OBJ_SAVING)) {
        // The marked wire stays and reaches over the other to its far end.
        const bool keepb = (b->getflags() & OBJ_SAVING) != 0;
        result = keepb ? b : a;
        WIRE* gone = keepb ? a : b;
        const bool goneout = keepb ? aout : bout;
        PINCONN* farpin = goneout ? gone->endpin : gone->startpin;
        const bool resultout = keepb ? bout : aout;
        PINCONN*& nearpin = resultout ? result->startpin : result->endpin;
        if (nearpin)
            nearpin->detach(result);
        if (farpin) {
            farpin->detach(gone);
            farpin->attach(result);
        }
        (goneout ? gone->endpin : gone->startpin) = nullptr;
        (resultout ? result->startobject : result->endobject) = keepb ? afar : bfar;
        (resultout ? result->start : result->end) = keepb ? afarpoint : bfarpoint;
        nearpin = farpin;
        if (keepb ? !bout : aout) // the path runs from the result's start to its end
            std::reverse(path.begin(), path.end());
        gone->discard();
    } else {
        result = new WIRE(afar, afarpoint.x, afarpoint.y, bfar, bfarpoint.x, bfarpoint.y, a->kind);
        if (samestyle(a->style, b->style))
            result->style = a->style;
        a->discard();
        b->discard();
        if (!linkordelete(result))
            return 1;
    }
    result->labels = std::move(labels);
    if (paths)
        result->setpoints(path.data(), int(path.size()));
    else
        result->setpoints(nullptr, 0);
    return 1;
}
