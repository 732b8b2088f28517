#pragma once

#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The body's junctions with the outer drain and source.

namespace nerith::hisimhv {

// The current of the drain's (`drain`) or the source's junction at the body's voltage `v` against
// the diffusion: the diffusion's, linear past its corner, the recombination's of CISB and CVB, the
// breakdown's of CISBK and DIVX's leakage.
R junctioncurrent(const Model& m, const Sized& s, const Heated<double>& h, bool drain, const R& v);

// The depletion charge of the drain's (`drain`) or the source's junction at the body's voltage `v`
// against the diffusion, at `kelvin`: the bottom's, the sidewall's beyond the channel's width and
// the gate edge's, each of its own grading, quadratic in forward bias.
R junctioncharge(const Model& m, const Sized& s, double kelvin, bool drain, const R& v);

} // namespace nerith::hisimhv
