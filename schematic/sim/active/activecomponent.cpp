/*
 * Drives a component whose look follows a state. The state is either a STATE property stepped by
 * markers, keys and clicks, or an active model that is called to draw, animate and actuate. rebind
 * gathers the markers from the device symbol, key bindings from the INC, DEC and KEY properties,
 * the initial state and the state count, then loads the model. edit, read and device replacement
 * only set rebindflag, and the entry points rebind lazily before use. Every call into the model
 * sits between begincall and endcall, and update widens the old box whenever the shown state
 * changes.
 */
#include "schematic/sim/active/activecomponent.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/containers/proplist.h"
#include "framework/context/interfaces.h"
#include "platform/casq/vgdvc.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/drawmodes.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/modelservices.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/viewdevice.h"

namespace {

// Indexed like markers, markerplaces and keycommands: increment, decrement, toggle.
constexpr const char* MARKERNAMES[3] = { "$MKRINCREMENT", "$MKRDECREMENT", "$MKRTOGGLE" };
// The property giving each marker's key number.
constexpr const char* KEYPROPERTIES[3] = { "INC", "DEC", "KEY" };
// What a marker's box answers a hit test with, and a snap to its origin.
constexpr int HIT_MARKER = 269;
// The snap code returned is this plus the marker's index.
constexpr int SNAP_MARKER = 10;
// The command of an actuator key: the key's number in bits 12 to 15.
constexpr unsigned short CMD_ACTUATORKEY = 3;
// Repeats 1 to 5 of a held action wait: the pause before auto-repeat.
constexpr int REPEATPAUSE = 5;
// A marker whose symbol draws nothing is shown and clicked as this much around its origin: a
// button the user can see and hit.
constexpr int MARKERREACH = 76200;

// A whole decimal number, else the fallback.
int number(const char* text, int fallback)
{
    // Trailing characters reject the text: "12" gives 12, while "12a" and "" give the fallback.
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == 0 ? int(value) : fallback;
}

// Two key words name the same key: the same low byte and the same modifiers, each word's two
// modifier nibbles (bits 12 to 15 and 16 to 19) taken together.
bool samekey(uint32_t one, uint32_t other)
{
    // For example, 0x1041 and 0x10041 share low byte 0x41 and modifiers 1, so they are the same
    // key.
    const auto modifiers = [](uint32_t word) { return ((word >> 12) | (word >> 16)) & 15; };
    return (one & 0xFF) == (other & 0xFF) && modifiers(one) == modifiers(other);
}

} // namespace

// Only kind and voltage are copied; the other fields stay zero.
STATEDATA statedata(const ANIMSTATE& state)
{
    STATEDATA data {};
    data.kind = uint32_t(state.kind);
    data.value = state.voltage;
    return data;
}

ACTIVECOMPONENT::ACTIVECOMPONENT(const CTS& placement, DEVICE* device, int hide)
    : COMPONENT(placement, device, hide)
{
}

ACTIVECOMPONENT::ACTIVECOMPONENT() = default;

ACTIVECOMPONENT::ACTIVECOMPONENT(const ACTIVECOMPONENT& other)
    : COMPONENT(other)
{
}

ACTIVECOMPONENT::~ACTIVECOMPONENT()
{
    unloadactivemodel(1);
}

OBJECT* ACTIVECOMPONENT::copy() const
{
    return new ACTIVECOMPONENT(*this);
}

// markerflag is set when any of the three markers is found. A key number times 4096 lands in bits
// 12 to 15 above command 3, so INC=2 gives 8195; a missing or zero key leaves 0, no binding.
void ACTIVECOMPONENT::rebind()
{
    SYMBOL* body = device ? device->getsymbol() : nullptr;
    markerflag = 0;
    for (int i = 0; i < 3; ++i) {
        markers[i] = nullptr;
        markerplaces[i] = CTS();
        if (body && body->getmarker(MARKERNAMES[i], &markerplaces[i], &markers[i]))
            markerflag = 1;
        const int key = number(props.getproptext().get(nullptr, KEYPROPERTIES[i]), 0);
        keycommands[i] = key ? static_cast<unsigned short>(key * 4096 + CMD_ACTUATORKEY) : 0;
    }
    // The state count is the number of element symbols, halved for bitwise devices.
    initial = number(getprop("STATE"), defaultstate());
    shown = initial;
    states = device ? device->numelementsymbols() : 0;
    if (device && device->isbitwise())
        states /= 2;
    loadactivemodel(1, nullptr);
    // Cleared last, once markers, keys, states and model are current.
    rebindflag = 0;
}

