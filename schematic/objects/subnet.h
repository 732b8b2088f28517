#pragma once

// The connectivity walk: everything electrically joined to a starting point on one sheet without
// passing through a component (wires, their labels, junction dots, terminals, and the object pins
// at which the joined wires end), handed to a visitor. A wire is entered once per walk (it carries
// OBJ_VISITED until the walk's end), so loops end. The walk costs what the subnet holds, never
// what the sheet holds: connectivity lives in the pin connections that edits keep up to date.

#include <vector>

#include "platform/ombrel/point.h"

class BASE;
class LABEL;
class OBJECT;
class PINCONN;
class WIRE;

class SUBNET {
public:
    SUBNET() = default;
    SUBNET(const SUBNET&) = delete;
    SUBNET& operator=(const SUBNET&) = delete;
    // Clears the marks of a walk left unfinished.
    virtual ~SUBNET();

    // An object pin at which the subnet ends (entered through the connection).
    virtual void visitpin(OBJECT* object, PINCONN* pin, POINT at, const char* name) { }
    // A pin of an object the walk reached (every pin of a junction, the pins on one node).
    virtual void visitpinindex(OBJECT* object, int index) { }
    virtual void visitwire(WIRE* wire) { }
    // A label of a wire or of a terminal.
    virtual void visitlabel(BASE* owner, LABEL* label) { }

    // Walks from the connection's wire, when it has one not yet visited; then clears the marks.
    void visit(PINCONN* pin);
    // Walks from the wire; then clears the marks.
    void visit(WIRE* wire);
    // Inside a walk: enters the wire through the connection (null: through neither end).
    void enter(WIRE* wire, PINCONN* entry);
    // Clears the mark of every wire visited, in the order of visiting.
    void clear();

private:
    std::vector<WIRE*> visited;
};

// Finds whether a walk reaches the record sought.
class SUBNET_PROBE : public SUBNET {
public:
    explicit SUBNET_PROBE(PINCONN* sought)
        : sought(sought)
    {
    }
    void visitpinindex(OBJECT* object, int index) override;

    PINCONN* sought;
    int found = 0;
};

// The walk through a junction dot entered through a connection: on through each other connection
// whose wire is not yet visited (at a bus dot only from a bus wire to a bus wire), then every
// connection reported.
void walkjunction(OBJECT* dot, SUBNET& visitor, PINCONN* entry, int busdot);
// The walk reaching a terminal through its one connection: reported as a pin (a port as its
// sub-circuit's, named by its label), its label unless the text holds ':', and its pin 0.
void walkterminal(OBJECT* terminal, SUBNET& visitor, PINCONN* entry, LABEL* label);
