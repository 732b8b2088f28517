// How a device's pin draws and measures itself through a component's transform.

#include "platform/casq/vgdvc.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/label.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/styletables.h"

namespace {

// Marker names in the pin symbol that place the name and number texts. A symbol without the marker
// shows no text of that kind.
constexpr const char* NAMEMARKER = "$MKRPINNAME";
constexpr const char* NUMBERMARKER = "$MKRPINNUM";
// The graphic style of a bus pin's line from its origin to its node.
constexpr const char* BUSSTYLE = "BUS WIRE";
// Positions of the pin texts' styles in the design's text table.
constexpr int NAMESTYLE = 8;
constexpr int NUMBERSTYLE = 9;
// Where a pin's state box stands: beside its number, else before its origin.
constexpr BOX STATEBYNUMBER(38100, 76200, 139700, 177800);
// Both boxes are in the pin's own coordinates; STATEBYNUMBER is moved by the number marker's
// offset before the pin's transform maps either.
constexpr BOX STATEBYORIGIN(-317500, 63500, -190500, 190500);

} // namespace

// With the hidden-pins setting every pin draws. Otherwise only pins flagged drawn draw, and not
// when an override's number begins with '*'; overrides may be null.
int PIN::isdrawn(const PINOVERRIDES* overrides) const
{
    if (drawsettings().showhiddenpins)
        return 1;
    return (flags & PIN_DRAWN) && !(overrides && overrides->number[0] == '*');
}

int PIN::placelabel(LABEL& label, int numbered, const CTS& component, const PINOVERRIDES* overrides) const
{
    const uint32_t shown = numbered ? PIN_NUMBERSHOWN : PIN_NAMESHOWN;
    const char* text = numbered ? getnumber(overrides) : getname(overrides);
    CTS marker;
    // Fails unless the text kind is flagged shown, its text (overrides applied) is non-empty and
    // the symbol has that marker; the label is then left untouched.
    if (!(flags & shown) || !*text || !symbol || !symbol->getmarker(numbered ? NUMBERMARKER : NAMEMARKER, &marker, nullptr))
        return 0;
    label = LABEL(text, textstyles().get(numbered ? NUMBERSTYLE : NAMESTYLE));
    const bool turned = flags & (numbered ? PIN_NUMBERTURNED : PIN_NAMETURNED);
    int justification = numbered ? JUSTIFY_RIGHT : JUSTIFY_MIDDLE;
    // Only the marker's offset is used; its own angle and mirroring are dropped.
    CTS at(marker.offset());
    if (turned) {
        at.angle = 900;
        if (numbered) {
            justification = JUSTIFY_LEFT;
            // A turned number is justified left and raised by a quarter of its height.
            at.y += label.getheight() / 4;
        } else {
            justification = JUSTIFY_CENTRE | JUSTIFY_TOP;
        }
    }
    // The marker's place goes through the pin's transform within the component.
    label.setcts(at * gettransform(component), justification);
    return 1;
}

BOX PIN::getarea(const CTS& component, const PINOVERRIDES* overrides) const
{
    const CTS transform = gettransform(component);
    // A pin without a symbol starts from a void box.
    BOX box = symbol ? symbol->occa(OCCA_DRAWN) : VOIDBOX;
    box.map(transform);
    if (flags & PIN_BUS) {
        box |= getposition(component);
        box |= getnode(component);
        // Half the pen width, rounded up: a width of 5 grows the box by 3.
        box.grow((graphicstyle(BUSSTYLE).penwidth + 1) / 2);
    }
    // A pin that draws nothing still covers its origin.
    if (box.isvoid())
        box |= getposition(component);
    LABEL label;
    for (int numbered : { 0, 1 })
        if (placelabel(label, numbered, component, overrides))
            box |= label.occa(LABELAREA_SHOWN);
    return box;
}

BOX PIN::namearea(const CTS& component, const PINOVERRIDES* overrides) const
{
    LABEL label;
    return isdrawn(overrides) && placelabel(label, 0, component, overrides) ? label.occa(LABELAREA_SHOWN)
                                                                            : VOIDBOX;
}

void PIN::plot(const CTS& component, const PINOVERRIDES* overrides, VGDVC* device, int mode) const
{
    if (!device || !isdrawn(overrides))
        return;
    DWORD word = drawmodeword(mode);
    // Reached only when the hidden-pins setting let a hidden pin draw: its colour bits are
    // replaced by the hidden colour.
    if (!(flags & PIN_DRAWN))
        word = (word & ~(DF_COLOURMASK | DF_COLOUR)) | drawsettings().hiddencolour | DF_COLOUR;
    if (flags & PIN_BUS)
        device->drawline(getposition(component), getnode(component), graphicstyle(BUSSTYLE), word);
    if (symbol)
        symbol->plot(gettransform(component), device, word);
    // Drag and overview drawing leave out the texts.
    if (mode == DRAW_DRAG || mode == DRAW_OVERVIEW)
        return;
    LABEL label;
    for (int numbered : { 0, 1 })
        if (placelabel(label, numbered, component, overrides))
            label.plot(device, DRAWMODES(mode), 0, word);
}

void PIN::plotstate(const CTS& component, const PINOVERRIDES* overrides, COLORREF colour, VGDVC* device) const
{
    // Ignores the hidden-pins setting, so hidden pins, bus pins and '*' overrides get no state
    // box.
    if (!device || !(flags & PIN_DRAWN) || (flags & PIN_BUS) || (overrides && overrides->number[0] == '*'))
        return;
    BOX box = STATEBYORIGIN;
    CTS marker;
    const TSTYLE_ENTRY* numberstyle = textstyles().get(NUMBERSTYLE);
    // The box moves beside the number only when the number would show by its flags and text but
    // its style is flagged hidden.
    if ((flags & PIN_NUMBERSHOWN) && *getnumber(overrides) && numberstyle && (numberstyle->style.flags & TS_HIDDEN)
        && symbol && symbol->getmarker(NUMBERMARKER, &marker, nullptr)) {
        box = STATEBYNUMBER;
        box.map(CTS(marker.offset()));
    }
    box.map(gettransform(component));
    device->fillbox(box, colour);
}
