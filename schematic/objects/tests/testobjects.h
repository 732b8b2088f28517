#pragma once

// A placed object for the tests and the benchmark: a box body with pins at points of its own, each
// pin with its connection record. Its hit test answers a pin (connected or free) before the body,
// and the body with a code of the test's choosing.

#include <vector>

#include "platform/ombrel/shapes.h"
#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/router.h"

class BLOCK : public OBJECT {
public:
    BLOCK(const BOX& body, std::vector<POINT> pinpoints = {}, int bodycode = HIT_BODY, int rotates = 1)
        : OBJECT(CTS())
        , body(body)
        , pinpoints(std::move(pinpoints))
        , pins(this->pinpoints.size())
        , bodycode(bodycode)
    {
        setsize(sizeof(BLOCK));
        if (!rotates)
            clearflags(OBJ_ROTATES);
        ++alive;
    }
    ~BLOCK() override { --alive; }

    TESTCODES test(POINT point, int* distance) override
    {
        const int pin = findpin(point.x, point.y, distance);
        if (pin >= 0)
            return TESTCODES(pins[size_t(pin)].isfree() ? HIT_FREEPIN : HIT_CONNECTEDPIN);
        BOX box = placed(body);
        if (!box.contains(point, distance ? *distance : 0))
            return TESTCODES(HIT_NONE);
        if (distance)
            *distance = 0;
        return TESTCODES(bodycode);
    }
    BOX getarea(AREACODES code) override
    {
        BOX box = code == AREACODES(AREA_CONNECTIONS) ? VOIDBOX : placed(body);
        for (size_t i = 0; i < pinpoints.size(); ++i)
            box |= getplacement().map(pinpoints[i]);
        return box;
    }
    int numpins() override { return int(pins.size()); }
    PINCONN* getpin(int i) override { return i >= 0 && i < numpins() ? &pins[size_t(i)] : OBJECT::getpin(i); }
    void getpinpos(POINT* point, int i) override { *point = getplacement().map(pinpoints[size_t(i)]); }
    // Like a component: the body keeps wires out, the pins sticking out of it do not.
    void markobstacle(WIREROUTER& router) override
    {
        BOX box = placed(body);
        box.grow(-1);
        router.addobstacle(box, this);
    }
    int getobstacle(const LINE& probe, BOX* box) override
    {
        const BOX met = placed(body);
        if (!met.intersects(BOX(probe.p1, probe.p2)))
            return 0;
        *box = met;
        return 1;
    }
    void plot(VGDVC* device, DRAWMODES mode) override
    {
        if (recording)
            plots.push_back({ this, int(mode) });
    }

    struct PLOT {
        BASE* item;
        int mode;
    };
    static inline std::vector<PLOT> plots; // what was drawn, while recording
    static inline bool recording = true;
    static inline int alive = 0;

    BOX body;
    std::vector<POINT> pinpoints;
    std::vector<PINCONN> pins;
    int bodycode;

protected:
    OBJECT* copy() const override { return new BLOCK(*this); }

private:
    BLOCK(const BLOCK& other)
        : OBJECT(other)
        , body(other.body)
        , pinpoints(other.pinpoints)
        , pins(other.pins)
        , bodycode(other.bodycode)
    {
        ++alive;
    }

    BOX placed(const BOX& box) const
    {
        BOX mapped = box;
        mapped.map(getplacement());
        return mapped;
    }
};

#include "schematic/objects/objectlist.h"
#include "schematic/objects/subnet.h"
#include "schematic/objects/wire.h"

// A junction dot for the tests: four connections on one point, walked through as a junction (a bus
// dot only from bus wire to bus wire). Joining pins it moves their wires onto itself, as the
// junction class does.
class JUNCTION : public OBJECT {
public:
    explicit JUNCTION(POINT at, int bus = 0)
        : OBJECT(CTS(at))
        , bus(bus)
    {
        setsize(sizeof(JUNCTION));
        ++alive;
    }
    ~JUNCTION() override { --alive; }

    TESTCODES test(POINT point, int* distance) override
    {
        int best = distance ? *distance : 0;
        if (!testnearer(point, getplacement().offset(), &best))
            return TESTCODES(HIT_NONE);
        for (PINCONN& pin : pins)
            if (pin.isfree())
                return TESTCODES(bus ? HIT_FREEBUSDOTPIN : HIT_FREEPIN);
        return TESTCODES(HIT_CONNECTEDPIN);
    }
    BOX getarea(AREACODES) override { return BOX(getplacement().offset(), getplacement().offset()); }
    int numpins() override { return 4; }
    PINCONN* getpin(int i) override { return i >= 0 && i < 4 ? &pins[i] : OBJECT::getpin(i); }
    void getpinpos(POINT* point, int) override { *point = getplacement().offset(); }
    void walksubnet(SUBNET& visitor, PINCONN* entered) override { walkjunction(this, visitor, entered, bus); }
    int linkpin(int, GDPA<OBJECT>& candidates) override
    {
        const POINT at = getplacement().offset();
        PINCONN* used = nullptr;
        for (OBJECT* other : candidates)
            for (int j = 0; j < other->numpins(); ++j) {
                PINCONN* theirs = other->getpin(j);
                if (other->pinnode(j) != at)
                    continue;
                if (theirs->wire && theirs->wire->getstartobject() != this && theirs->wire->getendobject() != this)
                    for (PINCONN& mine : pins)
                        if (mine.isfree()) {
                            mine.takeover(this, theirs);
                            used = &mine;
                            break;
                        }
                if (theirs->isfree()) {
                    auto* wire = new WIRE(this, at.x, at.y, other, at.x, at.y, 0);
                    if (wire->link()) {
                        wire->setpoints(nullptr, 2);
                        used = wire->getstartpin();
                    } else {
                        delete wire;
                    }
                }
            }
        return used && used->wire;
    }
    // Dropped onto the middle of a wire it splits the wire, as the junction class does.
    int checkplacement(int final) override
    {
        const int agreed = OBJECT::checkplacement(final);
        OBJECTLIST* wires = getwirelist();
        if (!final || !wires)
            return agreed;
        const POINT at = getplacement().offset();
        std::vector<BASE*> near;
        wires->collect(BOX(at, at), near, 1);
        for (BASE* item : near) {
            auto* wire = static_cast<WIRE*>(item);
            int distance = 0;
            if (int(wire->test(at, &distance, 1)) == HIT_WIRE && wire->split(this, at))
                break;
        }
        return agreed;
    }
    void plot(VGDVC*, DRAWMODES) override { }

    static inline int alive = 0;
    int bus;
    PINCONN pins[4];

protected:
    OBJECT* copy() const override { return new JUNCTION(*this); }
};

// The tests' junction dots as the model's factory makes them (objects/modelservices.h).
inline OBJECT* newjunction(POINT at)
{
    return new JUNCTION(at);
}
