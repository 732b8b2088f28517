#pragma once

// The newcomer's clocked counter, drawn on the sheet as a user draws it: a digital clock generator
// into a four-bit counter of the starter libraries, its enable tied to the supply and its reset to
// ground, each output wired to an output terminal with a probe on the wire, and a digital graph;
// then simulated.

#include <ostream>

class GRAPH;

namespace e2e {

class SHEETUSER;

// Reports "placed", "wires", "probe.Q0" .. "probe.Q3" (the probes' names), "simulate". The graph is
// of the kind named.
void drawcounter(SHEETUSER& user, std::ostream& out, const char* graphkind = "DIGITAL");
// For each output's trace on the graph: its name, its edges and their mean spacing in seconds
// ("edges.Q0", "spacing.Q0", ...), and the clock period ("clock").
void measurecounter(GRAPH& graph, std::ostream& out);

} // namespace e2e
