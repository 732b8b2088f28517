// The editor's view geometry: the scale and centre of the main view, the overview fitted to the
// drawing, zooming and panning, the origins, the output area, and the texts of coordinates and
// lengths.

#include <algorithm>
#include <cstdio>

#include "framework/editor/applneditor.h"
#include "framework/context/applncontext.h"
#include "framework/input/shapeloops.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// World units: 100000 make a millimetre and 2540 make a thou, the divisors that fmtcoord uses.
constexpr long UNITSPERINCH = 2540000;
constexpr int32_t WORLDLIMIT = 1000000000;
constexpr double ZOOMFACTOR = 1.5;
constexpr long OVERVIEWSNAP = UNITSPERINCH / 10;

// The centre along one axis that keeps a view of that extent inside the world's limits.
int32_t keepinside(int32_t centre, int64_t extent)
{
    // Example: with extent 400 and a centre 100 above the lower limit, centre - 200 falls below
    // the limit. The centre becomes 200 above the limit, so the view's edge sits on it.
    int64_t half = extent / 2;
    if (int64_t(centre) - half < -WORLDLIMIT)
        return int32_t(half - WORLDLIMIT);
    if (int64_t(centre) - half + extent > WORLDLIMIT)
        return int32_t(WORLDLIMIT - half);
    return centre;
}

// Pixels per inch that fit a length of the world into pixels; the whole view for no length.
long fitscale(int64_t pixels, int64_t length)
{
    // Example: 1000 pixels over 2540000 units (one inch) gives 1000. The result is capped to fit a
    // long.
    int64_t scale = length > 0 ? pixels * UNITSPERINCH / length : pixels * UNITSPERINCH;
    return long(std::min<int64_t>(scale, 0x7FFFFFFF));
}

} // namespace

void APPLNEDITOR::setscale(POINT centre, int scale, int redrawn)
{
    // The pick distance is five pixels in world units, since 12700000 is five times UNITSPERINCH.
    // At scale 100 it is 127000.
    status.scale = std::clamp(scale, status.minscale, status.maxscale);
    status.pickdistance = 12700000 / status.scale;
    if (maindevice) {
        // The mapping is set before the visible area is read, so the centre is kept inside the
        // world for the new extent.
        maindevice->setmapping(status.scale, status.scale, UNITSPERINCH, status.flip);
        BOX visible = maindevice->getvisiblearea();
        centre.x = keepinside(centre.x, visible.width());
        centre.y = keepinside(centre.y, visible.height());
        maindevice->setorigin(centre);
    }
    status.viewcentre = centre;
    // The grid spacing and the overview both depend on the scale, so both are recomputed here
    // without a redraw of their own.
    setgrid(status.gridorigin, 0);
    setoverview();
    if (redrawn) {
        redraw(maindevice.get(), DRAW_VIEW);
        redraw(overviewdevice, DRAW_OVERVIEW);
    }
}

void APPLNEDITOR::setscale(BOX area, int redrawn)
{
    if (!area.isvoid()) {
        status.fitstate = -1;
    } else {
        // A void area means the whole drawing, with 0.1 inch to spare around it.
        area = status.extent;
        area.grow(UNITSPERINCH / 10);
        status.fitstate = 0;
    }
    // Nothing drawn yet: the widest view about where it is.
    if (area.isvoid()) {
        setscale(status.viewcentre, status.minscale, redrawn);
        return;
    }
    long xscale = fitscale(viewarea.width(), area.width());
    long yscale = fitscale(viewarea.height(), area.height());
    // The smaller scale fits the area both ways. For example, 800 by 600 pixels over 4 by 2 inches
    // gives 200 and 300, so 200 is used.
    setscale(area.centre(), int(std::min(xscale, yscale)), redrawn);
}

void APPLNEDITOR::setoverview()
{
    if (!overviewdevice)
        return;
    RECT client {};
    GetClientRect(overviewdevice->gethwnd(), &client);
    BOX extent = status.extent.isvoid() ? BOX(0, 0, 0, 0) : status.extent;
    // The extent plus one inch fits the client area; a void extent maps one inch about 0,0.
    overviewdevice->setmapping(fitscale(client.right, extent.width() + UNITSPERINCH),
        fitscale(client.bottom, extent.height() + UNITSPERINCH), UNITSPERINCH, status.flip);
    overviewdevice->setorigin(extent.centre());
    // As on the main view: half the overview's snap of 0.1 inch, or 5 of its pixels when wider.
    const BOX fivepixels = overviewdevice->client2world(RECT { 0, 0, 5, 5 });
    // Example: if five pixels span 300000 units, the distance is 300000; if they span less than
    // 127000, half the snap wins.
    status.overviewhitdistance = int(std::max<int64_t>(OVERVIEWSNAP / 2, std::max(fivepixels.width(), fivepixels.height())));
}

