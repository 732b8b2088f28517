/*
 * The default behaviour of every sheet item: a hit test against the recorded area, tagging,
 * unlinking through the owning OBJECTLIST, and the flags word, whose low bits hold the class size.
 * setflags is where OBJ_CHANGED queues the item on its list, and update then gathers the erase and
 * draw areas.
 */
#include "schematic/objects/base.h"

#include <algorithm>

#include "framework/objects/selection.h"
#include "schematic/objects/objectlist.h"

BASE::BASE()
    : flags(OBJ_DRAW)
{
}

// The list node and the slot start fresh, so the copy belongs to no list.
BASE::BASE(const BASE& other)
    : DLINK_BASE()
    , APPLNOBJECT(other)
    , ADI_OBJECT(other)
    , area(other.area)
    , flags(other.flags)
{
}

BASE::~BASE()
{
    if (slot.list)
        slot.list->forget(this);
}

TESTCODES BASE::test(POINT point, int* distance)
{
    if (!area.contains(point))
        return TESTCODES(HIT_NONE);
    if (distance)
        *distance = 0;
    return TESTCODES(HIT_AREA);
}

int BASE::select(SELECTION& selection)
{
    return selection.contains(getarea(AREACODES(AREA_CONNECTIONS)));
}

int BASE::tag()
{
    // A redraw is asked for only when the tag actually changes.
    if (!istagged())
        setflags(OBJ_DRAW);
    flags |= OBJ_TAGGED;
    return 1;
}

void BASE::untag()
{
    if (istagged())
        setflags(OBJ_DRAW);
    flags &= ~OBJ_TAGGED;
}

void BASE::unlink(int flags)
{
    if (!slot.list)
        return;
    if (flags & UNLINK_DETACH)
        slot.list->detach(this);
    else
        slot.list->remove(this);
}

int BASE::canrotate(int angle)
{
    // Any multiple of 900 tenths of a degree counts, so 2700 is allowed and 450 is not.
    return (flags & OBJ_ROTATES) && angle % 900 == 0;
}

void BASE::update(BOX& old, BOX& now)
{
    if (flags & OBJ_ERASE) {
        // The erase uses the area recorded at the last drawing, before the draw below replaces it.
        old |= area;
        flags &= ~OBJ_ERASE;
    }
    if (flags & OBJ_DRAW) {
        area = getarea(AREACODES(AREA_ALL));
        now |= area;
    }
}

BOX BASE::gettaggedarea()
{
    return istagged() ? getarea(AREACODES(AREA_ALL)) : VOIDBOX;
}

void BASE::setflags(uint32_t bits)
{
    flags |= bits;
    if ((bits & OBJ_CHANGED) && slot.list)
        slot.list->queue(this);
}

void BASE::setsize(size_t size)
{
    // Sizes larger than OBJ_SIZEMASK are stored as the mask, and the flag bits above it are kept.
    flags = (flags & ~OBJ_SIZEMASK) | uint32_t(std::min<size_t>(size, OBJ_SIZEMASK));
}
