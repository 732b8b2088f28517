#pragma once

// A shipped sample opened in the program, each of its graphs made current, cleared of the results
// it was shipped with and simulated through the simulation host by Graph > Simulate Graph, and
// what came of each reported.

#include <ostream>

class TAVIAPP;

namespace e2e {

// Reports "graphs", then per graph n (from 1) "graph.n.title", "graph.n.traces", "graph.n.empty"
// (traces without results), "graph.n.logged" and "graph.n.log" (its lines joined by "|"); a frequency graph's
// first trace "corner" (where it falls through -3 dB, interpolated on the frequency's logarithm); a digital
// graph's traces as the counter's measure gives them.
void simulatesample(TAVIAPP& editor, std::ostream& out);

} // namespace e2e
