#pragma once

// The first interactive circuit, worked as a user works it: a 12 V battery, a switch, a lamp and
// their grounds placed and wired by mouse input, wire colours switched on, the project saved, then
// Run; once the run goes, a click on the switch's toggle marker lights the lamp and a second puts it
// out, and Stop ends the run. Driven a step at a time from the module's timer while the run goes
// on beside the program.

#include <ostream>
#include <string>

class TAVIAPP;

namespace e2e {

class LAMPRUN {
public:
    // Draws the circuit and saves the project (reported as "placed", "wires", "saved").
    LAMPRUN(TAVIAPP& editor, std::ostream& out, const std::string& project);
    // One look at the run, acting when its moment has come; true once the run has ended and
    // everything is reported: "lampoff", "batterywire", "positive", "switchon", "frames", "lampon",
    // "lampwireoff", "lampwireon", "lampagain", "lampafter", "switchafter", "dirty", "ended",
    // "screenshot.off" and "screenshot.on" under a real X server.
    bool poll();

private:
    TAVIAPP& editor;
    std::ostream& out;
    int phase = 0;
    int waited = 0;
    double clicked = 0; // the simulated time the switch closed at
    bool drawn = false;
};

} // namespace e2e
