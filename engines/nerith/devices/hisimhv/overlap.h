#pragma once

#include "engines/nerith/devices/hisimhv/channel.h"

// The surface under a gate overlap of a doped drift region (or extension): its potential from
// Poisson's equation at the overlap's doping, and the charges per area it holds.

namespace nerith::hisimhv {

struct OverlapSurface {
    D ps0, qsu, qbu, qiu; // the surface potential, and the total, bulk and inversion charges per area
};

// The overlap's surface at the gate-body voltage `vgb` and the voltage `vxb` of its diffusion
// against the body, of doping `nover` and charge coefficient `cnst0over`.
OverlapSurface overlapsurface(const Model& m, const Sized& s, const Heated<double>& h, const D& vgb,
    const D& vxb, double nover, double cnst0over);

} // namespace nerith::hisimhv
