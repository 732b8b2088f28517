#pragma once

#include "engines/nerith/eigenvalues.h"

#include <complex>
#include <vector>

namespace nerith {

// The finite roots of det(G + sC), the natural frequencies of a linear system G x + C dx/dt = 0.
struct PencilRoots {
    enum class Status {
        Ok,
        Singular, // det(G + sC) vanishes at every s: the roots are undetermined
        NoConvergence, // the eigenvalue iteration did not settle
    };
    Status status = Status::Ok;
    // Each root as often as its multiplicity, a complex root followed by its conjugate, in order of
    // the real part, then of the imaginary part.
    std::vector<std::complex<double>> roots;
};

// The roots by the eigenvalues of the pencil shifted and inverted. Newton's method on the
// determinant refines a root whose eigenvalue lost accuracy (a small one, or one the shift
// cancels) and takes a cluster of k roots for one root of multiplicity k where it converges so; a
// candidate that may come from an infinite eigenvalue and does not refine is left out.
PencilRoots pencilroots(const DenseMatrix& g, const DenseMatrix& c);

} // namespace nerith
