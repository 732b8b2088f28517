// A component's reference and pin numbering: the default reference, the packaging that numbers
// the pins and the per-pin overrides that carry its numbers; the packagings offered; the pin
// states of an animation and the drawing.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>

#include "core/text/strutil.h"
#include "platform/casq/vgdvc.h"
#include "platform/hulvane/pinout.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/objectmessages.h"
#include "schematic/objects/styletables.h"

namespace {

// The component's own PACKAGE value is cut to this many characters before getpackagings offers it
// alongside the device's packaging names.
constexpr size_t PACKAGINGNAMEMAX = 63;
// Room around the pin states when an animation ends, so that their boxes are erased.
constexpr int STATEMARGIN = 101600;

} // namespace

// The device's suffix letter, or 0 without a device; defaultref and unannotate fall back to 'A'
// when it is 0.
char COMPONENT::elementletter() const
{
    return device ? char(device->getsuffixletter()) : 0;
}

// True only when a packaging is bound and it has more than one element; with no packaging the
// component counts as single-element.
int COMPONENT::ismultielement() const
{
    return packaging && packaging->getelements() > 1;
}

// Builds the unannotated reference from the device's DEVICE/PREFIX property, or returns empty when
// there is none. For example, prefix "U" with no letter and one element gives "U?"; with no letter
// but several elements it gives "U?:A"; with suffix letter 'B' it gives "U?:B".
std::string COMPONENT::defaultref() const
{
    const std::string prefix = device ? ::getprop(device->getproperties(), "DEVICE", "PREFIX") : std::string();
    if (prefix.empty())
        return {};
    const char letter = elementletter();
    if (!letter && !ismultielement())
        return prefix + "?";
    return prefix + "?:" + (letter ? letter : 'A');
}

// A temporary reference "?:<letter>" is set before mappins, because mappins reads the element
// index from the reference; only after the pins are mapped does the default reference replace it.
// The not-fitted flag and the variant mask are also cleared.
void COMPONENT::unannotate()
{
    const char letter = elementletter();
    // Eight bytes hold "?:", one letter and the terminator.
    char temporary[8];
    std::snprintf(temporary, sizeof temporary, "?:%c", letter ? letter : 'A');
    ref.settext(temporary);
    // With nullptr, mappins looks up the packaging from the PACKAGE and PINOUT properties.
    mappins(nullptr);
    ref.settext(defaultref().c_str());
    changed();
    setcompflags(COMP_NOTFITTED, 0);
    variantmask = 0;
}

// Builds the override table only once, copying the device's pin names and numbers. An existing
// table or a missing device leaves it as it is, so overrides already made survive later calls.
void COMPONENT::initpins()
{
    if (!overrides.empty() || !device)
        return;
    overrides.resize(size_t(device->numpins()));
    for (int i = 0; i < device->numpins(); ++i) {
        PIN* pin = device->getpin(i);
        strnzcpy(overrides[size_t(i)].name, pin->getname(nullptr), PINNAMEMAX);
        strnzcpy(overrides[size_t(i)].number, pin->getnumber(nullptr), PINNUMBERMAX);
    }
}

// The text has the form "<index>,<text>", and number selects the number field or the name field.
// For example, "3,VCC" with number 0 renames pin 3 to "VCC". It returns 0, changing nothing, when
// there are no digits, no comma, no device, the index is out of range, or the text is longer than
// the field.
int COMPONENT::setpinoverride(int number, const char* text)
{
    char* end = nullptr;
    const long index = std::strtol(text, &end, 10);
    if (end == text || *end != ',' || index < 0 || !device || index >= device->numpins())
        return 0;
    const char* given = end + 1;
    const size_t longest = number ? PINNUMBERMAX : PINNAMEMAX;
    // Text that is too long is refused, not cut.
    if (std::strlen(given) > longest)
        return 0;
    initpins();
    PINOVERRIDES& pin = overrides[size_t(index)];
    strnzcpy(number ? pin.number : pin.name, given, int(longest));
    changed();
    return 1;
}

// Picks the packaging in this order: the one given, then the device pinout named by PACKAGE, then
// the bracket device named by the component's PINOUT or, failing that, the device's PINOUT. When
// none is found but a script was named, a fault is reported. The override table is created
// whenever a packaging is found, or when PINSWAP is set.
void COMPONENT::mappins(PINOUT* given)
{
    if (!device)
        return;
    PINOUT* found = given;
    const int swapped = !prop("PINSWAP").empty();
    if (found) {
        initpins();
    } else {
        const std::string package = prop("PACKAGE");
        found = package.empty() ? nullptr : device->getpinout(package.c_str());
        if (found) {
            initpins();
        } else {
            std::string script = prop("PINOUT");
            if (script.empty())
                script = ::getprop(device->getproperties(), nullptr, "PINOUT");
            if (!script.empty() && (found = findbracketdevice(script.c_str())) != nullptr) {
                initpins();
            } else {
                if (!script.empty())
                    reportfault(
                        MSG_NOPINOUTSCRIPT.id, MSG_NOPINOUTSCRIPT.text, script.c_str(), ref.gettext());
                if (swapped)
                    initpins();
            }
        }
    }
    // Each override number is redone. When no packaging is found but one was bound before, the
    // device's own numbers return. Common pins under COMP_COMMONPINS become "*", and a missing or
    // empty number becomes "?".
    if (!overrides.empty() && (found || packaging)) {
        const int element = found ? getelementidx(ref.gettext()) : 0;
        for (PINOVERRIDES& pin : overrides) {
            const char* number = nullptr;
            if (!found)
                number = device->getpinnumber(pin.name, nullptr);
            else if ((compflags & COMP_COMMONPINS) && found->iscommon(pin.name))
                number = "*";
            else
                number = found->getelementpinnum(element, pin.name);
            strnzcpy(pin.number, number && *number ? number : "?", PINNUMBERMAX);
        }
    }
    // This is assigned last, so that the loop above still sees the previous packaging.
    packaging = found;
}

