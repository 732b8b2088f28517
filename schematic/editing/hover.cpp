/*
 * Finds the item under the pointer and the cursor its default command shows. winner hit-tests one
 * list's items near the point, drops misses and hits beyond the limit, and adds TAGGEDBONUS to
 * tagged items. It keeps the best by beats, and findhovered runs it over objects and wires to fill
 * HOVERED.
 */
#include "schematic/editing/hover.h"

#include <vector>

#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

// A tagged hit beats any untagged hit whose code is less than 0x80 higher. Only a tagged object's
// label hit equals TAGGEDLABEL.
constexpr int TAGGEDBONUS = 0x80;
constexpr int TAGGEDLABEL = HIT_LABEL + TAGGEDBONUS;

struct CANDIDATE {
    BASE* item = nullptr;
    int code = 0;
    int distance = 0;
};

bool beats(const CANDIDATE& later, const CANDIDATE& best)
{
    // The <= lets a later item win a tie at equal distance.
    return later.code > best.code || (later.code == best.code && later.distance <= best.distance);
}

// The list's winner; no item when nothing is hit.
CANDIDATE winner(OBJECTLIST* list, POINT at, int tolerance, int limit)
{
    CANDIDATE best;
    if (!list)
        return best;
    std::vector<BASE*> near;
    BOX around(at, at);
    around.grow(tolerance);
    list->collect(around, near, 1);
    for (BASE* item : near) {
        // test may lower the distance from the tolerance; a code of 0 or less is a miss, and an
        // empty result's code 0 loses to any hit.
        int distance = tolerance;
        int code = int(item->test(at, &distance));
        if (code <= 0 || distance > limit)
            continue;
        if (item->getflags() & OBJ_TAGGED)
            code += TAGGEDBONUS;
        const CANDIDATE candidate { item, code, distance };
        if (beats(candidate, best))
            best = candidate;
    }
    return best;
}

} // namespace

HOVERED findhovered(OBJECTLIST* objects, OBJECTLIST* wires, POINT at, int tolerance, int limit)
{
    const CANDIDATE object = winner(objects, at, tolerance, limit);
    const CANDIDATE wire = winner(wires, at, tolerance, limit);
    HOVERED hovered;
    hovered.known = 1;
    hovered.object = dynamic_cast<OBJECT*>(object.item);
    hovered.wire = dynamic_cast<WIRE*>(wire.item);
    // On equal codes the wire, scanned as the later list, wins at the same or a smaller distance.
    // code stays the object's even when the wire wins.
    hovered.item = wire.item && beats(wire, object) ? wire.item : object.item;
    hovered.code = object.code;
    int distance = tolerance;
    // A tagged object's pin hit carries the bonus and falls outside the pin range, so pin is set
    // only for an untagged object.
    if (hovered.object && object.code == TAGGEDLABEL)
        hovered.label = hovered.object->findlabel(at.x, at.y, tolerance);
    else if (hovered.object && object.code >= HIT_FREEPIN && object.code <= HIT_FREEBUSDOTPIN)
        hovered.pin = hovered.object->findpin(at.x, at.y, &distance);
    return hovered;
}

unsigned long hovercursor(unsigned short command, bool onwire, unsigned snapflags)
{
    constexpr unsigned long SIZEWE = 32644, SIZENS = 32645, SIZEALL = 32646;
    switch (command & 0xFFF) {
    case CTXCMD_PLACEONWIRE:
    case CTXCMD_PLACELABEL:
    case CTXCMD_ADDPORT:
        return 13;
    case CTXCMD_STARTWIRE:
        return 8;
    case CTXCMD_STARTBUS:
        return 9;
    case CTXCMD_DRAG:
        if (!onwire)
            return 4;
        // On a wire, snapflags 3 gives SIZEALL, 1 SIZEWE, 2 SIZENS, and 0 leaves the cursor.
        return (snapflags & 3) == 3 ? SIZEALL : (snapflags & 1) ? SIZEWE : (snapflags & 2) ? SIZENS : 0;
    case CTXCMD_ASSIGN:
        return 5;
    case CTXCMD_TAG:
    case CTXCMD_UNTAG:
    case CTXCMD_OPERATINGPOINT:
    case CTXCMD_ACTUATE429:
        return 3;
    default:
        return 0;
    }
}

unsigned short hoverclick(unsigned short command)
{
    const unsigned short id = command & 0xFFF;
    // The sub-item bits are kept in the returned command.
    return id >= CTXCMD_PLACEONWIRE && id <= CTXCMD_STARTBUS ? command : 0;
}
