#pragma once

#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The drain's drift region between the outer and the channel's drain: a resistance of its doping's
// carriers at their saturated mobility, through the depth the depletions under the overlap and at
// the junction leave them.

namespace nerith::hisimhv {

// The drift region's resistance (ohm, with the contact's sheet resistance) at the voltage `vddp`
// across it, the channel's drain at `vdb` against the body, the overlap's surface potential `ps0ld`
// and bulk charge per area `qbuld`.
R driftresistance(const Model& m, const Sized& s, const Heated<double>& h, const R& vddp, const R& vdb,
    const R& ps0ld, const R& qbuld);

} // namespace nerith::hisimhv
