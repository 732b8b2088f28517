/*
 * Builds a placed component from its library device and answers questions about it from that
 * device. The constructor takes the value, the instance property block and the module label from
 * the device's property text, then places the labels. Pin positions, names and nets come from the
 * device's pins through the per-pin overrides. Hit testing and snapping look at the module marker
 * first. map either moves the labels with the transform or lays them out again from the device's
 * label positions, with MODULE and PROPS stacked below VALUE.
 */
#include "schematic/objects/component.h"

#include <cstdio>
#include <sstream>

#include <strings.h>

#include "platform/casq/vgdvc.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/symbol.h"
#include "schematic/objects/device.h"
#include "schematic/objects/drawsettings.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"

namespace {

// The symbol marker whose position test and snap use for the module.
constexpr const char* MODULEMARKER = "$MKRMODULE";
// A module marker snaps from this far (0.1 inch).
constexpr int MODULESNAP = 254000;

} // namespace

COMPONENT::COMPONENT()
    : OBJECT(CTS())
{
    setsize(sizeof(COMPONENT));
    // The reader's empty component has the module label hidden, as the device constructor leaves
    // it.
    module.setvisible(0);
}

COMPONENT::COMPONENT(const CTS& at, DEVICE* from, int hide)
    : OBJECT(at)
    , ref("", textstyle("COMPONENT ID"))
    , value("", textstyle("COMPONENT VALUE"))
    , module("", textstyle("SUBCKT NAME"))
    , props("", textstyle("PROPERTIES"))
    , device(from)
    , pins(size_t(from->numpins()))
{
    setsize(sizeof(COMPONENT));
    // These flags are copied from the device so that the matching COMPONENT keys can be dropped
    // from the properties below.
    setcompflags(COMP_NOPRIMITIVE, device->isnosimulation());
    setcompflags(COMP_NOPACKAGE, device->isnoboardpart());
    PROPTEXT copy(device->getproperties());
    std::string text = ::getprop(copy, "COMPONENT", "VALUE");
    // A device value is removed from the copy so that PROPS does not repeat it. Otherwise a device
    // with a prefix, and a name not starting with '$', takes its base name; with a suffix letter
    // the name is cut at the last colon, so "74HC00:A" becomes "74HC00".
    if (copy.exists("COMPONENT", "VALUE")) {
        copy.remove("COMPONENT", "VALUE");
    } else if (!::getprop(copy, "DEVICE", "PREFIX").empty() && device->name[0] != '$') {
        text = device->getbasename();
        const size_t colon = text.rfind(':');
        if (device->getsuffixletter() && colon != std::string::npos)
            text.resize(colon);
    }
    value.settext(text.c_str());
    if (compflags & COMP_NOPRIMITIVE)
        copy.remove("COMPONENT", "PRIMITIVE");
    if (compflags & COMP_NOPACKAGE)
        copy.remove("COMPONENT", "PACKAGE");
    std::ostringstream section;
    // Only the COMPONENT section of what is left becomes the instance property block.
    copy.getblock("COMPONENT", 0, section);
    props.settext(section.str().c_str());
    if (hide)
        props.getproptext().hide(nullptr, nullptr, 3);
    const std::string child = ::getprop(copy, "DEVICE", "MODULE");
    setcompflags(COMP_CHILDMODULE, !child.empty());
    // The label names the child module when DEVICE/MODULE gives one, else the device's base name.
    // It starts hidden either way.
    module.settext(child.empty() ? device->getbasename().c_str() : child.c_str());
    module.setvisible(0);
    // The default reference comes first, and map(…, 1) runs last, because its stacking measures
    // the value and module labels' text.
    unannotate();
    map(CTS(), 1);
}

// Pin connections are new and empty, one per source pin. elementid, variantmask, moddata and
// states keep their defaults, the binding copies as empty, and COMP_EDITED is cleared.
COMPONENT::COMPONENT(const COMPONENT& other)
    : OBJECT(other)
    , moduleid(other.moduleid)
    , ref(other.ref)
    , value(other.value)
    , module(other.module)
    , props(other.props)
    , device(other.device)
    , compflags(other.compflags & ~COMP_EDITED)
    , pins(other.pins.size())
    , packaging(other.packaging)
    , overrides(other.overrides)
{
}

