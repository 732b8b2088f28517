/*
 * Implements a demo editor module. A command table maps command ids to handlers and undo flags,
 * the boxes are editable objects, and a snapshot frame provides undo. For the view and document
 * modes, when no frame is open, undoframectl adds a DEMOFRAME to the project. The frame copies
 * every box's area when it is made and commits only if the areas differ afterwards. Restoring
 * rebuilds the boxes from the copy through setareas. Output is handed to demoinitocs and
 * demodrawocs over the drawing plus the boxes.
 */
#include "framework/tests/demoeditor/demoeditor.h"

#include <algorithm>

#include "framework/documents/undoframe.h"
#include "framework/tests/demoeditor/demooutput.h"
#include "platform/casq/styles.h"
#include "platform/win/window.h"

namespace {

constexpr long UNITSPERINCH = 2540000;
// One tenth of an inch, 254000 units; used for box size, snap grid, moves and pen width.
constexpr int32_t STEP = UNITSPERINCH / 10;
// Colours cycle with a box's position in the list, both when it is added and when it is restored.
constexpr COLORREF BOXCOLOURS[] = { RGB(250, 200, 120), RGB(150, 210, 160), RGB(170, 190, 240) };

// The boxes as they were before a command: putting them back undoes it. A command that left them
// as they were is no step.
class DEMOFRAME : public UNDOFRAME {
public:
    explicit DEMOFRAME(DEMOEDITOR& editor)
        : editor(editor)
        , areas(editor.areas())
    {
    }
    int isowner(APPLNMODULE* owner) override { return owner == &editor; }
    int iscommitted() override { return committed; }
    // Compares the areas in order, element by element, so a command that moved nothing leaves
    // committed at 0.
    int commit(UNDOMODES mode) override { return committed = editor.areas() != areas; }
    int restore(UNDOMODES mode) override
    {
        // On a failed command with the boxes unchanged, there is nothing to put back and 0 is
        // reported.
        if (mode == UNDO_FAILED && editor.areas() == areas)
            return 0;
        // Rebuilds every box from the copied areas, which drops any tags on them.
        editor.setareas(areas);
        return 1;
    }

private:
    DEMOEDITOR& editor;
    // Copied in the constructor, i.e. when undoframectl opens the frame.
    std::vector<BOX> areas;
    int committed = 0;
};

} // namespace

// Ends with a zero entry. Only the commands that change boxes carry the undo flags with UNDO_VIEW;
// selecting and undo itself open no frame.
const EDITCOMMAND DEMOEDITOR::commands[] = {
    { DEMO_ADDBOX, edithandler(&DEMOEDITOR::addbox), EDITCMDF_UNDO | EDITCMDF_WRITES | UNDO_VIEW },
    { DEMO_SELECTALL, edithandler(&DEMOEDITOR::selectall), 0 },
    { DEMO_MOVERIGHT, edithandler(&DEMOEDITOR::moveright), EDITCMDF_UNDO | EDITCMDF_WRITES | UNDO_VIEW },
    { EDITCMD_UNDO, edithandler(&DEMOEDITOR::undo), 0 },
    { EDITCMD_REDRAW, &APPLNEDITOR::view_redraw, 0 },
    { EDITCMD_SNAP, &APPLNEDITOR::view_snap, 0 },
    { EDITCMD_GRID, &APPLNEDITOR::view_grid, 0 },
    { EDITCMD_ZOOMCENTRE, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMIN, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMOUT, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMALL, &APPLNEDITOR::view_zoom, 0 },
    { EDITCMD_ZOOMAREA, &APPLNEDITOR::view_zoom, 0 },
    { DEMO_PRINTERSETUP, &APPLNEDITOR::op_setup, 0 },
    { DEMO_PRINTERRESET, &APPLNEDITOR::op_reset, 0 },
    { 0, nullptr, 0 },
};

DEMOBOX::DEMOBOX(const BOX& box, COLORREF fill)
    : area(box)
    , colour(fill)
{
}

void DEMOBOX::plot(VGDVC* device, DRAWMODES mode)
{
    if (mode == DRAW_DRAG) {
        // While dragging, a box shows only a white outline, with no fill.
        device->drawbox(area, GSTYLE(RGB(255, 255, 255), PENSTYLE_SOLID));
        return;
    }
    // The pen is STEP / 50 = 5080 units wide, a five-hundredth of an inch.
    device->drawbox(area, GSTYLE(STEP / 50, RGB(60, 60, 60), colour));
}

DEMOEDITOR::DEMOEDITOR(APPLNPROCESS* process, int cells)
    : APPLNEDITOR(process, demodocument, demostatus, commands)
    , drawing(cells)
{
    setapplnname("DEMOEDIT", "Demo Editor");
    demodocument.setproject(&demoproject);
    demostatus.extent = drawing.extent();
    const int imperial[4] = { STEP, STEP / 2, STEP / 4, STEP / 10 };
    // At 2540000 units per inch a millimetre is 100000 units, so the metric grids are 1, 0.5, 0.25
    // and 0.1 mm, next to a tenth, twentieth, fortieth and hundredth of an inch.
    const int metric[4] = { 100000, 50000, 25000, 10000 };
    std::copy(imperial, imperial + 4, gridimperial);
    std::copy(metric, metric + 4, gridmetric);
}

DEMOEDITOR::~DEMOEDITOR()
{
    destroywindow();
    // The project's undo frames hold references to this editor, so its stacks are reset as the
    // editor goes.
    demoproject.resetundostacks();
}

