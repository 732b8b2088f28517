#pragma once

#include "engines/nerith/devices/b4soi/constants.h"
#include "engines/nerith/devices/dual.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>

// A value carried with its derivatives by the six quantities an SOI MOSFET's evaluation takes: the
// gate, drain, body, substrate and body contact voltages against the source, and the rise of the
// temperature. The currents and charges give their conductances and capacitances as they are
// computed (the BSIM levels' Dual carries three).

namespace nerith::b4soi {

// The quantities, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Vb, Ve, Vp, Vt, Variables };

using Dual = nerith::Dual<Variables>;

// The partially depleted film's equations take neither the substrate's nor the body contact's
// voltage but where the charges couple them: they run on values carrying the gate's, drain's, body's
// and temperature's derivatives only, a third less arithmetic in every step.
using Narrow = nerith::Dual<4>;

// With the junctions' own body nodes (RBODYMOD 1) the body diodes take the voltages of those nodes:
// the equations run on values carrying, beside the six, the derivatives by the source side's and the
// drain side's junction voltages (their body nodes against the internal source and drain).
using Wide = nerith::Dual<8>;
inline constexpr std::size_t SourceJunction = 6, DrainJunction = 7;

// The values of the temperature alone carry its derivative only.
using Thermal = nerith::Dual<1>;

// The place of the variable `k` among the derivatives a value of type Num carries; -1 for none.
template <class Num> constexpr int slotof(Variable k)
{
    if constexpr (std::is_same_v<Num, Narrow>) {
        constexpr int slot[Variables] = { 0, 1, 2, -1, -1, 3 };
        return slot[k];
    } else {
        return static_cast<int>(k);
    }
}

// `value` as the variable `k` in a value of type Num, a constant where Num does not carry `k`.
template <class Num> Num seed(double value, Variable k)
{
    const int place = slotof<Num>(k);
    return place < 0 ? Num(value) : Num::variable(value, static_cast<std::size_t>(place));
}

// A value of the temperature alone as a value of type Num.
template <class Num> Num heated(const Thermal& a)
{
    Num r(a.v);
    r.d[slotof<Num>(Vt)] = a.d[0];
    return r;
}

// A value's derivatives in their places among the six.
inline Dual widened(const Narrow& a)
{
    Dual r(a.v);
    r.d[Vg] = a.d[0];
    r.d[Vd] = a.d[1];
    r.d[Vb] = a.d[2];
    r.d[Vt] = a.d[3];
    return r;
}
inline const Dual& widened(const Dual& a)
{
    return a;
}
inline Dual widened(const Wide& a)
{
    Dual r(a.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k];
    return r;
}

// The exponential the reference's equations take: continued by its tangent above exp(100) and held
// at exp(-100) below.
inline double limitedexp(double x)
{
    if (x > ExpLimit)
        return MaxExpl * (1 + x - ExpLimit);
    return x < -ExpLimit ? MinExpl : std::exp(x);
}
template <std::size_t N> nerith::Dual<N> limitedexp(const nerith::Dual<N>& a)
{
    if (a.v > ExpLimit)
        return a.along(limitedexp(a.v), MaxExpl);
    return a.v < -ExpLimit ? nerith::Dual<N>(MinExpl) : exp(a);
}

} // namespace nerith::b4soi
