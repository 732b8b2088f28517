#pragma once

// The newcomer's rectifier, drawn on the sheet as a user draws it: a sine generator, a diode, a
// smoothing capacitor and a load resistor with their grounds, wired from pin to pin, a probe on the
// output and a transient graph; then simulated.

#include <ostream>

class ATRACE;

namespace e2e {

class SHEETUSER;

// Reports "placed", "wires", "probe" (the probe's name), "simulate".
void drawrectifier(SHEETUSER& user, std::ostream& out);
// The rectified curve's peak, its lowest value, and its lowest value after it settled ("peak",
// "lowest", "settledlow").
void measurerectified(ATRACE& trace, std::ostream& out);

} // namespace e2e
