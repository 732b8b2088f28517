/*
 * Keeps the selected objects and their area together so that the whole set acts as one object.
 * Every add and remove recomputes single from the count. map moves each object, the area and the
 * accumulated transform in one step, and the drag uses it to try a position and then undo it. The
 * view device is reached only through viewsurface and viewhost, so with a null device nothing is
 * drawn and edit commands answer 0.
 */
#include "framework/objects/selection.h"

#include "framework/context/applncontext.h"
#include "framework/objects/applnviewhost.h"
#include "framework/objects/viewaccess.h"
#include "platform/casq/styles.h"
#include "platform/casq/vgdvc.h"

namespace {

// System cursors of the handles.
constexpr long SIZENWSE = 32642;
constexpr long SIZENESW = 32643;
constexpr long SIZEWE = 32644;
constexpr long SIZENS = 32645;

} // namespace

SELECTION::SELECTION(const BOX& box)
    : area(box)
{
}

// Self-assignment returns at once. Otherwise reset first puts the transform back to ZEROCTS, then
// the other's area, single object and list are copied.
SELECTION& SELECTION::operator=(const SELECTION& other)
{
    if (this == &other)
        return *this;
    reset();
    area = other.area;
    single = other.single;
    objects = other.objects;
    return *this;
}

void SELECTION::addobject(APPLNOBJECT* object)
{
    objects.add(object);
    single = objects.count == 1 ? object : nullptr;
}

void SELECTION::removeobject(APPLNOBJECT* object)
{
    objects.remove(object);
    // Removing one of two objects leaves the other as single; removing the last one clears it.
    single = objects.count == 1 ? objects.ptr(0) : nullptr;
}

void SELECTION::reset()
{
    area = VOIDBOX;
    transform = ZEROCTS;
    empty();
}

void SELECTION::empty()
{
    objects.count = 0;
    single = nullptr;
}

void SELECTION::setarea(const BOX& box)
{
    area = box;
    // The transform starts at the box's centre: BOX(0,0,10,10) gives an offset of (5,5), which
    // later maps move on.
    transform = CTS(box.centre());
}

void SELECTION::update(BOX& old, BOX& now)
{
    if (!objects.count)
        area = VOIDBOX;
    if (area == shown)
        return;
    // Both boxes grow by union, so a caller can gather several updates before redrawing. After a
    // move from (0,0,10,10) to (100,0,110,10), old takes the first box and now the second.
    old |= shown;
    now |= area;
    shown = area;
}

int SELECTION::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* device)
{
    APPLNVIEWHOST* host = viewhost(device);
    return host ? host->oneditsel(info, this) : 0;
}

int SELECTION::uistate(unsigned short id, EDITCMDINFO& info, UISTATE& state)
{
    int decided = 0;
    for (APPLNOBJECT* object : objects)
        decided |= object->uistate(id, state) ? 1 : 0;
    return decided;
}

TESTCODES SELECTION::test(POINT point, int* tolerance)
{
    if (!area.contains(point))
        return TEST_MISS;
    if (tolerance)
        *tolerance = 0;
    return TEST_HIT;
}

int SELECTION::getornt(CTS* cts)
{
    if (issingle())
        return single->getornt(cts);
    if (!isboxed())
        return 0;
    // Every object is asked, with no early stop, and one refusal makes the answer 0. cts is then
    // overwritten with the selection's transform.
    int turns = 1;
    for (APPLNOBJECT* object : objects)
        turns &= object->getornt(cts) ? 1 : 0;
    if (cts)
        *cts = transform;
    return turns;
}

int SELECTION::drag(DRAGCODES code, CTS& cts, void* context, APPLNVIEWDVC* device)
{
    switch (code) {
    case DRAG_START:
        return getornt(&cts);
    case DRAG_DRAW:
        // The objects and area are mapped to the drag position only for drawing, then mapped back
        // by the inverse, so a drag step leaves them where they were.
        map(cts);
        if (VGDVC* surface = viewsurface(device)) {
            plot(surface, DRAW_DRAG);
            for (APPLNOBJECT* object : objects)
                object->plot(surface, DRAW_DRAG);
        }
        map(cts.inverse());
        return 1;
    case DRAG_MOVED: {
        map(cts);
        int placed = checkplacement(0);
        map(cts.inverse());
        return placed;
    }
    default:
        return 0;
    }
}

