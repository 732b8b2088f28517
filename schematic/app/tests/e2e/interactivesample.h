#pragma once

// A shipped sample of the interactive run, worked as a user works it: Run, a click on the toggle
// marker of every switch and logic state on the sheet, one taken before the next, then a wait for
// its first indicator (a lamp, an LED or a logic probe, in the sheet's order) to light; then Stop.
// Driven a step at a time from the module's timer while the run goes on beside the program.

#include <cstddef>
#include <ostream>

class TAVIAPP;

namespace e2e {

class INTERACTIVESAMPLE {
public:
    INTERACTIVESAMPLE(TAVIAPP& editor, std::ostream& out);
    // One look at the run, acting when its moment has come; true once the run has ended and
    // everything is reported: "actuators" and "indicators" (how many of each), "started", "dark"
    // (the first indicator's state before the clicks), "clicked" (the actuators' states after),
    // "lit" (the indicator's state once lit, or when the patience ran out), "litstate" (the state
    // that counts as lit for its kind), "ended", and "screenshot" under a real X server (the frame
    // in its lit state, as VKT_SCREENSHOT_PATH names it).
    bool poll();

private:
    TAVIAPP& editor;
    std::ostream& out;
    int phase = 0;
    int waited = 0;
    size_t clicks = 0; // the actuators clicked so far
};

} // namespace e2e
