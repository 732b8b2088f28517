#pragma once

#include "engines/nerith/devices/bsim3size.h"
#include "engines/nerith/devices/bsimload.h"

// The BSIM3 channel at one bias: the drain and substrate currents and the gate, bulk and drain
// charges with their derivatives by the terminal voltages, as plain functions of the instance's
// constants.

namespace nerith::bsim3 {

using bsim::Bias;
using bsim::Channel;
using bsim::Diode;
using bsim::Dual;

// The channel of `m` with constants `c` at `v`; the charges only when `charges` is set.
Channel channel(const Model& m, const Constants& c, const Bias& v, bool charges);
// Its charges alone at `v` (the currents left at 0): those of channel() to the last digit.
Channel channelcharges(const Model& m, const Constants& c, const Bias& v);

} // namespace nerith::bsim3
