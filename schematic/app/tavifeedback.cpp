// What the schematic window shows of the sheet: its objects over the master sheet, the areas an
// edit changed, the highlight under the pointer, and the tags taken off.

#include <algorithm>
#include <vector>

#include "framework/appln/applnvars.h"
#include "platform/win/window.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimodes.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"

// The master sheet behind the current one (while "RDS" is on and the sizes agree), then the sheet's
// wires and objects.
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

// A view other than the editor's two shows the sheet its window's id names, else says that it
// shows nothing valid.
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
        hover->forgethover();
        // The lists delete what was taken off the sheet: nothing the editor keeps may point at it.
        std::vector<APPLNOBJECT*> gone;
        for (OBJECTLIST* list : { &circuit->objects, &circuit->wires })
            for (BASE* item = list->firstremoved(); item; item = item->getnext())
                gone.push_back(item);
        if (std::find(gone.begin(), gone.end(), static_cast<APPLNOBJECT*>(placement->getplaced())) != gone.end())
            placement->setplaced(nullptr);
        forgetobjects(std::move(gone));
        circuit->objects.update(old, now);
        circuit->wires.update(old, now);
    }
    APPLNEDITOR::update(old, now);
}

// A handle edit may have moved pins (a sub-circuit's ports go with its edges): the wires joined to
// what the tag set or the object carries follow, then the framework's step.
int TAVIAPP::onhandleevent(APPLNOBJECT* object)
{
    BOX carried = VOIDBOX;
    if (object == &editstatus.tags)
        carried = editstatus.tags.getarea(AREA_SELECT);
    else if (auto* item = dynamic_cast<BASE*>(object))
        carried = item->getarea(AREACODES(AREA_BLOCK));
    if (OBJECTLIST* wires = getwirelist(); wires && carried.isvalid())
        wires->followwires(&carried, nullptr, editstatus.extent);
    return APPLNEDITOR::onhandleevent(object);
}

void TAVIAPP::cleartags()
{
    APPLNEDITOR::cleartags();
    if (CCT_ENTRY* circuit = getdesign().getcurrentcircuit()) {
        circuit->objects.untagall();
        circuit->wires.untagall();
    }
}

