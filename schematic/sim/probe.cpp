/*
 * Implements the probe object that generators build on: a point object drawn with an optional
 * symbol, carrying a name label and a property text placed beside it, with two pins. link splits
 * the wire the probe is dropped on, and unlink joins the two wires again when both pins hold one;
 * connect and disconnect then mark the probe for renaming. The instance name is built once from
 * the element id and reused by elementname and findname. clone resets the id, instance name,
 * binding and sides so that the copy is named anew.
 */
#include "schematic/sim/probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <strings.h>

#include "framework/context/interfaces.h"
#include "platform/kelmar/proptool.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/namequery.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/router.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subnet.h"
#include "schematic/objects/wire.h"

namespace tavi {

namespace {

constexpr const char* LABELMARKER = "$MKRLABEL";

} // namespace

// needsnaming starts set so that the probe is named at the next update. The texts are placed at
// once, from an empty CTS marker when the symbol is null.
PROBE::PROBE(int kind, const CTS& at, const char* symbolname, const char* labelstyle)
    : OBJECT(at)
    , type(kind)
    , name_("?", textstyle(labelstyle))
    , props("", textstyle(PROBEPROPSSTYLE))
{
    needsnaming = 1;
    setsize(sizeof(PROBE));
    symbol = symbolname ? findsymbol(symbolname) : nullptr;
    placetexts();
}

// Setting the current symbol again returns early, without placing the texts again or marking a
// change.
void PROBE::setsymbol(SYMBOL* now)
{
    if (now == symbol)
        return;
    symbol = now;
    placetexts();
    changed();
}

// A null text gives an empty name, and a name longer than PROBENAMEMAX is cut to that length
// rather than refused.
void PROBE::setname(const char* text)
{
    std::string cut = text ? text : "";
    if (cut.size() > PROBENAMEMAX)
        cut.resize(PROBENAMEMAX);
    name_.settext(cut.c_str());
}

void PROBE::placetexts()
{
    CTS marker;
    if (!symbol || !symbol->getmarker(LABELMARKER, &marker, nullptr))
        marker = CTS();
    const POINT at = placement.map(marker.offset());
    name_.setcts(CTS(at), JUSTIFY_MIDDLE);
    // The property text (a live reading among it) stands on the side of the name away from the
    // probe's tip, so that it covers neither the probe's symbol nor the wire it sits on.
    const POINT tip = placement.offset();
    // The property text goes on the above side only when the name's y is greater than the tip's
    // and the vertical offset is at least the horizontal one. Example: a name at (0,20) from a tip
    // at (0,0) gives above, and a name at (30,20) does not, since 20 < 30.
    const bool above = at.y > tip.y && std::abs(at.y - tip.y) >= std::abs(at.x - tip.x);
    const BOX name = name_.occa(LABELAREA_ALWAYS);
    // The gap is a quarter of the name's height plus one, so it is at least 1; a height of 12
    // gives 4.
    const int gap = name_.getheight() / 4 + 1;
    // Only the horizontal part of the property text's justification is kept; the vertical part
    // comes from the chosen side.
    const int across = props.getjustification() & (JUSTIFY_RIGHT | JUSTIFY_CENTRE);
    props.setcts(CTS(POINT(at.x, above ? name.y2 + gap : name.y1 - gap)),
        across | (above ? JUSTIFY_BOTTOM : JUSTIFY_TOP));
}

// Built on the first request and then cached: 'P' for voltage and current probes and 'M' for every
// other kind, followed by the element id in eight hex digits. For example, id 0x1A on a generator
// gives "M0000001A". A later change of elementid does not alter the cached name; clone clears it.
const char* PROBE::instancename()
{
    if (instance.empty()) {
        char text[16];
        const char letter = type == CLASS_VPROBE || type == CLASS_IPROBE ? 'P' : 'M';
        std::snprintf(text, sizeof text, "%c%08X", letter, elementid);
        instance = text;
    }
    return instance.c_str();
}

// Swaps only the first letter; the generator's netlist uses 'G' here to name its source beside the
// 'M' probe element.
std::string PROBE::elementname(char letter)
{
    std::string name = instancename();
    name[0] = letter;
    return name;
}

// The point is tested first, then the labels, then the body, and the first hit wins. The point
// reports a free pin when either pin is free, and a body hit sets the distance to 0.
TESTCODES PROBE::test(POINT point, int* distance)
{
    int best = distance ? *distance : 0;
    int code = HIT_NONE;
    if (testnearer(point, placement.offset(), &best))
        code = pins[0].isfree() || pins[1].isfree() ? HIT_FREEPIN : HIT_CONNECTEDPIN;
    else if (name_.test(point, &best) || props.test(point, &best))
        code = HIT_LABEL;
    else if (area.contains(point) && getarea(AREACODES(AREA_BODY)).contains(point)) {
        best = 0;
        code = HIT_BODY;
    }
    if (code != HIT_NONE && distance)
        *distance = best;
    return TESTCODES(code);
}

// For connections only the point itself is returned. Otherwise the box is the mapped drawn box of
// the symbol, widened by the shown labels for AREA_ALL; the point is always included, so a probe
// without a symbol still has a box.
BOX PROBE::getarea(AREACODES code)
{
    BOX box;
    if (code == AREACODES(AREA_CONNECTIONS))
        return BOX(placement.offset(), placement.offset());
    if (symbol) {
        box = symbol->occa(OCCA_DRAWN);
        box.map(placement);
    }
    if (code == AREACODES(AREA_ALL)) {
        box |= name_.occa(LABELAREA_SHOWN);
        box |= props.occa(LABELAREA_SHOWN);
    }
    box |= placement.offset();
    return box;
}

void PROBE::markobstacle(WIREROUTER& router)
{
    router.addobstacle(BOX(placement.offset(), placement.offset()), this);
}

int PROBE::getobstacle(const LINE& probe, BOX* box)
{
    const BOX at(placement.offset(), placement.offset());
    return blockingparts(probe, std::span(&at, 1), box);
}

int PROBE::getornt(CTS* cts)
{
    if (cts)
        *cts = placement;
    return 1;
}

LABEL* PROBE::findlabel(int x, int y, int distance)
{
    return name_.test(POINT(x, y), &distance) ? &name_ : nullptr;
}

// Part names are compared without their first letter, so "P0000001A" matches "M0000001A". Pin
// references are the instance name, a dash and the pin's name; each matching pin is handed to a
// subnet query engine with act.
int PROBE::findname(int kind, const char* text, int act)
{
    const char* own = instancename();
    if (kind == NAME_PART) {
        if (!text || !*text || strcasecmp(own + 1, text + 1) != 0)
            return 0;
        if (act)
            tag();
        return 1;
    }
    if (kind != NAME_PIN)
        return 0;
    int found = 0;
    for (int i = 0; i < 2; ++i) {
        char pinref[64];
        std::snprintf(pinref, sizeof pinref, "%s-%s", own, getpinname(i));
        if (strcasecmp(pinref, text ? text : "") != 0)
            continue;
        found = 1;
        SUBNET_QUERYENGINE walker(0, nullptr, act);
        walker.visit(&pins[i]);
    }
    return found;
}

// Collects the objects near the placement point and looks for another probe of the same type at
// exactly that point. Returns false when the probe is in no object list.
bool PROBE::standsontwin() const
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return false;
    const POINT at = placement.offset();
    std::vector<BASE*> near;
    objects->collect(BOX(at, at), near, 1);
    for (BASE* item : near)
        if (auto* other = dynamic_cast<PROBE*>(item);
            other && other != this && other->type == type && other->placement.offset() == at)
            return true;
    return false;
}

