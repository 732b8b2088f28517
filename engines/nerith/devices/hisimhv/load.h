#pragma once

#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/devices/hisimhv/instance.h"
#include "engines/nerith/noise.h"

// The HiSIM_HV MOSFET's part of the load loop: its nodes and cells, what its parameters give at
// the run's temperature, its stamps at an iterate and its convergence.

namespace nerith::hisimhv {

// The terminals of `f` and its internal nodes, states and places; a fault naming the device when
// the card connects fewer than four or asks for what is not built yet.
int bind(IFcircuit& ckt, Instance& f, Load& l);

// What the parameters of `f` give at the circuit's temperature into its record; a fault naming the
// device for a size the equations cannot take.
int check(IFcircuit& ckt, const Instance& f, Load& l);

// The stamps of an instance at the iterate.
void loadone(const bsim::Loading& in, Load& l);

// The small-signal stamps of an instance at the point linearised.
void acload(const Load& l, double omega, double* real, double* imaginary);

// The noise generators of an instance at the operating point.
void noise(const Instance& f, const Load& l, NoiseSources& sources);

} // namespace nerith::hisimhv
