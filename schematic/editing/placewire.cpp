/*
 * Turns the path drawn by ROUTEINPUTLOOP into a wire on the sheet. Each end is checked first. An
 * end on a free pin of the wanted kind, or on a free bus dot pin, attaches there. An end on
 * nothing or on a connected pin gets a new junction dot, but only where at most one wire lies
 * under it. Any other end refuses the wire before openframe runs. After that, the dots are linked,
 * the wire is built between the two end objects and connected, and if that fails the wire is
 * deleted and the dots unlinked.
 */
#include "schematic/editing/placewire.h"

#include "schematic/editing/routeinputloop.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/wire.h"

namespace {

// One end of the path. It holds the object the loop found there and its hit code, and, when that
// object cannot take the end, the count of wires under the point and whether a dot is to be made.
struct WIREEND {
    POINT at;
    OBJECT* object;
    int code = HIT_NONE;
    int wires = 0; // wires under the point
    bool needsdot = false;
};

// Counts only the collected items whose own hit test at the point, within the tolerance, says
// HIT_WIRE. It is 0 without a wire list.
int wiresunder(POINT at, int tolerance)
{
    OBJECTLIST* wires = getwirelist();
    if (!wires)
        return 0;
    std::vector<BASE*> near;
    wires->collect(BOX(at, at), near, 1);
    int count = 0;
    for (BASE* item : near) {
        int distance = tolerance;
        count += int(item->test(at, &distance)) == HIT_WIRE;
    }
    return count;
}

} // namespace

unsigned long placewire(WIRINGSTATE& wiring, APPLNVIEWDVC* view, int bus, const std::function<void()>& openframe)
{
    ROUTEINPUTLOOP loop(wiring);
    if (!loop.run(view, bus))
        return 0;
    const std::vector<POINT>& path = loop.getpath();
    const unsigned long refused = bus ? MSG_CANNOTPLACEBUS : MSG_CANNOTPLACEWIRE;
    if (path.empty())
        return refused;
    WIREEND ends[2] = { { path.front(), loop.getstartobject() }, { path.back(), loop.getendobject() } };
    for (WIREEND& end : ends) {
        if (end.object) {
            int distance = wiring.tolerance;
            end.code = int(end.object->test(end.at, &distance));
        }
        // Codes up to HIT_CONNECTEDPIN, and HIT_NONE when nothing was hit, mean the end goes to a
        // junction dot instead of the object.
        if (!end.object || end.code <= HIT_CONNECTEDPIN) {
            end.object = nullptr;
            end.wires = wiresunder(end.at, wiring.tolerance);
            end.needsdot = true;
        }
        // Refused: any other pin kind that is not the wanted one, or a dot point with two or more
        // wires under it.
        if ((end.code > HIT_CONNECTEDPIN && end.code != loop.getwanted() && end.code != HIT_FREEBUSDOTPIN)
            || end.wires > 1)
            return refused;
    }
    if (openframe)
        openframe();
    std::vector<OBJECT*> dots;
    for (WIREEND& end : ends) {
        if (!end.needsdot)
            continue;
        // A null dot leaves the end without an object, so the connect below is skipped and the
        // wire is refused.
        OBJECT* dot = linkordelete(newjunctiondot(end.at));
        if (dot)
            dots.push_back(dot);
        end.object = dot;
    }
    auto* wire = new WIRE(ends[0].object, ends[0].at.x, ends[0].at.y, ends[1].object, ends[1].at.x, ends[1].at.y,
        bus ? WIRE_BUS : 0);
    wire->setpoints(path.data(), int(path.size()));
    // lastwire keeps the path only on success; the next loop replays it when its second click
    // falls on its start point.
    if (ends[0].object && ends[1].object && wire->connect(1)) {
        wiring.lastwire = path;
        return 1;
    }
    delete wire;
    // Taking the dots away again joins the wires they split.
    for (OBJECT* dot : dots)
        dot->unlink(0);
    return refused;
}
