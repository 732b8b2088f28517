/*
 * Gives sheet objects their shared behaviour for placement, pins, tagging, linking and cloning,
 * written in terms of numpins, getpin, pinnode and getarea. Moving an object composes the
 * placement and drags each pin's wire end to the new pin node, and tagging and untagging carry
 * through to the pins. Linking adds the object to the current object list and takes it off again
 * if its placement is refused. Cloning copies through copy, clears the twin's pin state, shifts it
 * and lets each of the original's pins clone its wire onto the twin.
 */
#include "schematic/objects/object.h"

#include <vector>

#include "framework/context/applncontext.h"
#include "schematic/objects/objectlist.h"
#include "platform/casq/vgdvc.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/viewdevice.h"
#include "schematic/objects/wire.h"

namespace {

// What getpin answers for an object without pins: always free, whatever a caller did to it.
PINCONN nopin;

} // namespace

OBJECT::OBJECT(const CTS& placement)
    : placement(placement)
{
    // Objects built from a CTS turn by default; the other constructor sets no rotate flag.
    setflags(OBJ_ROTATES);
}

OBJECT::OBJECT(POINT origin, int16_t rotation, int16_t mirror)
    : placement(origin, rotation, mirror)
{
}

void OBJECT::highlight(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    // Drawn only where the view device gives a surface; the box is the body grown by PINNEARNESS.
    VGDVC* surface = viewdevice().surface(device);
    if (!surface)
        return;
    BOX box = getarea(AREACODES(AREA_BODY));
    box.grow(PINNEARNESS);
    surface->drawbox(box, viewdevice().highlightstyle(device, getapplncolour(APPLNCOLOUR_HIGHLIGHT)));
}

int OBJECT::getornt(CTS* cts)
{
    const POINT centre = getarea(AREACODES(AREA_BODY)).centre();
    // The body's centre is taken into local units and composed with the placement to give the
    // orientation at the centre. The answer says whether the object turns.
    if (cts)
        *cts = CTS(placement.inverse().map(centre)) * placement;
    return (getflags() & OBJ_ROTATES) != 0;
}

int OBJECT::tag()
{
    const int result = BASE::tag();
    for (int i = 0; i < numpins(); ++i)
        getpin(i)->tag();
    return result;
}

void OBJECT::untag()
{
    BASE::untag();
    int marked = 0;
    // The object is marked for redraw only when one of its pins had been tagged.
    for (int i = 0; i < numpins(); ++i) {
        PINCONN* pin = getpin(i);
        marked |= pin->tagged != 0;
        pin->untag();
    }
    if (marked)
        setflags(OBJ_DRAW);
}

int OBJECT::findpin(int x, int y, int* distance)
{
    int found = -1;
    // The caller's distance is the starting tolerance. The last pin for which testnearer answers
    // true wins, and -1 is answered when none does.
    int best = distance ? *distance : 0;
    for (int i = 0; i < numpins(); ++i)
        if (testnearer(POINT(x, y), pinnode(i), &best))
            found = i;
    if (distance)
        *distance = best;
    return found;
}

int OBJECT::snap(int flags, POINT& point, int* code, int tolerance)
{
    // A point beyond the object's area by more than the tolerance is never tested against the
    // pins.
    if (!area.contains(point, tolerance))
        return 0;
    int snapped = 0;
    POINT to = point;
    for (int i = 0; i < numpins(); ++i) {
        const POINT node = pinnode(i);
        // Of the pins that snap, the last in order wins; the point is left as it was when none
        // snaps.
        if (node.snap(point, tolerance)) {
            to = node;
            snapped = 1;
        }
    }
    point = to;
    return snapped;
}

int OBJECT::link()
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return 0;
    // Added first so that checkplacement sees the object on the list; a refusal detaches it again
    // and answers 0.
    objects->add(this, 1);
    if (checkplacement(1))
        return 1;
    objects->detach(this);
    return 0;
}

void OBJECT::unlink(int flags)
{
    for (int i = 0; i < numpins(); ++i)
        getpin(i)->unlinkwire(flags & 1);
    BASE::unlink(flags);
}

void OBJECT::map(CTS cts, int labels)
{
    // Objects that do not rotate take only the shift: the angle and mirror are cleared.
    if (!(getflags() & OBJ_ROTATES)) {
        cts.angle = 0;
        cts.mirror_word = 0;
    }
    placement *= cts;
    // Each pin's wire end follows its new node.
    for (int i = 0; i < numpins(); ++i) {
        const POINT node = pinnode(i);
        getpin(i)->moveend(node.x, node.y);
    }
    changed();
}

BOX OBJECT::gettaggedarea()
{
    BOX box = BASE::gettaggedarea();
    for (int i = 0; i < numpins(); ++i)
        if (getpin(i)->tagged)
            box |= pinnode(i);
    return box;
}

PINCONN* OBJECT::getpin(int i)
{
    // Reset on each call. The one shared instance means that a pointer kept from an earlier call
    // sees the reset too.
    nopin = PINCONN();
    return &nopin;
}

PINCONN* OBJECT::connect(int x, int y, WIRE* wire)
{
    for (int i = 0; i < numpins(); ++i) {
        // A wire attaches only at a pin whose node is exactly the point, and the first such pin
        // that accepts it is answered.
        if (pinnode(i) != POINT(x, y))
            continue;
        PINCONN* pin = getpin(i);
        if (pin->attach(wire))
            return pin;
    }
    return nullptr;
}

int OBJECT::disconnect(PINCONN* pin, WIRE* wire)
{
    return pin->detach(wire);
}

OBJECT* OBJECT::clone(int dx, int dy)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return nullptr;
    OBJECT* twin = copy();
    // The twin's pins are cleared of wire and visit mark before it is placed.
    for (int i = 0; i < twin->numpins(); ++i) {
        PINCONN* pin = twin->getpin(i);
        pin->wire = nullptr;
        pin->visited = 0;
    }
    twin->untag();
    twin->map(CTS(POINT(dx, dy)), 0);
    twin->clearflags(OBJ_ERASE);
    // Wires are cloned from the original's pins onto the twin, offset by the same amount.
    for (int i = 0; i < numpins(); ++i)
        getpin(i)->clonewire(twin, dx, dy);
    objects->add(twin, 1);
    return twin;
}

int OBJECT::makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts)
{
    // The fuller form drops the pin, symbol and text lists and keeps only the markers and
    // primitives.
    return makesym(markers, primitives);
}
