#pragma once

// A wire or bus between two object pins: a polyline whose first and last points are its two ends,
// each end held by the pin connection (PINCONN) of the object there. Wires never end on wires;
// where wires meet, a junction dot stands between them. A wire is on the sheet's wire list while
// both of its ends are connected.

#include <vector>

#include "schematic/objects/base.h"

class OBJECT;

constexpr int WIRE_BUS = 1; // kind of a bus wire; any other kind is an ordinary wire

class WIRE : public BASE {
public:
    // Between the two objects' pins at the points; no path, no connections yet.
    WIRE(OBJECT* startobject, int sx, int sy, OBJECT* endobject, int ex, int ey, int kind);

    // Within the distance plus PINNEARNESS of an end: HIT_CONNECTEDPIN (distance out: to that
    // end); else HIT_WIRE for the first segment within the distance; else HIT_NONE.
    TESTCODES test(POINT point, int* distance) override;
    // The ends and the path.
    BOX getarea(AREACODES code) override;
    // Tagged, then each end object's tagorphan with its connection (the last answer).
    int tag() override;
    // connect(0).
    int link() override;
    // Both ends let go (bit 0: through the end objects' disconnect), then off the wire list.
    void unlink(int flags) override;
    void plot(VGDVC* device, DRAWMODES mode) override;

    // Takes the pin connections at both ends (bit 0 of mode: asking each end object's own connect,
    // else the default OBJECT::connect) and joins the wire list; 1 when both were taken. Ends on
    // one point of one object never connect; a connection taken alone is let go again.
    int connect(int mode);
    // The path through the points, from the start point to the end point, keeping only corners;
    // without points (or one) the straight pair of ends; a count of 0 drops the path.
    void setpoints(const POINT* points, int count);
    // The end held by the connection moves to the point (the start end first).
    void moveend(PINCONN* pin, POINT point);
    // The end held by the old connection now belongs to the object's new one (the start first).
    void rebindend(OBJECT* object, PINCONN* now, PINCONN* old);
    // A block copy met the end held by the connection, whose object was copied as clone; at the
    // second end the wire is copied between the two copies, offset, and linked.
    void cloneend(PINCONN* pin, OBJECT* clone, int dx, int dy);

    int isbus() const { return kind == WIRE_BUS; }
    POINT getstart() const { return start; }
    POINT getend() const { return end; }
    OBJECT* getstartobject() const { return startobject; }
    OBJECT* getendobject() const { return endobject; }
    PINCONN* getstartpin() const { return startpin; }
    PINCONN* getendpin() const { return endpin; }
    const std::vector<POINT>& getpoints() const { return points; }

private:
    POINT start;
    OBJECT* startobject;
    PINCONN* startpin = nullptr;
    OBJECT* startcopy = nullptr; // block copy: the start object's copy
    POINT end;
    OBJECT* endobject;
    PINCONN* endpin = nullptr;
    OBJECT* endcopy = nullptr;
    int kind;
    std::vector<POINT> points;
};
