#include "schematic/objects/wire.h"

#include "framework/context/applncontext.h"
#include "platform/casq/vgdvc.h"
#include "platform/kelmar/hittest.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinconn.h"

WIRE::WIRE(OBJECT* startobject, int sx, int sy, OBJECT* endobject, int ex, int ey, int kind)
    : start(sx, sy)
    , startobject(startobject)
    , end(ex, ey)
    , endobject(endobject)
    , kind(kind)
{
    setsize(sizeof(WIRE));
    area = getarea(AREACODES(AREA_ALL));
}

TESTCODES WIRE::test(POINT point, int* distance)
{
    const int reach = distance ? *distance : 0;
    for (POINT at : { start, end }) {
        int best = reach;
        if (testnearer(point, at, &best)) {
            if (distance)
                *distance = best;
            return TESTCODES(HIT_CONNECTEDPIN);
        }
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const int64_t away = segmentdistance(point, points[i - 1], points[i]);
        if (away <= reach) {
            if (distance)
                *distance = int(away);
            return TESTCODES(HIT_WIRE);
        }
    }
    return TESTCODES(HIT_NONE);
}

BOX WIRE::getarea(AREACODES)
{
    BOX box(start, end);
    for (POINT p : points)
        box |= p;
    return box;
}

int WIRE::tag()
{
    int result = BASE::tag();
    if (startobject)
        result = startobject->tagorphan(startpin);
    if (endobject)
        result = endobject->tagorphan(endpin);
    return result;
}

int WIRE::link()
{
    return connect(0);
}

void WIRE::unlink(int flags)
{
    if (flags & 1) {
        if (startobject && startpin)
            startobject->disconnect(startpin, this);
        if (endobject && endpin)
            endobject->disconnect(endpin, this);
    } else {
        if (startpin)
            startpin->detach(this);
        if (endpin)
            endpin->detach(this);
    }
    startpin = endpin = nullptr;
    BASE::unlink(flags);
}

void WIRE::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device || points.size() < 2)
        return;
    device->drawpolyline(points.data(), int(points.size()), GSTYLE(getapplncolour(APPLNCOLOUR_BORDER), 0));
}

int WIRE::connect(int mode)
{
    if (startobject == endobject && start == end)
        return 0;
    auto take = [&](OBJECT* object, POINT at) -> PINCONN* {
        if (!object)
            return nullptr;
        return (mode & 1) ? object->connect(at.x, at.y, this) : object->OBJECT::connect(at.x, at.y, this);
    };
    if (mode & 1)
        setflags(OBJ_SAVING);
    startpin = take(startobject, start);
    endpin = take(endobject, end);
    if (mode & 1)
        clearflags(OBJ_SAVING);
    OBJECTLIST* wires = getwirelist();
    if (startpin && endpin && wires) {
        wires->add(this, kind == 0);
        return 1;
    }
    if (startpin)
        startpin->detach(this);
    if (endpin)
        endpin->detach(this);
    startpin = endpin = nullptr;
    return 0;
}

void WIRE::setpoints(const POINT* list, int count)
{
    points.clear();
    if (count >= 2 && list) {
        points.push_back(start);
        POINT kept = list[0];
        for (int i = 1; i < count - 1; ++i) {
            const POINT p = list[i], after = list[i + 1];
            const bool straight = (p.y == kept.y && p.y == after.y) || (p.x == kept.x && p.x == after.x);
            if (straight)
                continue;
            points.push_back(p);
            kept = p;
        }
        points.push_back(end);
    } else if (count != 0) {
        points = { start, end };
    }
    points.shrink_to_fit();
    changed();
}

void WIRE::moveend(PINCONN* pin, POINT point)
{
    if (pin == startpin)
        start = point;
    else if (pin == endpin)
        end = point;
    else
        return;
    changed();
}

void WIRE::rebindend(OBJECT* object, PINCONN* now, PINCONN* old)
{
    if (startpin == old) {
        startobject = object;
        startpin = now;
    } else if (endpin == old) {
        endobject = object;
        endpin = now;
    }
}

void WIRE::cloneend(PINCONN* pin, OBJECT* clone, int dx, int dy)
{
    if (!startobject || !endobject || !startobject->istagged() || !endobject->istagged())
        return;
    if (pin == startpin)
        startcopy = clone;
    else if (pin == endpin)
        endcopy = clone;
    if (!startcopy || !endcopy)
        return;
    const POINT offset(dx, dy);
    auto* copy = new WIRE(startcopy, start.x + offset.x, start.y + offset.y, endcopy, end.x + offset.x,
        end.y + offset.y, kind);
    startcopy = endcopy = nullptr;
    for (POINT p : points)
        copy->points.push_back(p + offset);
    if (!copy->link())
        delete copy;
}
