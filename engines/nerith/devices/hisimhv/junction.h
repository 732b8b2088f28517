#pragma once

#include "engines/nerith/devices/hisimhv/heat.h"
#include "engines/nerith/devices/hisimhv/roles.h"

// The body's junctions with the outer drain and source, each a function of its own voltage alone.

namespace nerith::hisimhv {

using Junction = Dual<1>;

// The current of the drain's (`drain`) or the source's junction at the body's voltage `v` against
// the diffusion: the diffusion's, linear past its corner, the recombination's of CISB and CVB, the
// breakdown's of CISBK (at CVBK in version 1, at CVB in 2), DIVX's leakage, and the conductance
// `gmin` (version 1 puts the circuit's GMIN there).
Junction junctioncurrent(
    const Model& m, const Sized& s, const Heated<double>& h, bool drain, const Junction& v, double gmin);

// The depletion charge of the drain's (`drain`) or the source's junction at the body's voltage `v`
// against the diffusion, at `kelvin`: the bottom's, the sidewall's beyond the channel's width and
// the gate edge's, each of its own grading, quadratic in forward bias.
Junction junctioncharge(const Model& m, const Sized& s, double kelvin, bool drain, const Junction& v);

} // namespace nerith::hisimhv
