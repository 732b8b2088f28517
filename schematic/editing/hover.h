#pragma once

// What the pointer is over on the sheet: of the objects and then the wires, the item whose hit test
// at the cursor answers the highest code (a tagged item's code counts 0x80 more; on equal codes the
// later item at the same or a smaller distance), and the cursor shape its default action asks for.

#include <cstdint>

#include "framework/editor/editstatus.h"
#include "platform/ombrel/point.h"

class BASE;
class LABEL;
class OBJECT;
class OBJECTLIST;
class WIRE;

// The editor keeps the last choice until the sheet changes; known is clear when it has none.
struct HOVERED {
    int known = 0;
    BASE* item = nullptr; // the winner over both lists
    OBJECT* object = nullptr; // the object list's winner
    WIRE* wire = nullptr; // the wire list's winner
    int code = 0; // the object's code, a tag's bonus counted
    LABEL* label = nullptr; // code 390 (a tagged object's label): that label
    int pin = -1; // codes 264-266 (a free pin): that pin
    unsigned short click = 0; // the command a click on the item runs, when its cursor says so
};

// Over the two lists (either may be null), with the hit distance and the limit a hit's distance
// must keep within.
HOVERED findhovered(OBJECTLIST* objects, OBJECTLIST* wires, POINT at, int tolerance, int limit);

// The distance the editor's status gives a hit on a view: the overview's (whose pixels cover
// more of the sheet) or the main view's; the finest snap step while the status has none yet.
inline int viewhitdistance(const APPLNEDITSTATUS& status, bool overview)
{
    constexpr int FINESTSNAP = 25400;
    const int distance = overview ? status.overviewhitdistance : status.hitdistance;
    return distance > 0 ? distance : FINESTSNAP;
}

// The cursor the hovered item's default command shows (the snap flags: the cursor snapped across,
// bit 0, and along, bit 1); 0 leaves the cursor as it is.
unsigned long hovercursor(unsigned short command, bool onwire, unsigned snapflags);
// Whether the default command is one the cursor announces (placing on a wire or a port, starting
// a wire or a bus): a click then runs it without asking the item again; 0 when not.
unsigned short hoverclick(unsigned short command);
