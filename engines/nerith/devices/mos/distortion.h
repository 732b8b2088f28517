#pragma once

#include "engines/nerith/devices/mos/load.h"
#include "engines/nerith/distortion.h"

namespace nerith::mos {

// What an instance adds to a distortion product at the operating point its last iterate
// linearised: its level's drain current `current` as a polynomial of vgs, vbs and vds in the
// channel's frame, the bulk junctions' currents (`cubic` as the level loads them) and depletion
// charges, and Meyer's gate charges, each a polynomial of its own voltage with the gate moving.
void distort(const Load& f, CurrentFunction current, bool cubic, double gmin, Distortion& products);

} // namespace nerith::mos
