#pragma once

#include "engines/nerith/devices/b3soifd/size.h"
#include "engines/nerith/devices/bsimsheet.h"
#include "engines/nerith/devices/family.h"
#include "engines/nerith/devices/oxidetraps.h"
#include "engines/nerith/noise.h"

#include <algorithm>
#include <cmath>

// The channel's noise of the depleted film's models, for a device of M `multiplier`.

namespace nerith::b3soifd {

// The channel's thermal noise: of the inversion charge `qinv` at mobility `ueff` for NOIMOD 2
// and 4, else of the sum of its conductances `conductances` (times M).
inline double channelthermal(
    const Model& m, const Constants& c, double multiplier, double ueff, double qinv, double conductances)
{
    if (m.noimod == 2 || m.noimod == 4)
        return thermalnoise(c.at.kelvin, ueff * std::fabs(qinv * multiplier) / (c.leff * c.leff));
    return thermalnoise(c.at.kelvin, 2.0 / 3.0 * std::fabs(conductances));
}

// The channel's flicker noise at 1 Hz of drain current `cd` (of one device): KF and AF for NOIMOD
// 1 and 4, the oxide trap model for 2 and 3 at the point's mobility `ueff`, threshold `vth` and
// saturation voltage `vdsat`, at `vgs` and `vds` of the terminals as given.
inline double channelflicker(const Model& m, const Constants& c, double multiplier, double cd, double ueff,
    double vth, double vdsat, double vgs, double vds)
{
    if (m.noimod == 2 || m.noimod == 3) {
        const bsim::TrapDensities n = bsim::trapdensities(m);
        const bsim::TrapNoise traps { n.a, n.b, n.c, c.cox, c.leff, c.weff, c.litl, m.em, c.at.vsattemp,
            c.at.kelvin, true };
        const double own = vds < 0 ? vgs - vds : vgs;
        return multiplier * bsim::olderflicker(traps, cd, ueff, vth, vdsat, own, std::fabs(vds));
    }
    return multiplier * m.kf * std::pow(std::max(cd, 1e-38), m.af) / (c.leff * c.leff * c.cox);
}

// Warns once per model that the flicker noise falls as 1/f whatever its EF.
inline void warnflickerslope(const Model& m)
{
    if (!m.warned && m.ef != 1) {
        m.warned = true;
        note(ERR_WARNING, "SOI model %s: the flicker noise falls as 1/f: EF %.8g is not modelled",
            m.name.c_str(), m.ef);
    }
}

} // namespace nerith::b3soifd
