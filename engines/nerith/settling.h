#pragma once

#include <cstdint>

struct IFcircuit;

namespace nerith {

// The operating point in mode `dcmode` found by letting the circuit settle, where Newton, gmin and
// source stepping failed: a transient of backward-Euler steps from the initial conditions (zero
// elsewhere), its sources rising from 0 over `ramp` seconds (0: at full value throughout), then a
// DC solution from where it ended. The run the operating point belongs to keeps its break points,
// its waveforms' defaults and its history; nodes without a DC path keep the charge the transient
// left them. 0, E_ITERLIM when it did not settle, or fail()'s code.
int settle(IFcircuit& ckt, uint32_t dcmode, double ramp);

// The operating point in mode `dcmode` as the last point of the transient the options OPTRANSTEP
// and OPTRANSTOP ask for (the reference's "optran"): the sources at their values at 0, from the
// initial conditions (zero elsewhere), with no DC solution after it. 0, E_TIMESTEP or fail()'s
// code.
int transientpoint(IFcircuit& ckt, uint32_t dcmode);

} // namespace nerith
