/*
 * Finds the modes of a coupled line from its per-length matrices with small dense helpers.
 * symmetriceigen diagonalises by cyclic Jacobi sweeps. linemodes uses it to test L and C for
 * definiteness and R and G for semidefiniteness, then to take C's square roots, then to
 * diagonalise C^1/2 L C^1/2. The losses are projected last, so that the off-diagonal terms left
 * out can be measured.
 */
#include "engines/nerith/devices/cplmodes.h"

#include <algorithm>
#include <cmath>

namespace nerith::cpl {

namespace {

Square product(const Square& a, const Square& b)
{
    // Square's constructor zeroes the matrix, so the loops can accumulate into it in i-k-j order.
    Square out(a.n);
    for (std::size_t i = 0; i < a.n; ++i)
        for (std::size_t k = 0; k < a.n; ++k)
            for (std::size_t j = 0; j < a.n; ++j)
                out(i, j) += a(i, k) * b(k, j);
    return out;
}

Square transposed(const Square& a)
{
    Square out(a.n);
    for (std::size_t i = 0; i < a.n; ++i)
        for (std::size_t j = 0; j < a.n; ++j)
            out(j, i) = a(i, j);
    return out;
}

// U diag(f(lambda)) U^T of a symmetric matrix's eigen decomposition.
template <class F> Square function(const Eigen& e, F f)
{
    const std::size_t n = e.vectors.n;
    Square out(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = 0; k < n; ++k)
                out(i, j) += e.vectors(i, k) * f(e.values[k]) * e.vectors(j, k);
    return out;
}

double largestmagnitude(const std::vector<double>& values)
{
    double most = 0;
    for (double v : values)
        most = std::max(most, std::fabs(v));
    return most;
}

// Whether the eigenvalues are all above 0 (`strict`) or none below 0, beyond rounding.
bool definite(const std::vector<double>& values, bool strict)
{
    // With eigenvalues {2, -1e-13} the tolerance is 2e-12, so the semidefinite test passes. An
    // all-zero matrix, such as an absent R or G, passes the semidefinite test and fails the strict
    // one.
    const double tolerance = 1e-12 * largestmagnitude(values);
    return std::all_of(
        values.begin(), values.end(), [&](double v) { return strict ? v > tolerance : v >= -tolerance; });
}

// The largest |a(i, j)| / sqrt(a(i, i) a(j, j)) off the diagonal of a semidefinite matrix.
double offdiagonal(const Square& a)
{
    double most = 0;
    for (std::size_t i = 0; i < a.n; ++i)
        for (std::size_t j = 0; j < a.n; ++j)
            if (i != j && a(i, j) != 0)
                most = std::max(most, std::fabs(a(i, j)) / std::sqrt(a(i, i) * a(j, j)));
    return most;
}

} // namespace

Square fromuppertriangle(const std::vector<double>& values, std::size_t n)
{
    Square out(n);
    std::size_t k = 0;
    // k runs through `values` row by row over the upper triangle. For n = 2, [a, b, c] gives (0,0)
    // = a, (0,1) = (1,0) = b and (1,1) = c; `values` needs at least n(n+1)/2 entries.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i; j < n; ++j, ++k)
            out(i, j) = out(j, i) = values[k];
    return out;
}

Eigen symmetriceigen(Square a)
{
    const std::size_t n = a.n;
    Square v(n);
    for (std::size_t i = 0; i < n; ++i)
        v(i, i) = 1;
    // The loop stops once the squared off-diagonal sum is within 1e-30 of the squared diagonal
    // sum, or after 100 sweeps. An all-zero matrix stops at once, with zero values and identity
    // vectors.
    for (int sweep = 0; sweep < 100; ++sweep) {
        double off = 0, scale = 0;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                (i == j ? scale : off) += a(i, j) * a(i, j);
        if (off <= 1e-30 * scale)
            break;
        for (std::size_t p = 0; p < n; ++p) {
            for (std::size_t q = p + 1; q < n; ++q) {
                // Skipping zero entries also keeps theta from dividing by zero.
                if (a(p, q) == 0)
                    continue;
                // The rotation that zeroes a(p, q), its angle's tangent the smaller root.
                const double theta = (a(q, q) - a(p, p)) / (2 * a(p, q));
                // Here |t| <= 1, so the rotation never exceeds 45 degrees; theta = 0 gives t = 1
                // and c = 1/sqrt 2.
                const double t
                    = std::copysign(1.0, theta) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                const double c = 1 / std::sqrt(t * t + 1), s = t * c;
                // Rotating the columns and then the rows forms J^T A J; v collects each J, so its
                // columns stay the eigenvectors.
                for (std::size_t k = 0; k < n; ++k) {
                    const double akp = a(k, p), akq = a(k, q);
                    a(k, p) = c * akp - s * akq;
                    a(k, q) = s * akp + c * akq;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double apk = a(p, k), aqk = a(q, k);
                    a(p, k) = c * apk - s * aqk;
                    a(q, k) = s * apk + c * aqk;
                }
                for (std::size_t k = 0; k < n; ++k) {
                    const double vkp = v(k, p), vkq = v(k, q);
                    v(k, p) = c * vkp - s * vkq;
                    v(k, q) = s * vkp + c * vkq;
                }
            }
        }
    }
    // The eigenvalues are read off the diagonal unsorted, in the order of v's columns.
    Eigen out { std::vector<double>(n), v };
    for (std::size_t i = 0; i < n; ++i)
        out.values[i] = a(i, i);
    return out;
}

Modes linemodes(const Square& r, const Square& l, const Square& g, const Square& c, std::string& problem)
{
    const Eigen ce = symmetriceigen(c);
    const Eigen le = symmetriceigen(l);
    // The first failing matrix, taken in the order L, C, R, G, is the one named.
    if (!definite(le.values, true))
        problem = "L";
    else if (!definite(ce.values, true))
        problem = "C";
    else if (!definite(symmetriceigen(r).values, false))
        problem = "R";
    else if (!definite(symmetriceigen(g).values, false))
        problem = "G";
    if (!problem.empty())
        return Modes {};
    const Square root = function(ce, [](double x) { return std::sqrt(x); });
    const Square inverseroot = function(ce, [](double x) { return 1 / std::sqrt(x); });
    const Eigen me = symmetriceigen(product(product(root, l), root));
    Modes out;
    out.tv = product(inverseroot, me.vectors);
    out.ti = product(root, me.vectors);
    for (std::size_t k = 0; k < l.n; ++k) {
        // Dividing Tv's column by its largest magnitude and multiplying Ti's column by it keeps
        // Tv^-1 = Ti^T. A column (0.5, 0.25) becomes (1, 0.5), so l[k] = 0.25 lambda and c[k] = 4.
        double most = 0;
        for (std::size_t j = 0; j < l.n; ++j)
            most = std::max(most, std::fabs(out.tv(j, k)));
        for (std::size_t j = 0; j < l.n; ++j) {
            out.tv(j, k) /= most;
            out.ti(j, k) *= most;
        }
        out.l.push_back(me.values[k] * most * most);
        out.c.push_back(1 / (most * most));
    }
    // Only the diagonals of Ti^T R Ti and Tv^T G Tv become the modes' losses; coupling measures
    // what the dropped off-diagonal terms held.
    const Square rm = product(product(transposed(out.ti), r), out.ti);
    const Square gm = product(product(transposed(out.tv), g), out.tv);
    for (std::size_t k = 0; k < l.n; ++k) {
        out.r.push_back(rm(k, k));
        out.g.push_back(gm(k, k));
    }
    out.coupling = std::max(offdiagonal(rm), offdiagonal(gm));
    return out;
}

} // namespace nerith::cpl
