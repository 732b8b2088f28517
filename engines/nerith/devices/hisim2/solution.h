#pragma once

#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/dual.h"
#include "engines/nerith/devices/hisim2/constants.h"

// The HiSIM2 channel solved at a bias: the surface potentials at its source and drain ends from
// Poisson's equation, the threshold's shifts, and of them the drain current and the charges per
// area, as the channel's leakages and charges go on to take them.

namespace nerith::hisim2 {

// The quantities carry their derivatives by vgs, vds and vbs (as the channel's frame gives them)
// and by the surface potential the short-channel terms take (`Sce`), which an outer iteration
// makes consistent with the one solved; only the first three leave the solution.
using D = Dual<4>;
inline constexpr std::size_t Sce = 3;

struct Solution {
    int32_t mode = 1; // -1: the source is the channel's drain
    D vgs, vds, vbs; // in the channel's frame, vbs bent below its largest
    D vgse, vdse, vbse; // the biases as given (in the frame), before the series resistances
    double vbsbend = 0, vbsmax = 0; // where the body bias starts to bend, and its largest
    D vgsz, vdsz, vbsz; // shifted to keep the equations symmetric at vds = 0
    D vgp, dvth, dvthsc, dvthlp, dppg, cox;
    double vth = 0; // the threshold, which the load's limiting of the gate voltage takes
    D ps0z; // the short-channel potential the rounds settled on (CORECIP 1)
    double sensitivity = 0; // how fast its derivatives move with it, as the rounds measured it
    D ps0, psl, pds; // the surface potentials at the source and drain ends and their difference
    D qbu, qiu, qdrat, vgvt; // bulk and inversion charges per area, the drain's share, Qn0 / Cox
    D qiunoise; // the inversion charge per area the flicker noise takes
    D xi0, xi012, xi032, xil, xil12, xil32; // the depletion terms at both ends
    D ey, mu, betawl, ids;
    D idd; // the drift and diffusion current's integral along the channel
    D qn0, psdl, muun, alpha, lch; // of the noise: Qn0, the potential at CLM's point, the mobilities
    bool noqi = true; // no inversion charge: accumulation or depletion
};

Solution solve(const Model& m, const Constants& c, const bsim::Bias& bias);

// The carriers' field along the channel, of the current's integral `idd` and the carriers'
// charge, and their mobility `muun` saturated by it towards `vmax`, `bb` the saturation's exponent.
struct Drift {
    D ey, mu;
};
Drift saturation(
    const D& idd, const D& charge, const D& lch, const D& muun, double beta, double vmax, double bb);
Drift drift(const Model& m, const Constants& c, const D& idd, const D& charge, const D& lch, const D& muun);

// The pocket's and the gate's extra conduction at short lengths (PTL, GDL), as a drain current.
struct ExtraBias {
    D vds, vdsz, vbsz, ps0, pds, cox, mu, betawl;
};
D extraconduction(const Model& m, const Constants& c, const ExtraBias& b);

// The value and derivatives by vgs, vds and vbs of `x`.
inline bsim::Dual plain(const D& x)
{
    return { x.v, x.d[0], x.d[1], x.d[2] };
}

} // namespace nerith::hisim2
