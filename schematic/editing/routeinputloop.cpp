/*
 * Runs the rubber band of a wire or bus. onstatechange takes the start click (FIRST) and each
 * later click (SECOND), onmovecursor and the keys rebuild the band through track, and drawcursor
 * paints it on the overlay. The band is path, a list of points: anchor is the path index it is
 * routed from and anchors is the stack of earlier ones, so taking a step back pops the stack and
 * cuts path after the restored anchor. track either joins the cursor straight to the anchor or
 * calls routeto, which asks WIREROUTER for a one-corner route and then a full search inside
 * routebox.
 */
#include "schematic/editing/routeinputloop.h"

#include <algorithm>

#include "framework/views/applnviewdvc.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/router.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/wire.h"

namespace {

// Half the size of the cross at a fixed anchor, beyond half the line.
constexpr int ANCHORMARK = 38100;
// Without a sheet the router works this far around the wire and the cursor.
constexpr int ROUTEMARGIN = 20 * ROUTEGRID;
// Not a resource id: setcursorshape shows the system's no-entry cursor for it.
constexpr int SHAPE_NOTALLOWED = -1;

// The 2D cross product of a and b about origin, in 64 bits so coordinate products cannot overflow;
// zero when the three points are collinear.
int64_t cross(POINT origin, POINT a, POINT b)
{
    return (int64_t(a.x) - origin.x) * (int64_t(b.y) - origin.y) - (int64_t(a.y) - origin.y) * (int64_t(b.x) - origin.x);
}

// -1, 0 or +1 for the side of the line origin-along that p lies on.
int side(POINT origin, POINT along, POINT p)
{
    const int64_t c = cross(origin, along, p);
    return (c > 0) - (c < 0);
}

// Whether the segments a-b and c-d meet at a point other than the one given.
bool crosses(POINT a, POINT b, POINT c, POINT d, POINT except)
{
    const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    // Both ends of one segment strictly on the same side of the other's line: no meeting.
    if (s1 * s2 > 0 || s3 * s4 > 0)
        return false;
    if (s1 == 0 && s2 == 0) { // collinear: they meet where they overlap
        BOX overlap(a, b);
        overlap &= BOX(c, d);
        // An overlap that is just the excepted point, as where consecutive segments share an end,
        // is no crossing.
        return overlap.isvalid() && overlap != BOX(except, except);
    }
    // The meeting point of orthogonal or general segments, by the line through c and d.
    const double t = double(cross(c, d, a)) / double(cross(c, d, a) - cross(c, d, b));
    const POINT at(int32_t(a.x + t * (double(b.x) - a.x)), int32_t(a.y + t * (double(b.y) - a.y)));
    return at != except;
}

} // namespace

ROUTEINPUTLOOP::ROUTEINPUTLOOP(WIRINGSTATE& wiring)
    : wiring(wiring)
{
    anchor.fixed = 0;
}

ROUTEINPUTLOOP::~ROUTEINPUTLOOP() = default;

int ROUTEINPUTLOOP::run(APPLNVIEWDVC* view, int bus)
{
    startobject = endobject = nullptr;
    startwire = endwire = nullptr;
    path.clear();
    anchors.clear();
    // The first anchor is path index 0, fixed, with the direction the last wire left in
    // firstdirection.
    anchor = ANCHOR { 0, wiring.firstdirection, 1 };
    normalcursor = 7;
    wanted = bus ? HIT_FREEBUSPIN : HIT_FREEPIN;
    targetcursor = bus ? 9 : 8;
    const GSTYLE_ENTRY* row = graphicstyles().get(bus ? BUSWIRESTYLE : WIRESTYLE);
    style = row ? row->style : GSTYLE();
    // The view's cursor mode is saved and restored around the loop, and wiring.wiring is 1 only
    // while it runs.
    HCURSORMODES savedmode = HCURSOR_NONE;
    if (view)
        savedmode = view->sethcursor(HCURSOR_SNAPPED);
    setcursorshape(normalcursor);
    wiring.wiring = 1;
    const int result = INPUTLOOP::run(view, LEFTCLICK);
    if (view) {
        view->setcursortype(nullptr, 0);
        view->sethcursor(savedmode);
    }
    wiring.wiring = 0;
    // From four points, the longer of the first and last segments sets firstdirection for the next
    // wire. For example, 500 against 200 gives 1; equal lengths keep it.
    if (path.size() >= 4) {
        const int64_t first = path[0].dist(path[1]), last = path[path.size() - 2].dist(path.back());
        if (first != last)
            wiring.firstdirection = first > last ? 1 : -1;
    }
    return result;
}

