#pragma once

#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/hisim2/constants.h"

// The HiSIM2 channel: the surface potentials at its source and drain ends solved from Poisson's
// equation, and of them the drain current and the intrinsic charges.

namespace nerith::hisim2 {

bsim::Channel channel(const Model& m, const Constants& c, const bsim::Bias& v, bool charges);

} // namespace nerith::hisim2
