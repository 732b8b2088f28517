#pragma once

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/dual.h"

#include <array>
#include <cmath>
#include <cstddef>

// A value carried with its derivatives by the six quantities an SOI MOSFET's evaluation takes: the
// gate, drain, body, substrate and body contact voltages against the source, and the rise of the
// temperature. The currents and charges give their conductances and capacitances as they are
// computed (the BSIM levels' Dual carries three).

namespace nerith::b4soi {

// The quantities, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Vb, Ve, Vp, Vt, Variables };

using Dual = nerith::Dual<Variables>;

// The exponential the reference's equations take: continued by its tangent above exp(100) and held
// at exp(-100) below.
inline double limitedexp(double x)
{
    if (x > ExpLimit)
        return MaxExpl * (1 + x - ExpLimit);
    return x < -ExpLimit ? MinExpl : std::exp(x);
}
inline Dual limitedexp(const Dual& a)
{
    if (a.v > ExpLimit)
        return a.along(limitedexp(a.v), MaxExpl);
    return a.v < -ExpLimit ? Dual(MinExpl) : exp(a);
}

} // namespace nerith::b4soi
