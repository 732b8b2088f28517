#pragma once

#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The series resistances of the drain and source as the equations take them (CORSRD): outside the
// channel on nodes of their own (1 and 3), their resistance by the outer biases; inside it (2 and 3)
// a resistance that lowers the channel's current by its share of the drain voltage.

namespace nerith::hisimhv {

template <class V> struct SeriesResistances {
    V drain, source; // ohm, of one device
};

// The outer drain's and source's resistances at the outer drain, gate and body voltages `vdse`,
// `vgse` and `vbse` against the outer source, and the substrate's `vsubs` where a node gives it
// (COSUBNODE 1; else null).
template <class V>
SeriesResistances<V> seriesresistances(const Model& m, const Sized& s, const Heated<double>& h, const V& vdse,
    const V& vgse, const V& vbse, const V* vsubs);

// The channel's current `ids0` at its drain voltage `vds` lowered by the resistance inside it at the
// outer biases `vdse`, `vgse` and `vbse` of the channel's frame.
template <class V>
V lowered(
    const Model& m, const Sized& s, const V& ids0, const V& vds, const V& vdse, const V& vgse, const V& vbse);

} // namespace nerith::hisimhv