COMPONENT::~COMPONENT() = default;

OBJECT* COMPONENT::copy() const
{
    return new COMPONENT(*this);
}

void COMPONENT::setcompflags(uint8_t bits, int on)
{
    compflags = on ? (compflags | bits) : (compflags & ~bits);
}

std::string COMPONENT::prop(const char* name)
{
    return ::getprop(props.getproptext(), nullptr, name);
}

PINCONN* COMPONENT::getpin(int i)
{
    // Indexes outside the component's pins go to OBJECT::getpin.
    return i >= 0 && i < numpins() ? &pins[size_t(i)] : OBJECT::getpin(i);
}

void COMPONENT::getpinpos(POINT* point, int i)
{
    // Without a device or that pin, the placement's origin stands for the node.
    PIN* pin = device && i >= 0 && i < device->numpins() ? device->getpin(i) : nullptr;
    *point = pin ? pin->getnode(placement) : placement.offset();
}

const char* COMPONENT::getpinname(int i)
{
    PIN* pin = device && i >= 0 && i < device->numpins() ? device->getpin(i) : nullptr;
    if (!pin)
        return "?";
    const char* name = pin->getbasename(overrideof(i));
    if (*name)
        return name;
    const char* number = pin->getnumber(overrideof(i));
    return *number ? number : "?";
}

int COMPONENT::ispinvisible(int i)
{
    PIN* pin = device && i >= 0 && i < device->numpins() ? device->getpin(i) : nullptr;
    // Visible means the device draws the pin and its override number does not start with '*', the
    // mark of a common pin.
    return pin && (pin->flags & PIN_DRAWN) && !(overrideof(i) && overrideof(i)->number[0] == '*');
}

const char* COMPONENT::getpinnet(int i, int bit)
{
    PIN* pin = device && i >= 0 && i < device->numpins() ? device->getpin(i) : nullptr;
    if (!pin)
        return nullptr;
    const char* number = pin->getnumber(overrideof(i));
    // For one bit of a bus pin, the packaging's net for the pin gives the stem and range. If the
    // range starts at 4, bit 2 of "D[...]" gives "D6". The result sits in a thread-local buffer
    // that the next such call on that thread overwrites.
    if (strcasecmp(number, "[BUS]") == 0 && bit != -1) {
        std::string net;
        int type = 0, first = 0, count = 0;
        if (!packaging || !packaging->getnetinfo(ref.gettext(), device->getpinname(i, getoverrides()), net, type)
            || !getbusrange(net.c_str(), &first, &count) || bit >= count)
            return nullptr;
        thread_local char member[32];
        const std::string stem = net.substr(0, net.find('['));
        std::snprintf(member, sizeof member, "%s%lld", stem.c_str(), static_cast<long long>(first) + bit);
        return member;
    }
    // Any other pin answers only bit 0 or -1. A number starting with '*' answers null, and an
    // empty number falls back to the pin's name.
    if (bit > 0 || number[0] == '*')
        return nullptr;
    return *number ? number : pin->getname(overrideof(i));
}

LABEL* COMPONENT::getlabel(const char* name)
{
    if (!name)
        return nullptr;
    if (strcasecmp(name, "REF") == 0)
        return &ref;
    // Any name starting with "VAL" or "MOD", in any case, matches, so "VALUE" and "MODULE" both
    // do.
    if (strncasecmp(name, "VAL", 3) == 0)
        return &value;
    if (strncasecmp(name, "MOD", 3) == 0)
        return &module;
    return nullptr;
}

LABEL* COMPONENT::findlabel(int x, int y, int distance)
{
    // While the reference is empty, no label is offered for hits.
    if (ref.isempty())
        return nullptr;
    for (LABEL* label : { &ref, &value, &module }) {
        // Each label gets a fresh copy of the distance, so one test does not narrow the next.
        int within = distance;
        if (label->test(POINT(x, y), &within))
            return label;
    }
    return nullptr;
}

