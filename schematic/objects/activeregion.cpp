/*
 * A box drawn dashed on a sheet, with a caption label placed at its first corner. Every change of
 * shape goes through map, which normalizes the box, places or moves the caption, puts the object's
 * placement back on the box's centre and marks the object changed. Hit testing tries the caption
 * first and then the distance to the four edges, so a point deep inside the box does not hit. For
 * a simulation netlist it adds a POPUP_n design property holding the sheet, an inset area and the
 * caption; the file form is the class byte, then the box, then the caption.
 */
#include "schematic/objects/activeregion.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/files/vfnumbers.h"
#include "framework/context/applncontext.h"
#include "platform/casq/vgdvc.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/hittest.h"
#include "platform/kelmar/primitives.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/styletables.h"

namespace {

// Looked up by textstyle both at construction and again in updatestyles.
constexpr const char* CAPTIONSTYLE = "ACTIVE REGION";
constexpr int CAPTIONJUSTIFY = 4;
// How far inside the region the reported area lies, on every side.
constexpr int POPUPINSET = 38100;

} // namespace

// Built around the box's centre; the identity map at the end puts the caption at the first corner
// and centres the placement.
ACTIVEREGION::ACTIVEREGION(const BOX& over)
    : OBJECT(over.centre(), 0, 0)
    , box(over)
    , caption(ACTIVEREGIONCAPTION, textstyle(CAPTIONSTYLE))
{
    setsize(sizeof(ACTIVEREGION));
    box.normalize();
    map(CTS(), 1);
}

// Leaves the box at its default; read fills in the box and the caption.
ACTIVEREGION::ACTIVEREGION()
    : OBJECT(POINT(), 0, 0)
    , caption("", textstyle(CAPTIONSTYLE))
{
    setsize(sizeof(ACTIVEREGION));
}

// Called after map, read and getarea, so the placement always follows the box.
void ACTIVEREGION::centre()
{
    const POINT middle = box.centre();
    placement.x = middle.x;
    placement.y = middle.y;
}

LABEL* ACTIVEREGION::findlabel(int x, int y, int distance)
{
    // caption.test works on this local copy, so whatever it writes to within never reaches the
    // caller.
    int within = distance;
    return caption.test(POINT(x, y), &within) ? &caption : nullptr;
}

TESTCODES ACTIVEREGION::test(POINT point, int* distance)
{
    // With no distance given, the tolerance is 0, so only an exact hit on an edge or on the
    // caption counts.
    const int best = distance ? *distance : 0;
    if (findlabel(point.x, point.y, best))
        return TESTCODES(HIT_LABEL);
    const POINT corners[4]
        = { POINT(box.x1, box.y1), POINT(box.x2, box.y1), POINT(box.x2, box.y2), POINT(box.x1, box.y2) };
    // Starts one past the tolerance so a miss stays above it; int64_t keeps best + 1 from
    // overflowing. With best 10 and edges at 25 or more, nearest ends at 11 and the result is
    // HIT_NONE; with an edge at 4 it is HIT_BODY with distance 4.
    int64_t nearest = best + int64_t(1);
    for (int i = 0; i < 4; ++i)
        nearest = std::min(nearest, segmentdistance(point, corners[i], corners[(i + 1) % 4]));
    if (nearest > best)
        return TESTCODES(HIT_NONE);
    // The caller's distance is narrowed only on a body hit.
    if (distance)
        *distance = int(nearest);
    return TESTCODES(HIT_BODY);
}

BOX ACTIVEREGION::getarea(AREACODES code)
{
    centre();
    BOX area = box;
    // The caption's shown area is added only for AREA_ALL; other codes get the bare box.
    if (code == AREACODES(AREA_ALL))
        area |= caption.occa(LABELAREA_SHOWN);
    return area;
}

