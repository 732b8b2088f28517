#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace nerith {

// A dense real square matrix, by rows.
struct DenseMatrix {
    int32_t size = 0;
    std::vector<double> a;

    DenseMatrix() = default;
    explicit DenseMatrix(int32_t n)
        : size(n)
        , a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0)
    {
    }
    double& operator()(int32_t i, int32_t j) { return a[index(i, j)]; }
    double operator()(int32_t i, int32_t j) const { return a[index(i, j)]; }

private:
    std::size_t index(int32_t i, int32_t j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(size) + static_cast<std::size_t>(j);
    }
};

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

// The roots by the eigenvalues of the pencil shifted and inverted, each then refined by Newton's
// method on the determinant (a cluster of k roots as one root of multiplicity k); a candidate that
// comes from an infinite eigenvalue and does not refine is left out.
PencilRoots pencilroots(const DenseMatrix& g, const DenseMatrix& c);

// The eigenvalues of a real square matrix (destroyed); false when the QR iteration did not settle.
bool eigenvalues(DenseMatrix& a, std::vector<std::complex<double>>* out);

} // namespace nerith
