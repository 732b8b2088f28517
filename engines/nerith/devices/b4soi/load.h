#pragma once

#include "engines/nerith/devices/b4soi/instance.h"
#include "engines/nerith/devices/bsimload.h"
#include "engines/nerith/noise.h"

// The SOI MOSFET's part of the load loop: its nodes and cells, what its parameters give at the
// run's temperature, its stamps at an iterate, its small-signal stamps, and its convergence.

namespace nerith::b4soi {

// The terminals of `f` (four to seven) and its internal nodes, states and places; a fault naming
// the device when the card connects fewer than four.
int bind(IFcircuit& ckt, Instance& f, Load& l);

// What the parameters of `f` give at the circuit's temperature into its record; a fault naming the
// device for a model or layout the equations cannot take (or do not build yet).
int check(IFcircuit& ckt, const Instance& f, Load& l);

// The stamps of an instance at the iterate. True when it kept its last evaluation: at a new time
// point whose bias is predicted within the tolerances of it.
bool loadone(const bsim::Loading& in, Load& l);

// The small-signal stamps of an instance at the point linearised.
void acload(const Load& l, double omega, double* real, double* imaginary);

// The noise generators of an instance at the operating point.
void noise(const Instance& f, const Load& l, NoiseSources& sources);

// Whether the solution moved every voltage of the instance, and the currents its linearisation
// predicts, by less than the tolerances since the last iterate: its companion stands.
bool unchanged(const bsim::Loading& in, const Load& l);

// The stamps of an instance whose companion stands: its last iterate's.
void restamp(const bsim::Loading& in, const Load& l);

// At a converged time point whose last iteration kept the companion: the charges and their
// currents moved along the capacitances to the solution, and the voltages the next point starts its
// prediction from.
void settlecharges(IFcircuit& ckt, const Load& l);

} // namespace nerith::b4soi
