#pragma once

// One op-amp stage (the Inverting Amplifier sample, opened on the command line) read through a
// graph of every kind: each graph placed on its sheet with the output's probe as its trace, set
// up as its edit form sets it, simulated as Graph > Simulate Graph simulates it, and shown
// maximised in its own window; under a real X server each window is kept as
// analyses-<kind>.png beside the screenshot's file.

#include <ostream>

class TAVIAPP;

namespace e2e {

class SHEETUSER;

// Reports per kind ("transient", "ac", "dcsweep", "transfer", "noise", "distortion", "fourier",
// "mixed", "audio"): "samples.KIND" (the first trace's samples), "swing.KIND" (from its lowest
// to its highest value), "log.KIND" and the screenshot.
void runanalyses(TAVIAPP& editor, SHEETUSER& user, std::ostream& out);

} // namespace e2e
