#pragma once

// The schematic module's netlist server (interface 7): other modules compile the design through it
// and show on the schematic what a netlist names. The module owns it; its queryinterface is the
// module's, and it runs in the module's context. Its entry points are the interface's virtual ones,
// so that what reaches them through the object needs no symbol of the module.

#include "schematic/app/taviinterfaces.h"

class ITAVIMODULE;

class TAVINETSERVER : public INETSERVER {
public:
    explicit TAVINETSERVER(ITAVIMODULE& module);
    // A netlist compiled through this server is no longer current once it is gone, so that another
    // server at its address starts out of date.
    virtual ~TAVINETSERVER();
    TAVINETSERVER(const TAVINETSERVER&) = delete;
    TAVINETSERVER& operator=(const TAVINETSERVER&) = delete;

    IMODULE* queryinterface(unsigned id) override;
    int isavailable() override;
    void validate() override;
    void invalidate() override;
    int compile(NETLIST* netlist, int kind, int options, int nets, int finish) override;
    int showsheet(SHEET* sheet, const BOX* area, int raise) override;
    int showitem(SHEET* sheet, const NET_MODULE* instance, const NET_PART* part, const NET* net, int raise,
        int keeptags) override;

private:
    ITAVIMODULE& module;
};
