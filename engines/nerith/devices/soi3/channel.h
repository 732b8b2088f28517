#pragma once

#include "engines/nerith/devices/dual.h"
#include "engines/nerith/devices/soi3/constants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The channel of the thin-film SOI MOSFET: the front surface potential at the source and the drain
// ends from the body-referred voltages, the channel current with its mobility degradation, velocity
// saturation, channel length modulation and heating, the impact ionisation current, the
// dissipation, and the terminal charges of the channel and the body. The voltages are those of the
// channel's own ends: in a reversed device its drain is the device's source.

namespace nerith::soi3 {

// The quantities an evaluation depends on: the front gate, drain and source against the body, and
// the temperature's rise, this only for a device that heats itself.
enum Variable : std::size_t { Vg, Vd, Vs, Vt };
inline constexpr std::size_t Heated = 4, Unheated = 3;

template <std::size_t N> struct Channel {
    using Dual = nerith::Dual<N>;
    Dual current; // from drain to source
    Dual impact; // from drain into the body
    Dual power; // the channel's and the series resistances' dissipation, where the device heats itself
    double von = 0; // the gate voltage the limiting turns on at
    double vdsat = 0; // the saturation voltage as reported
    double ueff = 0; // the effective mobility (m2/Vs), for the thermal noise
    // The charges of the front gate, the channel's drain end and the body.
    Dual qg, qd, qb;
};

// The channel at the folded voltages `vgb`, `vdb`, `vsb` and the rise `rise` (the variables of the
// same names, of Heated or Unheated variables), its charges where `charges`. Where `Heats` is
// false the rise is a constant, though it may have a lane: wide vectors take four derivatives in
// one operation, so that a device that does not heat itself runs faster over Heated lanes.
template <std::size_t N, bool Heats = (N > Vt)>
Channel<N> evaluate(const Model& m, const Constants& c, const nerith::Dual<N>& vgb,
    const nerith::Dual<N>& vdb, const nerith::Dual<N>& vsb, const nerith::Dual<N>& rise, bool charges);

// e^x with x held at MaxExpArgument, its slope the clamped value, as the equations take it.
template <std::size_t N> nerith::Dual<N> clampedexp(const nerith::Dual<N>& x)
{
    const double e = std::exp(std::min(MaxExpArgument, x.v));
    return x.along(e, e);
}

} // namespace nerith::soi3
