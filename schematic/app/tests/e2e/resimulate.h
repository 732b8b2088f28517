#pragma once

// The Inverting Amplifier sample (opened on the command line) simulated by the space bar; then its
// sine generator double-clicked, every field of its dialog typed and OK pressed, and the space bar
// pressed again: the second run shows what was typed.

#include <ostream>

class TAVIAPP;

namespace e2e {

class SHEETUSER;

// Reports per run ("first", "second") of the input and the output: "RUN.TRACE.mean", ".swing"
// (half of peak to peak), ".periods" (rising crossings of the mean) and ".start" (the value at the
// start); "typed" (the fields typed, by name), "edited" (the properties changed) and "properties".
void resimulate(TAVIAPP& editor, SHEETUSER& user, std::ostream& out);

} // namespace e2e
