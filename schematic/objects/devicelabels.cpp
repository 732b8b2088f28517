// Where a placed device's reference and value labels go.

#include "platform/casq/styles.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/styletables.h"

namespace {

// Room between the body and labels beside it.
constexpr int LABELGAP = 254000;

int textheight(int position)
{
    const TSTYLE_ENTRY* entry = textstyles().get(position);
    return entry ? entry->style.height : 0;
}

} // namespace

// The placement follows the pins a component shows and the symbol's drawn box, both through cts,
// so labels move with a rotated or mirrored component. Markers in the symbol then override that
// placement.
void DEVICE::getlabelpositions(const CTS& cts, POINT& ref, POINT& value, int& refjust, int& valuejust) const
{
    // leaves[q] records which quarter-turns the drawn pins point along: the angle is in tenths of
    // a degree, so 2700 / 900 gives 3. The & 3 folds 3600 back to 0.
    bool leaves[4] = {};
    for (PIN* pin : pins)
        if (pin->flags & PIN_DRAWN)
            leaves[(pin->getangle(cts) / 900) & 3] = true;
    BOX box = symbol->occa(OCCA_DRAWN);
    box.map(cts);
    // A symbol with no drawn graphics gives a void box, so the labels are anchored at the
    // transform's origin instead.
    if (box.isvoid())
        box = BOX(cts.offset(), cts.offset());
    const int h0 = textheight(0);
    const int h1 = textheight(1);
    const int h2 = textheight(2);
    int x = box.x1;
    // No pin at angle 0: with a pin at 1800, both labels stack beyond the y2 edge, value h1 + h2
    // out and ref a further h0. Otherwise ref sits at the y2 corner and value at the y1 corner of
    // the x1 edge.
    if (!leaves[0]) {
        if (leaves[2]) {
            refjust = valuejust = JUSTIFY_TOP;
            value = POINT(x, box.y2 + h1 + h2);
            ref = POINT(x, value.y + h0);
        } else {
            refjust = valuejust = JUSTIFY_LEFT;
            ref = POINT(x, box.y2);
            value = POINT(x, box.y1);
        }
    } else if (leaves[2]) {
        x = box.x2;
        if (leaves[3]) {
            refjust = valuejust = JUSTIFY_LEFT;
            ref = POINT(x + 10, box.y2 + LABELGAP);
            value = POINT(x + 10, box.y1 - LABELGAP);
        } else {
            refjust = valuejust = JUSTIFY_TOP;
            ref = POINT(x + LABELGAP / 2, box.y2);
            value = POINT(x + LABELGAP / 2, box.y2 - h0);
        }
    } else {
        refjust = valuejust = JUSTIFY_TOP;
        ref = POINT(x, box.y1);
        value = POINT(x, box.y1 - h0);
    }
    CTS marker;
    const bool refmarker = symbol->getmarker("$MKRDEVICEREF", &marker, nullptr);
    if (refmarker) {
        ref = cts.map(marker.offset());
        refjust = JUSTIFY_CENTRE;
    }
    if (symbol->getmarker("$MKRDEVICEVAL", &marker, nullptr)) {
        value = cts.map(marker.offset());
        valuejust = JUSTIFY_CENTRE | JUSTIFY_TOP;
    } else if (refmarker) {
        value = ref;
        valuejust = JUSTIFY_CENTRE | JUSTIFY_TOP;
    } else {
        valuejust = JUSTIFY_TOP;
    }
    // The results are offsets from the transform's origin, not absolute points.
    ref = POINT(ref.x - cts.x, ref.y - cts.y);
    value = POINT(value.x - cts.x, value.y - cts.y);
}
