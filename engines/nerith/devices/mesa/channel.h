#pragma once

#include "engines/nerith/devices/mesa/model.h"

// The MESA MESFET's equations as plain functions of the model, the device's size and temperatures
// and its inner voltages: the values a device's parameters give at its temperatures, the channel
// current of each level with its conductances and gate capacitances, and the gate diodes.

namespace nerith::mesa {

// What a device's parameters give at its source and drain temperatures.
struct Scaled {
    int level = 2;
    double length = 0, width = 0;
    double vts = 0, vtd = 0; // kT/q at the source's and the drain's temperature
    double vto = 0; // the threshold
    double mu = 0, eta = 0, lambda = 0, lambdahf = 0;
    double rsi = 0, rdi = 0; // the intrinsic resistances inside the channel's equations
    double gchi0 = 0, beta = 0, n0 = 0, nsb0 = 0, isatb0 = 0, imax = 0, cf = 0;
    double vpo = 0, vpou = 0, vpod = 0, deltasqr = 0;
    // The gate diodes: thermionic saturation currents, the reverse conductance and the voltages
    // above which Newton's steps on them are limited.
    double csatfs = 0, csatfd = 0, ggrwl = 0, vcrits = 0, vcritd = 0;
    // Where, and over how wide a band, the output conductance moves to its high-frequency value.
    double fl = 0, delf = 0;
    // The series conductances: outer drain, source and gate, and the inner gate-source (RI) and
    // gate-drain (RF) branches; 0 where the resistance is 0.
    double gdrain = 0, gsource = 0, ggate = 0, gi = 0, gf = 0;
};

// The values at source temperature `ts` and drain temperature `td` (K) of a device of `length` and
// `width`, the model's parameters measured at `nominal` and the circuit at `circuit` (K).
Scaled scale(
    const Model& m, double length, double width, double ts, double td, double nominal, double circuit);

// The channel current of a forward device (vds >= 0) and its slopes, and the gate capacitances
// to the source and drain sides. The current's share of the channel's conductance is
// gch * shape * (1 + LAMBDA vds); `gchgate` is gch's slope by vgs and `gchknee` gch over the knee
// factor, from which the output conductance at high frequency follows.
struct ChannelCurrent {
    double id = 0, gm = 0, gds = 0;
    double capgs = 0, capgd = 0;
    double shape = 0, gchgate = 0, gchknee = 0;
};
ChannelCurrent channel(const Model& m, const Scaled& s, double vgs, double vds, double von);

// A gate diode's current and conductance at `v`: thermionic emission of saturation current `csat`
// and slope `vte`, and a reverse conductance `ggr` growing with the reverse voltage as
// e^(-DEL v / vt), with GMIN across.
struct GateDiode {
    double i = 0, g = 0;
};
GateDiode gatediode(double v, double csat, double vte, double ggr, double del, double vt, double gmin);

// The output conductance parameter at frequency `hertz`: LAMBDA moving to LAMBDAHF around FL over
// DELF (LAMBDA throughout with DELF 0).
double lambdaat(const Scaled& s, double hertz);

} // namespace nerith::mesa
