#pragma once

// The link between a pin of a placed object and the end of a wire: every pin that can take a wire
// has one. A wire always runs between two object pins (wires join each other only through junction
// dots), so the records of both its end pins name the same wire.

#include <cstdint>

#include "platform/ombrel/point.h"

class NETLIST;
class OBJECT;
class SUBNET;
class VFILE;
class WIRE;

// Pins within this distance of the best found so far still count as nearer (0.025 inch), so that
// among pins on one node the later one is taken.
constexpr int PINNEARNESS = 63500;

class PINCONN {
public:
    // Takes the wire when the pin is free; 1 when it was free. A null wire only asks.
    int attach(WIRE* newwire);
    // Lets go of the wire when it is this one; 1 when it was.
    int detach(WIRE* oldwire);
    int isfree() const { return wire == nullptr; }
    WIRE* getwire() const { return wire; }
    // Moves the other record's wire here, the wire's end now belonging to this record of owner;
    // the other record is left free. Answers this record.
    PINCONN* takeover(OBJECT* owner, PINCONN* other);
    // The attached wire's end at this pin moves to the point.
    void moveend(int x, int y);
    // Tags the attached wire and marks the record tagged (also when free); the wire's answer, or 0.
    int tag();
    // Untags the attached wire and clears the mark.
    void untag();
    // The attached wire leaves the sheet (WIRE::unlink with the flags).
    void unlinkwire(int flags);
    // During a block copy: the owner's copy is handed to the attached wire, which copies itself
    // once both its end objects are copied.
    void clonewire(OBJECT* clone, int dx, int dy);
    // Whether the other record is already joined to this one through wires and junctions (a
    // connectivity walk from this record).
    int isconnected(PINCONN* other);
    // Inside a walk: enters the wire unless it was visited; 0 when it was, else 1 (also when free).
    int walk(SUBNET& visitor);
    int isbuswire() const;
    // The netlist walk (wirenetlist.cpp): marks the record visited (when a netlist is given) and
    // enters its wire unless it was visited; 1 when this was the first visit.
    int visit(NETLIST* netlist);

    // The design-file field: 4 bytes naming the wire's record, 0 for a free pin (wirerecords.h).
    int write(VFILE& file);
    // Reads the field of the owner's pin at the point; 0 when the file ended.
    int read(VFILE& file, OBJECT* owner, int x, int y);

    WIRE* wire = nullptr; // not owned
    uint32_t tagged = 0; // the wire is tagged together with the object
    int32_t visited = 0; // by the netlist walk
};

// Whether the pin at pinpoint is no farther from point than the best distance plus PINNEARNESS;
// when it is, its distance becomes the best.
int testnearer(POINT point, POINT pinpoint, int* best);
