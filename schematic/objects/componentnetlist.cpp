// A component in a netlist: an element named by its reference with its value and properties (or a
// module instance when it stands for a child sheet), and one net entry per pin, named and numbered
// by the packaging in use or the device.

#include <cstdio>
#include <cstring>

#include <strings.h>

#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "platform/hulvane/pinnums.h"
#include "platform/hulvane/pinout.h"
#include "platform/hulvane/propdef.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/objectdialogs.h"
#include "schematic/objects/wire.h"

namespace {

// Pin names in the pin lists of PINSWAP, DIFFPAIRS and PASSPINS.
constexpr size_t LISTNAMEMAX = 50;
// Design units to the thousandth of an inch of the log's positions.
constexpr int UNITSPERMIL = 2540;

// A "<...>" default names no trace level of its own.
bool isplaceholder(const std::string& value)
{
    return value.size() >= 2 && value.front() == '<' && value.back() == '>';
}

} // namespace

// Pin names to pin numbers in the list property of that name: each name (separated by ',' or
// ';') becomes the number the packaging element or the device gives it; an empty number keeps the
// name, numbers beginning '*' or '?' are dropped, and a name not found is an error. An empty result
// removes the property.
static void translatepins(NETLIST* netlist, PROPLIST& list, const char* property, PINOUT* packaging,
    int element, const DEVICE* device, const PINOVERRIDES* overrides)
{
    const char* text = list[property];
    if (!text)
        return;
    const std::string source = text;
    std::string result;
    size_t start = 0;
    while (start < source.size()) {
        size_t stop = source.find_first_of(",;", start);
        const char separator = stop == std::string::npos ? '\0' : source[stop];
        if (stop == std::string::npos)
            stop = source.size();
        const std::string name = source.substr(start, std::min(stop - start, LISTNAMEMAX));
        start = stop + 1;
        if (name.empty())
            continue;
        const char* number = packaging ? packaging->getelementpinnum(element, name.c_str())
            : device                   ? device->getpinnumber(name.c_str(), overrides)
                                       : nullptr;
        if (!number) {
            netlist->log.logerror("Pin name '%s' referenced but not found in %s property.", name.c_str(), property);
            continue;
        }
        if (*number == '*' || *number == '?')
            continue;
        result += *number ? number : name;
        if (separator)
            result += separator;
    }
    list.add(property, result.empty() ? nullptr : result.c_str());
}

std::string COMPONENT::netname()
{
    if (*ref.gettext())
        return ref.gettext();
    char serial[16];
    std::snprintf(serial, sizeof serial, "#%04X", elementid);
    return std::string(device ? device->name : "") + serial;
}

int COMPONENT::isbomexcluded()
{
    PROPLIST own(0, 1);
    props.getproptext().getprops(nullptr, own, 1, 0);
    return (compflags & COMP_NOTFITTED) || own.getbool("BOMSKIP");
}

