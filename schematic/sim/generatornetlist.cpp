// A generator in a netlist: its voltage-probe element ("M" and its id), then the source itself
// ("G" and its id) of the kind's simulator part with the generator's properties. "Isolate Before?"
// drops the input side, so that the generator drives only the piece after it.

#include "platform/hulvane/netlist.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/sim/generator.h"

namespace tavi {

void GENERATOR::netlistelement(NETLIST* netlist)
{
    generator = probe = nullptr;
    if (!netlisted(netlist))
        return;
    NETLOGCONTEXT context(netlist->log, getname(), getarea(AREACODES(AREA_ALL)));
    input = &pins[0];
    output = &pins[1];
    if (isscript()) {
        netlist->log.logwarning("Generator '%s' is a script generator, which this simulator cannot run; it is left out.",
            getname());
        return;
    }
    PROPLIST list(0, 1);
    startlist(list);
    probe = netlist->addelement(instancename(), "VPROBE", list, nullptr, 0);
    props.getproptext().getprops(nullptr, list, 1, 1);
    list.add("MANUALEDITS", nullptr);
    list.add("HIDDENPROPS", nullptr);
    generator = netlist->addelement(elementname('G').c_str(), primitive(list).c_str(), list, this, elementid);
    if (isolate) {
        classifysides(netlist);
        input = nullptr;
    }
}

void GENERATOR::sidepins(NETLIST* netlist, PINCONN* entered)
{
    const std::string bus = busname(entered, getname());
    const char* name = bus.empty() ? "*" : bus.c_str();
    if (generator)
        netlist->addpin(generator, name, nullptr, ET_OUTPUT, 0);
    if (probe)
        netlist->addpin(probe, name, nullptr, ET_INPUT, 0);
}

} // namespace tavi
