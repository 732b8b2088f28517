#pragma once

// Whether the netlist a netlist server gives is current. The design behind a server invalidates
// it whenever it changes; a module that keeps a netlist compiled through the server validates it
// once its copy is up to date again, and asks isvalid before it relies on that copy.
// Callers: the schematic's netlist server (INETSERVER::validate and invalidate) and its editing.

class INETSERVER;

class NETCACHE {
public:
    static void validate(INETSERVER* server);
    // Also when the server goes away, so that its address may serve another one later.
    static void invalidate(INETSERVER* server);
    // 1 when validated and not invalidated since; 0 for a server never validated.
    static int isvalid(INETSERVER* server);
};
