#pragma once

#include "engines/nerith/devices/hisim2/priorsolution.h"
#include "engines/nerith/devices/hisim2/solution.h"
#include "engines/nerith/devices/hisimhv/heat.h"

// The HiSIM_HV channel solved at a bias: the surface potentials at its source and drain ends from
// Poisson's equation, and of them the drain current and the charges per area, as the overlaps,
// the drift region and the charges go on to take them.

namespace nerith::hisimhv {

// The quantities carry their derivatives by vgs, vds and vbs of the channel's frame.
using D = hisim2::D;

// The channel's last solution as the next one starts from it (COPPRV 1): the source end's surface
// potential and the ends' difference with their derivatives by the frame's biases, moved along
// them where the biases moved little, as the reference starts from its previous values.
struct PriorChannel : hisim2::PriorBiases {
    bool solved = false;
    bsim::Dual ps0, pds;
};

struct Channel {
    D vgs, vds, vbs; // in the channel's frame, vbs bent below its largest
    D vgsz, vdsz, vbsz; // shifted to keep the equations symmetric at vds = 0
    D cox, vgp, dvth, dppg;
    D pb20; // the depletion's potential the threshold's shifts take (version 1: moved by PTHROU)
    D dvthsc; // the threshold's shift by the short channel and the pocket
    D ps0, psl, pds; // the surface potentials at the source and drain ends and their difference
    D qbu, qiu, qdrat, vgvt, qn0; // bulk and inversion charges per area, the drain's share, Qn0 / Cox
    D qiunoise; // the inversion charge per area the flicker noise takes
    D xi0, xi012, xi032, xil, xil12, xil32;
    D mu, lch, betawl, idd, ids;
    D leak; // GDSLEAK's conduction beside the channel's
    D isolation; // the parasitic channel's along the isolation (COISTI)
    D psdl, alpha, muun,
        ey; // of the noise: CLM's point, the charge's shape, the mobility unsaturated, the field
    double vth = 0, vdsat = 0; // the threshold and the drain voltage of saturation
    bool noqi = true; // no inversion charge: accumulation, depletion or the charge too small
};

// Where the body bias starts to bend, and the largest it bends to.
struct BodyLimits {
    double bend, most;
};
BodyLimits bodylimits(const Model& m, const Sized& s, const Heated<double>& h);

// The body bias `vbs` bent from `b.bend` below `b.most`.
D bentbias(const BodyLimits& b, const D& vbs);

// The carriers' field along the channel, of the current's integral `idd` and the carriers' charge
// per area, and their mobility `muun` saturated by it.
using hisim2::Drift;
Drift drift(
    const Model& m, const Heated<double>& h, const D& idd, const D& charge, const D& lch, const D& muun);

// The pocket's and the gate's extra conduction at short lengths (PTL, GDL) per volt of the surface
// potential's drop `pds` along the channel, as the drift's integral takes it.
D extraconduction(const Model& m, const Sized& s, const Heated<double>& h, const D& cox, const D& vds,
    const D& vdsz, const D& vbsz, const D& ps0, const D& pds);

// The channel at the biases `vgs`, `vds` (not negative) and `vbs` of its frame, of direction `mode`;
// Poisson's equation solved from `prior` where it serves, which then becomes this solution, else
// (and with `prior` null) from the analytic guesses.
Channel channel(const Model& m, const Sized& s, const Heated<double>& h, const D& vgs, const D& vds,
    const D& vbs, int32_t mode = 1, PriorChannel* prior = nullptr);

} // namespace nerith::hisimhv
