#pragma once

#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The series resistances of the drain and source as the equations take them (CORSRD): outside the
// channel on nodes of their own (1 and 3), their resistance by the outer biases; inside it (2 and 3)
// a resistance that lowers the channel's current by its share of the drain voltage.

namespace nerith::hisimhv {

struct SeriesResistances {
    R drain, source; // ohm, of one device
};

// The outer drain's and source's resistances at the outer drain, gate and body voltages `vdse`,
// `vgse` and `vbse` against the outer source, and the substrate's `vsubs` where a node gives it
// (COSUBNODE 1; else null).
SeriesResistances seriesresistances(const Model& m, const Sized& s, const Heated<double>& h, const R& vdse,
    const R& vgse, const R& vbse, const R* vsubs);

// The channel's current `ids0` at its drain voltage `vds` lowered by the resistance inside it at the
// outer biases `vdse`, `vgse` and `vbse` of the channel's frame.
R lowered(
    const Model& m, const Sized& s, const R& ids0, const R& vds, const R& vdse, const R& vgse, const R& vbse);

} // namespace nerith::hisimhv
