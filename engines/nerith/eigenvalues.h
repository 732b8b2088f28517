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

// The eigenvalues of a real square matrix (destroyed); false when the QR iteration did not settle.
bool eigenvalues(DenseMatrix& a, std::vector<std::complex<double>>* out);

} // namespace nerith
