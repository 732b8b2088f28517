/*
 * Implements a wire's geometry, hit testing, drawing and its links to the pin connections of the
 * objects at its two ends. The wire joins the sheet's wire list only through connect, which keeps
 * both end connections or neither; unlink and discard let them go again. setpoints writes a path
 * whose first and last points are the wire's ends. moveend shifts only an end, so hasroute is
 * false until the path is set again. A block copy goes through cloneend, which waits for both end
 * objects' copies before it builds the offset wire.
 */
#include "schematic/objects/wire.h"

#include <algorithm>

#include "framework/context/applncontext.h"
#include "framework/objects/selection.h"
#include "platform/casq/vgdvc.h"
#include "platform/kelmar/hittest.h"
#include "schematic/objects/failedroutes.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/viewdevice.h"

namespace {

// The highlight's pen is this much wider than the wire's.
constexpr int HIGHLIGHTWIDEN = 50800;

// Looks up the design's row for a bus or for an ordinary wire; a design without that row gives a
// default-constructed style.
GSTYLE rowstyle(int kind)
{
    const GSTYLE_ENTRY* row = graphicstyles().get(kind == WIRE_BUS ? BUSWIRESTYLE : WIRESTYLE);
    return row ? row->style : GSTYLE();
}

} // namespace

// Axis-aligned segments are checked exactly by box and shared coordinate: for a=(0,0), b=(0,10),
// the point (0,5) lies on it and (0,11) fails the box. Slanted segments need a distance of zero.
bool onsegment(POINT point, POINT a, POINT b)
{
    if (a.x == b.x || a.y == b.y)
        return BOX(a, b).contains(point) && (a.x == b.x ? point.x == a.x : point.y == a.y);
    return segmentdistance(point, a, b) == 0;
}

WIRE::WIRE(OBJECT* startobject, int sx, int sy, OBJECT* endobject, int ex, int ey, int kind)
    : start(sx, sy)
    , startobject(startobject)
    , end(ex, ey)
    , endobject(endobject)
    , style(rowstyle(kind))
    , kind(kind)
{
    setsize(sizeof(WIRE));
    // A new wire starts neither marked for saving nor tagged.
    clearflags(OBJ_SAVING | OBJ_TAGGED);
    // No path exists yet, so this first area covers only the two ends grown by half the pen.
    area = getarea(AREACODES(AREA_BODY));
}

WIRE::~WIRE() = default;

TESTCODES WIRE::test(POINT point, int* distance, int restriction)
{
    // With no distance given the reach is 0, so only exact hits on an end or a segment count.
    const int reach = distance ? *distance : 0;
    for (POINT at : { start, end }) {
        // Each end starts from the full reach, and the start answers first when both ends are in
        // range.
        int best = reach;
        if (testnearer(point, at, &best)) {
            if (distance)
                *distance = best;
            return TESTCODES(HIT_CONNECTEDPIN);
        }
    }
    // Segments are tried in path order and the first one within reach answers, not the nearest
    // one.
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t away = segmentdistance(point, points[i - 1], points[i]);
        if (away <= reach) {
            if (distance)
                *distance = int(away);
            return TESTCODES(HIT_WIRE);
        }
    }
    if (!restriction && findlabel(point.x, point.y, reach))
        return TESTCODES(HIT_LABEL);
    return TESTCODES(HIT_NONE);
}

int WIRE::select(SELECTION& selection)
{
    // The box test on the full area, labels included, rejects a far selection cheaply; a wire
    // without points never selects.
    if (!selection.overlaps(getarea(AREACODES(AREA_ALL))))
        return 0;
    return std::any_of(points.begin(), points.end(), [&](POINT p) { return selection.contains(p) != 0; });
}

void WIRE::highlight(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    VGDVC* surface = viewdevice().surface(device);
    if (!surface || points.size() < 2)
        return;
    GSTYLE pen = viewdevice().highlightstyle(device, getapplncolour(APPLNCOLOUR_HIGHLIGHT));
    // A snapped highlight keeps the highlight style's width but is dotted; any other highlight is
    // solid and HIGHLIGHTWIDEN wider than the wire.
    if (mode == HCURSOR_SNAPPED)
        pen.penstyle = PENSTYLE_DOT;
    else
        pen.penwidth = style.penwidth + HIGHLIGHTWIDEN;
    surface->drawpolyline(points.data(), int(points.size()), pen);
}

BOX WIRE::getarea(AREACODES code)
{
    BOX box(start, end);
    for (POINT p : points)
        box |= p;
    box.grow(style.penwidth / 2);
    // Arrows stand off the path, so their reach is added to keep them inside the redraw area.
    if (arrows)
        box.grow(ARROWREACH);
    if (code == AREACODES(AREA_ALL))
        for (const LABEL& label : labels)
            box |= label.occa(LABELAREA_SHOWN);
    return box;
}

