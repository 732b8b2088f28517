// What the schematic window shows of the sheet: its objects over the master sheet, the areas an
// edit changed, the highlight under the pointer, and the tags taken off.

#include "framework/appln/applnvars.h"
#include "platform/win/window.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimodes.h"
#include "schematic/objects/objectlist.h"

void TAVIAPP::drawcontent(BOX area, int full, APPLNVIEWDVC* device, int mode)
{
    DESIGN& design = getdesign();
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    if (!circuit || !device)
        return;
    auto* target = static_cast<VGDVC*>(device);
    const int highlight = mode == DRAW_OVERVIEW ? DRAW_OVERVIEW : 0;
    SHEET* master = design.getmastersheet();
    if (rds && master && !design.ismastersheet() && design.samesheetsize())
        if (CCT_ENTRY* background = design.findcct(master->id); background && background != circuit)
            background->draw(area, 1, target, highlight, DRAW_TAGGED);
    circuit->draw(area, 1, target, highlight, DRAW_TAGGED);
}

void TAVIAPP::onrepaint(APPLNVIEWDVC* device, BOX& area)
{
    if (!device || device == getmaindevice() || device == getoverviewdevice()) {
        APPLNEDITOR::onrepaint(device, area);
        return;
    }
    if (CCT_ENTRY* circuit = getdesign().findcct(uint32_t(GetDlgCtrlID(device->gethwnd())))) {
        circuit->draw(area, 1, device, 0, DRAW_TAGGED);
        return;
    }
    device->drawtext(
        device->getvisiblearea().centre(), "Invalid Region", 0, JUSTIFY_CENTRE | JUSTIFY_MIDDLE, TSTYLE());
}

void TAVIAPP::update(BOX& old, BOX& now)
{
    if (CCT_ENTRY* circuit = getdesign().getcurrentcircuit()) {
        editstatus.highlight = nullptr;
        editstatus.drawnhighlight = nullptr;
        hover = HOVERED();
        circuit->objects.update(old, now);
        circuit->wires.update(old, now);
    }
    APPLNEDITOR::update(old, now);
}

void TAVIAPP::cleartags()
{
    APPLNEDITOR::cleartags();
    if (CCT_ENTRY* circuit = getdesign().getcurrentcircuit()) {
        circuit->objects.untagall();
        circuit->wires.untagall();
    }
}

void TAVIAPP::drawhobject(APPLNVIEWDVC* device, HCURSORMODES mode, HIGHLIGHTOBJECT& entry)
{
    const COLORREF colour = getcolour(APPLNCOLOUR_HIGHLIGHT);
    const int alpha = highlightalpha(entry.strength, entry.flag);
    BOX box;
    switch (entry.flag) {
    case 1:
        box = entry.object->getarea(AREA_HIT);
        box.grow(25400);
        break;
    case 2:
        box = BOX(entry.point, entry.point);
        box.grow(63500);
        break;
    default:
        device->setdrawmode(DRAWMODE_COPY, alpha);
        entry.object->plot(device, DRAW_HIGHLIGHT);
        device->setdrawmode(DRAWMODE_COPY);
        return;
    }
    device->setdrawmode(DRAWMODE_COPY, alpha);
    device->fillbox(box, colour);
    device->setdrawmode(DRAWMODE_COPY);
    if (entry.flag == 1)
        device->drawbox(box, device->gethighlightstyle(colour));
}
