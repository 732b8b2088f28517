// Wires in a netlist: the walk through a wire to the pins at its far end, the net names and net
// properties of its labels, and the probe elements that watch it.

#include <cstdio>
#include <string>

#include "platform/hulvane/cdbrecords.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/wire.h"

namespace {

// Room for the name of a net property given by a wire label.
constexpr size_t NETPROPNAMEMAX = 50;

} // namespace

// Returns 1 only on the first visit. The visited mark is set only when a netlist is given. A first
// visit walks on into the attached wire, naming this pin as the one it entered by.
int PINCONN::visit(NETLIST* netlist)
{
    const int first = !visited;
    if (netlist)
        visited = 1;
    if (first && wire)
        wire->netlistwalk(netlist, this);
    return first;
}

// Clears the probe and OBJ_VISITED on every call. A probe element is added only when the options
// ask for wire or split probes and the wire is not a bus. For example, identity 0x1A names it
// "Y0000001A", and its WIRE property pairs the sheet id (0 with no current sheet) with that
// identity.
void WIRE::netlistprobe(NETLIST* netlist, uint32_t identity)
{
    probe = nullptr;
    clearflags(OBJ_VISITED);
    if (!(netlist->getoptions() & (OPT_WIREPROBES | OPT_SPLITPROBES)) || isbus())
        return;
    char name[16];
    std::snprintf(name, sizeof name, "Y%08X", identity);
    PROPLIST props(0, 1);
    props.add("PRIMITIVE", "PASSIVE");
    const SHEET* sheet = netlist->getcurrentsheet();
    props.format("WIRE", "%08X:%08X", sheet ? unsigned(sheet->id) : 0u, identity);
    probe = netlist->addelement(name, "WPROBE", props, nullptr, 0);
}

// Labels holding a comma or quote are logged as errors. Those with '=' give a net property, so
// "CLASS=POWER" gives CLASS with value POWER. Any other non-empty label names the net.
void WIRE::netlistwalk(NETLIST* netlist, PINCONN* entered)
{
    netlist->addwire(this, isbus());
    int named = 0;
    for (LABEL& label : labels) {
        const std::string text = label.gettext();
        NETLOGCONTEXT context(netlist->log, text.c_str(), label.occa(0), 1);
        const size_t equals = text.find('=');
        if (text.find_first_of(",\"") != std::string::npos) {
            netlist->log.logerror("Wire label contains illegal characters");
        } else if (equals != std::string::npos) {
            // The index of '=' is the name's length, so a 50-character name passes and a
            // 51-character one is logged.
            if (equals > NETPROPNAMEMAX)
                netlist->log.logerror("Net property name '%s' is longer than %zu characters.",
                    text.substr(0, equals).c_str(), NETPROPNAMEMAX);
            else
                netlist->addnprop(text.substr(0, equals).c_str(), text.c_str() + equals + 1);
        } else if (!text.empty()) {
            netlist->addlabel(nullptr, nullptr, text.c_str(), ET_LABEL);
            named = 1;
        }
    }
    // A named bus ends the walk here: neither end's object is reached through it.
    if (named && isbus())
        return;
    // With split probes an unnamed wire ends at its probe: pin "1" when entered by the start pin,
    // "2" otherwise. The walk goes no further to either end's object.
    if (probe && !named && (netlist->getoptions() & OPT_SPLITPROBES)) {
        netlist->addpin(probe, entered == startpin ? "1" : "2", nullptr, ET_INPUT, 0);
        return;
    }
    const struct {
        PINCONN* pin;
        OBJECT* object;
    } ends[] = { { startpin, startobject }, { endpin, endobject } };
    // Each end is marked visited before its object is asked for pins, so a path leading back to
    // that pin stops at the visited check.
    for (const auto& end : ends) {
        if (!end.pin || end.pin == entered || end.pin->visited)
            continue;
        end.pin->visited = 1;
        end.object->netlistpins(netlist, end.pin);
    }
    // Otherwise the probe joins the whole net through pin "*".
    if (probe)
        netlist->addpin(probe, "*", nullptr, ET_INPUT, 0);
}
