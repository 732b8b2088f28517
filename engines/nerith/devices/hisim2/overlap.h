#pragma once

#include "engines/nerith/devices/hisim2/solution.h"

// The charges of the gate's overlaps of the source and drain diffusions (COOVLP: by their own
// surface potentials where NOVER dopes them, else by the channel's ends; else linear), of the
// fringe and of the gate's overlap of the bulk, in the channel's frame.

namespace nerith::hisim2 {

struct Overlaps {
    D gate, drain, source; // the charges they add to the gate, the drain and the source
};

Overlaps overlaps(const Model& m, const Constants& c, const Solution& s);

} // namespace nerith::hisim2