void COMPONENT::netlistelement(NETLIST* netlist)
{
    bound.netelement = nullptr;
    bound.netmodule = nullptr;
    bound.asmodule = 0;
    const int kind = netlist->getkind();
    const int options = netlist->getoptions();
    const std::string name = netname();
    // Only a board's netlist leaves parts out of the bill of materials.
    const int bomexcluded = (kind & KIND_BOARD) && isbomexcluded();

    PROPLIST list(0, 1);
    list.add("VALUE", value.gettext());
    if (device && (options & (OPT_NOTRANSLATE | OPT_BOMEXCLUDE))) {
        device->getprops("INDEX", list);
    } else if (device && (kind & KIND_BOARD)) {
        const std::string code = ::getprop(device->getproperties(), "INDEX", "CODE");
        if (!code.empty())
            list.add("CODE", code.c_str());
    }
    props.getproptext().getprops(nullptr, list, 1, 1);
    if (compflags & COMP_NOPRIMITIVE)
        list.add("PRIMITIVE", "NULL");
    if (compflags & COMP_NOPACKAGE)
        list.add("PACKAGE", "NULL");
    if (bomexcluded && (kind & KIND_BOARD))
        list.add("BOMSKIP", "TRUE");

    if (elementid && !(kind & KIND_NOELEMENTIDS)) {
        char eid[8] = "EID";
        if ((kind & KIND_BOARD) && ismultielement())
            std::snprintf(eid, sizeof eid, "EID_%c", 'A' + getelementidx(ref.gettext()));
        list.format(eid, "%X", elementid);
    }

    // The compilation brought the area up to date just before (update), and nothing moves since.
    NETLOGCONTEXT context(netlist->log, name.c_str(), getrecordedarea());
    if (kind & KIND_BOARD) {
        const int element = getelementidx(ref.gettext());
        const char* swap = list["PINSWAP"];
        if (swap && packaging && !packaging->checkpinswap(swap))
            netlist->log.logerror("PINSWAP property inconsistent with pinout script '%s'.", packaging->name);
        else
            translatepins(netlist, list, "PINSWAP", packaging, element, device, getoverrides());
        if (!(options & OPT_NOTRANSLATE)) {
            translatepins(netlist, list, "DIFFPAIRS", packaging, element, device, getoverrides());
            translatepins(netlist, list, "PASSPINS", packaging, element, device, getoverrides());
        }
    }
    if ((kind & KIND_SUBCIRCUITS) && (options & OPT_TRACEPROPS)) {
        std::vector<PROPDEF> definitions;
        getpropdefs(definitions);
        int mode = 0;
        for (const PROPDEF& definition : definitions)
            if (strcasecmp(definition.name.c_str(), "TRACE_DEFAULT") == 0)
                mode = std::atoi(definition.value.c_str());
        for (const PROPDEF& definition : definitions)
            if (definition.type == PROPDEF::TRACE && strcasecmp(definition.name.c_str(), "TRACE_DEFAULT") != 0
                && !isplaceholder(definition.value))
                netlist->addtraceprop(bound.element, list, definition.name.c_str(), mode);
    }

    const int asmodule = (compflags & COMP_CHILDMODULE) && bound.module && (options & OPT_DESCEND)
        && !((kind & KIND_BOARD) && bound.module->separate);
    const auto addelement = [&] {
        if ((kind & KIND_BOARD) && (name.empty() || (bomexcluded && (options & OPT_BOMEXCLUDE))))
            return;
        bound.netelement = netlist->addelement(
            name.c_str(), device ? device->getbasename().c_str() : "", list, this, elementid);
    };
    if (!asmodule) {
        addelement();
    } else {
        if ((kind & KIND_SUBCIRCUITS) && (options & OPT_ALLBOARDS) && !(options & OPT_NOTRANSLATE)) {
            list.add("PRIMITIVE", "SUBCKT");
            addelement();
        }
        bound.netmodule = netlist->addmodule(name.c_str(), list, bound.module);
        bound.asmodule = 1;
    }
    if (bound.netelement && bound.element
        && netlist->addmoddata(bound.netelement, moddata.data(), int(moddata.size())))
        bound.element->moddata = moddata;
}

void COMPONENT::netlistnets(NETLIST* netlist)
{
    NETLOGCONTEXT context(netlist->log, netname().c_str(), getrecordedarea());
    for (PINCONN& pin : pins) {
        if (pin.visited)
            continue;
        netlist->newnet();
        // Marked before its pins are entered, so that the same-name pins entered with it do not
        // enter it once more.
        pin.visited = 1;
        netlistpins(netlist, &pin);
        if (pin.wire)
            pin.wire->netlistwalk(netlist, &pin);
        netlist->addnet();
    }
    if (packaging)
        packaging->netgen(*netlist, ref.gettext(), bound.netelement,
            (compflags & COMP_CHILDMODULE) && (netlist->getoptions() & OPT_DESCEND) ? bound.netmodule : nullptr);
}

