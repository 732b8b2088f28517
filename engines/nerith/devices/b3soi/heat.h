#pragma once

#include "engines/nerith/devices/dual.h"

#include <cmath>
#include <cstddef>

// The SOI MOSFET's numbers: a Dual carries its derivatives by the gate, drain and body voltages
// against the inner source and by the device's temperature, which moves when it heats itself. The
// values that follow the temperature are worked out by one template for both: as plain numbers at
// the run's temperature, and as Duals at the device's own.

namespace nerith::b3soi {

// The quantities of an evaluation, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Vb, Vt, Variables };

using Dual = nerith::Dual<Variables>;

// The exponential's cut, its own and wider than the bulk models'.
inline constexpr double ExpThreshold = 100.0;
inline constexpr double MaxExp = 2.688117142e+43;
inline constexpr double MinExp = 3.720075976e-44;

// e^x continued linearly above the cut and held at its floor below.
inline double cutexp(double x)
{
    if (x > ExpThreshold)
        return MaxExp * (1 + x - ExpThreshold);
    if (x < -ExpThreshold)
        return MinExp;
    return std::exp(x);
}
template <class D> D cutexp(const D& x)
{
    if (x.v > ExpThreshold)
        return x.along(MaxExp * (1 + x.v - ExpThreshold), MaxExp);
    if (x.v < -ExpThreshold)
        return MinExp;
    return exp(x);
}

// The values that follow the device's temperature `kelvin` (K).
template <class Number> struct Heated {
    Number kelvin, vtm, tratio1, ni, vbi, vfbb, jbjt, jdif, jrec, jtun, ahli, u0temp, vsattemp, rds0, ua, ub,
        uc;
};

} // namespace nerith::b3soi
