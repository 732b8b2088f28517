// What the sheet's items put in the router's way, and when they block one of its probes.

#include <algorithm>
#include <iterator>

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
    // With OBJ_DRAW set, the area is measured again over every area code; without it, the recorded
    // area is reused and nothing is measured.
    return (item.getflags() & OBJ_DRAW) ? item.getarea(AREACODES(AREA_ALL)) : item.getrecordedarea();
}

// The box without the point: when the point lies in it (a symbol's lead drawn to its node reaches
// half a pen past it), the edge nearest the point moves to one unit beyond it, so that probes from
// the point outwards do not meet the box.
BOX outside(BOX box, POINT point)
{
    // A point outside the box leaves the box as it is.
    if (!box.contains(point))
        return box;
    // Gaps to the x1, x2, y1 and y2 edges; each is zero or more, since the point lies inside, and
    // 64 bits keep the subtraction from overflowing.
    const int64_t gaps[] = { int64_t(point.x) - box.x1, int64_t(box.x2) - point.x, int64_t(point.y) - box.y1,
        int64_t(box.y2) - point.y };
    // The smallest gap picks the edge to move, and on a tie the earlier edge wins. Example: for
    // box 0..100 by 0..100 and point (98,40), the gaps are 98, 2, 40 and 60, so x2 becomes 97.
    switch (std::min_element(std::begin(gaps), std::end(gaps)) - std::begin(gaps)) {
    case 0:
        box.x1 = clampcoord(int64_t(point.x) + 1);
        break;
    case 1:
        box.x2 = clampcoord(int64_t(point.x) - 1);
        break;
    case 2:
        box.y1 = clampcoord(int64_t(point.y) + 1);
        break;
    default:
        box.y2 = clampcoord(int64_t(point.y) - 1);
        break;
    }
    return box;
}

} // namespace

// Every part that meets the probe's span is joined into one box, so the answer covers all the
// blocking parts, not just the first. It answers 0 when no part meets the span, and then leaves
// box untouched.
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

// The whole current area becomes a single obstacle, tagged with the item.
void BASE::markobstacle(WIREROUTER& router)
{
    router.addobstacle(currentarea(*this), this);
}

// A probe lying wholly inside the area is not blocked; only one that meets the area and reaches
// outside it is. Example: for a 0..100 square, a probe (10,10)-(50,10) gives 0 and a probe
// (50,10)-(150,10) gives 1.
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

// A wire with no route adds nothing. Each segment with a step direction becomes its own box, and
// segments whose direction is 0 are skipped.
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
    // A probe whose direction is 0 is never blocked by a wire.
    const int across = stepdirection(probe.p1, probe.p2);
    if (!across || !hasroute())
        return 0;
    const BOX span(probe.p1, probe.p2);
    // Directions 1 and 3 form one axis, so only segments on the probe's axis can block it; a
    // segment crossing at right angles is passed over.
    const bool flat = across == 1 || across == 3;
    for (size_t i = 1; i < points.size(); ++i) {
        const int runs = stepdirection(points[i - 1], points[i]);
        if (!runs || (runs == 1 || runs == 3) != flat)
            continue;
        // The first parallel segment that meets the probe's span is the one answered.
        const BOX segment(points[i - 1], points[i]);
        if (!segment.intersects(span))
            continue;
        if (box)
            *box = segment;
        return 1;
    }
    return 0;
}

BOX COMPONENT::bodyobstacle() const
{
    // A component with no device has a void body; grow(-1) pulls the body in by one unit.
    BOX body = device ? device->getbodybox(placement) : VOIDBOX;
    body.grow(-1);
    return body;
}

void COMPONENT::markobstacle(WIREROUTER& router)
{
    // Labels count as text areas only when the reference has text, and the value label is skipped
    // along with it.
    router.addobstacle(bodyobstacle(), this);
    if (*ref.gettext())
        for (const LABEL* label : { &ref, &value })
            router.addtext(label->occa(LABELAREA_SHOWN));
}

int COMPONENT::getobstacle(const LINE& probe, BOX* box)
{
    const BOX body = bodyobstacle();
    return blockingparts(probe, std::span(&body, 1), box);
}

BOX TERMINAL::bodyobstacle()
{
    // The drawn symbol is mapped by the placement and then cut back from pin 0's node, so a probe
    // starting at the node does not hit the terminal's own body.
    BOX body = symbol ? symbol->occa(OCCA_DRAWN) : VOIDBOX;
    body.map(placement);
    POINT node;
    getpinpos(&node, 0);
    return outside(body, node);
}

void TERMINAL::markobstacle(WIREROUTER& router)
{
    router.addobstacle(bodyobstacle(), this);
    router.addtext(label.occa(LABELAREA_SHOWN));
}

int TERMINAL::getobstacle(const LINE& probe, BOX* box)
{
    const BOX body = bodyobstacle();
    return blockingparts(probe, std::span(&body, 1), box);
}

void DOT::markobstacle(WIREROUTER& router)
{
    // A hidden dot adds nothing; a shown one is a box of a single point at its offset.
    if (isshown())
        router.addobstacle(BOX(placement.offset(), placement.offset()), this);
}

int DOT::getobstacle(const LINE& probe, BOX* box)
{
    const BOX at(placement.offset(), placement.offset());
    // isshown is tested first, so a hidden dot answers 0 without testing the probe.
    return isshown() && blockingparts(probe, std::span(&at, 1), box);
}

void SUBCIRCUIT::markobstacle(WIREROUTER& router)
{
    // The subcircuit's box field is the obstacle; the name, circuit and property labels go in as
    // text areas.
    router.addobstacle(box, this);
    for (const LABEL* label : { &name, &circuit })
        router.addtext(label->occa(LABELAREA_SHOWN));
    router.addtext(props.occa(LABELAREA_SHOWN));
}

int SUBCIRCUIT::getobstacle(const LINE& probe, BOX* area)
{
    // The parameter is called area here because box names the member it tests.
    return blockingparts(probe, std::span(&box, 1), area);
}
