#pragma once

// A two-level design drawn as a user draws it: a sub-circuit box with an input and an output port,
// entered (Goto Child Sheet), an RC low-pass drawn inside between the terminals the ports gave it,
// left again (Exit to Parent Sheet); a second box naming the same circuit; each box driven by a
// pulse of its own (1 V and 2 V), each output probed on one transient graph; then simulated.

#include <ostream>

class GRAPH;

namespace e2e {

class SHEETUSER;

// Reports "child.entered", "child.circuit", "child.terminals" (the terminals the child sheet
// started with), "child.placed", "child.wires", "child.left", "boxes", "ports", "probe.1" and
// "probe.2" (their names), "simulate".
void drawhierarchy(SHEETUSER& user, std::ostream& out);
// The sheets of the design and what each draws ("sheets", "sheet.N=module:circuit:objects").
void reporthierarchy(std::ostream& out);
// Each trace's largest deviation from its pulse's step response ("deviation.NAME") and its value
// at the RC constant ("value.NAME").
void measurehierarchy(GRAPH& graph, std::ostream& out);
// Under a real X server, the top sheet and the first box's child sheet kept beside the screenshot
// as hierarchy-top.png and hierarchy-child.png.
void screenshothierarchy(SHEETUSER& user);

} // namespace e2e
