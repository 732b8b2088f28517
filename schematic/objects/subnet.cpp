/*
 * Walks a subnet by marking wires. visit starts a walk, and enter marks a wire OBJ_VISITED,
 * records it, reports it and its labels, then hands each far end to the object there through
 * walksubnet. walksubnet may call enter again for further wires. visit clears every mark when the
 * outermost walk returns, whereas PINCONN::walk enters without clearing, leaving that to its
 * caller's visit or to the destructor.
 */
#include "schematic/objects/subnet.h"

#include <cstring>

#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

SUBNET::~SUBNET()
{
    clear();
}

void SUBNET::visit(PINCONN* pin)
{
    if (pin && pin->wire && !(pin->wire->getflags() & OBJ_VISITED))
        enter(pin->wire, pin);
    // Clears even when nothing was entered, so an already-marked start still leaves the marks of a
    // walk that is unfinished.
    clear();
}

void SUBNET::visit(WIRE* wire)
{
    if (wire && !(wire->getflags() & OBJ_VISITED))
        enter(wire, nullptr);
    clear();
}

void SUBNET::enter(WIRE* wire, PINCONN* entry)
{
    wire->setflags(OBJ_VISITED);
    visited.push_back(wire);
    visitwire(wire);
    for (LABEL& label : wire->getlabels())
        visitlabel(wire, &label);
    // The end the walk came in through is skipped, so it does not step back into the object it
    // came from; a null entry goes out through both ends.
    if (entry != wire->getstartpin() && wire->getstartobject())
        wire->getstartobject()->walksubnet(*this, wire->getstartpin());
    if (entry != wire->getendpin() && wire->getendobject())
        wire->getendobject()->walksubnet(*this, wire->getendpin());
}

void SUBNET::clear()
{
    for (WIRE* wire : visited)
        wire->clearflags(OBJ_VISITED);
    visited.clear();
}

void SUBNET_PROBE::visitpinindex(OBJECT* object, int index)
{
    if (object->getpin(index) == sought)
        found = 1;
}

// Every pin sharing the entered connection is reported; then every invisible pin lying at the node
// of the last match is reported by index, joining hidden pins on the same point.
void OBJECT::walksubnet(SUBNET& visitor, PINCONN* entered)
{
    int matched = -1;
    for (int i = 0; i < numpins(); ++i) {
        if (getpin(i) != entered)
            continue;
        POINT at;
        getpinpos(&at, i);
        visitor.visitpin(this, entered, at, getpinname(i));
        matched = i;
    }
    if (matched < 0)
        return;
    POINT node;
    getpinpos(&node, matched);
    for (int i = 0; i < numpins(); ++i) {
        POINT at;
        getpinpos(&at, i);
        if (ispinvisible(i) && at == node)
            visitor.visitpinindex(this, i);
    }
}

void walkjunction(OBJECT* dot, SUBNET& visitor, PINCONN* entry, int busdot)
{
    const int count = dot->numpins();
    for (int i = 0; i < count; ++i) {
        PINCONN* pin = dot->getpin(i);
        if (pin == entry || !pin->wire || (pin->wire->getflags() & OBJ_VISITED))
            continue;
        // At a bus dot, the walk goes on only from a bus wire into a bus wire.
        if (busdot && !(entry && entry->isbuswire() && pin->wire->isbus()))
            continue;
        visitor.enter(pin->wire, pin);
    }
    // Each pin index of the dot is reported after the walk leaves through it, including the pin
    // entered.
    for (int i = 0; i < count; ++i)
        visitor.visitpinindex(dot, i);
}

void walkterminal(OBJECT* terminal, SUBNET& visitor, PINCONN* entry, LABEL* label)
{
    // A terminal is reached only through its single pin 0.
    if (entry != terminal->getpin(0))
        return;
    POINT at;
    terminal->getpinpos(&at, 0);
    OBJECT* primary = terminal->getprimary();
    const char* text = label ? label->gettext() : "";
    if (primary != terminal)
        visitor.visitpin(primary, entry, at, text);
    else
        visitor.visitpin(terminal, entry, at, terminal->getpinname(0));
    // A text holding ':' names a part's pin elsewhere and is not reported as a net label.
    if (label && !std::strchr(text, ':'))
        visitor.visitlabel(terminal, label);
    visitor.visitpinindex(terminal, 0);
}

int PINCONN::walk(SUBNET& visitor)
{
    if (!wire)
        return 1;
    // Returns 0 when the wire was already walked and 1 otherwise, including when there is no wire.
    if (wire->getflags() & OBJ_VISITED)
        return 0;
    visitor.enter(wire, this);
    return 1;
}

int PINCONN::isbuswire() const
{
    return wire && wire->isbus();
}

int PINCONN::isconnected(PINCONN* other)
{
    // The other connection is found only when the walk reports it by pin index.
    if (!wire || !other || !other->wire)
        return 0;
    SUBNET_PROBE probe(other);
    probe.visit(this);
    return probe.found;
}
