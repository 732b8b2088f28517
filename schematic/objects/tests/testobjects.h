#pragma once

// A placed object for the tests and the benchmark: a box body with pins at points of its own, each
// pin with its connection record. Its hit test answers a pin (connected or free) before the body,
// and the body with a code of the test's choosing.

#include <vector>

#include "schematic/objects/object.h"
#include "schematic/objects/pinconn.h"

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
