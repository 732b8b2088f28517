// What the sheet's items put in the router's way, and when they block one of its probes.

#include "platform/kelmar/symbol.h"
#include "platform/ombrel/shapes.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/router.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/wire.h"

namespace {

// The item's area as it will be drawn: measured again while a change is pending.
BOX currentarea(BASE& item)
{
    return (item.getflags() & OBJ_DRAW) ? item.getarea(AREACODES(AREA_ALL)) : item.getrecordedarea();
}

// The box without the point when the point lies on one of its edges: that edge moves one unit
// inwards, so that a probe from the point outwards does not meet the box.
BOX excluding(BOX box, POINT point)
{
    if (!box.contains(point))
        return box;
    if (point.x == box.x1)
        ++box.x1;
    else if (point.x == box.x2)
        --box.x2;
    else if (point.y == box.y1)
        ++box.y1;
    else if (point.y == box.y2)
        --box.y2;
    return box;
}

} // namespace

void markparts(WIREROUTER& router, BASE* owner, std::span<const BOX> parts)
{
    for (const BOX& part : parts)
        router.addobstacle(part, owner);
}

int blockingparts(const LINE& probe, std::span<const BOX> parts, BOX* box)
{
    const BOX span(probe.p1, probe.p2);
    BOX met;
    for (const BOX& part : parts)
        if (part.intersects(span))
            met |= part;
    if (met.isvoid())
        return 0;
    if (box)
        *box = met;
    return 1;
}

BOX labelobstacle(const BOX& shown)
{
    BOX box = shown;
    box.grow(-1);
    return box;
}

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

std::array<BOX, 4> COMPONENT::obstacleparts() const
{
    BOX body = device ? device->getbodybox(placement) : VOIDBOX;
    body.grow(-1);
    if (!*ref.gettext())
        return { body, VOIDBOX, VOIDBOX, VOIDBOX };
    return { body, labelobstacle(ref.occa(LABELAREA_SHOWN)), labelobstacle(value.occa(LABELAREA_SHOWN)),
        labelobstacle(props.occa(LABELAREA_SHOWN)) };
}

void COMPONENT::markobstacle(WIREROUTER& router)
{
    // The property text blocks only where it overlaps the body or the labels.
    const std::array<BOX, 4> parts = obstacleparts();
    markparts(router, this, std::span(parts).first(3));
}

int COMPONENT::getobstacle(const LINE& probe, BOX* box)
{
    return blockingparts(probe, obstacleparts(), box);
}

std::array<BOX, 2> TERMINAL::obstacleparts()
{
    BOX body = symbol ? symbol->occa(OCCA_DRAWN) : VOIDBOX;
    body.map(placement);
    POINT node;
    getpinpos(&node, 0);
    return { excluding(body, node), labelobstacle(label.occa(LABELAREA_SHOWN)) };
}

void TERMINAL::markobstacle(WIREROUTER& router)
{
    const std::array<BOX, 2> parts = obstacleparts();
    markparts(router, this, std::span(parts).first(1));
}

int TERMINAL::getobstacle(const LINE& probe, BOX* box)
{
    return blockingparts(probe, obstacleparts(), box);
}

void DOT::markobstacle(WIREROUTER& router)
{
    if (isshown())
        router.addobstacle(BOX(placement.offset(), placement.offset()), this);
}

int DOT::getobstacle(const LINE& probe, BOX* box)
{
    const BOX at(placement.offset(), placement.offset());
    return isshown() && blockingparts(probe, std::span(&at, 1), box);
}

std::array<BOX, 4> SUBCIRCUIT::obstacleparts() const
{
    return { box, labelobstacle(name.occa(LABELAREA_SHOWN)), labelobstacle(circuit.occa(LABELAREA_SHOWN)),
        labelobstacle(props.occa(LABELAREA_SHOWN)) };
}

void SUBCIRCUIT::markobstacle(WIREROUTER& router)
{
    const std::array<BOX, 4> parts = obstacleparts();
    markparts(router, this, parts);
}

int SUBCIRCUIT::getobstacle(const LINE& probe, BOX* area)
{
    return blockingparts(probe, obstacleparts(), area);
}
