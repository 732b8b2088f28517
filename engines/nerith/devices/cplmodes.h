#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The modes of a uniform line of n coupled conductors over a reference, from its per-length
// matrices. With C = C^1/2 C^1/2 and C^1/2 L C^1/2 = Q diag(l) Q^T, the voltages V = Tv v and
// currents I = Ti i of Tv = C^-1/2 Q and Ti = C^1/2 Q turn the telegrapher's equations into n lines
// of their own; Tv^-1 = Ti^T. Each mode's column of Tv is scaled to a largest entry of 1, so that a
// mode's voltage is of the size of the conductors' (its tolerances apply alike), and Ti's column by
// the inverse; mode k then has inductance l[k] and capacitance c[k] per length. The losses
// in that frame, Ti^T R Ti and Tv^T G Tv, are diagonal where R and G share the modes of L and C
// (equal lines, or losses in proportion to L and C); their diagonals are the modes' own losses.

namespace nerith::cpl {

// A square matrix, row by row.
struct Square {
    std::size_t n = 0;
    std::vector<double> a;

    Square() = default;
    explicit Square(std::size_t order)
        : n(order)
        , a(order * order, 0.0)
    {
    }
    double& operator()(std::size_t i, std::size_t j) { return a[i * n + j]; }
    double operator()(std::size_t i, std::size_t j) const { return a[i * n + j]; }
};

// The symmetric matrix of order n whose upper triangle, row by row, is `values`.
Square fromuppertriangle(const std::vector<double>& values, std::size_t n);

// The eigenvalues of a symmetric matrix and its orthonormal eigenvectors (the columns), by Jacobi
// rotations.
struct Eigen {
    std::vector<double> values;
    Square vectors;
};
Eigen symmetriceigen(Square a);

struct Modes {
    Square tv, ti;
    std::vector<double> l, c, r, g; // of each mode, per length
    // The largest off-diagonal entry a(i, j) of the modal R and G relative to sqrt(a(i, i) a(j, j)),
    // at most 1: what the modes' own losses leave out.
    double coupling = 0;
};

// The modes of the line; an empty `problem` names the matrix that is not positive definite (L, C)
// or semidefinite (R, G).
Modes linemodes(const Square& r, const Square& l, const Square& g, const Square& c, std::string& problem);

} // namespace nerith::cpl
