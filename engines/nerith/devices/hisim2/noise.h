#pragma once

#include "engines/nerith/devices/hisim2/solution.h"

// The HiSIM2 channel's noise at a solved bias: the conductance of its thermal noise (COTHRML 1,
// with the mobility's fall along the channel) and its flicker noise at 1 Hz (COFLICK 1, of the
// carriers' trapping), both 0 without inversion charge.

namespace nerith::hisim2 {

struct ChannelNoise {
    double thermal = 0; // S: the density is 4 k T times it
    double flicker = 0; // A^2/Hz at 1 Hz; it falls as the frequency to the power FALPH
};

ChannelNoise channelnoise(const Model& m, const Constants& c, const Solution& s);

} // namespace nerith::hisim2
