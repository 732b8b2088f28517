// How a library device draws and measures itself through a placed component's transform.

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/styletables.h"

namespace {

// Overrides run one per pin, and a null array stays null for every pin.
const PINOVERRIDES* overrideof(const PINOVERRIDES* overrides, int i)
{
    return overrides ? overrides + i : nullptr;
}

// An absent symbol gives VOIDBOX, so uniting it changes nothing.
BOX boxof(const SYMBOL* symbol)
{
    return symbol ? symbol->occa(OCCA_DRAWN) : VOIDBOX;
}

} // namespace

void DEVICE::updatestyles()
{
    // The style at position 0 is handed to each symbol as its fallback.
    const GSTYLE_ENTRY* fallback = graphicstyles().get(0);
    symbol->updatestyles(graphicstyles(), fallback);
    if (common)
        common->updatestyles(graphicstyles(), fallback);
    for (const std::unique_ptr<SYMBOL>& element : elements)
        if (element)
            element->updatestyles(graphicstyles(), fallback);
}

void DEVICE::usedlist(DIDX& devices, DIDX& symbols, DIDX& styles) const
{
    // The device's own name serves as both key and value, which is why the index must not outlive
    // the device.
    devices.add(const_cast<char*>(name), const_cast<char*>(name));
    symbol->usedlist(symbols, styles);
    for (PIN* pin : pins)
        if (SYMBOL* pinsymbol = pin->getsymbol()) {
            symbols.add(pinsymbol->name, pinsymbol->name);
            pinsymbol->usedlist(symbols, styles);
        }
}

void DEVICE::plot(const CTS& cts, const PINOVERRIDES* overrides, const uint32_t* states, VGDVC* device, int mode) const
{
    if (!device)
        return;
    symbol->plot(cts, device, drawmodeword(mode));
    plotpins(cts, overrides, states, device, mode);
}

void DEVICE::plotpins(const CTS& cts, const PINOVERRIDES* overrides, const uint32_t* states, VGDVC* device, int mode) const
{
    if (mode == DRAW_OVERVIEW)
        return;
    for (int i = 0; i < pins.count; ++i) {
        // A pin with a nonzero state is drawn tagged, except while dragging.
        const int drawn = states && states[i] && mode != DRAW_DRAG ? DRAW_TAGGED : mode;
        pins[i]->plot(cts, overrideof(overrides, i), device, drawn);
    }
}

void DEVICE::plotsymbol(int element, const CTS& cts, VGDVC* device, DWORD word) const
{
    // -1 takes the common symbol, and the device symbol when there is none.
    const SYMBOL* drawn = element < 0 ? (common ? common.get() : symbol.get()) : getelementsymbol(element);
    if (drawn && device)
        drawn->plot(cts, device, word);
}

void DEVICE::plotelements(int mask, int withcommon, const CTS& cts, VGDVC* device, DWORD word) const
{
    if (!device)
        return;
    if (mask == -1) {
        symbol->plot(cts, device, word);
        return;
    }
    if (withcommon && common)
        common->plot(cts, device, word);
    // Bitwise element symbols come in pairs: 2k for bit k clear and 2k+1 for bit k set. With four
    // symbols and mask 2, symbols 0 and 3 are drawn. An unpaired last symbol is never drawn.
    if (bitwise) {
        for (int k = 0; 2 * k + 1 < numelementsymbols(); ++k)
            plotsymbol(2 * k + ((mask >> k) & 1), cts, device, word);
        return;
    }
    // Otherwise the mask is itself the element index.
    plotsymbol(mask, cts, device, word);
}

BOX DEVICE::getextents(int mode, const CTS& cts, const PINOVERRIDES* overrides) const
{
    BOX pinned;
    for (int i = 0; i < pins.count; ++i)
        if (pins[i]->isdrawn(overrideof(overrides, i)))
            pinned |= pins[i]->getarea(cts, overrideof(overrides, i));
    // Mode 2 gives the pins' area alone, falling back to the body when no pin is drawn.
    if (mode == 2 && !pinned.isvoid())
        return pinned;
    BOX box = getbodybox(cts);
    box |= pinned;
    // With neither body nor pins, the box is the transform's origin.
    if (box.isvoid())
        box |= cts.offset();
    return box;
}

BOX DEVICE::getbodybox(const CTS& cts) const
{
    BOX box = boxof(symbol.get());
    box.map(cts);
    return box;
}

BOX DEVICE::getsymbolbox(int index) const
{
    if (index < 0)
        return boxof(common ? common.get() : symbol.get());
    return boxof(getelementsymbol(index));
}

// This makes the same choice as plotelements, but always includes the common symbol.
BOX DEVICE::getelementsbox(int mask) const
{
    BOX box = boxof(common.get());
    if (bitwise) {
        for (int k = 0; 2 * k + 1 < numelementsymbols(); ++k)
            box |= boxof(getelementsymbol(2 * k + ((mask >> k) & 1)));
        return box;
    }
    box |= boxof(getelementsymbol(mask));
    return box;
}
