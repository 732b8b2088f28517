#pragma once

#include "engines/nerith/devices/numerical/physics.h"

// The mobility of a rectangle in an inversion layer: the low-field surface mobility degraded by
// the field normal to the interface (when the transverse model is on) and by the lateral field
// (when the field model is on). The normal field is a blend of the rectangle's own and the
// field at the interface (the displacement in the insulator over the surface plus the interface
// charge); the rectangle at the interface takes the interface's field for its own. All fields
// are normalised and signed along the axes.

namespace nerith::numerical {

struct SurfaceMobility {
    double mu = 0;
    double dlateral = 0; // d(mu)/d(lateral field)
    double dnormal = 0; // d(mu)/d(the rectangle's own normal field)
    double dsurface = 0; // d(mu)/d(the interface's field)
};

struct SurfaceFields {
    double lateral = 0;
    double normal = 0;
    double surface = 0;
    bool atinterface = false;
};

// `mu0` is the low-field mobility of carrier `c` in material `m`.
SurfaceMobility surfacemobility(const Material& m, Carrier c, double mu0, const SurfaceFields& fields,
    bool transverse, bool fielddependent);

} // namespace nerith::numerical
