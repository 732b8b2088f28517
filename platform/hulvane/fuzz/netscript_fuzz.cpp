// Feeds arbitrary text to the netlist's script blocks, then finishes and writes the netlist. Run:
// build-fuzz/bin/hulvane_netscript_fuzz on a copy of platform/hulvane/tests/fixtures/netscript.
#include "platform/hulvane/netgen.h"
#include "platform/hulvane/netlist.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    NETLIST netlist;
    NET_PART* part = netlist.addelement("U1", "DRV", PROPLIST("VALUE=1k"), nullptr, 0);
    netlist.parse_scripttext(text, nullptr);
    // Every mistake of a block names its line and column.
    for (const NETLOG::LINE& line : netlist.log.lines()) {
        if (line.kind == NETLOG::ERROR && line.text.rfind("ERROR: line ", 0) != 0)
            __builtin_trap();
    }
    part->props.add("DIFFPAIRS", std::string(reinterpret_cast<const char*>(data), size).substr(0, 64).c_str());
    netlist.newnet();
    netlist.addpin(part, "A", "1", ET_PASSIVE, 0);
    netlist.addlabel(nullptr, nullptr, "CLK", ET_LABEL);
    netlist.addnet();
    netlist.resolve("");
    netlist.mergepairs();
    netlist.validate();
    std::ostringstream out;
    if (!net_gen(netlist, out, NETFORMAT_SDF) || !net_gen(netlist, out, NETFORMAT_DUMP))
        __builtin_trap();
    return 0;
}