void DEMOEDITOR::oncreatewindow()
{
    // The base call comes first because it makes maindevice and overviewdevice, which the next
    // lines use.
    APPLNEDITOR::oncreatewindow();
    maindevice->setbackground(getcolour(APPLNCOLOUR_BACKGROUND));
    overviewdevice->setbackground(getcolour(APPLNCOLOUR_BACKGROUND));
    maindevice->setxcursor(XCURSOR_FULL);
    // Opens at 100 pixels per inch, centred on the drawing.
    setview(100, drawing.extent().centre());
}

void DEMOEDITOR::setview(int pixelsperinch, POINT centre)
{
    setscale(centre, pixelsperinch, 1);
}

void DEMOEDITOR::fitdrawing()
{
    setscale(VOIDBOX, 1);
}

void DEMOEDITOR::drawcontent(BOX area, int full, APPLNVIEWDVC* device, int mode)
{
    // The drawing is drawn first and the boxes over it; every box is plotted whatever area is
    // asked for.
    drawing.draw(*device, area);
    for (const auto& box : boxes)
        box->plot(device, DRAW_VIEW);
}

BOX DEMOEDITOR::outputextent() const
{
    BOX extent = drawing.extent();
    return extent |= boxesarea();
}

void DEMOEDITOR::op_initocs(OCS& settings)
{
    demoinitocs(settings, outputextent());
}

int DEMOEDITOR::op_drawocs(OCS& settings, VGDVC* device, char* filename)
{
    BOX extent = outputextent();
    // The lambda captures by reference and is called inside demodrawocs before it returns,
    // painting the same way drawcontent does.
    return demodrawocs(settings, *device, filename, extent, [&] {
        drawing.draw(*device, extent);
        for (const auto& box : boxes)
            box->plot(device, DRAW_VIEW);
    });
}

COLORREF DEMOEDITOR::getcolour(int index)
{
    switch (index) {
    case APPLNCOLOUR_BACKGROUND:
        return RGB(255, 255, 255);
    case APPLNCOLOUR_CURSOR:
        return RGB(0, 0, 255);
    case APPLNCOLOUR_BORDER:
        return RGB(160, 90, 40);
    case APPLNCOLOUR_VIEWBOX:
        return RGB(200, 60, 60);
    case APPLNCOLOUR_HANDLE:
        return RGB(90, 90, 90);
    case APPLNCOLOUR_ACTIVEHANDLE:
        return RGB(220, 120, 0);
    default:
        // Any other index gets 0, which is black.
        return 0;
    }
}

std::vector<BOX> DEMOEDITOR::areas() const
{
    std::vector<BOX> kept;
    for (const auto& box : boxes)
        kept.push_back(box->getarea(AREA_HIT));
    return kept;
}

void DEMOEDITOR::setareas(const std::vector<BOX>& kept)
{
    // Tags are cleared first, because selectall stores raw box pointers in them and the boxes are
    // about to be destroyed.
    cleartags();
    boxes.clear();
    for (const BOX& area : kept)
        boxes.push_back(std::make_unique<DEMOBOX>(area, BOXCOLOURS[boxes.size() % 3]));
}

BOX DEMOEDITOR::boxesarea() const
{
    BOX all = VOIDBOX;
    for (const auto& box : boxes)
        all |= box->getarea(AREA_HIT);
    return all;
}

int DEMOEDITOR::undoframectl(UNDOMODES mode)
{
    // At most one frame is opened per command; the edit and failed modes commit the project, and
    // any other mode returns 0.
    if ((mode == UNDO_VIEW || mode == UNDO_DOCUMENT) && !isundoopen()) {
        demoproject.addundoframe(UNDO_EDIT, new DEMOFRAME(*this));
        return 1;
    }
    return mode == UNDO_EDIT || mode == UNDO_FAILED ? demoproject.commit(mode) : 0;
}

int DEMOEDITOR::addbox()
{
    // Without a view, the drawing's centre is used; the box is 3 by 2 tenths of an inch from that
    // corner, so (0,0) gives (0,0)-(762000,508000).
    POINT at = maindevice ? maindevice->getcursorpos() : drawing.extent().centre();
    BOX area(at.x, at.y, at.x + 3 * STEP, at.y + 2 * STEP);
    boxes.push_back(std::make_unique<DEMOBOX>(area, BOXCOLOURS[boxes.size() % 3]));
    // Growing changenew makes the new box's area part of the redraw.
    geteditstatus().changenew |= area;
    geteditstatus().modified = 1;
    return 1;
}

int DEMOEDITOR::selectall()
{
    APPLNEDITSTATUS& edit = geteditstatus();
    // Tags are reset even when there are no boxes, and the command then returns 0.
    edit.tags.reset();
    if (boxes.empty())
        return 0;
    for (const auto& box : boxes)
        edit.tags.addobject(box.get());
    BOX frame = boxesarea();
    // The tag frame extends half a step (127000 units) beyond the boxes on each side.
    frame.grow(STEP / 2);
    edit.tags.setarea(frame);
    edit.nextctxobject = &edit.tags;
    update(edit.changeold, edit.changenew);
    return 1;
}

int DEMOEDITOR::moveright()
{
    APPLNEDITSTATUS& edit = geteditstatus();
    if (!edit.tags.isvalid())
        return 0;
    // The selection's area before the move goes into changeold, so its old place is redrawn as
    // well.
    edit.changeold |= edit.tags.getarea(AREA_SELECT);
    edit.tags.map(CTS(POINT(STEP, 0)));
    edit.nextctxobject = &edit.tags; // its handles follow
    update(edit.changeold, edit.changenew);
    edit.modified = 1;
    return 1;
}

int DEMOEDITOR::undo()
{
    // The areas before and after the undo are added, so both the old and the restored places are
    // redrawn.
    BOX before = boxesarea();
    if (!edit_undo())
        return 0;
    geteditstatus().changeold |= before;
    geteditstatus().changenew |= boxesarea();
    return 1;
}
