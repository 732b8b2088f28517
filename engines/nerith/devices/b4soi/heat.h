#pragma once

#include "engines/nerith/devices/b4soi/dual.h"
#include "engines/nerith/devices/b4soi/size.h"

// The temperature's effects on an SOI MOSFET at its own temperature (the circuit's raised by its
// heating). They depend on the temperature alone, so they carry its derivative only and reach the
// bias's equations through `heated`.

namespace nerith::b4soi {

struct Heat {
    Thermal temp, ratio, vtm, eg, vbi, vfbb, phi, sqrtphi, xdep0, cdep0, theta0vb0, thetarout, rm1;
    // The high injection and the saturation currents (bipolar, diffusion, recombination,
    // tunnelling) of the source's side, then of the drain's.
    Thermal ahlis, jbjts, jdifs, jrecs, jtuns, ahlid, jbjtd, jdifd, jrecd, jtund;
    Thermal u0temp, vsattemp, rds0, ua, ub, uc;
};

// The effects at the rise `dt` over the circuit's temperature, a variable where the device heats
// itself (`selfheat`), else none.
Heat heat(const Model& m, const Size& s, double dt, bool selfheat);

} // namespace nerith::b4soi
