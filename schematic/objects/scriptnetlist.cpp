// A script object's text read by the netlist: each block that begins with a "*" keyword goes to
// the netlist's parser of that keyword, in the log context of the script.

#include <sstream>

#include "platform/hulvane/netlist.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/script.h"

void SCRIPT::netlistscript(NETLIST* netlist)
{
    NETLOGCONTEXT context(netlist->log, "SCRIPT", getarea(AREACODES(AREA_ALL)));
    std::istringstream text(block.gettext());
    netlist->parse_scripttext(text, this);
}