void COMPONENT::netlistpins(NETLIST* netlist, PINCONN* entered)
{
    const long i = entered - pins.data();
    if (!device || i < 0 || i >= numpins() || i >= device->numpins())
        return;
    const int kind = netlist->getkind();
    const int options = netlist->getoptions();
    PIN* pin = device->getpin(int(i));
    std::string name = device->getpinname(int(i), getoverrides());
    std::string number = device->getpinnumberat(int(i), getoverrides());
    int type = 0;
    if (packaging && packaging->getnetinfo(ref.gettext(), name.c_str(), number, type) == 0)
        number = device->getpinnumberat(int(i), getoverrides());
    type = pin->gettype();
    NET_PART* element = bound.netelement;

    if (type == ET_NC) {
        if ((kind & KIND_BOARD) && element && number[0] != '*') {
            if (!ispinvisible(int(i)))
                netlist->addlabel(nullptr, nullptr, net_nc, ET_NC);
            netlist->addpin(element, name.c_str(), number.c_str(), ET_PASSIVE, 0);
        }
        return;
    }
    if (!number.empty() && (kind & KIND_BOARD) && number[0] == '*')
        return;
    // A pin known by its number alone has no name to join a global net by, whatever its number.
    const int unnamed = name.empty();
    if (unnamed)
        name = number;
    // A walk from another object may have entered the pin: its faults name this component.
    if (name.empty()) {
        const POINT at = pinnode(int(i));
        NETLOGCONTEXT context(netlist->log, netname().c_str(), getarea(AREACODES(AREA_ALL)));
        netlist->log.logerror("Pin at (%d,%d) has no name or number.", at.x / UNITSPERMIL, at.y / UNITSPERMIL);
        return;
    }
    if (number.empty() && (kind & KIND_BOARD) && element) {
        const char* list = element->props["PINNUMS"];
        if (!getpinnum(list, name.c_str(), number)) {
            NETLOGCONTEXT context(netlist->log, netname().c_str(), getarea(AREACODES(AREA_ALL)));
            netlist->log.logerror("Pin '%s' not found in PINNUMS list.", name.c_str());
        }
    }
    if (element)
        netlist->addpin(element, name.c_str(), number.c_str(), type, 0);
    if (bound.asmodule)
        netlist->addlabel(bound.netmodule, nullptr, name.c_str(), ET_MODULEPORT);
    if (!unnamed && device->ishiddenpinname(name.c_str())) {
        const std::string global = prop(name.c_str());
        netlist->addlabel(
            nullptr, nullptr, global.empty() ? name.c_str() : global.c_str(), type == ET_POWER ? ET_POWERTERM : ET_GLOBAL);
    }
    if ((options & OPT_PINPROBES) && element && ispinvisible(int(i)) && !(pin->flags & PIN_BUS) && type != ET_POWER) {
        char probename[32];
        std::snprintf(probename, sizeof probename, "X%08X#%ld", element->id, i);
        PROPLIST probeprops(0, 1);
        probeprops.add("PRIMITIVE", "PASSIVE");
        probeprops.format("PIN", "%08X:%08X:%08X", 0u, elementid, unsigned(i));
        NET_PART* probe = netlist->addelement(probename, "PPROBE", probeprops, nullptr, 0);
        netlist->addpin(probe, "*", nullptr, ET_INPUT, 0);
    }
    if (pin->flags & PIN_CURLYSUFFIX) {
        for (int j = 0; j < numpins() && j < device->numpins(); ++j) {
            if (j == i || !(device->getpin(j)->flags & PIN_CURLYSUFFIX)
                || strcasecmp(getpinname(j), getpinname(int(i))) != 0)
                continue;
            if (pins[size_t(j)].visit(netlist))
                netlistpins(netlist, &pins[size_t(j)]);
        }
    }
}

void COMPONENT::hiddenpowerpins(std::vector<HPPASSIGNMENT>& list)
{
    for (int i = 0; device && i < device->numpins(); ++i) {
        PIN* pin = device->getpin(i);
        if ((pin->flags & PIN_DRAWN) || pin->gettype() != ET_POWER)
            continue;
        const std::string name = pin->getname(nullptr);
        bool listed = name.empty();
        for (const HPPASSIGNMENT& row : list)
            listed = listed || strcasecmp(row.pin.c_str(), name.c_str()) == 0;
        if (!listed)
            list.push_back({ name, prop(name.c_str()) });
    }
}