// Only the first wire in the list that the point lies on is split.
int PROBE::link()
{
    // A second probe of the kind on the same point measures nothing new: a click repeated on a
    // probe just dropped must not double it.
    if (standsontwin() || !OBJECT::link())
        return 0;
    if (OBJECTLIST* wires = getwirelist())
        for (BASE* item = wires->first(); item; item = item->getnext()) {
            auto* wire = static_cast<WIRE*>(item);
            if (liesonwire(wire, placement.offset())) {
                wire->split(this, placement.offset());
                break;
            }
        }
    needsnaming = 1;
    return 1;
}

void PROBE::unlink(int flags)
{
    // With a wire on both pins, the two wires are joined back into one and the pins are detached
    // in at most four passes; BASE::unlink is then called instead of OBJECT::unlink.
    if (!pins[0].isfree() && !pins[1].isfree()) {
        joinwires(this, pins[0].getwire(), pins[1].getwire());
        for (int guard = 0; guard < 4 && (!pins[0].isfree() || !pins[1].isfree()); ++guard)
            for (PINCONN& pin : pins)
                if (WIRE* wire = pin.getwire())
                    pin.detach(wire);
        BASE::unlink(flags);
        return;
    }
    OBJECT::unlink(flags);
}

void PROBE::map(CTS cts, int labels)
{
    // A pure move shifts the texts along with the object and keeps their layout. A rotation or
    // mirror places them again from the marker, because the side chosen depends on direction.
    const int moveonly = cts.angle == 0 && cts.mirror_word == 0;
    OBJECT::map(cts, labels);
    if (moveonly) {
        name_.map(cts, 0);
        props.map(cts, 0);
    } else {
        placetexts();
    }
}

