#pragma once

// An interactive circuit, worked as a user works it: a 12 V battery, a switch, an indicator (a lamp
// or an LED, with a resistor before it when one is named, and then probes of the resistor's voltage
// and the indicator's current) and their grounds placed and wired by mouse input, wire colours switched on, the project saved, then Run; once the run goes, a click on
// the switch's toggle marker lights the indicator and a second puts it out, and Stop ends the run.
// Driven a step at a time from the module's timer while the run goes on beside the program.

#include <memory>
#include <ostream>
#include <string>

class OBJECT;
class TAVIAPP;

namespace tavi {
class IPROBE;
class VPROBE;
}

namespace e2e {

class FRAMEWATCH;
class SHEETUSER;

struct SWITCHCIRCUIT {
    const char* indicator; // its device
    const char* resistor; // the value of the resistor before the indicator; null for none
    const char* screenshots; // kept as NAME-off.png and NAME-on.png under a real X server
};

class SWITCHRUN {
public:
    // Draws the circuit and saves the project (reported as "placed", "wires", "saved").
    SWITCHRUN(TAVIAPP& editor, std::ostream& out, const std::string& project, const SWITCHCIRCUIT& circuit);
    ~SWITCHRUN();
    // One look at the run, acting when its moment has come; true once the run has ended and
    // everything is reported: "started", "dark" (the indicator's state before the click),
    // "batterywire", "positive", "switchon", "lit", "frames" (the run's ticks from the one that took
    // the switch's closing to the one that lit the indicator), "wireoff" and "wireon" (the colour of
    // the indicator's wire before and after the click), "darkagain", "stateafter", "switchafter",
    // "dirty", "ended", "screenshot.off" and "screenshot.on" under a real X server. The LED's run
    // is worked by the run control: F12 starts it, Pause pauses it, F10 steps it, the tool bar's
    // Run resumes it and its Stop ends it ("control.idle", "control.running", "control.paused",
    // "paused", "stepped" in single steps, "pausedafterstep", "runclicked", "resumed",
    // "stopclicked"); lit, its frame is kept as interactive-readings.png ("screenshot.readings").
    bool poll();

private:
    // With a resistor, a voltage probe on the wire into it and a current probe on the wire into the
    // indicator (reported as "probes").
    void placeprobes(SHEETUSER& user, OBJECT* resistor, OBJECT* indicator);
    // The probes' readings while lit: "reading.V", "reading.I", the texts shown ("shown.V",
    // "shown.I") and what each covers of the probe, the wires and the parts ("clear.V", "clear.I":
    // "clear" for nothing).
    void reportreadings();

    TAVIAPP& editor;
    std::ostream& out;
    SWITCHCIRCUIT circuit;
    int phase = 0;
    int waited = 0;
    std::unique_ptr<FRAMEWATCH> watch;
    double closedat = -1; // the simulated time the kernel took the switch's closing at
    double litat = -1; // the simulated time of the tick that lit the indicator
    double pausedat = 0; // the simulated time the run was paused at
    bool drawn = false;
    tavi::VPROBE* voltage = nullptr;
    tavi::IPROBE* current = nullptr;
};

} // namespace e2e
