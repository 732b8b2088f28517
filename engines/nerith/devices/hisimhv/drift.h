#pragma once

#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The drain's drift region between the outer and the channel's drain: a resistance of its doping's
// carriers at their saturated mobility, through the depth the depletions under the overlap and at
// the junction leave them.

namespace nerith::hisimhv {

// The drift region's resistance (ohm, with the contact's sheet resistance) at the voltage `vddp`
// across it, the channel's drain at `vdb` against the body, the overlap's surface potential `ps0ld`
// and bulk charge per area `qbuld`; raised by the substrate's depletion at the outer drain-source
// voltage `vdse` and the substrate's `vsubs` where a node gives it (COSUBNODE 1; else null).
template <class V>
V driftresistance(const Model& m, const Sized& s, const Heated<double>& h, const V& vddp, const V& vdb,
    const V& ps0ld, const V& qbuld, const V& vdse, const V* vsubs);

// Whether the substrate's depletion of the drift region takes part where a node gives the substrate's
// voltage: the overlap's and the substrate's dopings of the region.
bool substratedepletes(const Sized& s);

// The factor of the drift region's resistance by the substrate's depletion of it (COSUBNODE 1) at
// the outer drain-source voltage `vdse` and the substrate's voltage `vsubs` against the outer
// source.
template <class V> V substratefactor(const Model& m, const Sized& s, const V& vdse, const V& vsubs);

} // namespace nerith::hisimhv
