/*
 * Places every entry of a library onto the design's root sheets. makeentry turns each entry into
 * an object: a component for a device name, or a script for a bracketed pinout name. PLACER keeps
 * a cursor that starts at the top-left corner of the sheet area and moves right by each object's
 * width. It wraps to a new row below the tallest object of the row and adds a root sheet when an
 * object no longer fits below. Entries that cannot be made or linked are recorded in the result's
 * faults.
 */
#include "schematic/libtools/placelibrary.h"

#include <algorithm>
#include <memory>

#include "core/containers/dpkb.h"
#include "platform/hulvane/pinout.h"
#include "platform/lunder/dlib.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/script.h"

namespace {

// One grid step, used for snapping, for the gap between neighbours and for the margin inside the
// sheet box.
constexpr int GRID = 254000;

// Rounds toward negative infinity: 1 gives 0 and -1 gives -254000.
int64_t floorgrid(int64_t value)
{
    return (value >= 0 ? value : value - (GRID - 1)) / GRID * GRID;
}

// Rounds up through negation: 1 gives 254000.
int64_t ceilgrid(int64_t value)
{
    return -floorgrid(-value);
}

// The object an entry becomes at the zero transform; null, with the reason in fault, when the
// library cannot give it.
OBJECT* makeentry(DESIGN& design, DLIB& library, const char* name, int showproperties, std::string& fault)
{
    // A name without a leading '[' is a device.
    if (name[0] != '[') {
        auto* device = dynamic_cast<DEVICE*>(design.devices->get(name, &library, 0));
        if (!device) {
            fault = std::string(name) + ": " + design.devices->error;
            return nullptr;
        }
        return newcomponent(CTS(), device, !showproperties);
    }
    uint32_t created = 0;
    std::unique_ptr<DPKB> packed(library.read(name, created, fault));
    PINOUT pinout(name);
    // Fails when either the library read or the unpacking fails, with a fixed reason when the
    // library gave none.
    if (!packed || !pinout.unpack(*packed)) {
        fault = std::string(name) + ": " + (fault.empty() ? "the pinout script cannot be read" : fault);
        return nullptr;
    }
    return new SCRIPT(POINT(), pinout.getscript().c_str());
}

// Where the next object goes: rows from the top-left corner of the area, sheets after sheets.
class PLACER {
public:
    PLACER(DESIGN& design, BOX area)
        : design(design)
        , area(area)
    {
        home();
    }
    void place(OBJECT& object, PLACELIBRARY& result)
    {
        const BOX box = object.getarea(AREACODES(AREA_ALL));
        const int64_t width = box.width();
        const int64_t height = box.height();
        // Moves the object's top-left corner onto the grid at the cursor.
        const POINT offset(int32_t(ceilgrid(-int64_t { box.x1 })), int32_t(floorgrid(-int64_t { box.y2 })));
        // Wraps only when the cursor is not already at the row start, so an object wider than the
        // area still goes at the left edge instead of wrapping forever.
        if (x != area.x1 && x + width > area.x2) {
            x = area.x1;
            y -= rowheight + GRID;
            rowheight = 0;
        }
        // A new sheet is started only when the cursor is below the top, so an object taller than
        // the area still goes at the top of a sheet.
        if (y != area.y2 && y - height < area.y1) {
            design.addrootsheet();
            ++result.sheets;
            home();
        }
        object.map(CTS(POINT(int32_t(x) + offset.x, int32_t(y) + offset.y)), 1);
        // The cursor moves by the width rounded up to the grid plus one grid step of gap.
        x += ceilgrid(width) + GRID;
        rowheight = std::max(rowheight, ceilgrid(height));
    }

private:
    void home()
    {
        x = area.x1;
        y = area.y2;
        rowheight = 0;
    }
    DESIGN& design;
    BOX area;
    int64_t x = 0;
    int64_t y = 0;
    int64_t rowheight = 0;
};

} // namespace

PLACELIBRARY placelibrary(DESIGN& design, DLIB& library, int showproperties)
{
    PLACELIBRARY result;
    BOX area = design.getsheetbox();
    // The placing area is the sheet box shrunk by one grid step on each side.
    area.grow(-GRID);
    PLACER placer(design, area);
    for (int i = 0; i < library.count(); ++i) {
        std::string fault;
        OBJECT* object = makeentry(design, library, library.entry(i)->name, showproperties, fault);
        if (!object) {
            result.faults.push_back(fault);
            continue;
        }
        placer.place(*object, result);
        if (!linkordelete(object)) {
            result.faults.push_back(std::string(library.entry(i)->name) + ": it cannot be placed");
            continue;
        }
        ++result.placed;
    }
    return result;
}