// Adds one PACKAGINGCHOICE per option and returns 1 only if it added any. When the device has
// pinouts, each pinout is offered with itself. Otherwise the device's packaging names are offered,
// plus the component's own PACKAGE if it is not among them (compared without case); all of these
// carry the current packaging.
int COMPONENT::getpackagings(DPA& packagings)
{
    if (!device)
        return 0;
    const int before = packagings.count;
    auto offer = [&](const std::string& name, PINOUT* pinout) {
        auto* choice = new PACKAGINGCHOICE { name, ref.gettext(), device->name, pinout, 0 };
        packagings.add(choice);
    };
    if (device->numpinouts() > 0) {
        for (int i = 0; i < device->numpinouts(); ++i)
            offer(device->getpinoutat(i)->name, device->getpinoutat(i));
        return packagings.count > before;
    }
    std::vector<std::string> names = device->getpackagings();
    const std::string own = prop("PACKAGE");
    // An empty PACKAGE counts as already listed, so no empty name is offered.
    bool listedown = own.empty();
    for (const std::string& name : names)
        listedown = listedown || strcasecmp(name.c_str(), own.c_str()) == 0;
    if (!listedown)
        names.push_back(own.substr(0, PACKAGINGNAMEMAX));
    for (const std::string& name : names)
        offer(name, packaging);
    return packagings.count > before;
}

// A null state ends the animation: if any states are kept, the area grows by STATEMARGIN and is
// marked changed, so the state boxes get redrawn away. Otherwise only pin-state events for a pin
// in range are taken. The table is created on first use with 0 meaning no state, an unchanged
// state draws nothing, and drawing needs both a drawer and a device.
void COMPONENT::animate(const ANIMSTATE* state, VGDVC* drawer)
{
    if (!state) {
        if (states.empty())
            return;
        area.grow(STATEMARGIN);
        changed();
        states.clear();
        return;
    }
    if (state->kind != ANIM_PINSTATE || state->pin < 0 || state->pin >= numpins())
        return;
    if (states.empty())
        states.assign(pins.size(), 0);
    uint32_t& stored = states[size_t(state->pin)];
    if (stored == state->state)
        return;
    if (drawer && device)
        device->getpin(state->pin)->plotstate(placement, overrideof(state->pin), getstatecolour(state->state), drawer);
    stored = state->state;
}

// Called from plot only after plot has checked for a device.
void COMPONENT::plotbody(VGDVC* drawer, DRAWMODES mode)
{
    device->getsymbol()->plot(placement, drawer, drawmodeword(mode));
}

// Draws the body, then the pins, with pin tags passed only in view mode. Then it draws either the
// not-fitted cross or the labels and properties, and last the stored pin states, which are skipped
// in overview mode.
void COMPONENT::plot(VGDVC* drawer, DRAWMODES mode)
{
    if (!drawer || !device)
        return;
    std::vector<uint32_t> marks;
    if (mode == DRAW_VIEW)
        for (const PINCONN& pin : pins)
            marks.push_back(pin.tagged);
    plotbody(drawer, mode);
    device->plotpins(placement, getoverrides(), marks.empty() ? nullptr : marks.data(), drawer, mode);
    const int notfitted = (compflags & COMP_NOTFITTED) != 0;
    // The cross runs corner to corner over the device extents in the first graphic style, and
    // labels and pin states are not drawn.
    if (notfitted && !drawer->isinteractive()) {
        // On paper a component left off the board is crossed out instead of labelled.
        const BOX body = device->getextents(1, placement, getoverrides());
        const GSTYLE_ENTRY* first = graphicstyles().get(0);
        const GSTYLE style = first ? first->style : GSTYLE();
        drawer->drawline(POINT(body.x1, body.y1), POINT(body.x2, body.y2), style);
        drawer->drawline(POINT(body.x1, body.y2), POINT(body.x2, body.y1), style);
        return;
    }
    if (mode != DRAW_OVERVIEW && !ref.isempty()) {
        // In view mode, a not-fitted component's labels and properties are drawn in the hidden
        // colour; otherwise the word is 0.
        const DWORD word = notfitted && mode == DRAW_VIEW ? (drawsettings().hiddencolour | DF_COLOUR) : 0;
        for (const LABEL* label : { &ref, &value, &module })
            label->plot(drawer, mode, 0, word);
        props.plot(drawer, mode, word);
    }
    if (mode == DRAW_OVERVIEW)
        return;
    // Non-zero states are drawn again, so a repaint keeps the animation's pin states.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i])
            device->getpin(int(i))->plotstate(placement, overrideof(int(i)), getstatecolour(states[i]), drawer);
}
