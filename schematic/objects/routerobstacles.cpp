// What the sheet's items put in the router's way, and when they block one of its probes.

#include "platform/ombrel/shapes.h"
#include "schematic/objects/router.h"
#include "schematic/objects/wire.h"

namespace {

// The item's area as it will be drawn: measured again while a change is pending.
BOX currentarea(BASE& item)
{
    return (item.getflags() & OBJ_DRAW) ? item.getarea(AREACODES(AREA_ALL)) : item.getrecordedarea();
}

} // namespace

void BASE::markobstacle(WIREROUTER& router)
{
    router.addobstacle(currentarea(*this), this);
}

int BASE::getobstacle(const LINE& probe, BOX* box)
{
    const BOX area = currentarea(*this);
    const BOX span(probe.p1, probe.p2);
    if (!area.intersects(span) || area.contains(span))
        return 0;
    if (box)
        *box = area;
    return 1;
}

void WIRE::markobstacle(WIREROUTER& router)
{
    if (!hasroute())
        return;
    for (size_t i = 1; i < points.size(); ++i)
        if (stepdirection(points[i - 1], points[i]))
            router.addobstacle(BOX(points[i - 1], points[i]), this);
}

int WIRE::getobstacle(const LINE& probe, BOX* box)
{
    const int across = stepdirection(probe.p1, probe.p2);
    if (!across || !hasroute())
        return 0;
    const BOX span(probe.p1, probe.p2);
    const bool flat = across == 1 || across == 3;
    for (size_t i = 1; i < points.size(); ++i) {
        const int runs = stepdirection(points[i - 1], points[i]);
        if (!runs || (runs == 1 || runs == 3) != flat)
            continue;
        const BOX segment(points[i - 1], points[i]);
        if (!segment.intersects(span))
            continue;
        if (box)
            *box = segment;
        return 1;
    }
    return 0;
}
