// A device drawn for the library browser and the pick dialogs, with the description of its model.

#include <cstdio>

#include "platform/casq/sgdvc.h"
#include "platform/casq/styles.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"

namespace {

// Room around a device in its preview: a tenth of an inch.
constexpr int PREVIEWMARGIN = 254000;
// The message the packaging view shows when the board module's viewer is not there.
constexpr const char* NOVIEWER = "BRIX PCB libraries not installed.";
constexpr COLORREF LIGHTGREY = 0xC0C0C0;
constexpr COLORREF DARKRED = 192;
constexpr int MESSAGEHEIGHT = 352778; // 10 points

void drawpackaging(SGDVC* device)
{
    // Without the viewer, the window says why it shows no packaging.
    const BOX area(-5080000, -1270000, 5080000, 1270000);
    device->fittopage(area, 0);
    device->fillbox(area, LIGHTGREY);
    const TSTYLE style("MS SANS SERIF", MESSAGEHEIGHT, MESSAGEHEIGHT * 4 / 5, DARKRED, 0);
    device->drawtext(POINT(0, 0), NOVIEWER, 0, JUSTIFY_CENTRE | JUSTIFY_MIDDLE, style);
    device->enddrawing();
}

} // namespace

void DEVICE::preview(CTS& cts, VGDVC* device)
{
    if (!device)
        return;
    BOX area = symbol->occa(OCCA_DRAWN);
    area.map(cts);
    for (PIN* pin : pins) {
        area |= BOX(pin->getposition(cts), pin->getposition(cts));
        area |= BOX(pin->getnode(cts), pin->getnode(cts));
    }
    if (area.isvoid())
        area = BOX(cts.offset(), cts.offset());
    area.grow(PREVIEWMARGIN);
    device->fittopage(area, 0);
    device->erase(VOIDBOX);
    symbol->plot(cts, device, 0);
    for (PIN* pin : pins)
        if (SYMBOL* pinsymbol = pin->getsymbol(); pinsymbol && (pin->flags & PIN_DRAWN))
            pinsymbol->plot(pin->gettransform(cts), device, 0);
    device->enddrawing();
}

void DEVICE::preview(CTS& cts, SGDVC* device, LIBBROWSEINFO* info, char* text)
{
    if (text)
        std::snprintf(text, 256, "%s", describemodel(properties, getbasename()).c_str());
    if (!info) {
        preview(cts, static_cast<VGDVC*>(device));
        return;
    }
    info->packagings = getpackagings();
    if (info->current < 0) {
        const std::string fallback = getdefaultpackage();
        for (size_t i = 0; i < info->packagings.size(); ++i)
            if (info->packagings[i] == fallback)
                info->current = static_cast<int>(i);
    }
    if (device)
        drawpackaging(device);
}
