#pragma once

#include <cstdint>
#include <vector>

struct IFcircuit;

namespace nerith {

// Every equation of two solutions within its tolerance of the other, as a Newton iteration
// judges its iterates.
bool agree(const IFcircuit& ckt, const std::vector<double>& now, const std::vector<double>& before);

// Analyses the matrix's structure when places or cells were added since, and lets every device
// family attach its places to the entries. 0, or E_NOMEM with fail()'s message.
int order(IFcircuit& ckt);

// Adds the conductance that gmin stepping and the shunt resistance put from every node to ground,
// and the unit diagonal that holds a node no device touches at 0.
void shunt(IFcircuit& ckt);

// Stamps every device and the circuit's own conductances (gmin stepping, shunt resistance,
// nodesets in the first iterations of an operating point, initial conditions through a transient's
// operating point) for one Newton iteration, first ordering the matrix when its structure changed.
// 0, or E_NOMEM with fail()'s message.
int load(IFcircuit& ckt);

// Newton-Raphson from ckt.solution in the present mode, at most `limit` iterations. 0 when the
// iterate settled (the result is in ckt.solution): every node within its tolerance, no device
// limited and the devices' currents consistent, or at the limit the nodes and limiting alone, which
// is where the reference simulator stops (a device's current through a huge companion conductance,
// of tiny steps or large capacitances, can jitter above its tolerance with the rounding of the
// solution alone); E_ITERLIM when it did not (ckt.trouble names
// the equation); the code of a singular matrix (E_BADMATRIX, E_SINGULAR) or E_NOMEM, with fail()'s
// message.
int iterate(IFcircuit& ckt, int32_t limit);

// The operating point in mode `dcmode` (MODE_DCOP or MODE_TRANOP): Newton-Raphson from the present
// solution, then gmin stepping, then source stepping, then a transient that lets the circuit settle
// (settling.h), or the transient operating point where the options ask for one. 0, or fail()'s code
// naming the node or device.
int operatingpoint(IFcircuit& ckt, uint32_t dcmode);

} // namespace nerith
