#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct IFcircuit;

namespace deckrun {

// A control command over the event-driven nodes: "eprint nodes...", "eprvcd nodes... > file" or
// "edisplay".
struct EventCommand {
    std::string verb;
    std::vector<std::string> nodes;
    std::string file; // eprvcd's, as given after '>'; empty: standard output
};

// Runs the command on the circuit's event-driven nodes once the analyses ran; `tstep` (the
// transient's printing step) sets the VCD file's time unit. false (told on `err`) when a name is no
// event-driven node or the file cannot be written.
bool runeventcommand(
    const IFcircuit& ckt, const EventCommand& command, double tstep, std::FILE* out, std::FILE* err);

// Prints the history of event-driven nodes as the reference's "eprint" does: a row at the operating
// point and at each time any of them was evaluated, then the run's event statistics. false (told on
// `err`) when a name is no event-driven node of the circuit.
bool printevents(const IFcircuit& ckt, const std::vector<std::string>& nodes, std::FILE* out, std::FILE* err);

} // namespace deckrun
