#pragma once

#include "engines/nerith/devices/dual.h"
#include "engines/nerith/devices/soi3/constants.h"

#include <cstddef>

// The channel of the thin-film SOI MOSFET: the front surface potential at the source and the drain
// ends from the body-referred voltages, the channel current with its mobility degradation, velocity
// saturation, channel length modulation and heating, the impact ionisation current, the
// dissipation, and the terminal charges of the channel and the body. The voltages are those of the
// channel's own ends: in a reversed device its drain is the device's source.

namespace nerith::soi3 {

// The quantities an evaluation depends on: the front gate, drain and source against the body, and
// the temperature's rise.
enum Variable : std::size_t { Vg, Vd, Vs, Vt, Variables };

using Dual = nerith::Dual<Variables>;

struct Channel {
    Dual current; // from drain to source
    Dual impact; // from drain into the body
    Dual power; // the channel's and the series resistances' dissipation
    double von = 0; // the gate voltage the limiting turns on at
    double vdsat = 0; // the saturation voltage as reported
    double ueff = 0; // the effective mobility (m2/Vs), for the thermal noise
    // The charges of the front gate, the channel's drain end and the body.
    Dual qg, qd, qb;
};

// The channel at the folded voltages `vgb`, `vdb`, `vsb` and the rise `rise` (the variables of the
// same names), its charges where `charges`.
Channel evaluate(const Model& m, const Constants& c, const Dual& vgb, const Dual& vdb, const Dual& vsb,
    const Dual& rise, bool charges);

// e^x with x held at MaxExpArgument, its slope the clamped value, as the equations take it.
Dual clampedexp(const Dual& x);

} // namespace nerith::soi3
