/*
 * Links one pin to at most one wire end. attach only takes a free pin, and detach only lets go of
 * the matching wire. takeover moves a wire from another record and rebinds its end. The other
 * calls forward to the attached wire and do nothing when the pin is free.
 */
#include "schematic/objects/pinconn.h"

#include <cmath>

#include "schematic/objects/wire.h"

int PINCONN::attach(WIRE* newwire)
{
    if (wire)
        return 0;
    wire = newwire;
    return 1;
}

int PINCONN::detach(WIRE* oldwire)
{
    if (!wire || wire != oldwire)
        return 0;
    wire = nullptr;
    return 1;
}

PINCONN* PINCONN::takeover(OBJECT* owner, PINCONN* other)
{
    wire = other->wire;
    other->wire = nullptr;
    if (wire)
        wire->rebindend(owner, this, other);
    return this;
}

void PINCONN::moveend(int x, int y)
{
    if (wire)
        wire->moveend(this, POINT(x, y));
}

int PINCONN::tag()
{
    tagged = 1;
    return wire ? wire->tag() : 0;
}

void PINCONN::untag()
{
    tagged = 0;
    if (wire)
        wire->untag();
}

void PINCONN::unlinkwire(int flags)
{
    if (wire)
        wire->unlink(flags);
}

void PINCONN::clonewire(OBJECT* clone, int dx, int dy)
{
    if (wire)
        wire->cloneend(this, clone, dx, dy);
}

int testnearer(POINT point, POINT pinpoint, int* best)
{
    const double dx = double(point.x) - pinpoint.x;
    const double dy = double(point.y) - pinpoint.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Accepts up to PINNEARNESS beyond the best. For example, best 100000 and distance 150000 is
    // accepted, and best becomes 150000.
    if (distance > double(*best) + PINNEARNESS)
        return 0;
    *best = int(std::lround(distance));
    return 1;
}
