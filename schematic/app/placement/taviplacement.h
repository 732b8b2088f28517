#pragma once

// Placing on the sheet from the schematic window: objects of the editing mode at the cursor (what
// the mode's selector page picked), an object made elsewhere dragged from the cursor and dropped,
// a wire or bus drawn from the cursor, and the overview's preview of what the mode places. The
// module owns it; its entry points others reach through the object are virtual, so that they need
// no symbol of the module.

#include "schematic/editing/wiringstate.h"

class ITAVIMODULE;
class OBJECT;
class WIRE;

class TAVIPLACEMENT {
public:
    explicit TAVIPLACEMENT(ITAVIMODULE& module);
    virtual ~TAVIPLACEMENT() = default;
    TAVIPLACEMENT(const TAVIPLACEMENT&) = delete;
    TAVIPLACEMENT& operator=(const TAVIPLACEMENT&) = delete;

    // Places objects of the mode at the cursor (object and wire: what lies under it); the number
    // placed. An object made elsewhere is dragged from the cursor and dropped.
    virtual int placeobject(int mode, OBJECT* object, WIRE* wire);
    virtual int placemade(OBJECT* object);
    // A wire (a bus) drawn from the cursor, routed while the module's autorouter is on; whether one
    // was placed.
    int startwire(int bus);
    // The overview draws what the mode places; whether something was drawn.
    int preview();

    // The object the last placement left on the sheet; cleared when the next placement starts or
    // an object is dragged, when its own delete command removes it, and when an undo or another
    // design may take it.
    OBJECT* getplaced() const { return placed; }
    void setplaced(OBJECT* object) { placed = object; }

private:
    ITAVIMODULE& module;
    OBJECT* placed = nullptr; // not owned
    WIRINGSTATE wiring; // kept from one wire to the next
};