int SELECTION::checkplacement(int final)
{
    for (APPLNOBJECT* object : objects)
        if (!object->checkplacement(0))
            return 0;
    if (final)
        for (APPLNOBJECT* object : objects)
            object->checkplacement(1);
    return 1;
}

int SELECTION::gethandles(GDPA<DRAGHANDLE>& list)
{
    if (!isboxed())
        return 0;
    // With area (100,200,500,600), w and h are both 400, so handle 4 sits at (300,200) and handle
    // 7 at (500,400).
    int32_t w = int32_t(area.width());
    int32_t h = int32_t(area.height());
    struct PLACE {
        long cursor;
        int32_t dx, dy;
    };
    const PLACE places[8] = { { SIZENESW, 0, 0 }, { SIZENWSE, w, 0 }, { SIZENESW, w, h }, { SIZENWSE, 0, h },
        { SIZENS, w / 2, 0 }, { SIZENS, w / 2, h }, { SIZEWE, 0, h / 2 }, { SIZEWE, w, h / 2 } };
    for (int id = 0; id < 8; ++id) {
        auto* handle = new DRAGHANDLE;
        handle->id = id;
        handle->cursor = places[id].cursor;
        handle->point = POINT(area.x1 + places[id].dx, area.y1 + places[id].dy);
        handle->box = BOX(handle->point, handle->point);
        list.add(handle);
    }
    return 1;
}

int SELECTION::handleevent(DRAGHANDLE& handle, POINT point, int distance, unsigned short event, unsigned int flags)
{
    // A box's handles are its own, whatever it holds.
    return issingle() ? single->handleevent(handle, point, distance, event, flags) : 0;
}

int SELECTION::resize(DRAGHANDLE* handle)
{
    if (!handle)
        return 0;
    // Edges are set as given and not reordered: handle 1 moved to (50,700) turns (100,200,500,600)
    // into (100,700,50,600), with x1 past x2.
    POINT p = handle->point;
    switch (handle->id) {
    case 0:
        area.x1 = p.x;
        area.y1 = p.y;
        return 1;
    case 1:
        area.x2 = p.x;
        area.y1 = p.y;
        return 1;
    case 2:
        area.x2 = p.x;
        area.y2 = p.y;
        return 1;
    case 3:
        area.x1 = p.x;
        area.y2 = p.y;
        return 1;
    case 4:
        area.y1 = p.y;
        return 1;
    case 5:
        area.y2 = p.y;
        return 1;
    case 6:
        area.x1 = p.x;
        return 1;
    case 7:
        area.x2 = p.x;
        return 1;
    default:
        return 0;
    }
}

void SELECTION::map(CTS cts)
{
    for (APPLNOBJECT* object : objects)
        object->map(cts);
    area.map(cts);
    transform *= cts;
}

void SELECTION::plot(VGDVC* device, DRAWMODES mode)
{
    COLORREF background = getapplncolour(APPLNCOLOUR_BACKGROUND);
    if (mode == DRAW_DRAG && device->isinteractive()) {
        // Drawn by exclusive-or (the drag's device mixes so): the cursor colour over the background.
        device->drawbox(area, GSTYLE(getapplncolour(APPLNCOLOUR_CURSOR) ^ background, PENSTYLE_SOLID));
        return;
    }
    if (!isboxed())
        return;
    // The background is compared as a number: below 0x808080 the frame is light grey, otherwise
    // black.
    COLORREF frame = background < 0x808080 ? RGB(192, 192, 192) : RGB(0, 0, 0);
    device->drawbox(area, GSTYLE(frame, PENSTYLE_DOT));
}
