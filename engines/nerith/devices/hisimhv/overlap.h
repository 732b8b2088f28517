#pragma once

#include "engines/nerith/devices/hisimhv/channel.h"

// The surface under a gate overlap of a doped drift region (or extension): its potential from
// Poisson's equation at the overlap's doping, and the charges per area it holds.

namespace nerith::hisimhv {

struct OverlapSurface {
    D ps0, qsu, qbu, qiu; // the surface potential, and the total, bulk and inversion charges per area
};

// Where an overlap's Poisson's equation starts (COPPRV 1): side `side`'s last potential in `prior`,
// for the channel's frame `at`, whose biases the derivatives of the one solved are by; `prior` then
// holds that one alone.
struct OverlapStart {
    hisim2::PriorOverlaps* prior = nullptr; // none: from the analytic guess
    std::size_t side = 0;
    hisim2::PriorBiases at;
};

// The overlap's surface at the gate-body voltage `vgb` and the voltage `vxb` of its diffusion
// against the body, of doping `nover` and charge coefficient `cnst0over`; Poisson's equation
// solved from `from` where it serves, else from the analytic guess.
OverlapSurface overlapsurface(const Model& m, const Sized& s, const Heated<double>& h, const D& vgb,
    const D& vxb, double nover, double cnst0over, const OverlapStart& from = {});

} // namespace nerith::hisimhv
