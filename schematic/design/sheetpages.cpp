/*
 * Draws a design's sheets as pages on a plotting device. plotsheetpages either draws the current
 * sheet once, or walks every sheet, which selects each in turn. It asks nextsheetready between
 * sheets on devices that need new paper, then reselects the sheet that was current. Each page sets
 * the device window, draws the master sheet's circuit unfiltered under the sheet's own for as many
 * passes as the device asks, and ends the page.
 */
#include "schematic/design/sheetpages.h"

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/drawmodes.h"
#include "schematic/design/circuit.h"
#include "schematic/design/design.h"

namespace {

constexpr int SHEETMARGIN = 127000;

// Wires first, then the objects, as the screen draws them.
void plotcircuit(CCT_ENTRY& circuit, VGDVC& device, int taggedonly)
{
    circuit.wires.plot(&device, DRAW_VIEW, taggedonly);
    circuit.objects.plot(&device, DRAW_VIEW, taggedonly);
}

// The master sheet's circuit when it goes under the current sheet's page.
CCT_ENTRY* masterbehind(DESIGN& design, CCT_ENTRY& circuit)
{
    SHEET* master = design.getmastersheet();
    // No background when there is no master sheet, or when the master sheet is the one being
    // drawn.
    if (!master || design.ismastersheet())
        return nullptr;
    CCT_ENTRY* background = design.findcct(master->id);
    const SHEETSIZE& size = currentsheetsize();
    // The master goes behind only when it is another circuit of exactly the current sheet's size.
    if (!background || background == &circuit || background->width != size.width
        || background->height != size.height)
        return nullptr;
    return background;
}

void plotpage(DESIGN& design, const SHEETPAGES& pages, VGDVC& device)
{
    CCT_ENTRY* circuit = design.getcurrentcircuit();
    if (!circuit)
        return;
    device.setwindow(pages.area.isvalid() ? pages.area : sheetpagearea(*circuit));
    CCT_ENTRY* background = pages.masterbehind ? masterbehind(design, *circuit) : nullptr;
    // The whole drawing is repeated on each pass, background first so the sheet draws over it.
    do {
        if (background)
            plotcircuit(*background, device, 0);
        plotcircuit(*circuit, device, pages.taggedonly);
    } while (device.nextpass());
    device.endpage();
}

} // namespace

BOX sheetpagearea(CCT_ENTRY& circuit)
{
    BOX extents = VOIDBOX;
    for (OBJECTLIST* list : { &circuit.objects, &circuit.wires }) {
        BOX area;
        if (list->getarea(0, &area))
            extents |= area;
    }
    // When neither list has an area, the margin is grown about the origin, so an empty sheet still
    // gets a page.
    if (extents.isvoid())
        extents = BOX(0, 0, 0, 0);
    extents.grow(SHEETMARGIN);
    return extents;
}

void plotsheetpages(DESIGN& design, const SHEETPAGES& pages, VGDVC& device)
{
    if (!pages.allsheets) {
        plotpage(design, pages, device);
        return;
    }
    SHEET* remembered = design.getcurrentsheet();
    bool first = true;
    for (SHEET* sheet = design.walkfirstsheet(1, 0, 1); sheet;
         sheet = design.walknextsheet(), first = false) {
        // Never asked before the first sheet; when no callback is set, output never stops here.
        if (!first && device.needspaperchange() && pages.nextsheetready && !pages.nextsheetready())
            break;
        plotpage(design, pages, device);
    }
    if (design.getcurrentsheet() != remembered)
        design.selectsheet(remembered);
}
