#pragma once

#include "engines/nerith/devices/bsim4size.h"
#include "engines/nerith/devices/bsimload.h"

#include <utility>

// The BSIM4 channel at one bias: the drain, substrate and gate-induced leakage currents and the
// gate, bulk and drain charges with their derivatives by the terminal voltages, as plain functions
// of the instance's constants.

namespace nerith::bsim4 {

using bsim::Bias;
using bsim::Channel;
using bsim::Diode;
using bsim::Dual;

// The channel of `m` with constants `c` at `v`; the charges only when `charges` is set.
Channel channel(const Model& m, const Constants& c, const Bias& v, bool charges);

// The overlap charge of gate to drain (`drain`) or source, linear (CAPMOD 0) or with its bias
// dependence, of the gate-drain or gate-source voltage.
Dual overlapcharge(const Model& m, const Constants& c, bool drain, const Dual& v);

// The conductances of the drain's and the source's series resistances at `v` (RDSMOD 1), by the
// gate and bulk voltages against their own side, in series with the squares' `c.gdrain` and
// `c.gsource`.
std::pair<Dual, Dual> seriesconductances(const Constants& c, const Bias& v);

// The gate voltage `v` less what the gate's depletion of doping `ngate` and permittivity
// `permittivity` takes above the flat band and surface potential `phi`.
Dual polydepletion(double phi, double ngate, double coxe, double permittivity, const Dual& v);

// The effective gate drive of swing factor `n` and moderate inversion factor `mstar` over the
// threshold drive `vgst`, smooth from weak to strong inversion; `voff` its offset.
Dual gatedrive(const Constants& c, const Dual& n, double mstar, double voff, const Dual& vgst);

// The current of a bulk junction side at `v` (bulk against the side) with its conductance, `gmin`
// across it.
Diode junctioncurrent(const Junction& j, double v, double gmin);

} // namespace nerith::bsim4