void ROUTEINPUTLOOP::findhits(POINT at, OBJECT*& object, WIRE*& wire) const
{
    object = nullptr;
    wire = nullptr;
    if (OBJECTLIST* objects = getobjectlist())
        object = dynamic_cast<OBJECT*>(objects->hittest(at.x, at.y, wiring.tolerance));
    if (OBJECTLIST* wires = getwirelist())
        wire = dynamic_cast<WIRE*>(wires->hittest(at.x, at.y, wiring.tolerance));
}

void ROUTEINPUTLOOP::onstatechange(STATES from, STATES to)
{
    if (to == FIRST) {
        p1 = startpoint = cursorpos;
        findhits(startpoint, startobject, startwire);
        path.push_back(cursorpos);
        return;
    }
    if (to != SECOND)
        return;
    p2 = endpoint = cursorpos;
    state = TRACKING;
    // A second click on the start point. On a fresh path with a remembered wire, that wire's shape
    // is replayed shifted to start here, and the loop ends. Example: lastwire
    // (0,0),(100,0),(100,50) from (20,20) gives (20,20),(120,20),(120,70). Otherwise the click is
    // ignored.
    if (endpoint == startpoint) {
        if (path.size() == 1 && wiring.lastwire.size() >= 2) {
            const POINT shift = startpoint - wiring.lastwire.front();
            for (size_t i = 1; i < wiring.lastwire.size(); ++i)
                path.push_back(wiring.lastwire[i] + shift);
            endpoint = path.back();
            findhits(endpoint, endobject, endwire);
            state = DONE;
        }
        return;
    }
    if (path.back() != endpoint) // a click without a move before it
        track(endpoint);
    findhits(endpoint, endobject, endwire);
    int distance = wiring.tolerance;
    // A hit code beyond HIT_CONNECTEDPIN, or any wire under the point, ends the loop; placewire
    // judges that end.
    if (endobject && int(endobject->test(endpoint, &distance)) > HIT_CONNECTEDPIN) {
        state = DONE;
        return;
    }
    if (endwire) {
        state = DONE;
        return;
    }
    // Otherwise the click fixes a corner. An anchor already at the last point stays. One at or
    // past the second-to-last point moves to the last; any other moves to the second-to-last.
    // Example: 5 points and anchor 1 give setanchor(3, 1).
    const int count = int(path.size());
    if (anchor.index == count - 1)
        return;
    setanchor(anchor.index >= count - 2 ? count - 1 : count - 2, 1);
}

void ROUTEINPUTLOOP::setanchor(int index, int fixed)
{
    // The old anchor is stacked unless it was set by the loop and lies on the line from the last
    // stacked anchor to the new one; such an anchor adds no corner and is dropped. The new anchor
    // keeps its direction.
    if (index == anchor.index || index < 0 || index >= int(path.size()))
        return;
    // The cursor figure is hidden while anchors change, because drawcursor draws their marks.
    const int shown = device ? device->showcursor(0) : 0;
    const bool inline_ = !anchor.fixed && !anchors.empty()
        && std::abs(cross(path[size_t(anchors.back().index)], path[size_t(anchor.index)], path[size_t(index)])) <= 1;
    if (!inline_)
        anchors.push_back(anchor);
    anchor = ANCHOR { index, anchor.direction, fixed };
    startpoint = path[size_t(index)];
    if (device)
        device->showcursor(shown);
}

