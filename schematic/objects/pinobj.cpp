/*
 * A loose pin on the sheet: an object wrapping one PIN whose placement is kept equal to the
 * object's own by the constructors, setpin and map. Hit tests, areas, snapping and the drawn cross
 * all work at the pin's node under an identity component transform. makesym hands the pin to
 * symbol building, either as the pin symbol's shapes or as a copy in the pin list.
 */
#include "schematic/objects/pinobj.h"

#include <cstdio>
#include <cstring>

#include "platform/casq/vgdvc.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/hittest.h"
#include "platform/kelmar/label.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/styletables.h"

namespace {

constexpr const char* NAMEMARKER = "$MKRPINNAME";
// describe skips this many leading characters of a symbol name longer than it.
constexpr size_t SYMBOLPREFIX = 4;

CTS placementof(const PIN* pin)
{
    return pin ? pin->placement : CTS();
}

} // namespace

PINOBJ::PINOBJ(PIN* given)
    : OBJECT(placementof(given))
    , pin(given ? *given : PIN(nullptr))
{
    setsize(sizeof(PINOBJ));
    // The object owns given: the pin is copied, then given is deleted. Null gives a cleared pin
    // with no symbol.
    delete given;
}

PINOBJ::PINOBJ(const CTS& at, SYMBOL* pinsymbol)
    : OBJECT(at)
    , pin(pinsymbol)
{
    setsize(sizeof(PINOBJ));
    pin.placement = at;
}

void PINOBJ::setpin(const PIN& read, const CTS* at)
{
    pin = read;
    placement = at ? *at : pin.placement;
    pin.placement = placement;
    changed();
}

TESTCODES PINOBJ::test(POINT point, int* distance)
{
    // The test runs in order on the node (with PINNEARNESS slack), the line from origin to node,
    // then the shown name label. Each passes its distance back. Without a distance pointer, the
    // best starts at 0.
    int best = distance ? *distance : 0;
    auto hit = [&](int away) {
        if (distance)
            *distance = away;
        return TESTCODES(HIT_LOOSEPIN);
    };
    if (testnearer(point, node(), &best))
        return hit(best);
    const int64_t line = segmentdistance(point, origin(), node());
    if (line <= best)
        return hit(int(line));
    CTS marker;
    SYMBOL* symbol = pin.getsymbol();
    if ((pin.flags & PIN_NAMESHOWN) && symbol && symbol->getmarker(NAMEMARKER, &marker, nullptr)) {
        LABEL name(pin.getname(nullptr), textstyle("PIN NAME"));
        // The name label sits at the name marker, drawn through the pin's transform under an
        // identity component.
        name.setcts(CTS(marker.offset()) * pin.gettransform(CTS()), JUSTIFY_MIDDLE);
        int within = best;
        if (name.test(point, &within))
            return hit(within);
    }
    return TESTCODES(HIT_NONE);
}

BOX PINOBJ::getarea(AREACODES code)
{
    // A loose pin gives no block area. The full area is the pin's area grown by the cross mark.
    // Other codes give the box spanning node and origin.
    if (code == AREACODES(AREA_BLOCK))
        return VOIDBOX;
    if (code == AREACODES(AREA_ALL)) {
        BOX box = pin.getarea(CTS(), nullptr);
        box.grow(LOOSEPINMARK);
        return box;
    }
    return BOX(node(), origin());
}

int PINOBJ::snap(int flags, POINT& point, int* code, int tolerance)
{
    // Snaps only when the point is within the area and the node is within tolerance; the point
    // then moves onto the node.
    if (!area.contains(point, tolerance) || !node().snap(point, tolerance))
        return 0;
    point = node();
    return 1;
}

int PINOBJ::describe(int index, std::string& text)
{
    auto either = [](const char* shown) { return shown && *shown ? shown : "<NONE>"; };
    const SYMBOL* symbol = pin.getsymbol();
    const char* symbolname = symbol ? symbol->name : "";
    if (std::strlen(symbolname) > SYMBOLPREFIX)
        symbolname += SYMBOLPREFIX;
    char line[256];
    std::snprintf(line, sizeof line, "PIN Name=%s, Number=%s, Type=%s, Symbol=%s", either(pin.getname(nullptr)),
        either(pin.getnumber(nullptr)), electypename(pin.gettype()), symbolname);
    text = line;
    return 1;
}

void PINOBJ::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    pin.placement = placement;
}

void PINOBJ::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    const DWORD word = drawmodeword(mode);
    // A drawn pin plots fully. An undrawn one plots only its symbol at its placement. Bus pins
    // then stop, and others get an X of half-width LOOSEPINMARK at the node.
    if (pin.flags & PIN_DRAWN)
        pin.plot(CTS(), nullptr, device, mode);
    else if (SYMBOL* symbol = pin.getsymbol())
        symbol->plot(pin.placement, device, word);
    if (pin.flags & PIN_BUS)
        return;
    const POINT at = node();
    const GSTYLE style = graphicstyle("PIN");
    device->drawline(POINT(at.x - LOOSEPINMARK, at.y - LOOSEPINMARK), POINT(at.x + LOOSEPINMARK, at.y + LOOSEPINMARK), style, word);
    device->drawline(POINT(at.x - LOOSEPINMARK, at.y + LOOSEPINMARK), POINT(at.x + LOOSEPINMARK, at.y - LOOSEPINMARK), style, word);
}

int PINOBJ::makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts)
{
    // With no markers yet, the pin symbol adds its shapes through its own makesym, giving 0 when
    // the pin has no symbol. Otherwise a copy of the pin joins the pin list.
    if (markers.count == 0) {
        SYMBOL* symbol = pin.getsymbol();
        return symbol ? symbol->makesym(markers, primitives, pin.placement) : 0;
    }
    pins.add(new PIN(pin, CTS()));
    return 1;
}

void PINOBJ::replace(SYMBOL* old, SYMBOL* now)
{
    pin.replace(old, now);
    changed();
}

void PINOBJ::usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles)
{
    // Only symbols and graphic styles are gathered; devices and text styles are left as they are.
    if (SYMBOL* symbol = pin.getsymbol()) {
        symbols.add(symbol->name, symbol->name);
        symbol->usedlist(symbols, gstyles);
    }
}
