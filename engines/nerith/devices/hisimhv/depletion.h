#pragma once

#include "engines/nerith/devices/hisimhv/channel.h"

// The depletion-mode device's channel (CODEP 1): HiSIM2's doped layer with the high-voltage
// model's own widths, mobility and saturation of the layer's regions.

namespace nerith::hisimhv {

// The channel of `out`, its biases, oxide, threshold shifts and gate bias solved, filled in for a
// current carried by the surface and by the layer's resistive and back regions.
void depletionchannel(const Model& m, const Sized& s, const Heated<double>& h, Channel& out);

// The substrate's charge term the effective drain voltages take where the layer carries the
// current: the layer's density's in the depletion-mode device.
double depletionqnsubesi(const Model& m, const Sized& s);

} // namespace nerith::hisimhv
