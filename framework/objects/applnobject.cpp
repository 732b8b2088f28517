/*
 * Gives an application object default behaviour built on its areas, map and plot. Hit tests and
 * selection use getarea, highlighting draws through plot, and drags move the object through map.
 */
#include "framework/objects/applnobject.h"

#include "framework/objects/selection.h"
#include "framework/objects/viewaccess.h"

TESTCODES APPLNOBJECT::test(POINT point, int* tolerance)
{
    if (!getarea(AREA_HIT).contains(point, tolerance ? *tolerance : 0))
        return TEST_MISS;
    if (tolerance)
        *tolerance = 0;
    return TEST_HIT;
}

int APPLNOBJECT::select(SELECTION& selection)
{
    return selection.contains(getarea(AREA_SELECT));
}

void APPLNOBJECT::highlight(APPLNVIEWDVC* device, HCURSORMODES mode)
{
    plot(viewsurface(device), DRAW_HIGHLIGHT);
}

int APPLNOBJECT::getornt(CTS* cts)
{
    if (cts)
        *cts = CTS(getarea(AREA_HIT).centre());
    return 0;
}

int APPLNOBJECT::drag(DRAGCODES code, CTS& cts, void* context, APPLNVIEWDVC* device)
{
    switch (code) {
    case DRAG_START:
        return getornt(&cts);
    case DRAG_DRAW:
        map(cts);
        plot(viewsurface(device), DRAW_DRAG);
        // Mapping by the inverse puts the object back, so drawing the ghost at cts leaves it
        // unmoved. Only DRAG_MOVED applies cts for good.
        map(cts.inverse());
        return 1;
    case DRAG_MOVED:
        map(cts);
        return 1;
    default:
        return 0;
    }
}