POINT APPLNEDITOR::pickpoint(unsigned hint)
{
    sethint(getapplnmessage(hint));
    maindevice->centrecursor();
    maindevice->setcursortype(IDC_CROSS, 1);
    INPUTLOOP loop;
    int picked = loop.run(maindevice.get(), INPUTLOOP::LEFTCLICK);
    maindevice->setcursortype(nullptr, 0);
    // What the hint asked for is done: it would only mislead from here on.
    clearhint();
    // No pick gives 0,0.
    return picked ? loop.getp2() : POINT();
}

int APPLNEDITOR::pickbox(unsigned hint, BOX& box)
{
    sethint(getapplnmessage(hint));
    maindevice->centrecursor();
    SELECTIONINPUTLOOP loop;
    const int picked = loop.run(maindevice.get(), IDC_CROSS, INPUTLOOP::LEFTCLICKS);
    clearhint();
    if (!picked)
        return 0;
    box = loop.getbox();
    return 1;
}

int APPLNEDITOR::view_zoom()
{
    if (!maindevice)
        return 1;
    // The low twelve bits choose the command; labelsnaps puts an index above them.
    switch (status.command & 0xFFF) {
    case EDITCMD_ZOOMCENTRE:
        if (status.overmainview || status.overoverview) {
            setscale(status.pointer, status.scale, 1);
        } else {
            POINT picked = pickpoint(0xE003);
            setscale(picked, status.scale, 1);
        }
        maindevice->centrecursor();
        break;
    case EDITCMD_ZOOMIN:
        if (status.overmainview) {
            status.pointer = maindevice->getcursorpos();
            // Truncated to int, so scale 100 zooms to 150 and back to 100, with setscale clamping
            // both to the limits.
            setscale(status.pointer, int(status.scale * ZOOMFACTOR), 1);
            // The cursor goes back to the pointer's world point, which is now the centre unless
            // keepinside moved it.
            maindevice->movecursor(status.pointer);
        } else if (status.overoverview && overviewdevice) {
            status.pointer = overviewdevice->getcursorpos();
            setscale(status.pointer, int(status.scale * ZOOMFACTOR), 1);
        } else {
            setscale(status.viewcentre, int(status.scale * ZOOMFACTOR), 1);
        }
        break;
    case EDITCMD_ZOOMOUT: {
        // Read before the rescale so the cursor can return to the same world point.
        POINT kept = maindevice->getcursorpos();
        setscale(status.viewcentre, int(status.scale / ZOOMFACTOR), 1);
        if (status.overmainview)
            maindevice->movecursor(kept);
        break;
    }
    case EDITCMD_ZOOMALL:
        // A void box fits the drawing.
        setscale(VOIDBOX, 1);
        break;
    case EDITCMD_ZOOMAREA: {
        BOX area;
        if (pickbox(0xE004, area))
            setscale(area, 1);
        break;
    }
    default:
        break;
    }
    return 1;
}

int APPLNEDITOR::onmousewheel(APPLNVIEWDVC* device, int delta, unsigned keys)
{
    if (device && (device == maindevice.get() || device == overviewdevice)) {
        // A zero delta counts as zooming out, and the command is cleared once it is done.
        docommand(delta < 1 ? EDITCMD_ZOOMOUT : EDITCMD_ZOOMIN);
        status.command = 0;
    }
    return 1;
}

void APPLNEDITOR::zoomarea(BOX& area)
{
    setscale(area, 0);
    for (APPLNVIEWDVC* device : { maindevice.get(), overviewdevice })
        if (device)
            device->invalidate(VOIDBOX, REPAINT_ALL);
}

void APPLNEDITOR::pan(POINT centre, int movecursor)
{
    if (!maindevice)
        return;
    // From where the device shows, which a caller may have moved without the editor.
    POINT now = maindevice->getorigin();
    if (centre == now)
        return;
    maindevice->scroll(centre.x - now.x, centre.y - now.y);
    status.viewcentre = maindevice->getorigin();
    if (movecursor)
        maindevice->movecursor(maindevice->getcursorpos());
    if (overviewdevice) {
        // The overview draws the main view's visible box, so it is repainted at once to follow the
        // pan.
        overviewdevice->invalidate(VOIDBOX, REPAINT_ALL);
        UpdateWindow(overviewdevice->gethwnd());
    }
}

