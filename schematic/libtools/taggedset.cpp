/*
 * Decides, per context command, whether the tagged set suits it. Each check scans taggedobjects
 * and returns as soon as one object settles the answer. Both tagged lists skip items that
 * taggedalong flags, and a list the getter does not return adds nothing. Make Device feeds every
 * object into one PIECES collector. Make Symbol asks symbolprimitives for each object, Decompose
 * asks each object's UI state, and the Package Tool fits when notcomponentsonly returns null.
 */
#include "schematic/libtools/taggedset.h"

#include "core/containers/dpa.h"
#include "framework/context/interfaces.h"
#include "framework/objects/applnobject.h"
#include "platform/kelmar/primitive.h"
#include "schematic/libtools/decompose.h"
#include "schematic/libtools/packagetagged.h"
#include "schematic/libtools/pieces.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/taggedalong.h"

namespace {

// The pieces Make Device gathers, taken object by object until both kinds are met.
bool drawingandpin(DESIGN& design)
{
    PIECES pieces(design);
    // Objects accumulate in one PIECES, so a drawing from one object and a pin from another
    // together pass.
    for (OBJECT* object : taggedobjects()) {
        pieces.take(*object);
        if (pieces.primitives.count && pieces.pins.count)
            return true;
    }
    return false;
}

bool drawing()
{
    for (OBJECT* object : taggedobjects()) {
        GDPA<PRIMITIVE> primitives;
        symbolprimitives(*object, primitives);
        const bool drawn = primitives.count > 0;
        primitives.zap();
        if (drawn)
            return true;
    }
    return false;
}

bool comesapart()
{
    for (OBJECT* object : taggedobjects()) {
        UISTATE state { 0, 0 };
        // A single object with Decompose enabled is enough, however many others are tagged.
        if (object->uistate(CTXCMD_DECOMPOSE, state) && state.enabled)
            return true;
    }
    return false;
}

} // namespace

std::vector<OBJECT*> taggedobjects()
{
    std::vector<OBJECT*> tagged;
    if (OBJECTLIST* list = getobjectlist())
        for (BASE* item = list->first(); item; item = item->getnext())
            if (auto* object = dynamic_cast<OBJECT*>(item);
                object && object->istagged() && !taggedalong(*object))
                tagged.push_back(object);
    return tagged;
}

std::vector<BASE*> taggeditems()
{
    std::vector<BASE*> tagged;
    for (OBJECTLIST* list : { getobjectlist(), getwirelist() })
        if (list)
            for (BASE* item = list->first(); item; item = item->getnext())
                if (item->istagged() && !taggedalong(*item))
                    tagged.push_back(item);
    return tagged;
}

int taggedsetfits(DESIGN& design, unsigned short command)
{
    switch (command) {
    case CTXCMD_MAKEDEVICE:
        return drawingandpin(design);
    case CTXCMD_MAKESYMBOL:
        return drawing();
    case CTXCMD_DECOMPOSE:
        return comesapart();
    case CTXCMD_PACKAGINGTOOL:
        return notcomponentsonly(taggeditems()) == nullptr;
    default:
        // Commands without a check always count as fitting.
        return 1;
    }
}
