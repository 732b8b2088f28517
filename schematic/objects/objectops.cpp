// The object operations that join pins landing on pins: placement checks, wires between pins
// on one node, and junction dots where a node is already taken.

#include <vector>

#include "schematic/objects/dot.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

namespace {

// A wire started at the object's pin on the node is a bus.
bool buspin(OBJECT* object, POINT node)
{
    // Tests at distance 0 and compares the hit code with HIT_FREEBUSPIN.
    int distance = 0;
    return int(object->test(node, &distance)) == HIT_FREEBUSPIN;
}

} // namespace

OBJECT* newjunctiondot(POINT at)
{
    // The factory installed in the model services is used when there is one.
    const DOTFACTORY factory = modelservices().dotfactory;
    return factory ? factory(at) : new DOT(at);
}

int OBJECT::checkplacement(int final)
{
    // An object without pins is always placeable and no search is made.
    const int count = numpins();
    if (count == 0)
        return 1;
    std::vector<POINT> nodes(static_cast<size_t>(count));
    BOX box;
    for (int i = 0; i < count; ++i) {
        nodes[size_t(i)] = pinnode(i);
        // The box spans every pin node; collecting with changed also brings in draw-pending
        // objects that lie anywhere.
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
            const POINT node = other->pinnode(j);
            for (int i = 0; i < count; ++i) {
                GDPA<OBJECT>& list = candidates[size_t(i)];
                // A candidate needs the same node and both pins visible; the find keeps one object
                // from being listed twice for the same pin, even when several of its pins share
                // the node.
                if (nodes[size_t(i)] != node || !ispinvisible(i) || list.find(other) >= 0)
                    continue;
                // Pins that are already connected are not candidates.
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
        // Pins without candidates are skipped; when not final, every remaining pin must be
        // joinable for the answer to be 1.
        if (final)
            linkpin(i, list);
        else
            agreed &= canjoin(i, list) != 0;
    }
    return agreed;
}

int OBJECT::canjoin(int i, GDPA<OBJECT>& candidates)
{
    const POINT node = pinnode(i);
    int taken = 0;
    for (OBJECT* other : candidates)
        for (int j = 0; j < other->numpins(); ++j) {
            if (!other->ispinvisible(j) || other->pinnode(j) != node)
                continue;
            // Any free pin on the node allows the join at once; otherwise up to two taken pins are
            // allowed (taken < 3): two give 1, three give 0.
            if (other->getpin(j)->isfree())
                return 1;
            ++taken;
        }
    return taken < 3;
}

int OBJECT::linkpin(int i, GDPA<OBJECT>& candidates)
{
    const POINT node = pinnode(i);
    PINCONN* pin = getpin(i);
    for (OBJECT* other : candidates)
        for (int j = 0; j < other->numpins(); ++j) {
            if (!other->ispinvisible(j) || other->pinnode(j) != node || !other->getpin(j)->isfree())
                continue;
            // The first free, visible pin on the node gets a zero-length wire from this pin; on
            // success the other object is added again at the tail, which moves it to the top with
            // draw pending.
            auto* wire = new WIRE(this, node.x, node.y, other, node.x, node.y, buspin(this, node) ? WIRE_BUS : 0);
            if (wire->link()) {
                wire->setpoints(nullptr, 2);
                if (OBJECTLIST* objects = getobjectlist())
                    objects->add(other, 1);
            } else {
                delete wire;
            }
            // The search ends at the first free pin even when the wire failed to link; the answer
            // says whether this pin is now connected.
            return !pin->isfree();
        }
    // With no free pin on the node, a junction dot takes this pin's place, and the first free pin
    // of the dot is linked to the candidates in the same way.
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
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return nullptr;
    const POINT node = pinnode(i);
    OBJECT* dot = newjunctiondot(node);
    if (!dot)
        return nullptr;
    PINCONN* pin = getpin(i);
    // The dot's first pin takes over from this pin before the wire joins the pin to the dot.
    dot->getpin(0)->takeover(dot, pin);
    auto* wire = new WIRE(this, node.x, node.y, dot, node.x, node.y, buspin(this, node) ? WIRE_BUS : 0);
    if (wire->link()) {
        wire->setpoints(nullptr, 2);
        objects->add(dot, 1);
        return dot;
    }
    // When the wire will not link, the pin is handed back and both the wire and the dot are
    // deleted.
    pin->takeover(this, dot->getpin(0));
    delete wire;
    delete dot;
    return nullptr;
}


int liesonwire(WIRE* wire, POINT at)
{
    int distance = 0;
    return int(wire->test(at, &distance)) == HIT_WIRE;
}

int splitwireatpin(OBJECT* object, int i, WIRE* wire)
{
    const POINT node = object->pinnode(i);
    OBJECT* dot = object->adddot(i);
    // 0 when no dot could be made; otherwise the answer of the split.
    return dot && wire->split(dot, node);
}