int ACTIVECOMPONENT::currentstate()
{
    return number(getprop("STATE"), defaultstate());
}

void ACTIVECOMPONENT::setstate(int state)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", state);
    setprop(nullptr, "STATE", text, 3);
}

// VOIDBOX for a negative state or no device; otherwise the element box mapped onto the sheet.
BOX ACTIVECOMPONENT::statebox(int state) const
{
    if (state < 0 || !device)
        return VOIDBOX;
    BOX box = device->getelementsbox(state);
    if (box.isvalid())
        box.map(placement);
    return box;
}

// A marker with an empty extent gets a square reaching MARKERREACH each way from its origin. The
// box is mapped through the marker's place, then the part's placement.
BOX ACTIVECOMPONENT::markerbox(ACTUATORMARKER which) const
{
    const SYMBOL* marker = markers[which];
    if (!marker)
        return VOIDBOX;
    BOX box = marker->occa(0);
    if (!box.isvalid())
        box = BOX(-MARKERREACH, -MARKERREACH, MARKERREACH, MARKERREACH);
    box.map(markerplaces[which] * placement);
    return box;
}

// Expects markers[which] set, as plot checks. An empty symbol is drawn in the ACTUATOR style: a
// circle of radius MARKERREACH/2 for toggle, else a triangle.
void ACTIVECOMPONENT::plotmarker(ACTUATORMARKER which, VGDVC* drawer, DWORD word) const
{
    const CTS at = markerplaces[which] * placement;
    if (markers[which]->occa(0).isvalid()) {
        markers[which]->plot(at, drawer, word);
        return;
    }
    const GSTYLE_ENTRY* row = graphicstyles().get("ACTUATOR");
    const GSTYLE style = row ? row->style : GSTYLE();
    if (which == MARKER_TOGGLE) {
        drawer->drawcircle(at.offset(), MARKERREACH / 2, style, word);
        return;
    }
    // An arrow head pointing up (increment) or down (decrement) in the part's frame.
    const int tip = which == MARKER_INCREMENT ? MARKERREACH / 2 : -MARKERREACH / 2;
    const POINT corners[] = { at.map(POINT(-MARKERREACH / 2, -tip)), at.map(POINT(MARKERREACH / 2, -tip)),
        at.map(POINT(0, tip)) };
    drawer->drawpolygon(corners, 3, style, word);
}

// Expects a loaded model. The marker's position in the part's frame is passed divided by factor.
int ACTIVECOMPONENT::actuatemodel(ACTUATORMARKER which, VGDVC* drawer)
{
    static constexpr uint32_t FLAGS[3] = { ACTUATE_INCREMENT, ACTUATE_DECREMENT, ACTUATE_TOGGLE };
    if (drawer)
        drawer->setdrawmode(DRAWMODE_COPY);
    const POINT at = markerplaces[which].offset();
    begincall(drawer);
    const int answer = model->actuate(0, at.x / factor, at.y / factor, FLAGS[which]);
    endcall();
    return answer;
}

// Repeats 1 to 5 do nothing, so a held action steps once, pauses, then repeats from 6.
int ACTIVECOMPONENT::increment(int repeat, VGDVC* drawer)
{
    if (repeat >= 1 && repeat <= REPEATPAUSE)
        return 0;
    if (model)
        return actuatemodel(MARKER_INCREMENT, drawer);
    // A device that names a model library whose model did not load is not stepped by hand.
    if (device && device->hasmodeldll())
        return 0;
    const char* stored = getprop("STATE");
    // With no STATE, a part with markers counts from 0 and steps to 1; one without counts from -1
    // and steps to 0. With 3 states and STATE "2", the next would be 3, so nothing changes.
    const int now = stored ? number(stored, 0) : (markerflag ? 0 : -1);
    const int next = now < 0 ? 0 : now + 1;
    if (next >= states)
        return 0;
    setstate(next);
    return 1;
}

int ACTIVECOMPONENT::decrement(int repeat, VGDVC* drawer)
{
    if (repeat >= 1 && repeat <= REPEATPAUSE)
        return 0;
    if (model)
        return actuatemodel(MARKER_DECREMENT, drawer);
    if (device && device->hasmodeldll())
        return 0;
    const char* stored = getprop("STATE");
    // With no STATE a part without markers starts from states, so the first step gives the top
    // state. A stored -1 is treated the same way, while with markers it starts from 0 and refuses.
    int now = stored ? number(stored, 0) : (markerflag ? 0 : states);
    if (now == -1)
        now = states;
    if (now - 1 < 0)
        return 0;
    setstate(now - 1);
    return 1;
}

