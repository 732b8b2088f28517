// A junction dot in a netlist: it passes the walk on to its other wires (at a bus dot only from bus
// to bus), and opens nets of its own for what no pin reaches: bus lines, and with wire probes the
// stretches between dots.

#include "platform/hulvane/netlist.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/wire.h"

void DOT::netlistnets(NETLIST* netlist)
{
    const int probes = netlist->getoptions() & (OPT_WIREPROBES | OPT_SPLITPROBES);
    if (!bus && !probes)
        return;
    netlist->newnet();
    for (PINCONN& pin : pins)
        if (pin.isbuswire() == (bus != 0))
            pin.visit(netlist);
    netlist->addnet();
}

void DOT::netlistpins(NETLIST* netlist, PINCONN* entered)
{
    const int busentered = entered && entered->isbuswire();
    for (PINCONN& pin : pins)
        if ((&pin != entered && !bus) || (busentered && pin.isbuswire()))
            pin.visit(netlist);
    if (!bus)
        netlist->addptr(this);
}
