#pragma once

// The bits of a compilation's kind and option words that the schematic reads (the netlist keeps
// both words; the library gives the rest their meaning), and a log context held for a scope.

#include "platform/hulvane/netlog.h"

// Kind word.
constexpr int KIND_BOARD = 0x01; // for board layout: pin numbers, pin swaps, bill-of-materials exclusion
constexpr int KIND_SUBCIRCUITS = 0x04; // modules may become sub-circuit elements
constexpr int KIND_SIMULATION = KIND_SUBCIRCUITS; // the same bit: a netlist for the simulator
constexpr int KIND_NOELEMENTIDS = 0x08;

// Option word.
constexpr int OPT_ALLBOARDS = 0x01; // every root module; more than one makes a multi-board netlist
constexpr int OPT_CURRENTROOT = 0x02; // the database's current root module (else the current module)
constexpr int OPT_DESCEND = 0x04; // objects with a child module become module instances
constexpr int OPT_PROBEELEMENTS = 0x08; // simulation: probes make their probe and recorder elements
constexpr int OPT_TRACEPROPS = 0x10;
constexpr int OPT_REALTIME = 0x10; // simulation: the same bit marks an interactive real-time run
constexpr int OPT_NOTRANSLATE = 0x20; // no DIFFPAIRS/PASSPINS translation, no sub-circuit elements
constexpr int OPT_BOMEXCLUDE = 0x40; // parts kept off the bill of materials get no element
constexpr int OPT_PINPROBES = 0x10000;
constexpr int OPT_WIREPROBES = 0x20000;
constexpr int OPT_SPLITPROBES = 0x40000; // wire probes that split their wire
constexpr int OPT_LIVEINSTRUMENTS = 0x200000; // real-time run: probes report live values

// A log context from here to the end of the scope.
class NETLOGCONTEXT {
public:
    NETLOGCONTEXT(NETLOG& log, const char* text, const BOX& area, int label = 0)
        : log(log)
    {
        if (label)
            log.pushlabelctx(text, area);
        else
            log.pushobjectctx(text, area);
    }
    ~NETLOGCONTEXT() { log.popctx(); }
    NETLOGCONTEXT(const NETLOGCONTEXT&) = delete;
    NETLOGCONTEXT& operator=(const NETLOGCONTEXT&) = delete;

private:
    NETLOG& log;
};
