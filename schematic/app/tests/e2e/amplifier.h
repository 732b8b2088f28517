#pragma once

// The newcomer's transistor amplifier, drawn on the sheet as a user draws it: a sine generator
// through a coupling capacitor into an NPN transistor biased by a divider, a collector resistor,
// a bypassed emitter resistor, an output capacitor into a load, the supply, probes on the input
// and the output and a transient graph dragged out beneath; then simulated.

#include <ostream>

class GRAPH;

namespace e2e {

class SHEETUSER;

// Reports "placed", "wires", "probe.IN" and "probe.OUT" (the probes' names), "simulate".
void drawamplifier(SHEETUSER& user, std::ostream& out);
// The output's swing over the input's ("gain"), and whether every trace's name lies inside the
// graph's frame ("namesinside").
void measureamplifier(GRAPH& graph, std::ostream& out);

} // namespace e2e
