#pragma once

#include "engines/nerith/devices/dual.h"

#include <cstddef>

// The nodes of a HiSIM_HV instance by their role, and the values that carry their derivatives by
// the roles' voltages (in the channel's polarity; the thermal and the charge nodes' as they are), which give
// the instance's currents their rows of conductances as they are computed.

namespace nerith::hisimhv {

// The outer drain, the gate the channel sees, the outer source, the body the channel sees, the
// channel's drain and source behind the drift and series resistances, the thermal node, the outer
// gate behind the gate electrode's resistance (CORG 1), the outer body and the drain's and the
// source's junction bodies of the body network (CORBNET 1), the substrate under the drift region
// (COSUBNODE 1), and the nodes whose values are the channel's lagging inversion and bulk charges
// (CONQS 1).
enum Role : std::size_t { Dr, G, Sr, B, Dp, Sp, T, Go, Bo, Db, Sb, Sub, Qi, Qb, Roles };

using R = Dual<Roles>;

// An instance's values carry derivatives by the roles it uses alone, in the roles' order (the k-th
// derivative by the k-th role it uses): most instances use eight (the outer and inner drain and
// source, the gate, the body and the junctions' bodies), nine (one more node, as a thermal one) or
// ten (two more, as the lagging charges'), far fewer than all; others take R, the derivatives past
// their count at 0.
using R8 = Dual<8>;
using R9 = Dual<9>;
using R10 = Dual<10>;
// Values alone, where only they are read (the currents a small step of the temperature away).
using Plain = Dual<0>;

// Applies `X` to each of the value types above: the files that define functions of them instantiate
// each function once per type through it.
#define HISIMHV_EACH_VALUE(X) X(R8) X(R9) X(R10) X(Plain) X(R)

} // namespace nerith::hisimhv
