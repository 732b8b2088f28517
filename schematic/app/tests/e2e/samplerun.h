#pragma once

// A shipped sample opened in the program, each of its graphs made current and simulated through
// the simulation host by Graph > Simulate Graph, and what came of each reported.

#include <ostream>

class TAVIAPP;

namespace e2e {

// Reports "graphs", then per graph n (from 1) "graph.n.title", "graph.n.traces", "graph.n.empty"
// (traces without results) and "graph.n.logged"; a frequency graph's first trace "corner" (where
// it falls through -3 dB, interpolated on the frequency's logarithm); a digital graph's traces as
// the counter's measure gives them.
void simulatesample(TAVIAPP& editor, std::ostream& out);

} // namespace e2e
