#pragma once

#include "engines/nerith/devices/hisim2/solution.h"

// The HiSIM2 channel's leakages at a solved bias, in its frame: the substrate current of impact
// ionisation and its raise of the current (IBPC), the gate's tunnelling currents and the
// gate-induced drain and source leakages.

namespace nerith::hisim2 {

struct Leakage {
    D isub, idsibpc;
    D igate; // the channel's tunnelling to the gate, shared by `share` to the channel's drain
    double share = 0;
    D igs, igd, igb; // of the gate's edges (from the source and drain to the gate) and to the bulk
    D igidl, igisl;
};

Leakage leakage(const Model& m, const Constants& c, const Solution& s);

} // namespace nerith::hisim2