void ROUTEINPUTLOOP::popanchor()
{
    // path is left as it is; callers cut it when needed.
    if (anchors.empty())
        return;
    anchor = anchors.back();
    anchors.pop_back();
    startpoint = path[size_t(anchor.index)];
}

void ROUTEINPUTLOOP::cutafteranchor()
{
    // Keeps the anchor point itself: anchor 2 on 6 points leaves 3.
    path.resize(size_t(anchor.index) + 1);
}

void ROUTEINPUTLOOP::onmovecursor(POINT from, POINT to)
{
    INPUTLOOP::onmovecursor(from, to);
    // Nothing is tracked before the start click.
    if (state == IDLE || path.empty())
        return;
    const int shown = device ? device->showcursor(0) : 0;
    track(to);
    setcursorshape(routefailed ? SHAPE_NOTALLOWED : overtarget ? targetcursor : normalcursor);
    if (device)
        device->showcursor(shown);
}

void ROUTEINPUTLOOP::retrack()
{
    const int shown = device ? device->showcursor(0) : 0;
    track(cursorpos);
    if (device)
        device->showcursor(shown);
}

void ROUTEINPUTLOOP::track(POINT cursor)
{
    OBJECT* object = nullptr;
    WIRE* wire = nullptr;
    findhits(cursor, object, wire);
    overtarget = 0;
    // overtarget: the object or wire under the cursor reports the wanted pin, a free bus dot pin,
    // a wire or a connected pin.
    for (BASE* item : { static_cast<BASE*>(object), static_cast<BASE*>(wire) }) {
        int distance = wiring.tolerance;
        const int code = item ? int(item->test(cursor, &distance)) : HIT_NONE;
        if (code == wanted || code == HIT_FREEBUSDOTPIN || code == HIT_WIRE || code == HIT_CONNECTEDPIN) {
            overtarget = 1;
            break;
        }
    }
    routefailed = 0;
    // Ctrl inverts autoroute. With autoroute off and Ctrl up, or on and Ctrl down, the band is
    // path up to the anchor plus a straight segment to the cursor.
    if (wiring.autoroute == (ctrldown ? 1 : 0)) {
        cutafteranchor();
        if (cursor != path.back())
            path.push_back(cursor);
        return;
    }
    routefailed = !routeto(cursor);
}

int ROUTEINPUTLOOP::routeto(POINT cursor)
{
    if (cursor != path.back()) {
        // If the segment from the band's end to the cursor crosses an earlier segment (not at the
        // anchor), anchors are popped until none lies past that segment, so the band unwinds
        // instead of looping over itself.
        for (size_t i = 0; i + 1 < path.size() && int(i) < anchor.index; ++i) {
            if (!crosses(path.back(), cursor, path[i], path[i + 1], path[size_t(anchor.index)]))
                continue;
            while (!anchors.empty() && int(i) < anchor.index)
                popanchor();
        }
    }
    const size_t at = size_t(anchor.index);
    // A loop-set anchor past the first point is dropped when the cursor moves onto its outgoing
    // line, or to the other side of it from the band's end.
    if (anchor.index > 0 && !anchor.fixed && at + 1 < path.size()) {
        const POINT a = path[at], b = path[at + 1];
        const bool along = path.size() > at + 2 && cross(a, b, cursor) == 0;
        const int here = side(a, b, cursor), there = side(a, b, path.back());
        if (along || here * there < 0)
            popanchor();
    }
    const size_t from = size_t(anchor.index);
    // The band keeps the direction leaving the anchor; with no outgoing segment, anchor direction
    // +1 gives 1 and -1 gives 2.
    int direction = from + 1 < path.size() ? stepdirection(path[from], path[from + 1]) : 0;
    if (!direction)
        direction = anchor.direction > 0 ? 1 : 2;
    // saved restores the band when every route fails.
    const std::vector<POINT> saved = path;
    cutafteranchor();
    if (startpoint == cursor)
        return 1;
    const BOX within = routebox(cursor);
    {
        WIREROUTER router;
        router.markobstacles(getobjectlist(), getwirelist(), &within);
        if (router.onecorner(startpoint, cursor, within, path, direction))
            return 1;
    }
    POINT searchstart = startpoint;
    // The full search keeps the old band's first leg after the anchor, when there is one distinct
    // from the start.
    if (saved.size() >= 3 && from + 1 < saved.size() && saved[from + 1] != startpoint) {
        searchstart = saved[from + 1];
        path.push_back(searchstart);
    }
    WIREROUTER router;
    router.markobstacles(getobjectlist(), getwirelist(), &within);
    if (router.route(searchstart, cursor, within, path, 0, 0, ROUTEPOINTS)) {
        // A loop-set anchor third from the end makes later moves reroute only the last stretch.
        setanchor(int(path.size()) - 3, 0);
        return 1;
    }
    // Over a target the wire still ends there, square through whatever is in the way.
    if (overtarget) {
        router.square(path.back(), cursor, path);
        return 1;
    }
    path = saved;
    return 0;
}

