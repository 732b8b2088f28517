/*
 * Implements terminals and ports. A symbol supplies the pin node, the label position and the bus
 * flag, and the one pin connection joins the terminal to wires. A port finds its sub-circuit by
 * hit-testing at its position and then checking the edge; it does this when linked, cloned or
 * read, and joins through addport. Its destructor and unlink leave it again. Reading mirrors
 * writing field for field, with versions deciding the port type number and whether a binding word
 * is present.
 */
#include "schematic/objects/terminal.h"

#include <cstdio>
#include <cstring>

#include <strings.h>

#include "core/files/vfnumbers.h"
#include "platform/casq/vgdvc.h"
#include "platform/hulvane/netlist.h"
#include "platform/kelmar/symbol.h"
#include "platform/ombrel/geomfile.h"
#include "schematic/objects/classrecords.h"
#include "schematic/objects/loadedlibraries.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/objectmessages.h"
#include "schematic/objects/objectops.h"
#include "schematic/objects/pin.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/wire.h"

namespace {

constexpr const char* NODEMARKER = "$MKRNODE";
constexpr const char* BUSNODEMARKER = "$MKRBUSNODE";
constexpr const char* LABELMARKER = "$MKRLABEL";
constexpr const char* LABELSTYLE = "TERMINAL LABEL";
constexpr const char* BUSSTYLE = "BUS WIRE";
// Files before these versions store a port as type 14, and no binding word.
constexpr int PORTTYPEVERSION = 660;
constexpr int BINDINGVERSION = 800;
constexpr unsigned OLDPORTTYPE = 14;
// Symbol names carry a four-letter prefix ("$TER", "$SCP").
constexpr size_t SYMBOLPREFIX = 4;

// Drops the four-letter prefix: "$TERPOWER" gives "POWER"; a name of four characters or fewer is
// returned whole.
const char* shortname(const SYMBOL* symbol)
{
    if (!symbol)
        return "";
    return std::strlen(symbol->name) > SYMBOLPREFIX ? symbol->name + SYMBOLPREFIX : symbol->name;
}

} // namespace

TERMINAL::TERMINAL(const CTS& at, SYMBOL* with, unsigned kind)
    : OBJECT(at)
    , type(kind)
    , label("", textstyle(LABELSTYLE))
{
    setsize(sizeof(TERMINAL));
    setsymbol(with);
    // Labels set with a default transform only place the label at the symbol's label marker.
    map(CTS(), 1);
}

TERMINAL::TERMINAL()
    : OBJECT(CTS())
    , label("", textstyle(LABELSTYLE))
{
    setsize(sizeof(TERMINAL));
}

TERMINAL::~TERMINAL()
{
    if (owner)
        owner->removeport(this);
}

void TERMINAL::setsymbol(SYMBOL* now)
{
    // A null symbol keeps the current one, but the bus flag is worked out again either way.
    if (now)
        symbol = now;
    bus = symbol && symbol->getmarker(BUSNODEMARKER, nullptr, nullptr);
    changed();
}

void TERMINAL::getpinpos(POINT* point, int i)
{
    CTS marker;
    // The node marker is mapped through the placement; without a symbol or a marker, the pin sits
    // at the placement's own offset.
    if (symbol && symbol->getmarker(bus ? BUSNODEMARKER : NODEMARKER, &marker, nullptr))
        *point = placement.map(marker.offset());
    else
        *point = placement.offset();
}

const char* TERMINAL::getpinname(int i)
{
    if (!label.isempty())
        return label.gettext();
    if (strcasecmp(shortname(symbol), "POWER") == 0)
        return "VCC";
    if (strcasecmp(shortname(symbol), "GROUND") == 0)
        return "GND";
    // Neither power nor ground: the label's empty text.
    return label.gettext();
}

LABEL* TERMINAL::findlabel(int x, int y, int distance)
{
    return label.test(POINT(x, y), &distance) ? &label : nullptr;
}

