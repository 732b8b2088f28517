#pragma once

#include "engines/nerith/circuit.h"
#include "engines/nerith/devices/junction.h"
#include "engines/nerith/options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The devices' own convergence test: the current a device's linearisation predicts at a new
// iterate against the one it computed; and whether a device may keep its companion there.

namespace nerith {

// The current conductances `g` (summed magnitudes) pass for a rounding of the node voltages they are
// taken between, the largest of which is `v`: a few units in the last place of each node. Beside
// the huge companion conductance of a junction's charge at a tiny step this exceeds ABSTOL, and no
// iteration can settle the current any closer.
inline double roundingcurrent(double g, double v)
{
    return 8 * std::numeric_limits<double>::epsilon() * g * std::fabs(v);
}

// Whether the `predicted` current matches the `present` one within RELTOL and ABSTOL, beyond the
// current of rounding `noise`.
inline bool currentsettled(double predicted, double present, double noise, const Options& o)
{
    return std::fabs(predicted - present)
        <= o.reltol * std::max(std::fabs(predicted), std::fabs(present)) + o.abstol + noise;
}

// Whether a device's voltage moved from `before` to `now` by less than RELTOL and VNTOL.
inline bool voltagesettled(double now, double before, const Options& o)
{
    return std::fabs(now - before) < o.reltol * std::max(std::fabs(now), std::fabs(before)) + o.vntol;
}

// How far a transient iterate may stand from the bias an evaluation of the same time point was
// made at for that evaluation, moved along its derivatives, to serve it: the larger of VNTOL and
// kT/q times the square root of RELTOL / 50, where the move's second-order term, at its largest
// for an exponential of the thermal voltage, stays at a hundredth of RELTOL. Across time points a
// wider window than VNTOL lets a slowly charged gate's capacitance lag from point to point, and the
// charge's jump back when the device is evaluated again rings on through trapezoidal steps; within
// the point the lag ends with it.
inline double pointwindow(const Options& o)
{
    return std::max(o.vntol, thermalvoltage(ReferenceTemperature) * std::sqrt(o.reltol / 50));
}

// Whether an iteration in `mode` lets a device whose voltages and currents stand still keep the
// companion of the last: not at a new point (whose charges integrate anew), nor while the operating
// point is linearised.
inline bool maybypass(const Options& o, uint32_t mode)
{
    return o.bypass && (mode & (MODE_INITFLOAT | MODE_INITFIX))
        && !(mode & (MODE_INITPRED | MODE_INITTRAN | MODE_INITSMSIG));
}

} // namespace nerith