TESTCODES COMPONENT::test(POINT point, int* distance)
{
    // best starts as the caller's tolerance, and answer writes the narrowed value back. A miss
    // leaves *distance untouched.
    int best = distance ? *distance : 0;
    auto answer = [&](int code) {
        if (distance)
            *distance = best;
        return TESTCODES(code);
    };
    CTS marker;
    SYMBOL* symbol = device ? device->getsymbol() : nullptr;
    if ((compflags & COMP_CHILDMODULE) && symbol && symbol->getmarker(MODULEMARKER, &marker, nullptr)) {
        const POINT at = placement.map(marker.offset());
        const int away = at.dist(point);
        if (away <= best) {
            best = away;
            return answer(HIT_MODULEMARKER);
        }
    }
    int pinned = HIT_NONE;
    // Every visible pin is tried. testnearer narrows best, so the nearest pin decides whether the
    // code is connected, free bus or free.
    for (int i = 0; i < numpins(); ++i) {
        POINT node;
        getpinpos(&node, i);
        if (!ispinvisible(i) || !testnearer(point, node, &best))
            continue;
        if (!pins[size_t(i)].isfree())
            pinned = HIT_CONNECTEDPIN;
        else
            pinned = (device->getpin(i)->flags & PIN_BUS) ? HIT_FREEBUSPIN : HIT_FREEPIN;
    }
    if (pinned != HIT_NONE)
        return answer(pinned);
    int within = best;
    // PROPS is tested only under the same non-empty reference rule as findlabel.
    if (findlabel(point.x, point.y, within) || (!ref.isempty() && props.test(point, &within))) {
        best = within;
        return answer(HIT_LABEL);
    }
    if (symbol) {
        BOX body = symbol->occa(OCCA_DRAWN);
        body.map(placement);
        // A point inside the drawn body hits with distance 0.
        if (body.contains(point, 0)) {
            best = 0;
            return answer(HIT_BODY);
        }
    }
    return TESTCODES(HIT_NONE);
}

int COMPONENT::snap(int flags, POINT& point, int* code, int tolerance)
{
    CTS marker;
    SYMBOL* symbol = device ? device->getsymbol() : nullptr;
    if ((compflags & COMP_CHILDMODULE) && symbol && symbol->getmarker(MODULEMARKER, &marker, nullptr)) {
        const POINT at = placement.map(marker.offset());
        // Within MODULESNAP (0.1 inch), the point moves onto the marker and code 12 reports the
        // snap.
        if (at.snap(point, MODULESNAP)) {
            point = at;
            if (code)
                *code = 12;
            return 1;
        }
    }
    return OBJECT::snap(flags, point, code, tolerance);
}

BOX COMPONENT::getarea(AREACODES code)
{
    if (!device)
        return BOX(placement.x, placement.y, placement.x, placement.y);
    // AREA_ALL asks the device with code 0 and then adds the four labels' shown areas. Any other
    // code answers the device's extents for that code alone.
    BOX box = device->getextents(code == AREACODES(AREA_ALL) ? 0 : int(code), placement, getoverrides());
    if (code != AREACODES(AREA_ALL))
        return box;
    box |= ref.occa(LABELAREA_SHOWN);
    box |= value.occa(LABELAREA_SHOWN);
    box |= module.occa(LABELAREA_SHOWN);
    box |= props.occa(LABELAREA_SHOWN);
    return box;
}

BOX COMPONENT::gettaggedarea()
{
    BOX box = OBJECT::gettaggedarea();
    // Each tagged pin adds its own area, with its override applied.
    for (int i = 0; i < numpins() && device; ++i)
        if (pins[size_t(i)].tagged)
            box |= device->getpin(i)->getarea(placement, overrideof(i));
    return box;
}

int COMPONENT::getornt(CTS* cts)
{
    BOX nodes;
    for (int i = 0; i < numpins(); ++i)
        if (ispinvisible(i)) {
            POINT node;
            getpinpos(&node, i);
            nodes |= node;
        }
    // With no visible pin the nodes box stays void, and the placement itself is answered.
    if (cts)
        *cts = nodes.isvoid() ? placement : CTS(nodes.centre(), placement.angle, placement.mirror_word);
    return 1;
}

