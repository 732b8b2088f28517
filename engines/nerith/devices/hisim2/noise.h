#pragma once

#include "engines/nerith/devices/hisim2/solution.h"

// The HiSIM2 channel's noise at a solved bias: the conductance of its thermal noise (COTHRML 1,
// with the mobility's fall along the channel), its flicker noise at 1 Hz (COFLICK 1, of the
// carriers' trapping) and the noise the channel's induces on the gate (COIGN 1), all 0 without
// inversion charge.

namespace nerith::hisim2 {

struct ChannelNoise {
    double thermal = 0; // S: the density is 4 k T times it
    double flicker = 0; // A^2/Hz at 1 Hz; it falls as the frequency to the power FALPH
    double gate = 0; // the induced gate noise, A^2/Hz at 1 rad/s; it rises as the frequency squared
    double correlation = 0; // of the gate's noise with the channel's thermal noise
};

// The channel's noise; `cgs` the gate's capacitance to the channel's source (F, negative), which
// the induced gate noise takes.
ChannelNoise channelnoise(const Model& m, const Constants& c, const Solution& s, double cgs);

} // namespace nerith::hisim2