void PROBE::updatestyles()
{
    name_.setstyle(textstyle(labelstyle()));
    props.setstyle(textstyle(PROBEPROPSSTYLE));
    changed();
}

void PROBE::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    const DWORD word = drawmodeword(mode);
    if (symbol)
        symbol->plot(placement, device, word);
    name_.plot(device, mode, 0, word);
    props.plot(device, mode, word);
}

// A NAME set with a null or empty value clears manualname. Other NAME actions go to the label, and
// any other name goes to the property text.
int PROBE::assign(PROPTOOL& tool, const POINT* at)
{
    int applied = 0;
    if (strcasecmp(tool.getname(), "NAME") == 0) {
        if (tool.getaction() == PA_SET) {
            const char* value = tool.nextvalue();
            setname(value);
            manualname = value && *value;
            applied = 1;
        } else {
            applied = name_.assign(tool, "NAME");
        }
    } else {
        applied = props.assign(tool);
    }
    if (applied)
        changed();
    return applied;
}

const char* PROBE::getprop(const char* name)
{
    if (!name)
        return nullptr;
    // With a wire on either pin, update runs before the name is returned. Without a wire,
    // PROBENAME is looked up among the properties like any other name.
    if (strcasecmp(name, "PROBENAME") == 0 && (pins[0].getwire() || pins[1].getwire())) {
        BOX old, now;
        update(old, now);
        return getname();
    }
    if (strcasecmp(name, "INSTANCE") == 0)
        return instancename();
    return props.getproptext()[name];
}

// Queued as well, so that the next update names it even when nothing else about it changed.
void PROBE::renamelater()
{
    needsnaming = 1;
    changed();
}

PINCONN* PROBE::connect(int x, int y, WIRE* wire)
{
    PINCONN* pin = OBJECT::connect(x, y, wire);
    if (pin)
        renamelater();
    return pin;
}

int PROBE::disconnect(PINCONN* pin, WIRE* wire)
{
    const int detached = OBJECT::disconnect(pin, wire);
    if (detached)
        renamelater();
    return detached;
}

void PROBE::walksubnet(SUBNET& visitor, PINCONN* entered)
{
    walkjunction(this, visitor, entered, 0);
}

// The copy starts with element id 0, no instance name, no binding and no sides, and with
// needsnaming set.
OBJECT* PROBE::clone(int dx, int dy)
{
    auto* twin = static_cast<PROBE*>(OBJECT::clone(dx, dy));
    if (twin) {
        twin->elementid = 0;
        twin->instance.clear();
        twin->bound = OBJECTBINDING();
        twin->input = twin->output = nullptr;
        twin->needsnaming = 1;
    }
    return twin;
}

// Adds the symbol's primitives only to an empty primitive list, and only when a symbol is set.
int PROBE::makesym(DIDX& markers, DPA& primitives, DPA& pinlist, DPA& symbols, DPA& texts)
{
    if (primitives.count || !symbol)
        return 0;
    return symbol->makesym(markers, primitives, placement);
}

// Reports the state {1, 0} for the decompose command; every other command goes to OBJECT.
int PROBE::uistate(unsigned short id, UISTATE& state)
{
    if (id != CTXCMD_DECOMPOSE)
        return OBJECT::uistate(id, state);
    state = { 1, 0 };
    return 1;
}

// A symbol equal to old is swapped through setsymbol. Otherwise the replacement is passed into the
// current symbol, and the probe is marked changed if the symbol took it.
void PROBE::replace(SYMBOL* old, SYMBOL* now)
{
    if (symbol == old)
        setsymbol(now);
    else if (symbol && symbol->replace(old, now))
        changed();
}

// Lists only the symbol and the symbols and graphic styles it uses; devices and text styles are
// left as they are.
void PROBE::usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles)
{
    if (!symbol)
        return;
    symbols.add(symbol->name, symbol->name);
    symbol->usedlist(symbols, gstyles);
}

} // namespace tavi
