#include "schematic/app/clips/clipthumbnail.h"

#include <algorithm>
#include <cstdint>

#include "platform/casq/devices.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/kelmar/drawmodes.h"
#include "schematic/objects/objectlist.h"

namespace {

// Pixels a side, drawn at this resolution; an area smaller than the least side (a tenth of an
// inch) is shown at that side.
constexpr long THUMBPIXELS = 256;
constexpr int THUMBDPI = 254;
constexpr int64_t THUMBLEASTSIDE = 254000;
constexpr long SHEETUNITS = 2540000;

// The tagged objects and wires of the current sheet in a square around the area's centre.
HBITMAP drawthumbnail(const BOX& area)
{
    const int64_t side = std::clamp(
        std::max(int64_t(area.x2) - area.x1, int64_t(area.y2) - area.y1), THUMBLEASTSIDE, int64_t(INT32_MAX));
    const POINT centre = area.centre();
    BMDVC device(nullptr, 0, 0, RGB(255, 255, 255), SHEETUNITS, THUMBDPI);
    if (!device.begin())
        return nullptr;
    // side world units become THUMBPIXELS pixels: side / SHEETUNITS inches * scale * THUMBDPI.
    device.setmapping(
        THUMBPIXELS * SHEETUNITS / THUMBDPI, THUMBPIXELS * SHEETUNITS / THUMBDPI, long(side), 0, 0);
    const int32_t half = int32_t(side / 2);
    device.setwindow(BOX(
        centre.x - half, centre.y - half, centre.x - half + int32_t(side), centre.y - half + int32_t(side)));
    for (OBJECTLIST* list : { getwirelist(), getobjectlist() })
        if (list)
            list->plot(&device, DRAW_VIEW, 1);
    if (!device.end())
        return nullptr;
    return device.getbitmap();
}

} // namespace

void setclipthumbnail(SNIPPET& clip)
{
    // The picture goes to the project with the record, which stores and deletes it.
    if (clip.thumbnail)
        DeleteObject(clip.thumbnail);
    clip.thumbnail = clip.area.isvoid() ? nullptr : drawthumbnail(clip.area);
}