// Acts on the first press only and for two-state parts only; any nonzero state becomes 0, and 0
// becomes 1.
int ACTIVECOMPONENT::toggle(int repeat, VGDVC* drawer)
{
    if (repeat != 0)
        return 0;
    if (model)
        return actuatemodel(MARKER_TOGGLE, drawer);
    if (states != 2 || (device && device->hasmodeldll()))
        return 0;
    setstate(currentstate() != 0 ? 0 : 1);
    return 1;
}

// With initial 0, holding (held 1) gives state 1 and releasing (held 0) gives 0. With initial 1
// the meaning is inverted.
void ACTIVECOMPONENT::pushbutton(int held)
{
    setstate(held == initial ? 0 : 1);
}

int ACTIVECOMPONENT::actuate(unsigned short command, int repeat, APPLNVIEWDVC* view)
{
    if (rebindflag)
        rebind();
    // The low 12 bits are the command. Key commands carry the key number above them.
    const unsigned short id = command & 0xFFF;
    VGDVC* drawer = viewdevice().surface(view);
    const int leftheld = viewdevice().isleftbuttondown(view);
    int answer = 0;
    if (id == CMD_ACTUATORKEY) {
        ACTUATORKEYS* actuatorkeys = modelservices().actuatorkeys;
        const unsigned long key = actuatorkeys ? actuatorkeys->boundkey(command) : 0;
        const int held = key && actuatorkeys->iskeydown(key);
        answer = held;
        // Bound commands are matched in order. A present toggle marker makes its key momentary and
        // follows whether the key is held, else the key latches via toggle.
        if (command == keycommands[MARKER_INCREMENT])
            increment(repeat, drawer);
        else if (command == keycommands[MARKER_DECREMENT])
            decrement(repeat, drawer);
        else if (command == keycommands[MARKER_TOGGLE] && markers[MARKER_TOGGLE])
            pushbutton(held);
        else if (command == keycommands[MARKER_TOGGLE])
            toggle(repeat, drawer);
        else if (model) {
            const POINT at = tomodel(view ? viewdevice().pointer(view) : placement.offset());
            uint32_t flags = 0;
            // An unbound key goes to the model, with a held flag for every bound key 0 to 9
            // currently down.
            for (int i = 0; i < 10 && actuatorkeys; ++i) {
                const unsigned long bound
                    = actuatorkeys->boundkey(static_cast<unsigned short>(i * 4096 + CMD_ACTUATORKEY));
                if (bound && actuatorkeys->iskeydown(bound))
                    flags |= actuatekeyheld(i);
            }
            begincall(drawer);
            answer = model->actuate(uint32_t(key), at.x, at.y, flags);
            endcall();
        }
    } else if (id >= CTXCMD_INCREMENT && id <= CTXCMD_TOGGLE) {
        const int which = id - CTXCMD_INCREMENT;
        which == MARKER_INCREMENT       ? increment(repeat, drawer)
            : which == MARKER_DECREMENT ? decrement(repeat, drawer)
                                        : toggle(repeat, drawer);
        answer = leftheld;
    } else if (model) {
        const POINT at = tomodel(view ? viewdevice().pointer(view) : placement.offset());
        const int rightheld = viewdevice().isrightbuttondown(view);
        const uint32_t flags = (leftheld ? ACTUATE_LEFTBUTTON : 0) | (rightheld ? ACTUATE_RIGHTBUTTON : 0);
        begincall(drawer);
        answer = model->actuate(latchedkey, at.x, at.y, flags);
        endcall();
    } else if (markers[MARKER_TOGGLE]) {
        pushbutton(leftheld);
        answer = leftheld;
    } else {
        toggle(repeat, drawer);
    }
    // A latched key serves this one call only; changed marks the part for redraw.
    latchedkey = 0;
    changed();
    return answer;
}

// The previous state's box joins old, so the area it covered is redrawn when the state moves on.
void ACTIVECOMPONENT::update(BOX& old, BOX& now)
{
    if (rebindflag)
        rebind();
    if (states) {
        const int current = currentstate();
        if (current != shown) {
            old |= statebox(shown);
            shown = current;
            setflags(OBJ_CHANGED);
        }
    }
    COMPONENT::update(old, now);
}

