#pragma once

#include "engines/nerith/devices/hisim2/solution.h"

// The depletion-mode device (CODEP 1): a doped layer of density NDEPM and thickness TNDEP over the
// substrate carries the current. At each end of the channel the surface potential and the
// potential of the layer's neutral part are solved together from the gate's charge balance, and of
// them the channel's current, the current of the layer's resistive region and of its back region
// at the junction with the substrate, and the charges.

namespace nerith::hisim2 {

// `s` holds the channel's biases, the threshold's shifts, the effective gate bias and the oxide's
// capacitance; the rest of the solution is filled in.
Solution depletionmode(const Model& m, const Constants& c, Solution s);

} // namespace nerith::hisim2
