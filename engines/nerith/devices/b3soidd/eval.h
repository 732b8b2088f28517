#pragma once

#include "engines/nerith/devices/b3soifd/channel.h"
#include "engines/nerith/devices/dual.h"

// The dynamically depleted SOI MOSFET at one bias: the film's channel of the fully depleted model
// with a body node, whose voltage the film's body potential follows above the back gate's, the
// body diodes, the parasitic bipolar transistor, impact ionisation and GIDL. The currents carry
// their derivatives by the gate, drain, back gate and body voltages against the inner source and by
// the device's temperature when it heats itself. The polarity is folded in: a P device's voltages
// and results are those of the N device it mirrors.

namespace nerith::b3soidd {

using b3soifd::BackGate;
using b3soifd::Constants;
using b3soifd::Model;

// The quantities of an evaluation, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Ve, Vb, Vt, Variables };

using Dual = nerith::Dual<Variables>;
using b3soi::Heating;

// The voltages of a bias against the inner source; vps that of the body contact.
struct Bias {
    double vgs = 0, vds = 0, ves = 0, vbs = 0, vps = 0;
};

// A body tied to its contact through the body's resistance `rbody` (ohm, 0: none) and the
// contact's sheet `external` (ohm): its conductance follows the body charge's share.
struct Tie {
    bool on = false;
    double rbody = 0, external = 0;
};

struct Evaluation {
    // The currents from the drain, source and body into the device (of the terminals as given).
    Dual id, is, ib;
    // The charges on the gate, drain, back gate and body (of the terminals as given): intrinsic,
    // and the body junctions' at the gate's side; the source holds what balances them.
    Dual qg, qd, qe, qb;
    // The current from the body to its contact through a resistive tie, with its derivative by the
    // contact's voltage.
    Dual ibp;
    double ibpbyvp = 0;
    // Values of the point, of the device's own source and drain (swapped when vds < 0).
    Dual channel; // the channel's current with the bipolar one, from the device's own drain
    Dual power; // the channel's dissipation (W), which heats the device
    double cd = 0; // the current into the device's own drain
    double vdsat = 0, vth = 0, vbseff = 0, vbs0eff = 0, ueff = 0, vgsteff = 0, abeff = 0, vdseff = 0;
    double qinv = 0; // the inversion charge the thermal noise takes
    double ni = 0; // the intrinsic carrier density at the device's temperature (1/cm3)
    double ibs = 0, ibd = 0; // the body diodes' currents, for the shot noise
    bool forward = true;
};

// The instance's device at `v`, heated by `heat`, with its body tied by `tie`, its charges only when
// `charges` is set; `bjtoff` turns the parasitic bipolar transistor off. `last` is the back gate's
// share of the body potential of the last evaluation at the run's temperature.
Evaluation evaluate(const Model& m, const Constants& c, const Bias& v, const Heating& heat, const Tie& tie,
    bool charges, bool bjtoff, BackGate& last);

} // namespace nerith::b3soidd
