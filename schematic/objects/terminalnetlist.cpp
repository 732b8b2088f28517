// A terminal in a netlist: the net name its label gives (a power or ground symbol without a label
// names its supply; in a simulation netlist an unlabelled ground symbol is the simulator's ground
// and an unlabelled power symbol the +5 V logic supply, which the simulator drives), a pin of its
// sub-circuit for a port, a pin of a connector part for a label qualified by a sheet ("J1:3"), and
// the no-connect net for the no-connect symbol.

#include <algorithm>
#include <cctype>
#include <cstring>

#include <strings.h>

#include "core/text/proptext.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"

void TERMINAL::netlistelement(NETLIST* netlist)
{
    bound.netelement = nullptr;
    if (!isqualified() || !bound.element || !(netlist->getkind() & KIND_BOARD))
        return;
    NETLOGCONTEXT context(netlist->log, label.gettext(), getarea(AREACODES(AREA_ALL)), 1);
    PROPLIST list(0, 1);
    if (bound.element->part)
        PROPTEXT(bound.element->part->props.c_str()).getprops(nullptr, list, 1, 1);
    bound.netelement = netlist->addelement(label.gettext(), "TERMINAL", list, this, binding);
}

void TERMINAL::netlistnets(NETLIST* netlist)
{
    if (pin.visited)
        return;
    netlist->newnet();
    netlistpins(netlist, &pin);
    pin.visit(netlist);
    netlist->addnet();
}

void TERMINAL::netlistpins(NETLIST* netlist, PINCONN* entered)
{
    if (entered != &pin)
        return;
    std::string name = label.gettext();
    int nettype = int(type);
    const char* kind = symbolkind();
    const int port = type == TERMINAL_PORT && owner;
    if (isnc()) {
        name = net_nc;
        nettype = ET_NC;
    } else if (name.empty() && strcasecmp(kind, "POWER") == 0) {
        // "!VCC" would be a net the simulator leaves undriven.
        name = port ? "VCC" : (netlist->getkind() & KIND_SIMULATION) ? "+5V" : "!VCC";
    } else if (name.empty() && (strcasecmp(kind, "GROUND") == 0 || strcasecmp(kind, "CHASSIS") == 0)) {
        // The simulator grounds the net named GND: the user's ground symbol is that ground.
        name = port || (netlist->getkind() & KIND_SIMULATION) ? "GND" : "!GND";
    }
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    NETLOGCONTEXT context(netlist->log, name.c_str(), getarea(AREACODES(AREA_ALL)), 1);
    if (name.find_first_of(",\"") != std::string::npos) {
        netlist->log.logerror("Terminal label '%s' contains illegal characters.", name.c_str());
        return;
    }
    if (port) {
        if (owner->bound.netelement)
            netlist->addpin(owner->bound.netelement, name.c_str(), nullptr, nettype, 0);
        if (owner->bound.asmodule)
            netlist->addlabel(owner->bound.netmodule, owner, name.c_str(), nettype);
        return;
    }
    if (name.empty())
        return;
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        if (bound.netelement) {
            netlist->addpin(bound.netelement, name.c_str() + colon + 1, nullptr, nettype, 0);
            netlist->addptr(this);
        }
        return;
    }
    netlist->addlabel(nullptr, this, name.c_str(), nettype);
}
