// A component entering and leaving the sheet: the wires under its pins split or cut where it lands,
// and joined again where it leaves; its copies, of the active kind for an active device.

#include <vector>

#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/wire.h"

namespace {

// Hooks for active devices. While they are null, plain COMPONENT objects are made.
ACTIVEMAKER activemaker = nullptr;
ACTIVEREADER activereader = nullptr;

// The flags a copy takes over.
constexpr uint8_t COPIEDFLAGS = COMP_CHILDMODULE | COMP_COMMONPINS | COMP_NOPRIMITIVE | COMP_NOPACKAGE | COMP_NOTFITTED;

} // namespace

// Returns the hook it replaces, so a caller can restore it later.
ACTIVEMAKER setactivemaker(ACTIVEMAKER maker)
{
    ACTIVEMAKER previous = activemaker;
    activemaker = maker;
    return previous;
}

// Returns the reader it replaces, so a caller can restore it later.
ACTIVEREADER setactivereader(ACTIVEREADER reader)
{
    ACTIVEREADER previous = activereader;
    activereader = reader;
    return previous;
}

// A reader hook, when one is installed, decides which kind of component is created for reading.
COMPONENT* newactivecomponent()
{
    return activereader ? activereader() : new COMPONENT();
}

// Only an active device uses the maker hook, and only while one is installed.
COMPONENT* newcomponent(const CTS& at, DEVICE* device, int hide)
{
    if (device->isactive() && activemaker)
        return activemaker(at, device, hide);
    return new COMPONENT(at, device, hide);
}

// Once linked, the wires whose body meets this component's body are split or cut at the visible
// pins lying on them. When a wire has two such pins with different angles, it is cut between them.
// Otherwise it is split at the first pin. Splitting replaces the wire with new parts, so when more
// pins lie on it the scan starts again with a fresh list.
int COMPONENT::link()
{
    if (!OBJECT::link())
        return 0;
    OBJECTLIST* wires = getwirelist();
    if (!wires || !device)
        return 1;
    const BOX body = getarea(AREACODES(AREA_BODY));
    for (bool again = true; again;) {
        again = false;
        std::vector<WIRE*> near;
        for (BASE* item = wires->first(); item; item = item->getnext())
            if (item->getarea(AREACODES(AREA_BODY)).intersects(body))
                near.push_back(static_cast<WIRE*>(item));
        for (WIRE* wire : near) {
            if (!wire->getstartpin())
                continue; // replaced by its parts meanwhile
            std::vector<int> landed;
            for (int i = 0; i < numpins(); ++i)
                if (ispinvisible(i) && liesonwire(wire, pinnode(i)))
                    landed.push_back(i);
            if (landed.empty())
                continue;
            if (landed.size() == 2
                && device->getpin(landed[0])->getangle(placement) != device->getpin(landed[1])->getangle(placement)) {
                wire->cut(this, pinnode(landed[0]), pinnode(landed[1]));
                continue;
            }
            splitwireatpin(this, landed[0], wire);
            if (landed.size() > 1) {
                again = true; // the parts still pass over the other pins
                break;
            }
        }
    }
    return 1;
}

// When unlinking with flag 2, the scan stops at the first two visible pins that carry wires. Their
// wires are joined only if both pins run up and down on one x, or across on one y, as with a
// two-pin part lying inline on a wire.
void COMPONENT::unlink(int flags)
{
    if ((flags & 2) && device) {
        std::vector<int> wired;
        for (int i = 0; i < numpins() && wired.size() < 2; ++i)
            if (ispinvisible(i) && !pins[size_t(i)].isfree())
                wired.push_back(i);
        if (wired.size() == 2) {
            PIN* first = device->getpin(wired[0]);
            PIN* second = device->getpin(wired[1]);
            const POINT a = first->getnode(placement), b = second->getnode(placement);
            const POINT aorigin = first->getposition(placement), borigin = second->getposition(placement);
            // Both running up and down on one x, or both across on one y.
            const bool upright = a.x == aorigin.x && b.x == borigin.x && a.x == b.x;
            const bool across = a.y == aorigin.y && b.y == borigin.y && a.y == b.y;
            if (upright || across)
                joinwires(this, pins[size_t(wired[0])].getwire(), pins[size_t(wired[1])].getwire());
        }
    }
    OBJECT::unlink(flags);
}

// The copy gets the same device and placement, then is shifted by (dx, dy). Only the COPIEDFLAGS
// subset of the flags carries over. Each pin's wire is cloned with the same offset. Without an
// object list or a device, nothing is made and the result is null.
OBJECT* COMPONENT::clone(int dx, int dy)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects || !device)
        return nullptr;
    COMPONENT* twin = newcomponent(placement, device, 0);
    twin->ref = ref;
    twin->value = value;
    twin->module = module;
    twin->props = props;
    twin->compflags = compflags & COPIEDFLAGS;
    twin->moduleid = moduleid;
    twin->packaging = packaging;
    twin->overrides = overrides;
    twin->map(CTS(POINT(dx, dy)), 0);
    twin->clearflags(OBJ_ERASE);
    for (int i = 0; i < numpins(); ++i)
        pins[size_t(i)].clonewire(twin, dx, dy);
    objects->add(twin, 1);
    return twin;
}
