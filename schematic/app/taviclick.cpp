// A left click on the sheet that no handle takes: in a placing mode it places the mode's object at
// the cursor (over what lies there); on a free pin, or anywhere in the buses mode, it starts a
// wire or bus. Anything else is the framework's.

#include "platform/tirsk/reporting.h"
#include "schematic/app/taviapp.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/placewire.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/wire.h"

namespace {

// Modes whose click places an object (the selection mode and the buses mode do not).
bool isplacingmode(int mode)
{
    return (mode >= MODE_COMPONENT && mode <= MODE_SUBCIRCUIT && mode != MODE_BUS)
        || (mode >= MODE_TERMINAL && mode <= MODE_INSTRUMENT) || (mode >= MODE_2DLINE && mode <= MODE_2DMARKER);
}

} // namespace

int TAVIAPP::oneditcmd(unsigned short id)
{
    if ((id & 0xFFF) != EDITCMD_LEFTCLICK || !maindevice || getdesign().islocked() || getdesign().isreadonly())
        return APPLNEDITOR::oneditcmd(id);
    // A handle of the current object is the framework's.
    for (DRAGHANDLE* handle : editstatus.handles)
        if (handle->box.contains(editstatus.cursor))
            return APPLNEDITOR::oneditcmd(id);
    const POINT at = maindevice->getcursorpos();
    const int tolerance = editstatus.hitdistance > 0 ? editstatus.hitdistance : 25400;
    OBJECTLIST* objects = getobjectlist();
    OBJECTLIST* wires = getwirelist();
    auto* object = objects ? dynamic_cast<OBJECT*>(objects->hittest(at.x, at.y, tolerance)) : nullptr;
    auto* wire = wires ? dynamic_cast<WIRE*>(wires->hittest(at.x, at.y, tolerance)) : nullptr;
    int code = HIT_NONE;
    if (object) {
        int distance = tolerance;
        code = int(object->test(at, &distance));
    }
    const int bus = mode == MODE_BUS || code == HIT_FREEBUSPIN;
    if (bus || code == HIT_FREEPIN) {
        wiring.autoroute = autorouter;
        wiring.tolerance = tolerance;
        ++editstatus.nesting;
        const unsigned long result = placewire(wiring, maindevice.get(), bus, [this] { undoframectl(1); });
        --editstatus.nesting;
        if (result == 1) {
            editstatus.modified = 1;
            refresh(1);
        } else if (result) {
            error(getapplnmessage(result));
        }
        return result == 1;
    }
    // An object under the cursor in a placing mode is placed over only by the kinds that go onto
    // one (a port onto a sub-circuit, a label or dot onto a wire); the others leave it to the
    // framework.
    if (isplacingmode(mode) && (!object || mode == MODE_SUBCIRCUIT))
        return placeobject(mode, object, wire);
    return APPLNEDITOR::oneditcmd(id);
}