TESTCODES TERMINAL::test(POINT point, int* distance)
{
    int best = distance ? *distance : 0;
    POINT node;
    getpinpos(&node, 0);
    int code = HIT_NONE;
    // The node is tried first and narrows best, then the label, then the body. The body must lie
    // inside both the stored area and the body area, and it reports distance 0.
    if (testnearer(point, node, &best))
        code = !pin.isfree() ? HIT_CONNECTEDPIN : (bus ? HIT_FREEBUSPIN : HIT_FREEPIN);
    else if (label.test(point, &best))
        code = HIT_LABEL;
    else if (area.contains(point) && getarea(AREACODES(AREA_BODY)).contains(point)) {
        best = 0;
        code = HIT_BODY;
    }
    if (code != HIT_NONE && distance)
        *distance = best;
    return TESTCODES(code);
}

BOX TERMINAL::getarea(AREACODES code)
{
    POINT node;
    getpinpos(&node, 0);
    BOX box;
    if (code == AREACODES(AREA_CONNECTIONS)) {
        // For connections, the box covers only the position and the node.
        box |= placement.offset();
    } else {
        if (symbol)
            box = symbol->occa(OCCA_DRAWN);
        box.map(placement);
        if (bus)
            box.grow((graphicstyle(BUSSTYLE).penwidth + 1) / 2);
        if (code == AREACODES(AREA_ALL))
            box |= label.occa(LABELAREA_SHOWN);
    }
    box |= node;
    return box;
}

int TERMINAL::getornt(CTS* cts)
{
    if (cts)
        *cts = placement;
    return 1;
}

int TERMINAL::describe(int index, std::string& text)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s %s, Type=%s, Symbol=%s", type == TERMINAL_PORT ? "PORT" : "TERMINAL",
        getpinname(0), electypename(int(type)), shortname(symbol));
    text = line;
    return 1;
}

SUBCIRCUIT* TERMINAL::findowner() const
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return nullptr;
    // Finds whatever reports HIT_SUBCIRCUIT at the position, then requires it to stand on one of
    // that box's vertical edges.
    auto* found = dynamic_cast<SUBCIRCUIT*>(objects->find(placement.x, placement.y, HIT_SUBCIRCUIT));
    return found && found->isonedge(placement.offset()) ? found : nullptr;
}

int TERMINAL::link()
{
    if (type == TERMINAL_PORT) {
        SUBCIRCUIT* found = findowner();
        // A port is refused before the base link when no sub-circuit is under it, and joins only
        // after the base link succeeds.
        if (!found || !OBJECT::link())
            return 0;
        found->addport(this);
    } else if (!OBJECT::link()) {
        return 0;
    }
    // Placed on a wire: the wire takes the terminal in through a dot at its pin.
    if (OBJECTLIST* wires = getwirelist())
        for (BASE* item = wires->first(); item; item = item->getnext()) {
            auto* wire = dynamic_cast<WIRE*>(item);
            // Only the first wire whose path passes over the pin node is split.
            if (wire && liesonwire(wire, pinnode(0))) {
                splitwireatpin(this, 0, wire);
                break;
            }
        }
    return 1;
}

void TERMINAL::unlink(int flags)
{
    OBJECT::unlink(flags);
    // The base unlink runs first; a port then leaves its sub-circuit's list.
    if (owner)
        owner->removeport(this);
}

void TERMINAL::map(CTS cts, int labels)
{
    OBJECT::map(cts, labels);
    CTS marker;
    // The label takes the placement's turn and mirror too, so that a mirrored terminal (a port on
    // a sub-circuit's left edge) reads its text away from its symbol, not across it.
    if (labels && symbol && symbol->getmarker(LABELMARKER, &marker, nullptr))
        label.setcts(marker * placement, JUSTIFY_MIDDLE);
    else if (!labels)
        label.map(cts, 0);
}

void TERMINAL::updatestyles()
{
    label.setstyle(textstyle(LABELSTYLE));
    changed();
}

void TERMINAL::plot(VGDVC* device, DRAWMODES mode)
{
    if (!device)
        return;
    const DWORD word = drawmodeword(mode);
    // A bus terminal draws a bus-style line from its position to its node, under the symbol.
    if (bus) {
        POINT node;
        getpinpos(&node, 0);
        device->drawline(placement.offset(), node, graphicstyle(BUSSTYLE), word);
    }
    if (symbol)
        symbol->plot(placement, device, word);
    label.plot(device, mode, 0, 0);
}

