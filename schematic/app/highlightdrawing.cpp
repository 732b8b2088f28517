/*
 * Draws an entry of the editor's highlight list. highlightbox picks the area the entry's kind
 * lights, or a void box. drawhighlight fills that box translucently, has the object plot itself
 * when the box is void, and outlines item boxes afterwards.
 */
#include "schematic/app/highlightdrawing.h"

#include "schematic/app/tavimodes.h"

namespace {

constexpr int ITEMMARGIN = 25400;
constexpr int POINTHALF = 63500;

} // namespace

BOX highlightbox(const HIGHLIGHTOBJECT& entry)
{
    BOX box = VOIDBOX;
    switch (entry.flag) {
    case HIGHLIGHT_ITEMBOX:
        box = entry.object->getarea(AREA_HIT);
        box.grow(ITEMMARGIN);
        break;
    case HIGHLIGHT_POINT:
        box = BOX(entry.point, entry.point);
        box.grow(POINTHALF);
        break;
    default:
        break;
    }
    return box;
}

void drawhighlight(VGDVC& device, const HIGHLIGHTOBJECT& entry, COLORREF colour, const GSTYLE& outline)
{
    // The alpha, set from the entry's strength and kind, covers only the fill or plot. The mode is
    // reset to plain copy before the outline so that the outline is opaque.
    device.setdrawmode(DRAWMODE_COPY, highlightalpha(entry.strength, entry.flag));
    const BOX box = highlightbox(entry);
    if (box.isvoid())
        entry.object->plot(&device, DRAW_HIGHLIGHT);
    else
        device.fillbox(box, colour);
    device.setdrawmode(DRAWMODE_COPY);
    if (entry.flag != HIGHLIGHT_ITEMBOX)
        return;
    // The line alone: a fill drawn opaque would hide the item the translucent box lets through.
    GSTYLE line = outline;
    line.setbrushcolour(NOCOLOUR);
    device.drawbox(box, line);
}