int WIRE::tag()
{
    // Each end's tagorphan overwrites the base answer, so with an end object the end's answer is
    // the one returned.
    int result = BASE::tag();
    if (startobject)
        result = startobject->tagorphan(startpin);
    if (endobject)
        result = endobject->tagorphan(endpin);
    return result;
}

LABEL* WIRE::findlabel(int x, int y, int distance)
{
    for (LABEL& label : labels) {
        int reach = distance;
        if (label.test(POINT(x, y), &reach))
            return &label;
    }
    return nullptr;
}

int WIRE::describe(int index, std::string& text)
{
    text = isbus() ? "Bus Wire" : "Wire";
    return 1;
}

int WIRE::link()
{
    return connect(0);
}

void WIRE::unlink(int flags)
{
    // Bit 0 goes through the end objects and needs both object and connection; otherwise each held
    // connection drops the wire directly.
    if (flags & 1) {
        if (startobject && startpin)
            startobject->disconnect(startpin, this);
        if (endobject && endpin)
            endobject->disconnect(endpin, this);
    } else {
        if (startpin)
            startpin->detach(this);
        if (endpin)
            endpin->detach(this);
    }
    // The connections are cleared before the base unlink, so an unlinked wire holds no pin.
    startpin = endpin = nullptr;
    BASE::unlink(flags);
}

void WIRE::map(CTS cts, int)
{
    // The path turns only when its first and last points map onto the ends the objects already
    // moved. A path of under two points, or one out of step with its ends, is left as it is.
    if (points.size() < 2 || cts.map(points.front()) != start || cts.map(points.back()) != end)
        return;
    for (POINT& p : points)
        p = cts.map(p);
    for (LABEL& label : labels)
        label.map(cts, 1);
    changed();
}

void WIRE::update(BOX& old, BOX& now)
{
    BASE::update(old, now);
    clearflags(OBJ_SAVING);
}

void WIRE::updatestyles()
{
    // Both styles are read again from the design's tables, and changed queues a redraw with them.
    style = rowstyle(kind);
    const TSTYLE_ENTRY* text = textstyles().get(WIRELABELSTYLE);
    for (LABEL& label : labels)
        label.setstyle(text);
    changed();
}

void WIRE::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    // Only the view draws the animated path, while a colour or arrows remain; other modes get the
    // plain style. Labels are drawn in every mode.
    if (mode == DRAW_VIEW && (animcolour != ANIM_NOCOLOUR || arrows))
        plotanimated(device);
    else if (points.size() >= 2)
        device->drawpolyline(points.data(), int(points.size()), style, drawmodeword(mode));
    for (const LABEL& label : labels)
        label.plot(device, mode, 0, 0);
}

int WIRE::connect(int mode)
{
    // A wire whose ends are one point on one object would join a pin to itself, so it is refused
    // before any connection is taken.
    if (startobject == endobject && start == end)
        return 0;
    auto take = [&](OBJECT* object, POINT at) -> PINCONN* {
        if (!object)
            return nullptr;
        // Bit 0 asks the object's own virtual connect; otherwise the qualified call forces
        // OBJECT's default.
        return (mode & 1) ? object->connect(at.x, at.y, this) : object->OBJECT::connect(at.x, at.y, this);
    };
    // The saving mark stands on the wire only while the end objects' own connects run.
    if (mode & 1)
        setflags(OBJ_SAVING);
    startpin = take(startobject, start);
    endpin = take(endobject, end);
    if (mode & 1)
        clearflags(OBJ_SAVING);
    OBJECTLIST* wires = getwirelist();
    // Both connections and a current wire list are needed; without a list, even two taken
    // connections are let go.
    if (startpin && endpin && wires) {
        wires->add(this, kind == 0);
        return 1;
    }
    // A half-connected wire never stays: any connection taken is detached, both are cleared, and 0
    // is answered.
    if (startpin)
        startpin->detach(this);
    if (endpin)
        endpin->detach(this);
    startpin = endpin = nullptr;
    return 0;
}

void WIRE::setpoints(const POINT* list, int count)
{
    points.clear();
    if (count >= 2 && list) {
        // The list's own first and last points are replaced by the wire's start and end, so any
        // path set here satisfies hasroute.
        points.push_back(start);
        // kept is the last corner kept. Middle points on a horizontal or vertical line through
        // kept and the next point are dropped, and so are repeats of either; collinear slanted
        // points stay. Example: (0,0),(0,5),(0,10),(10,10) becomes (0,0),(0,10),(10,10).
        POINT kept = list[0];
        for (int i = 1; i < count - 1; ++i) {
            const POINT p = list[i], after = list[i + 1];
            const bool straight = (p.y == kept.y && p.y == after.y) || (p.x == kept.x && p.x == after.x);
            if (straight || p == kept || p == after)
                continue;
            points.push_back(p);
            kept = p;
        }
        points.push_back(end);
    } else if (count != 0) {
        points = { start, end };
    }
    points.shrink_to_fit();
    changed();
}

