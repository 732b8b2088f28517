#include "schematic/objects/object.h"

#include <vector>

#include "framework/context/applncontext.h"
#include "framework/views/applnviewdvc.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

namespace {

// What getpin answers for an object without pins: always free, whatever a caller did to it.
PINCONN nopin;

POINT pinnode(OBJECT* object, int i)
{
    POINT node;
    object->getpinpos(&node, i);
    return node;
}

} // namespace

OBJECT::OBJECT(const CTS& placement)
    : placement(placement)
{
    setflags(OBJ_ROTATES);
}

OBJECT::OBJECT(POINT origin, int16_t rotation, int16_t mirror)
    : placement(origin, rotation, mirror)
{
}

void OBJECT::highlight(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    BOX box = getarea(AREACODES(AREA_BODY));
    box.grow(PINNEARNESS);
    device->drawbox(box, device->gethighlightstyle(getapplncolour(APPLNCOLOUR_HIGHLIGHT)));
}

int OBJECT::getornt(CTS* cts)
{
    const POINT centre = getarea(AREACODES(AREA_BODY)).centre();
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
    int best = distance ? *distance : 0;
    for (int i = 0; i < numpins(); ++i)
        if (testnearer(POINT(x, y), pinnode(this, i), &best))
            found = i;
    if (distance)
        *distance = best;
    return found;
}

int OBJECT::snap(int flags, POINT& point, int* code, int tolerance)
{
    if (!area.contains(point, tolerance))
        return 0;
    int snapped = 0;
    POINT to = point;
    for (int i = 0; i < numpins(); ++i) {
        const POINT node = pinnode(this, i);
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
    if (!(getflags() & OBJ_ROTATES)) {
        cts.angle = 0;
        cts.mirror_word = 0;
    }
    placement *= cts;
    for (int i = 0; i < numpins(); ++i) {
        const POINT node = pinnode(this, i);
        getpin(i)->moveend(node.x, node.y);
    }
    changed();
}

BOX OBJECT::gettaggedarea()
{
    BOX box = BASE::gettaggedarea();
    for (int i = 0; i < numpins(); ++i)
        if (getpin(i)->tagged)
            box |= pinnode(this, i);
    return box;
}

int OBJECT::checkplacement(int final)
{
    const int count = numpins();
    if (count == 0)
        return 1;
    std::vector<POINT> nodes(static_cast<size_t>(count));
    BOX box;
    for (int i = 0; i < count; ++i) {
        nodes[size_t(i)] = pinnode(this, i);
        box |= nodes[size_t(i)];
    }
    std::vector<GDPA<OBJECT>> candidates(static_cast<size_t>(count));
    std::vector<BASE*> near;
    if (OBJECTLIST* objects = getobjectlist())
        objects->collect(box, near, 1);
    for (BASE* item : near) {
        auto* other = dynamic_cast<OBJECT*>(item);
        if (!other || other == this || other->numpins() == 0)
            continue;
        for (int j = 0; j < other->numpins(); ++j) {
            if (!other->ispinvisible(j))
                continue;
            const POINT node = pinnode(other, j);
            for (int i = 0; i < count; ++i) {
                GDPA<OBJECT>& list = candidates[size_t(i)];
                if (nodes[size_t(i)] != node || !ispinvisible(i) || list.find(other) >= 0)
                    continue;
                if (!getpin(i)->isconnected(other->getpin(j)))
                    list.add(other);
            }
        }
    }
    int agreed = 1;
    for (int i = 0; i < count; ++i) {
        GDPA<OBJECT>& list = candidates[size_t(i)];
        if (list.count == 0)
            continue;
        if (final)
            linkpin(i, list);
        else
            agreed &= canjoin(i, list) != 0;
    }
    return agreed;
}

PINCONN* OBJECT::getpin(int i)
{
    nopin = PINCONN();
    return &nopin;
}

PINCONN* OBJECT::connect(int x, int y, WIRE* wire)
{
    for (int i = 0; i < numpins(); ++i) {
        if (pinnode(this, i) != POINT(x, y))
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

int OBJECT::canjoin(int i, GDPA<OBJECT>& candidates)
{
    const POINT node = pinnode(this, i);
    int taken = 0;
    for (OBJECT* other : candidates)
        for (int j = 0; j < other->numpins(); ++j) {
            if (!other->ispinvisible(j) || pinnode(other, j) != node)
                continue;
            if (other->getpin(j)->isfree())
                return 1;
            ++taken;
        }
    return taken < 3;
}

int OBJECT::linkpin(int i, GDPA<OBJECT>& candidates)
{
    const POINT node = pinnode(this, i);
    PINCONN* pin = getpin(i);
    for (OBJECT* other : candidates)
        for (int j = 0; j < other->numpins(); ++j) {
            if (!other->ispinvisible(j) || pinnode(other, j) != node || !other->getpin(j)->isfree())
                continue;
            int distance = 0;
            const int kind = int(test(node, &distance)) == HIT_FREEBUSPIN ? WIRE_BUS : 0;
            auto* wire = new WIRE(this, node.x, node.y, other, node.x, node.y, kind);
            if (wire->link()) {
                wire->setpoints(nullptr, 2);
                if (OBJECTLIST* objects = getobjectlist())
                    objects->add(other, 1);
            } else {
                delete wire;
            }
            return !pin->isfree();
        }
    if (OBJECT* dot = adddot(i))
        for (int j = 0; j < dot->numpins(); ++j)
            if (dot->getpin(j)->isfree()) {
                dot->linkpin(j, candidates);
                break;
            }
    return !pin->isfree();
}

OBJECT* OBJECT::adddot(int i)
{
    // Without a junction dot class to place, no dot is made.
    return nullptr;
}

OBJECT* OBJECT::clone(int dx, int dy)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return nullptr;
    OBJECT* twin = copy();
    for (int i = 0; i < twin->numpins(); ++i) {
        PINCONN* pin = twin->getpin(i);
        pin->wire = nullptr;
        pin->visited = 0;
    }
    twin->untag();
    twin->map(CTS(POINT(dx, dy)), 0);
    twin->clearflags(OBJ_ERASE);
    for (int i = 0; i < numpins(); ++i)
        getpin(i)->clonewire(twin, dx, dy);
    objects->add(twin, 1);
    return twin;
}

int OBJECT::makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts)
{
    return makesym(markers, primitives);
}
