#pragma once

#include "engines/nerith/devices/bsimdual.h"
#include "engines/nerith/devices/dual.h"

namespace nerith::bsim {

// A value carried with its derivative along one direction of the bias, for the parts of an
// evaluation that depend on one voltage alone (the body bias, an overlap's voltage): a quarter of
// a Dual's work, its operations those of a Dual lane by lane, so that `spread` gives the Dual the
// full evaluation gives wherever the direction's components are 0, 1 or -1.
using Slope = nerith::Dual<1>;

// The value with its derivatives by the bias, `direction` the Dual of the direction's voltage.
constexpr Dual spread(const Slope& x, const Dual& direction)
{
    const double s = x.d[0];
    return { x.v, s * direction.g, s * direction.d, s * direction.b };
}

} // namespace nerith::bsim
