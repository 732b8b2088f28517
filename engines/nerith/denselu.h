/*
 * Factors a square n-by-n matrix, given row-major, in place into a unit lower and an upper
 * triangle, swapping rows so that each column's largest-magnitude entry becomes the pivot. solve()
 * replays those swaps on a right-hand side, then substitutes forward and back to overwrite it with
 * the solution.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace nerith {

// LU factors with partial pivoting of a dense matrix over T (double or Complex).
template <class T> class DenseLu {
public:
    explicit DenseLu(std::vector<T> rows, int32_t n)
        : n(n)
        , a(std::move(rows))
        , pivots(static_cast<std::size_t>(n))
    {
        for (int32_t k = 0; k < n; ++k) {
            int32_t p = k;
            for (int32_t i = k + 1; i < n; ++i) {
                // Strict > keeps the earlier row on ties, so equal magnitudes cause no swap.
                if (std::abs(at(i, k)) > std::abs(at(p, k)))
                    p = i;
            }
            pivots[static_cast<std::size_t>(k)] = p;
            if (p != k) {
                for (int32_t j = 0; j < n; ++j)
                    std::swap(at(k, j), at(p, j));
            }
            const T pivot = at(k, k);
            least = std::min(least, static_cast<double>(std::abs(pivot)));
            // A zero pivot skips elimination of its column; least has already become 0.
            if (pivot == T(0))
                continue;
            for (int32_t i = k + 1; i < n; ++i) {
                // The multiplier overwrites the eliminated entry, so the strict lower triangle
                // holds L, whose unit diagonal is implied.
                const T l = at(i, k) /= pivot;
                if (l == T(0))
                    continue;
                for (int32_t j = k + 1; j < n; ++j)
                    at(i, j) -= l * at(k, j);
            }
        }
    }

    // The smallest pivot's magnitude; 0 for a singular matrix, which solve() must not be given.
    double leastpivot() const { return least; }

    void solve(T* x) const
    {
        // Replays the swaps in factoring order: pivots {1,1} swap x0 with x1, then x1 with itself.
        for (int32_t k = 0; k < n; ++k)
            std::swap(x[k], x[pivots[static_cast<std::size_t>(k)]]);
        // L's diagonal is 1, so no division is needed here.
        for (int32_t i = 1; i < n; ++i) {
            for (int32_t j = 0; j < i; ++j)
                x[i] -= at(i, j) * x[j];
        }
        for (int32_t i = n - 1; i >= 0; --i) {
            for (int32_t j = i + 1; j < n; ++j)
                x[i] -= at(i, j) * x[j];
            x[i] /= at(i, i);
        }
    }

private:
    T& at(int32_t i, int32_t j) { return a[static_cast<std::size_t>(i * n + j)]; }
    const T& at(int32_t i, int32_t j) const { return a[static_cast<std::size_t>(i * n + j)]; }

    int32_t n;
    std::vector<T> a;
    std::vector<int32_t> pivots;
    double least = std::numeric_limits<double>::infinity();
};

} // namespace nerith
