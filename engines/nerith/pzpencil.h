#pragma once

#include "engines/nerith/pzroots.h"

#include "engines/nerith/matrix.h"

#include <cstdint>
#include <vector>

struct IFcircuit;

namespace nerith {

class DeviceFamily;

// The angular frequency (rad/s) whose load gives a family's G and C.
inline constexpr double FirstProbe = 1.0;

// A family whose admittance is no G + sC but is loaded at any complex frequency (pzload()): the
// pencil holds its quasi-static part, its admittance at FirstProbe taken as G + sC,
// and the roots are then corrected by its admittance at theirs.
struct Dispersive {
    DeviceFamily* family = nullptr;
    std::vector<SparseMatrix::Loaded> quasistatic; // imaginary / FirstProbe is C
};

// The circuit linearised at its operating point as G + sC over its equations (rows and columns
// from 0 for equations 1..size()), from the devices' small-signal loads: each device's admittance
// must be G + jwC at every frequency, else fail() names it (a transmission line has no finite
// poles). The voltage sources across the nodes `inpos` and `inneg` (equation numbers, 0 ground) are
// the input the analysis drives itself: they are left open, their current 0; every other
// independent source is zeroed, a voltage source a short, a current source open. A dependence on
// frequency a device can take at 0 Hz (a bipolar transistor's excess phase, an HFET's rising
// output conductance) is so taken with a warning naming the device, as the reference takes it; a
// family that loads its admittance at a complex frequency is kept in `dispersive` instead. 0, or
// fail()'s code naming `analysis`.
int loadpencil(IFcircuit& ckt, const char* analysis, int32_t inpos, int32_t inneg, DenseMatrix* g,
    DenseMatrix* c, std::vector<Dispersive>* dispersive);

} // namespace nerith
