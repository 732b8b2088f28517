#pragma once

#include "engines/nerith/devices/vdmos/channel.h"
#include "engines/nerith/devices/vdmos/model.h"

// What a power MOSFET's model gives at one device temperature: once at the run's temperature, and
// at every iteration of a self-heating device, at the junction's.

namespace nerith::vdmos {

// The body diode's energy gap and depletion corner are held to these, with a warning.
inline constexpr double LeastEnergyGap = 0.1;
inline constexpr double MostCorner = 0.95;

// The temperature-dependent values of an instance of M devices in parallel.
struct AtTemperature {
    ChannelParameters channel;
    double rd = 0; // RD, 0 without an inner drain
    double rq = 0; // RQ; 0 without quasi-saturation
    double gsource = 0, ggate = 0, gbody = 0;
    double csat = 0, vte = 0, vtebrk = 0, breakdown = 0, vcrit = 0, cj = 0, vj = 0;
};

// The values at `kelvin` of model `m` measured at `nominal` (K), for `multiplier` devices; `reltol`
// is the tolerance the breakdown knee is matched to.
AtTemperature attemperature(const Model& m, double multiplier, double nominal, double kelvin, double reltol);

// Whether the values can be used; false for an infinite or negative one.
bool usable(const AtTemperature& at);

// The hottest temperature (K) from `from` up at which the values are usable, to within 0.01 K:
// where the body diode's built-in potential falls to zero, the silicon turning intrinsic, a few
// hundred degrees Celsius up. Infinity where they stay usable to 10000 K.
double hottestusable(const Model& m, double multiplier, double nominal, double from, double reltol);

} // namespace nerith::vdmos