void ACTIVEREGION::map(CTS cts, int labels)
{
    box.map(cts);
    // A mirror or a turn can swap the corners, so the box is normalized before its first corner is
    // used.
    box.normalize();
    // With labels set, the caption is placed afresh at the new first corner; otherwise it is moved
    // by the same transform.
    if (labels)
        caption.setcts(CTS(POINT(box.x1, box.y1)), CAPTIONJUSTIFY);
    else
        caption.map(cts, 0);
    OBJECT::map(cts, labels);
    // Runs after OBJECT::map so the placement left behind is the box's centre.
    centre();
    changed();
}

void ACTIVEREGION::updatestyles()
{
    caption.setstyle(textstyle(CAPTIONSTYLE));
    changed();
}

int ACTIVEREGION::edit(POINT at, LABEL* label)
{
    // With no dialog service the caption stays as it was, yet the region is still marked changed
    // and 1 is returned.
    if (IOBJECTDIALOGS* dialogs = modelservices().objectdialogs)
        dialogs->editlabel("EDIT ANIMATION REGION", LABELKIND_VALUE, &caption, nullptr, nullptr);
    changed();
    return 1;
}

int ACTIVEREGION::gethandles(GDPA<DRAGHANDLE>& list)
{
    // A temporary PR_BOX over the region's box supplies the ordinary box handles.
    PR_BOX shape(box, GSTYLE_ENTRY());
    return shape.gethandles(list);
}

int ACTIVEREGION::resize(DRAGHANDLE* handle)
{
    PR_BOX shape(box, GSTYLE_ENTRY());
    // A null handle or a refused resize answers 0 and skips the limit and the remap.
    if (!handle || !shape.resize(handle))
        return 0;
    shape.limit(box, ACTIVEREGIONMINSIDE, ACTIVEREGIONMINSIDE, ACTIVEREGIONMAXSIDE, ACTIVEREGIONMAXSIDE);
    // The identity map with labels set normalizes the box, moves the caption to the new corner and
    // recentres the placement.
    map(CTS(), 1);
    return 1;
}

void ACTIVEREGION::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    device->drawbox(
        box, GSTYLE(getapplncolour(APPLNCOLOUR_BORDER), PENSTYLE_DASH), drawmodeword(mode) | DF_NOFILL);
    caption.plot(device, mode, 0, 0);
}

void ACTIVEREGION::netlistscript(NETLIST* netlist)
{
    const NET_MODULE* module = netlist ? netlist->getcurrentmodule() : nullptr;
    // Only simulation netlists get the property, and only when there is no current module or its
    // path is empty.
    if (!netlist || !(netlist->getkind() & KIND_SIMULATION) || (module && !module->path.empty()))
        return;
    std::string name;
    // The name starts empty, so the loop tries POPUP_1, then POPUP_2 and so on until one is not
    // yet in dprops; with POPUP_1 and POPUP_2 taken it settles on POPUP_3.
    for (int n = 1; name.empty() || netlist->dprops[name.c_str()]; ++n)
        name = "POPUP_" + std::to_string(n);
    BOX inside = box;
    inside.grow(-POPUPINSET);
    const SHEET* sheet = netlist->getcurrentsheet();
    char value[512];
    // The sheet id is written as eight hex digits, or 0 with no sheet; an empty caption reports
    // ACTIVEREGIONCAPTION, and snprintf cuts the value at 511 characters.
    std::snprintf(value, sizeof value, "%08X,%d,%d,%d,%d,%s", sheet ? unsigned(sheet->id) : 0u, inside.x1,
        inside.y1, inside.x2, inside.y2, caption.isempty() ? ACTIVEREGIONCAPTION : caption.gettext());
    netlist->dprops.add(name.c_str(), value);
}

int ACTIVEREGION::write(VFILE* file)
{
    // The class byte comes first, then the box and the caption; && stops at the first write that
    // fails.
    return vfputu8(CLASS_ACTIVEREGION, *file) && vfwrite(box, *file) && caption.write(*file);
}

int ACTIVEREGION::read(VFILE* file)
{
    // Reads the box and the caption in write's order, without the class byte; a failure answers 0
    // before any recentring.
    if (!vfread(box, *file) || !caption.read(*file))
        return 0;
    // A box from a file may have its corners in any order, so it is normalized before centre uses
    // it.
    box.normalize();
    centre();
    changed();
    return 1;
}
