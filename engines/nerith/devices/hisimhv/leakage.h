#pragma once

#include "engines/nerith/devices/hisimhv/channel.h"

// The channel's leakages: the substrate current of impact ionisation (COISUB), the gate-induced
// drain and source leakages (COGIDL) and the gate's tunnelling currents (COIIGS), in the channel's
// frame.

namespace nerith::hisimhv {

struct Leakage {
    D ionisation; // the substrate current per channel current
    D igidl, igisl; // from the channel's drain and source to the body
    D igd, igs, igb; // from the gate to the channel's drain, source and the body
};

// The leakages of the channel `ch` at the biases `vgs`, `vds` and `vbs` of its frame.
Leakage leakage(const Model& m, const Sized& s, const Heated<double>& h, const Channel& ch, const D& vgs,
    const D& vds, const D& vbs);

} // namespace nerith::hisimhv