BOX ROUTEINPUTLOOP::routebox(POINT cursor) const
{
    // Without a valid sheet box: the box of the cursor and every band point, grown by ROUTEMARGIN.
    if (wiring.sheet.isvalid())
        return wiring.sheet;
    BOX box(cursor, cursor);
    for (POINT p : path)
        box |= p;
    box.grow(ROUTEMARGIN);
    return box;
}

int ROUTEINPUTLOOP::onrbuttondown()
{
    // Loop-set anchors go first. With no fixed anchor left stacked, the base class takes the
    // button; otherwise the last fixed one is taken back and the band rerouted.
    while (!anchor.fixed && !anchors.empty())
        popanchor();
    if (anchors.empty())
        return INPUTLOOP::onrbuttondown();
    popanchor();
    cutafteranchor();
    startpoint = path[size_t(anchor.index)];
    retrack();
    return 1;
}

int ROUTEINPUTLOOP::onkeydown(unsigned long key)
{
    switch (key & 0xFF) {
    case VK_BACK:
        // Backspace acts only while an anchor is stacked; otherwise the key is still consumed.
        if (!anchors.empty())
            onrbuttondown();
        return 1;
    case VK_SHIFT:
        anchor.direction = anchor.direction > 0 ? -1 : 1;
        retrack();
        return 1;
    case VK_CONTROL:
        // Ctrl changes straight against routed mode in track, so both its press and its release
        // reroute.
        retrack();
        return 1;
    }
    return INPUTLOOP::onkeydown(key);
}

int ROUTEINPUTLOOP::onkeyup(unsigned long key)
{
    if ((key & 0xFF) == VK_CONTROL) {
        retrack();
        return 1;
    }
    return INPUTLOOP::onkeyup(key);
}

void ROUTEINPUTLOOP::drawcursor(POINT at, unsigned long colour)
{
    if (!device || path.empty())
        return;
    GSTYLE pen = style;
    pen.setpencolour(colour);
    if (path.size() >= 2)
        device->drawpolyline(path.data(), int(path.size()), pen);
    const int half = style.penwidth / 2 + ANCHORMARK;
    // The marks depend on where the cursor is drawn, not on where it is by now: the same figure
    // must come off the overlay as went on.
    auto mark = [&](const ANCHOR& which) {
        // The index is clamped because a stacked anchor can lie past a path that has since been
        // cut.
        const POINT p = path[size_t(std::min<int>(which.index, int(path.size()) - 1))];
        if (!which.fixed || p == at)
            return;
        device->drawline(POINT(p.x - half, p.y - half), POINT(p.x + half, p.y + half), pen);
        device->drawline(POINT(p.x - half, p.y + half), POINT(p.x + half, p.y - half), pen);
    };
    mark(anchor);
    for (const ANCHOR& stacked : anchors)
        mark(stacked);
}

void ROUTEINPUTLOOP::setcursorshape(int shape)
{
    if (!device)
        return;
    // Any other shape is a resource id passed through MAKEINTRESOURCEA.
    device->setcursortype(shape == SHAPE_NOTALLOWED ? IDC_NO : MAKEINTRESOURCEA(shape), 1);
}