int ACTIVECOMPONENT::edit(POINT at, LABEL* label)
{
    const int edited = COMPONENT::edit(at, label);
    // An accepted edit makes the next use rebind.
    if (edited)
        rebindflag = 1;
    return edited;
}

void ACTIVECOMPONENT::animate(const ANIMSTATE* state, VGDVC* drawer)
{
    // No state ends the animation. A gang master returns to state 0, a part whose initial is -1
    // drops STATE, the model is unloaded with 0 and the latched key is cleared. Pin-state
    // animations pass straight to COMPONENT.
    if (!state) {
        if (getprop("STATE")) {
            const char* gang = getprop("GANG");
            if (gang && strcasecmp(gang, "MASTER") == 0)
                setstate(0);
            else if (initial == -1)
                delprop(nullptr, "STATE");
        }
        unloadactivemodel(0);
        latchedkey = 0;
    } else if (state->kind != ANIM_PINSTATE) {
        if (rebindflag)
            rebind();
        STATEDATA data = statedata(*state);
        begincall(drawer);
        if (model)
            model->animate(state->pin, &data);
        else
            changestate(evalstate(state->pin, &data));
        endcall();
    }
    COMPONENT::animate(state, drawer);
}

// The answer says whether the part claims the command.
int ACTIVECOMPONENT::editcmd(EDITCMDINFO& info, APPLNVIEWDVC* view)
{
    if (rebindflag)
        rebind();
    const int actuable = markerflag || modelactions;
    switch (info.command & 0xFFF) {
    case CMD_ACTUATORKEY:
        // A key command is claimed when keymask has that key's held bit. Otherwise it needs an
        // actuable part and a match with one of the three bindings.
        if (keymask & actuatekeyheld((info.command >> 12) & 15))
            return 1;
        return actuable
            && (info.command == keycommands[0] || info.command == keycommands[1]
                || info.command == keycommands[2]);
    case CTXCMD_LEFTCLICK: {
        COMPONENT::editcmd(info, view);
        // Only a click that would tag or show the operating point is redirected: onto a marker's
        // command by offset, or onto CTXCMD_ACTUATE429 when running over the body.
        if (!actuable || (info.next != CTXCMD_TAG && info.next != CTXCMD_OPERATINGPOINT))
            return 0;
        // The pointer, not the snapped cursor: markers are small and need not lie on the grid.
        for (int i = 0; i < 3; ++i)
            if (markerbox(ACTUATORMARKER(i)).contains(info.pointer)) {
                info.next = static_cast<unsigned short>(CTXCMD_INCREMENT + i);
                return 0;
            }
        // While editing a click on the body still tags the part; in a run it operates it.
        if (info.simulating && device
            && device->getextents(1, placement, getoverrides()).contains(info.pointer))
            info.next = CTXCMD_ACTUATE429;
        return 0;
    }
    case CTXCMD_MENU: {
        int answer = COMPONENT::editcmd(info, view);
        if (markerflag) {
            if (!info.contexts.contains(CTXMENU_ACTUATOR))
                info.contexts.append(CTXMENU_ACTUATOR);
            answer = 1;
        }
        // A claimed key matching the pressed one is latched for the next actuate call.
        for (const uint32_t claimed : claimedkeys)
            if (samekey(claimed, uint32_t(info.key))) {
                info.next = CTXCMD_ACTUATE429;
                latchedkey = claimed;
                return 1;
            }
        return answer;
    }
    case CTXCMD_ACTUATE429:
        return markerflag;
    default:
        return COMPONENT::editcmd(info, view);
    }
}

int ACTIVECOMPONENT::uistate(unsigned short id, UISTATE& state)
{
    switch (id) {
    case CTXCMD_INCREMENT:
    case CTXCMD_DECREMENT:
    case CTXCMD_TOGGLE:
        if (rebindflag)
            rebind();
        // Enabled exactly when that marker exists; never checked.
        state.enabled = markers[id - CTXCMD_INCREMENT] != nullptr;
        state.checked = 0;
        return 1;
    default:
        return COMPONENT::uistate(id, state);
    }
}

TESTCODES ACTIVECOMPONENT::test(POINT point, int* distance)
{
    // Markers are tested before the body, so a marker over the body wins. The distance is
    // straight-line to the marker's origin.
    for (int i = 0; i < 3; ++i)
        if (markerbox(ACTUATORMARKER(i)).contains(point)) {
            if (distance) {
                const POINT origin = (markerplaces[i] * placement).offset();
                *distance = int(std::hypot(double(point.x - origin.x), double(point.y - origin.y)));
            }
            return TESTCODES(HIT_MARKER + i);
        }
    return COMPONENT::test(point, distance);
}

