// A sub-circuit bound to the design database as a module, and what it becomes in a netlist: a
// module instance (with an element standing for it when sub-circuits are elements), or nothing.

#include "platform/hulvane/cdbcore.h"
#include "platform/hulvane/netlist.h"
#include "schematic/objects/netlistwords.h"
#include "schematic/objects/subcircuit.h"

int SUBCIRCUIT::bind(CDBCORE* core, int, SHEET* sheet)
{
    bound.module = core->bindmodule(sheet, &binding, this);
    return 1;
}

void SUBCIRCUIT::getarea(BOX& area)
{
    area = getarea(AREACODES(AREA_ALL));
}

int SUBCIRCUIT::storemodule(MODULE* record)
{
    record->name = name.gettext();
    record->circuitname = circuit.gettext();
    record->props = props.gettext();
    return 1;
}

void SUBCIRCUIT::setmodule(MODULE* record)
{
    name.settext(record->name.c_str());
    setflags(OBJ_CHANGED);
    bound.module = record;
}

void SUBCIRCUIT::netlistelement(NETLIST* netlist)
{
    bound.netelement = nullptr;
    bound.netmodule = nullptr;
    bound.asmodule = 0;
    PROPLIST list(0, 1);
    props.getproptext().getprops(nullptr, list, 1, 1);
    NETLOGCONTEXT context(netlist->log, name.gettext(), getarea(AREACODES(AREA_ALL)));
    const int kind = netlist->getkind();
    const int options = netlist->getoptions();
    if (!bound.module || !(options & OPT_DESCEND))
        return;
    if ((kind & KIND_BOARD) && bound.module->separate)
        return;
    if ((kind & KIND_SUBCIRCUITS) && (options & OPT_ALLBOARDS) && !(options & OPT_NOTRANSLATE)) {
        list.add("PRIMITIVE", "SUBCKT");
        bound.netelement = netlist->addelement(name.gettext(), "MODULE", list, this, 0);
    }
    bound.netmodule = netlist->addmodule(name.gettext(), list, bound.module);
    bound.asmodule = 1;
}
