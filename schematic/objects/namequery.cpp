/*
 * Carries out name searches over parts, pins and nets. A component or subcircuit matches a
 * reference directly, a pin is matched as reference, '-' and pin name, and a wire finds a net name
 * by walking its net with the query engine. When asked to act, a match tags the object or walks
 * the net again in mark mode so that everything on it is tagged. The synchroniser shares the walk
 * but touches only wire labels, and names compare without regard to case.
 */
#include "schematic/objects/namequery.h"

#include <cstdio>
#include <cstring>

#include <strings.h>

#include "platform/kelmar/label.h"
#include "schematic/objects/component.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

void SUBNET_QUERYENGINE::visitpin(OBJECT* object, PINCONN* pin, POINT at, const char* pinname)
{
    // In mark mode each pin's object is tagged. Otherwise each object reached is asked, without
    // acting, whether it carries the name, and one yes is enough.
    if (mark)
        object->tag();
    else
        found |= object->findname(kind, name.c_str(), 0) ? 1 : 0;
}

void SUBNET_QUERYENGINE::visitwire(WIRE* wire)
{
    if (mark)
        wire->tag();
}

void SUBNET_QUERYENGINE::visitlabel(BASE* owner, LABEL* label)
{
    // Only labels on wires count; labels on any other owner are ignored.
    auto* wire = dynamic_cast<WIRE*>(owner);
    if (!wire)
        return;
    if (mark)
        wire->tag();
    else if (kind == NAME_NET && strcasecmp(label->gettext(), name.c_str()) == 0)
        found = 1;
}

void SUBNET_SYNCHRONIZER::visitlabel(BASE* owner, LABEL* label)
{
    auto* wire = dynamic_cast<WIRE*>(owner);
    if (!wire)
        return;
    // Show mode makes every wire label visible, synchronised or not, and calls changed only on
    // wires whose label was hidden.
    if (mode == SYNC_SHOW) {
        if (!label->isvisible()) {
            label->setvisible(1);
            wire->changed();
        }
        return;
    }
    // Unsynchronised labels and those already matching the buffer are left alone, so write touches
    // only labels that differ.
    if (!(label->flags & LABEL_SYNCHRONISED) || text == label->gettext())
        return;
    if (mode == SYNC_WRITE) {
        label->settext(text.c_str());
        wire->changed();
    } else {
        // Read mode copies a differing label into the buffer, so after the walk it holds the last
        // text that differed from the one before it.
        text = label->gettext();
    }
}

namespace {

bool same(const char* a, const char* b)
{
    // Null reads as an empty name.
    return strcasecmp(a ? a : "", b ? b : "") == 0;
}

// Walks the net of the connection, tagging everything on it.
void marknet(PINCONN* pin)
{
    // The kind and name go unused in mark mode.
    SUBNET_QUERYENGINE marker(0, nullptr, 1);
    marker.visit(pin);
}

} // namespace

int COMPONENT::findname(int kind, const char* name, int act)
{
    const std::string reference = netname();
    if (kind == NAME_PART) {
        if (!same(reference.c_str(), name))
            return 0;
        if (act)
            tag();
        return 1;
    }
    if (kind != NAME_PIN)
        return 0;
    int found = 0;
    for (int i = 0; i < numpins(); ++i) {
        // A reference R1 and pin 2 give R1-2.
        const std::string pinref = reference + '-' + getpinname(i);
        if (!same(pinref.c_str(), name))
            continue;
        found = 1;
        if (act)
            marknet(getpin(i));
    }
    return found;
}

int SUBCIRCUIT::findname(int kind, const char* name, int act)
{
    // A subcircuit answers only part names, matched against its own name label.
    if (kind != NAME_PART || !same(this->name.gettext(), name))
        return 0;
    if (act) {
        // Acting tags the ports as well, so they are taken along with the subcircuit.
        for (TERMINAL* port : ports)
            port->tag();
        tag();
    }
    return 1;
}

int TERMINAL::findname(int kind, const char* name, int act)
{
    const std::string text = label.gettext();
    // A label such as U1:3 splits at its last colon into reference U1 and pin 3; a label without a
    // colon matches no part or pin.
    const size_t colon = text.rfind(':');
    int found = 0;
    if (kind == NAME_NET)
        found = same(getpinname(0), name);
    else if (colon != std::string::npos) {
        const std::string reference = text.substr(0, colon);
        if (kind == NAME_PART)
            found = same(reference.c_str(), name);
        else if (kind == NAME_PIN)
            found = same((reference + '-' + text.substr(colon + 1)).c_str(), name);
    }
    if (found && act) {
        if (kind == NAME_PART)
            tag();
        else
            marknet(&pin);
    }
    return found;
}

int WIRE::findname(int kind, const char* name, int act)
{
    // First a plain query over the wire's net; only on a hit is the net walked again in mark mode
    // to tag it.
    SUBNET_QUERYENGINE query(kind, name, 0);
    query.visit(this);
    if (query.found && act) {
        tag();
        SUBNET_QUERYENGINE marker(kind, name, 1);
        marker.visit(this);
    }
    return query.found;
}