int ACTIVECOMPONENT::snap(int flags, POINT& point, int* code, int tolerance)
{
    // Only markers from MARKER_INCREMENT to MARKER_DECREMENT snap. The tolerance is a square, not
    // a circle.
    for (int i = MARKER_INCREMENT; i <= MARKER_DECREMENT; ++i) {
        if (!markers[i])
            continue;
        const POINT origin = (markerplaces[i] * placement).offset();
        if (std::abs(point.x - origin.x) <= tolerance && std::abs(point.y - origin.y) <= tolerance) {
            point = origin;
            if (code)
                *code = SNAP_MARKER + i;
            return 1;
        }
    }
    return COMPONENT::snap(flags, point, code, tolerance);
}

BOX ACTIVECOMPONENT::getarea(AREACODES code)
{
    BOX box = COMPONENT::getarea(code);
    // The connection area stays the component's own. Other areas add the shown state's box and all
    // marker boxes.
    if (code == AREACODES(AREA_CONNECTIONS))
        return box;
    box |= statebox(shown);
    for (int i = 0; i < 3; ++i)
        box |= markerbox(ACTUATORMARKER(i));
    return box;
}

void ACTIVECOMPONENT::replace(SYMBOL* old, SYMBOL* now)
{
    for (SYMBOL*& marker : markers)
        if (marker == old)
            marker = now;
    COMPONENT::replace(old, now);
}

void ACTIVECOMPONENT::replace(DEVICE* old, DEVICE* now)
{
    // A null old applies to any device; another part's device is ignored.
    if (old && old != device)
        return;
    COMPONENT::replace(old, now);
    unloadactivemodel(1);
    rebindflag = 1;
}

int ACTIVECOMPONENT::read(VFILE* file)
{
    const int done = COMPONENT::read(file);
    // Left by older versions: what they kept of a run does not belong to the part.
    for (const char* name : { "ACTIVE", "ACTUATOR", "INDICATOR" })
        props.getproptext().remove(nullptr, name);
    // Rebinding waits for first use, when the part's device and properties are in place.
    rebindflag = 1;
    return done;
}

void ACTIVECOMPONENT::netlistelement(NETLIST* netlist)
{
    COMPONENT::netlistelement(netlist);
    NET_PART* element = bound.netelement;
    SHEET* sheet = netlist->getcurrentsheet();
    // The ids are added only for simulation netlists with the realtime option.
    if (!element || !sheet || !(netlist->getkind() & KIND_SIMULATION)
        || !(netlist->getoptions() & OPT_REALTIME))
        return;
    // The simulator's records carry these back: the element id finds the part again.
    element->props.format("SHEETID", "%08X", unsigned(sheet->id));
    element->props.format("ACTIVE", "%08X", elementid);
}

void ACTIVECOMPONENT::plotbody(VGDVC* drawer, DRAWMODES mode)
{
    // Drags and overviews use the plain component drawing. Otherwise the model, or plotstate,
    // draws the shown state.
    if (mode == DRAW_DRAG || mode == DRAW_OVERVIEW) {
        COMPONENT::plotbody(drawer, mode);
        return;
    }
    begincall(drawer);
    drawmode = mode;
    if (model)
        model->draw(shown);
    else
        plotstate(shown);
    endcall();
}

void ACTIVECOMPONENT::plot(VGDVC* drawer, DRAWMODES mode)
{
    COMPONENT::plot(drawer, mode);
    if (!drawer || !device || mode == DRAW_DRAG || mode == DRAW_OVERVIEW)
        return;
    // Markers are not drawn when the device names a model library whose model did not load,
    // matching the stepping rule.
    if (!markerflag || (device->hasmodeldll() && !model))
        return;
    for (int i = 0; i < 3; ++i)
        if (markers[i])
            plotmarker(ACTUATORMARKER(i), drawer, drawmodeword(mode));
}

// Both makers return ACTIVECOMPONENT: one for placing a device, one for reading a part from a
// file.
void registeractivecomponents()
{
    setactivemaker([](const CTS& at, DEVICE* device, int hide) -> COMPONENT* {
        return new ACTIVECOMPONENT(at, device, hide);
    });
    setactivereader([]() -> COMPONENT* { return new ACTIVECOMPONENT(); });
}
