/*
 * Keeps one rectangle as the marker's whole geometry. Hit testing measures the point's distance to
 * each of the four edges, and resizing runs the drag through a box primitive's handles and then
 * clamps the sides. Mapping moves the box by the transform's offset. setbox and resize report the
 * change through changed().
 */
#include "schematic/objects/boundbox.h"

#include "framework/context/applncontext.h"
#include "platform/casq/vgdvc.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/hittest.h"
#include "platform/kelmar/primitives.h"

BOUNDBOX::BOUNDBOX()
    : OBJECT(POINT(), 0, 0)
{
    setsize(sizeof(BOUNDBOX));
}

BOUNDBOX::BOUNDBOX(const BOX& marked)
    : OBJECT(POINT(), 0, 0)
    , box(marked)
{
    setsize(sizeof(BOUNDBOX));
}

void BOUNDBOX::setbox(const BOX& now)
{
    box = now;
    changed();
}

TESTCODES BOUNDBOX::test(POINT point, int* distance)
{
    // The caller's distance is the tolerance (zero when null). Each edge as near or nearer narrows
    // it, so the nearest edge decides. A point well inside a large box misses, because only the
    // outline counts.
    int best = distance ? *distance : 0;
    int hit = 0;
    const POINT corners[] = { { box.x1, box.y1 }, { box.x2, box.y1 }, { box.x2, box.y2 }, { box.x1, box.y2 } };
    for (int i = 0; i < 4; ++i) {
        const int64_t away = segmentdistance(point, corners[i], corners[(i + 1) % 4]);
        if (away <= best) {
            best = int(away);
            hit = 1;
        }
    }
    if (!hit)
        return TESTCODES(HIT_NONE);
    if (distance)
        *distance = best;
    return TESTCODES(HIT_BODY);
}

int BOUNDBOX::getbounds(BOX* bounds)
{
    if (bounds)
        *bounds = box;
    return 1;
}

void BOUNDBOX::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    // Only the transform's offset reaches the box.
    box.map(CTS(POINT(cts.x, cts.y)));
}

int BOUNDBOX::gethandles(GDPA<DRAGHANDLE>& list)
{
    PR_BOX shape(box, GSTYLE_ENTRY());
    return shape.gethandles(list);
}

int BOUNDBOX::resize(DRAGHANDLE* handle)
{
    PR_BOX shape(box, GSTYLE_ENTRY());
    // When the primitive rejects the handle, 0 is answered and changed() is not called.
    if (!handle || !shape.resize(handle))
        return 0;
    // limit writes the resized shape back into box, each side held between BOUNDBOXMINSIDE and
    // BOUNDBOXMAXSIDE.
    shape.limit(box, BOUNDBOXMINSIDE, BOUNDBOXMINSIDE, BOUNDBOXMAXSIDE, BOUNDBOXMAXSIDE);
    changed();
    return 1;
}

void BOUNDBOX::plot(VGDVC* device, DRAWMODES mode)
{
    if (device)
        device->drawbox(box, GSTYLE(getapplncolour(APPLNCOLOUR_BORDER), PENSTYLE_SOLID), drawmodeword(mode) | DF_NOFILL);
}