int APPLNEDITOR::view_flip()
{
    // The same centre and scale are applied again so that setmapping takes the new status.flip.
    setscale(status.viewcentre, status.scale, 0);
    return view_redraw();
}

int APPLNEDITOR::view_redraw()
{
    BOX old = VOIDBOX;
    BOX now = VOIDBOX;
    update(old, now);
    for (APPLNVIEWDVC* device : { maindevice.get(), overviewdevice })
        if (device)
            device->setbackground(getcolour(APPLNCOLOUR_BACKGROUND));
    // Only a redraw or an undo drops the tags and handles.
    if (status.command == EDITCMD_REDRAW || status.command == EDITCMD_UNDO) {
        cleartags();
        status.handles.zap();
    }
    redraw(maindevice.get(), DRAW_VIEW);
    // The overview draws no grid, so a grid toggle leaves it alone.
    if (status.command != EDITCMD_GRID)
        redraw(overviewdevice, DRAW_OVERVIEW);
    return 1;
}

int APPLNEDITOR::view_origin()
{
    POINT origin = status.outputorigin;
    // With a false origin, the grid origin goes where the pointer or a pick puts it; without one,
    // it returns to the output origin.
    if (status.falseorigin) {
        if (status.overmainview && maindevice) {
            origin = maindevice->getcursorpos();
        } else if (status.overoverview && overviewdevice) {
            origin = overviewdevice->getcursorpos();
        } else if (maindevice) {
            // Cleared only for the pick, so the coordinate texts shown during it lack the false
            // origin's colour and distance.
            status.falseorigin = 0;
            origin = pickpoint(0xE002);
            status.falseorigin = 1;
        }
    }
    setgrid(origin, 1);
    return 1;
}

int APPLNEDITOR::op_setorigin()
{
    POINT old = status.outputorigin;
    POINT origin = old;
    if (status.overmainview && maindevice)
        origin = maindevice->getcursorpos();
    else if (status.overoverview && overviewdevice)
        origin = overviewdevice->getcursorpos();
    else if (maindevice) {
        // Picking the output origin drops the false origin for good.
        status.falseorigin = 0;
        origin = pickpoint(0xE007);
    }
    if (origin != old) {
        // Half the side of a mark's box, 127000 units or 0.05 inch, repainted at both the old
        // place and the new one.
        constexpr int MARK = UNITSPERINCH / 20;
        status.changeold |= BOX(old.x - MARK, old.y - MARK, old.x + MARK, old.y + MARK);
        status.changenew |= BOX(origin.x - MARK, origin.y - MARK, origin.x + MARK, origin.y + MARK);
        status.outputorigin = origin;
        refresh(1);
    }
    // A grid origin that sat on the output origin moves with it; a false origin elsewhere stays
    // where it is.
    if (status.gridorigin == old)
        setgrid(origin, 1);
    return 1;
}

int APPLNEDITOR::op_setarea()
{
    // The old area is always repainted, and a cancelled pick clears the area and reports it.
    status.changeold |= status.outputarea;
    BOX area;
    if (maindevice && pickbox(0xE005, area)) {
        status.outputarea = area;
        status.changenew |= area;
    } else {
        status.outputarea = VOIDBOX;
        error(getapplnmessage(0xE006));
    }
    // Commit 0, so the output area gets no undo frame.
    refresh(0);
    return 1;
}

void APPLNEDITOR::fmtcoord(POINT point, char* x, char* y, const char** units)
{
    // Example: metric dx 250000 gives +2.500 mm, and imperial dx 254000 gives +100.0 th. Both
    // buffers must hold 32 characters.
    int64_t dx = int64_t(point.x) - status.gridorigin.x;
    int64_t dy = int64_t(point.y) - status.gridorigin.y;
    if (status.metric) {
        std::snprintf(x, 32, "%+.3f", double(dx) / 100000.0);
        std::snprintf(y, 32, "%+.3f", double(dy) / 100000.0);
        *units = "mm";
    } else {
        std::snprintf(x, 32, "%+.1f", double(dx) / 2540.0);
        std::snprintf(y, 32, "%+.1f", double(dy) / 2540.0);
        *units = "th";
    }
}

void APPLNEDITOR::fmtdimension(long value, char* text, const char** units)
{
    if (status.metric) {
        // No forced sign, padded to a width of 9 so the values line up.
        std::snprintf(text, 32, "%9.3f", double(value) / 100000.0);
        *units = "mm";
    } else {
        std::snprintf(text, 32, "%9.1f", double(value) / 2540.0);
        *units = "th";
    }
}
