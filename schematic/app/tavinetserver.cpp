// The netlist server: other modules compile the design through it.

#include "platform/hulvane/netcache.h"
#include "platform/hulvane/netlist.h"
#include "schematic/app/taviapp.h"

int TAVIAPP::isavailable()
{
    // The server is available only while the design has a project.
    return getdesign().getproject() != nullptr;
}

void TAVIAPP::validate()
{
    NETCACHE::validate(this);
}

void TAVIAPP::invalidate()
{
    NETCACHE::invalidate(this);
}

int TAVIAPP::compile(NETLIST* netlist, int kind, int options, int nets, int finish)
{
    // The context is pushed before compiling and popped only after the refresh, so the refresh
    // runs in the pushed context.
    pushcontext();
    getdesign().compilenetlist(netlist, kind, options, nets, finish);
    editor_refresh();
    popcontext();
    // Success means the netlist reports zero or fewer errors.
    return netlist->errors() <= 0;
}
