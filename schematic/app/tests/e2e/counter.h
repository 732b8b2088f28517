#pragma once

// The newcomer's clocked counter, drawn on the sheet as a user draws it: a digital clock generator
// into a four-bit counter of the starter libraries, its enable (where it has one) tied to the supply
// and its reset to ground, each output wired to an output terminal with a probe on the wire, and a
// graph; then simulated.

#include <ostream>

class GRAPH;

namespace e2e {

class SHEETUSER;

// A four-bit counter device and its pins' places in library order; -1 where it has no such pin.
struct COUNTERPART {
    const char* device;
    int clk, enable, reset, q0, out;
};
// The digital engine's counter.
inline constexpr COUNTERPART DIGITALCOUNTER { "COUNTER4", 0, 1, 2, 3, -1 };
// The example model library's counter, with its analog staircase output OUT.
inline constexpr COUNTERPART STAIRCOUNTER { "STAIRCOUNTER4", 0, -1, 1, 2, 6 };

// Reports "placed", "wires", "probe.Q0" .. "probe.Q3" (and "probe.OUT": the probes' names),
// "simulate". The graph is of the kind named.
void drawcounter(SHEETUSER& user, std::ostream& out, const char* graphkind = "DIGITAL",
    const COUNTERPART& part = DIGITALCOUNTER);
// For each output's trace on the graph: its name, its edges and their mean spacing in seconds
// ("edges.Q0", "spacing.Q0", ...), and the clock period ("clock"); of an analog output's trace,
// its name ("trace.OUT") and its value in the middle of each of the first clock periods
// ("OUT@0", "OUT@1", ...).
void measurecounter(GRAPH& graph, std::ostream& out);

} // namespace e2e
