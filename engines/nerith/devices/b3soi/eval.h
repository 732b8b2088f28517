#pragma once

#include "engines/nerith/devices/b3soi/heat.h"
#include "engines/nerith/devices/b3soi/size.h"

// The partially depleted SOI channel and body at one bias: the currents into the inner drain,
// gate, source and body and the charges on them, each with its derivatives by the gate, drain and
// body voltages against the inner source and by the device's temperature. The polarity is folded
// in: a P device's voltages and results are those of the N device it mirrors.

namespace nerith::b3soi {

// The voltages of a bias against the inner source.
struct Bias {
    double vgs = 0, vds = 0, vbs = 0;
};

struct Evaluation {
    // The currents from the terminals into the device.
    Dual id, ig, is, ib;
    // The intrinsic and body junction charges on the terminals, none on the back gate.
    Dual qg, qd, qs, qb;
    Dual power; // the channel's dissipation (W), which heats the device
    Dual vfbb; // the flat band of the back gate against the body
    double ni = 0; // the intrinsic carrier density at the device's temperature (1/cm3)
    // Values of the point, of the device's own source and drain (swapped when vds < 0).
    Dual channel; // the channel's current with the bipolar one, from the device's own drain
    double cd = 0; // the current into the device's own drain
    double vdsat = 0, vth = 0, vbseff = 0, ueff = 0, vgsteff = 0, abulk = 0, vdseff = 0, rds = 0;
    double qinv = 0; // the inversion charge
    double ibs = 0, ibd = 0, iii = 0, igidl = 0, ic = 0; // for the noise and the record
    bool forward = true;
};

// The instance's device at `v`, heated by `heat`; the charges only when `charges` is set.
Evaluation evaluate(
    const Model& m, const Constants& c, const Geometry& g, const Bias& v, const Heating& heat, bool charges);

} // namespace nerith::b3soi
