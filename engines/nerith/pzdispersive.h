#pragma once

#include "engines/nerith/eigenvalues.h"
#include "engines/nerith/pzpencil.h"

#include <complex>
#include <cstdint>
#include <vector>

struct IFcircuit;

namespace nerith {

// Moves each root of det(G + sC) to the nearby root of det(G + sC + D(s)): D(s) is the dispersive
// families' admittance at s less the quasi-static part the pencil holds, the families solving their
// linearised systems at each complex s; G and C are over the circuit's equations (rows and columns
// from 0 for equations 1..) and perhaps a border beyond them. Newton's method on the determinant
// from the pencil's root; a root where it does not settle stays as the pencil gave it. The count
// of those.
int32_t correctroots(IFcircuit& ckt, const std::vector<Dispersive>& dispersive, const DenseMatrix& g,
    const DenseMatrix& c, std::vector<std::complex<double>>* roots);

} // namespace nerith