void WIRE::moveend(PINCONN* pin, POINT point)
{
    // The path keeps its old end point, so hasroute turns false. A connection the wire does not
    // hold changes nothing.
    if (pin == startpin)
        start = point;
    else if (pin == endpin)
        end = point;
    else
        return;
    changed();
}

void WIRE::rebindend(OBJECT* object, PINCONN* now, PINCONN* old)
{
    // The start is matched first; if the old connection is held at neither end, nothing changes.
    // The geometry stays, so nothing is redrawn.
    if (startpin == old) {
        startobject = object;
        startpin = now;
    } else if (endpin == old) {
        endobject = object;
        endpin = now;
    }
}

void WIRE::cloneend(PINCONN* pin, OBJECT* clone, int dx, int dy)
{
    // The wire is copied only when both end objects are tagged; the first call just stores its
    // end's clone and waits for the second.
    if (!startobject || !endobject || !startobject->istagged() || !endobject->istagged())
        return;
    if (pin == startpin)
        startcopy = clone;
    else if (pin == endpin)
        endcopy = clone;
    if (!startcopy || !endcopy)
        return;
    const POINT offset(dx, dy);
    std::vector<POINT> path;
    for (POINT p : points)
        path.push_back(p + offset);
    // The copy is made with an empty path and then given the offset original path directly,
    // skipping setpoints' simplification.
    WIRE* copy = makepart(startcopy, start + offset, endcopy, end + offset, {});
    // The copy slots are cleared, so the next block copy starts afresh.
    startcopy = endcopy = nullptr;
    copy->points = std::move(path);
    // Labels are copied by value and moved by the offset; the original's labels stay where they
    // are.
    for (LABEL label : labels) {
        label.move(offset);
        copy->labels.push_back(label);
    }
    linkordelete(copy);
}

BOX WIRE::endsegmentbox(PINCONN* pin) const
{
    // Without a path the box spans the ends; any connection other than the start's gives the last
    // segment.
    if (points.size() < 2)
        return BOX(start, end);
    if (pin == startpin)
        return BOX(points[0], points[1]);
    return BOX(points[points.size() - 2], points.back());
}

int WIRE::snaptoline(POINT& point, int distance) const
{
    BOX box = BOX(start, end);
    for (POINT p : points)
        box |= p;
    // The point must lie within the distance of the box around the ends and the path.
    if (!box.contains(point, distance))
        return 0;
    int snapped = 0;
    // best starts one above the distance, so a foot exactly at the distance still snaps; on a tie
    // the earlier segment keeps it.
    int64_t best = int64_t(distance) + 1;
    POINT to = point;
    for (size_t i = 1; i < points.size(); ++i) {
        const POINT a = points[i - 1], b = points[i];
        POINT foot = point;
        // The foot is the point clamped onto a horizontal or vertical segment, and slanted
        // segments never snap. Example: segment (0,0)-(0,100) and point (3,120) give foot (0,100).
        if (a.x == b.x)
            foot = POINT(a.x, std::clamp(point.y, std::min(a.y, b.y), std::max(a.y, b.y)));
        else if (a.y == b.y)
            foot = POINT(std::clamp(point.x, std::min(a.x, b.x), std::max(a.x, b.x)), a.y);
        else
            continue;
        const int64_t away = segmentdistance(point, foot, foot);
        if (away < best) {
            best = away;
            to = foot;
            snapped = 1;
        }
    }
    // When nothing snapped, to is still the original point.
    point = to;
    return snapped;
}

void WIRE::reverse()
{
    // Every paired end field swaps, the copy slots and saving positions included, so each stays
    // with its end; the geometry is unchanged, so nothing is redrawn.
    std::swap(start, end);
    std::swap(startobject, endobject);
    std::swap(startpin, endpin);
    std::swap(startcopy, endcopy);
    std::swap(startfield, endfield);
    std::reverse(points.begin(), points.end());
}

void WIRE::addlabel(const LABEL& label)
{
    labels.push_back(label);
    changed();
}

WIRE* WIRE::makepart(OBJECT* from, POINT at, OBJECT* to, POINT too, const std::vector<POINT>& path) const
{
    auto* part = new WIRE(from, at.x, at.y, to, too.x, too.y, kind);
    // The part takes this wire's current style rather than the design's row, so an edited style
    // carries over.
    part->style = style;
    // An empty path leaves the part with no points, so hasroute is false.
    if (!path.empty())
        part->setpoints(path.data(), int(path.size()));
    return part;
}

void WIRE::discard()
{
    if (startpin)
        startpin->detach(this);
    if (endpin)
        endpin->detach(this);
    startpin = endpin = nullptr;
    // A wire still on a list leaves it through the base unlink. A wire on no list is deleted at
    // once, and the caller must not use it afterwards.
    if (getlist())
        BASE::unlink(0);
    else
        delete this;
}