OBJECT* TERMINAL::getprimary()
{
    // A port answers for its sub-circuit.
    return owner ? static_cast<OBJECT*>(owner) : this;
}

OBJECT* TERMINAL::clone(int dx, int dy)
{
    OBJECTLIST* objects = getobjectlist();
    if (!objects)
        return nullptr;
    auto* twin = new TERMINAL(*this);
    // The copy shares no owner or connection and is untagged, then moved by dx and dy.
    twin->owner = nullptr;
    twin->pin = PINCONN();
    twin->untag();
    twin->map(CTS(POINT(dx, dy)), 0);
    twin->clearflags(OBJ_ERASE);
    SUBCIRCUIT* found = nullptr;
    // A port copy that lands off every sub-circuit edge is deleted, and no copy is made.
    if (type == TERMINAL_PORT && (found = twin->findowner()) == nullptr) {
        delete twin;
        return nullptr;
    }
    if (found)
        found->addport(twin);
    // The wire on the original pin is cloned onto the twin before the twin joins the list.
    pin.clonewire(twin, dx, dy);
    objects->add(twin, 1);
    return twin;
}

int TERMINAL::makesym(DIDX& markers, DPA& primitives, DPA& pins, DPA& symbols, DPA& texts)
{
    // Refused when markers are already present or the terminal has no symbol.
    if (markers.count || !symbol)
        return 0;
    return symbol->makesym(markers, primitives, placement);
}

void TERMINAL::replace(SYMBOL* old, SYMBOL* now)
{
    // A direct match swaps the symbol; otherwise the symbol may swap a part inside itself.
    if (symbol == old)
        setsymbol(now);
    else if (symbol && symbol->replace(old, now))
        changed();
}

void TERMINAL::usedlist(DIDX& devices, DIDX& symbols, DIDX& gstyles, DIDX& tstyles)
{
    if (!symbol)
        return;
    symbols.add(symbol->name, symbol->name);
    symbol->usedlist(symbols, gstyles);
}

int TERMINAL::write(VFILE* file)
{
    if (!vfputu8(CLASS_TERMINAL, *file) || !vfwrite(placement, *file))
        return 0;
    vfputstr(symbol ? symbol->name : "", *file);
    // Files of older versions have no binding word.
    const int older = file->version >= 0 && file->version < BINDINGVERSION;
    return vfputu16(uint16_t(type), *file) && (older || vfputu32(binding, *file)) && label.write(*file)
        && pin.write(*file);
}

int TERMINAL::read(VFILE* file)
{
    char name[256] = "";
    uint16_t kind = 0;
    uint32_t word = 0;
    if (!vfread(placement, *file) || !vfgetstr(name, *file) || !vfgetu16(*file, kind))
        return 0;
    if (file->version >= BINDINGVERSION && !vfgetu32(*file, word))
        return 0;
    if (!label.read(*file))
        return 0;
    // Files older than PORTTYPEVERSION stored a port as OLDPORTTYPE; it is mapped to
    // TERMINAL_PORT.
    type = kind == OLDPORTTYPE && file->version < PORTTYPEVERSION ? TERMINAL_PORT : kind;
    binding = word;
    // Truncates the name to the library's name limit; this requires PINSYMBOLNAMEMAX to stay below
    // 256.
    name[PINSYMBOLNAMEMAX] = 0;
    // A symbol missing from the libraries gives way to the default one, else to an empty one of its name.
    SYMBOL* found = findsymbol(name);
    if (!found)
        found = findsymbol(type == TERMINAL_PORT ? "$SCPDEFAULT" : "$TRMDEFAULT");
    // Without a symbol library, the terminal is left with no symbol.
    if (!found && getsymbollibrary()) {
        found = new SYMBOL(name);
        getsymbollibrary()->add(found);
    }
    setsymbol(found);
    POINT node;
    getpinpos(&node, 0);
    // The connection is read at the node of the symbol just chosen, so the symbol must be set
    // first.
    if (!pin.read(*file, this, node.x, node.y))
        return 0;
    if (type == TERMINAL_PORT) {
        if (SUBCIRCUIT* parent = findowner())
            parent->addport(this);
        else
            reportfault(MSG_PORTWITHOUTBODY.id, MSG_PORTWITHOUTBODY.text, label.gettext());
    }
    changed();
    return 1;
}
