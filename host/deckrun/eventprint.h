#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct IFcircuit;

namespace deckrun {

// Prints the history of event-driven nodes as the reference's "eprint" does: a row at the operating
// point and at each time any of them was evaluated, then the run's event statistics. false (told on
// `err`) when a name is no event-driven node of the circuit.
bool printevents(const IFcircuit& ckt, const std::vector<std::string>& nodes, std::FILE* out, std::FILE* err);

} // namespace deckrun