int COMPONENT::describe(int index, std::string& text)
{
    char line[512];
    auto either = [](const char* shown, const char* absent) { return shown && *shown ? shown : absent; };
    // A negative index answers the summary line. Otherwise one pin's line is built, and 0 is
    // answered past the device's pins. Each line is cut to fit 512 bytes.
    if (index < 0) {
        const std::string package = prop("PACKAGE");
        std::snprintf(line, sizeof line, "COMPONENT %s, Value=%s, Module=%s. Device=%s, Package=%s",
            either(ref.gettext(), "<UNNAMED>"), either(value.gettext(), "<NONE>"),
            (compflags & COMP_CHILDMODULE) ? either(module.gettext(), "<NONE>") : "<NONE>",
            device ? device->name : "", either(package.c_str(), "<NONE>"));
        text = line;
        return 1;
    }
    if (!device || index >= device->numpins())
        return 0;
    PIN* pin = device->getpin(index);
    // A pin that is not visible yields an empty line, still answering 1, unless hidden pins are
    // shown.
    if (!ispinvisible(index) && !drawsettings().showhiddenpins) {
        text.clear();
        return 1;
    }
    std::snprintf(line, sizeof line, "COMPONENT %s, Name=%s, Number=%s, Type=%s", either(ref.gettext(), "<UNNAMED>"),
        either(pin->getname(overrideof(index)), "<NONE>"), either(pin->getnumber(overrideof(index)), "<NONE>"),
        electypename(pin->gettype()));
    text = line;
    return 1;
}

void COMPONENT::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    // Without label placement, every label simply follows the transform.
    if (!labels) {
        for (LABEL* label : { &ref, &value, &module })
            label->map(cts, 0);
        props.map(cts, 0);
        return;
    }
    if (!device)
        return;
    POINT refat, valueat;
    int refjust = 0, valuejust = 0;
    device->getlabelpositions(placement, refat, valueat, refjust, valuejust);
    const POINT origin = placement.offset();
    ref.setcts(CTS(origin + refat), refjust);
    value.setcts(CTS(origin + valueat), valuejust);
    // y starts at VALUE's anchor and steps past VALUE when it is shown: half its height for middle
    // justification, all of it for top. With a height of 100 and top justification, y = valueat.y
    // - 100.
    int y = valueat.y;
    if (value.isvisible() && !value.isempty()) {
        if (valuejust & JUSTIFY_MIDDLE)
            y -= value.getheight() / 2;
        else if (valuejust & JUSTIFY_TOP)
            y -= value.getheight();
    }
    // MODULE and PROPS keep VALUE's horizontal justification (the low two bits) and hang
    // top-justified below it.
    const int below = (valuejust & 3) | JUSTIFY_TOP;
    module.setcts(CTS(origin + POINT(valueat.x, y)), below);
    // PROPS goes below MODULE only when MODULE is shown and has text.
    if (module.isvisible() && !module.isempty())
        y -= module.getheight();
    props.setcts(CTS(origin + POINT(valueat.x, y)), below);
}

void COMPONENT::updatestyles()
{
    ref.setstyle(textstyle("COMPONENT ID"));
    value.setstyle(textstyle("COMPONENT VALUE"));
    module.setstyle(textstyle("COMPONENT VALUE"));
    props.setstyle(textstyle("PROPERTIES"));
    changed();
}

int COMPONENT::hasprogram()
{
    // A device defining PROPDEFS PROGRAM or SRCFILE counts as having a program.
    return device && (device->getproperties().exists("PROPDEFS", "PROGRAM") || device->getproperties().exists("PROPDEFS", "SRCFILE"));
}

void COMPONENT::replace(SYMBOL* old, SYMBOL* now)
{
    if (device)
        device->replacesymbol(old, now);
}

void COMPONENT::usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles)
{
    if (device)
        device->usedlist(devices, symbols, gstyles);
    // The packaging's name is listed among the devices in use.
    if (packaging)
        devices.add(packaging->name, packaging->name);
}

void COMPONENT::reset()
{
    elementid = 0;
    moduleid = 0;
    // mappins(nullptr) numbers the pins from the packaging that PROPS or the device names.
    mappins(nullptr);
}

int COMPONENT::getmoduleinfo(uint32_t* id, const char** circuit)
{
    if (id)
        *id = moduleid;
    if (circuit)
        *circuit = module.gettext();
    // id and circuit are filled in either case; the return tells whether MODULE names a child
    // module.
    return (compflags & COMP_CHILDMODULE) != 0;
}

void COMPONENT::setchildcircuit(const char* name)
{
    // Only the label text changes; COMP_CHILDMODULE is left as it was.
    module.settext(name);
    changed();
}
