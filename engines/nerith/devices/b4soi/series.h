#pragma once

#include "engines/nerith/devices/b4soi/eval.h"

// The source's and the drain's external resistances of RDSMOD 1: the sheet's resistance in series
// with one that falls as the gate's voltage over the side rises and as the body's falls, outside
// the channel's own equations.

namespace nerith::b4soi {

// The conductance between the outer and the inner source (`drain`: drain) at `bias`, by the gate,
// drain and body voltages and the temperature's rise; 0 where the side has no sheet resistance.
Dual seriesconductance(const Model& m, const Size& s, const Setting& set, const Bias& bias, bool drain);

} // namespace nerith::b4soi
