#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

namespace nerith::numerical {

// A square matrix whose entries lie within `lower` below and `upper` above the diagonal (the
// equations of a one-dimensional mesh), factored in place by Gaussian elimination with partial
// pivoting. Row exchanges widen the upper band by `lower`, which the rows have room for. The
// factors stay valid, for further solves, until the next clear().
template <class T> class BandMatrix {
public:
    BandMatrix() = default;
    BandMatrix(int32_t size, int32_t lower, int32_t upper)
        : n(size)
        , kl(lower)
        , width(2 * lower + upper + 1)
        , entries(static_cast<std::size_t>(size) * static_cast<std::size_t>(2 * lower + upper + 1))
        , pivots(static_cast<std::size_t>(size))
    {
    }

    int32_t size() const { return n; }
    // Takes the entries (not the factors) of a matrix of the same shape.
    template <class U> void assign(const BandMatrix<U>& other)
    {
        std::copy(other.data().begin(), other.data().end(), entries.begin());
    }
    const std::vector<T>& data() const { return entries; }
    void clear() { std::fill(entries.begin(), entries.end(), T {}); }
    // Adds to entry (row, column); a negative index (a contact's, which has no equation) is left out.
    void add(int32_t row, int32_t column, T value)
    {
        if (row >= 0 && column >= 0)
            at(row, column) += value;
    }
    // False when a pivot is zero: the matrix is singular.
    bool factor()
    {
        const int32_t reach = width - kl - 1; // columns right of the diagonal a row may hold
        for (int32_t k = 0; k < n; ++k) {
            const int32_t last = std::min(n - 1, k + kl);
            int32_t pivot = k;
            double largest = std::abs(at(k, k));
            for (int32_t i = k + 1; i <= last; ++i) {
                if (std::abs(at(i, k)) > largest) {
                    largest = std::abs(at(i, k));
                    pivot = i;
                }
            }
            pivots[static_cast<std::size_t>(k)] = pivot;
            if (largest == 0.0)
                return false;
            const int32_t span = std::min(n - 1, k + reach) - k; // columns right of the pivot
            T* top = &at(k, k);
            if (pivot != k)
                std::swap_ranges(top, top + span + 1, &at(pivot, k));
            const T inverse = T(1) / *top;
            for (int32_t i = k + 1; i <= last; ++i) {
                T* row = &at(i, k);
                const T factor = *row * inverse;
                *row = factor;
                if (factor == T {})
                    continue;
                for (int32_t j = 1; j <= span; ++j)
                    row[j] -= factor * top[j];
            }
        }
        return true;
    }
    // Solves with the factors in place: `b` becomes the solution.
    void solve(std::vector<T>& b) const
    {
        const int32_t reach = width - kl - 1;
        T* x = b.data();
        for (int32_t k = 0; k < n; ++k) {
            const int32_t pivot = pivots[static_cast<std::size_t>(k)];
            if (pivot != k)
                std::swap(x[k], x[pivot]);
            const T xk = x[k];
            if (xk == T {})
                continue;
            const int32_t last = std::min(n - 1, k + kl);
            for (int32_t i = k + 1; i <= last; ++i)
                x[i] -= at(i, k) * xk;
        }
        for (int32_t k = n - 1; k >= 0; --k) {
            const T* row = &at(k, k);
            const int32_t span = std::min(n - 1, k + reach) - k;
            T sum = x[k];
            for (int32_t j = 1; j <= span; ++j)
                sum -= row[j] * x[k + j];
            x[k] = sum / row[0];
        }
    }

private:
    T& at(int32_t row, int32_t column)
    {
        return entries[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(column - row + kl)];
    }
    const T& at(int32_t row, int32_t column) const
    {
        return entries[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(column - row + kl)];
    }

    int32_t n = 0;
    int32_t kl = 0;
    int32_t width = 0;
    std::vector<T> entries; // row by row, columns row - kl .. row + kl + upper
    std::vector<int32_t> pivots;
};

} // namespace nerith::numerical
