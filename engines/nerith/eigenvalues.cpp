#include "engines/nerith/eigenvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nerith {

namespace {

using Complex = std::complex<double>;

// Balances the matrix by powers of two (rows against columns) so that its eigenvalues come out as
// accurately as its entries allow.
void balance(DenseMatrix& a)
{
    const int32_t n = a.size;
    for (bool again = true; again;) {
        again = false;
        for (int32_t i = 0; i < n; ++i) {
            double column = 0;
            double row = 0;
            for (int32_t j = 0; j < n; ++j) {
                if (j != i) {
                    column += std::fabs(a(j, i));
                    row += std::fabs(a(i, j));
                }
            }
            if (column == 0 || row == 0)
                continue;
            const double total = column + row;
            double f = 1;
            while (column < row / 2) {
                f *= 2;
                column *= 4;
            }
            while (column > row * 2) {
                f /= 2;
                column /= 4;
            }
            if ((column + row) / f < 0.95 * total) {
                again = true;
                for (int32_t j = 0; j < n; ++j) {
                    a(i, j) /= f;
                    a(j, i) *= f;
                }
            }
        }
    }
}

// Reduces the matrix to upper Hessenberg form by stabilised elementary similarity transformations;
// the entries below the subdiagonal become 0.
void hessenberg(DenseMatrix& a)
{
    const int32_t n = a.size;
    for (int32_t m = 1; m + 1 < n; ++m) {
        int32_t p = m;
        for (int32_t j = m + 1; j < n; ++j) {
            if (std::fabs(a(j, m - 1)) > std::fabs(a(p, m - 1)))
                p = j;
        }
        const double pivot = a(p, m - 1);
        if (p != m) {
            for (int32_t j = m - 1; j < n; ++j)
                std::swap(a(p, j), a(m, j));
            for (int32_t j = 0; j < n; ++j)
                std::swap(a(j, p), a(j, m));
        }
        if (pivot == 0)
            continue;
        for (int32_t i = m + 1; i < n; ++i) {
            const double y = a(i, m - 1) / pivot;
            a(i, m - 1) = 0;
            if (y == 0)
                continue;
            for (int32_t j = m; j < n; ++j)
                a(i, j) -= y * a(m, j);
            for (int32_t j = 0; j < n; ++j)
                a(j, m) += y * a(j, i);
        }
    }
}

// The eigenvalues of an upper Hessenberg matrix (destroyed) by the implicit double-shift QR
// iteration on its active block; false when an eigenvalue takes too many iterations.
bool hessenbergeigenvalues(DenseMatrix& h, std::vector<Complex>* out)
{
    const int32_t n = h.size;
    double norm = 0;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = std::max(i - 1, 0); j < n; ++j)
            norm += std::fabs(h(i, j));
    }
    double shifted = 0; // the exceptional shifts taken out of the diagonal so far
    int its = 0;
    for (int32_t hi = n - 1; hi >= 0;) {
        // The lowest row of the active block: above it a subdiagonal entry negligible against its
        // neighbours, or against the whole matrix, as the iteration's own rounding is (a block of
        // eigenvalues far below the largest would otherwise never split off).
        int32_t lo = hi;
        for (; lo > 0; --lo) {
            double s = std::fabs(h(lo - 1, lo - 1)) + std::fabs(h(lo, lo));
            if (s == 0)
                s = norm;
            const double sub = std::fabs(h(lo, lo - 1));
            if (sub + s == s || sub <= std::numeric_limits<double>::epsilon() * norm) {
                h(lo, lo - 1) = 0;
                break;
            }
        }
        double x = h(hi, hi);
        if (lo == hi) {
            out->emplace_back(x + shifted, 0.0);
            --hi;
            its = 0;
            continue;
        }
        double y = h(hi - 1, hi - 1);
        double w = h(hi, hi - 1) * h(hi - 1, hi);
        if (lo == hi - 1) {
            // A 2 by 2 block: its pair of eigenvalues directly.
            const double p = (y - x) / 2;
            const double q = p * p + w;
            const double z = std::sqrt(std::fabs(q));
            x += shifted;
            if (q >= 0) {
                const double d = p + std::copysign(z, p);
                out->emplace_back(x + d, 0.0);
                out->emplace_back(d != 0 ? x - w / d : x + d, 0.0);
            } else {
                out->emplace_back(x + p, z);
                out->emplace_back(x + p, -z);
            }
            hi -= 2;
            its = 0;
            continue;
        }
        if (its == 60)
            return false;
        if (its == 10 || its == 20) {
            // An exceptional shift breaks a cycle.
            shifted += x;
            for (int32_t i = 0; i <= hi; ++i)
                h(i, i) -= x;
            const double s = std::fabs(h(hi, hi - 1)) + std::fabs(h(hi - 1, hi - 2));
            x = y = 0.75 * s;
            w = -0.4375 * s * s;
        }
        ++its;
        // Where the double step starts: two small consecutive subdiagonal entries.
        int32_t m = hi - 2;
        double p = 0;
        double q = 0;
        double r = 0;
        for (;; --m) {
            const double z = h(m, m);
            const double rr = x - z;
            const double ss = y - z;
            p = (rr * ss - w) / h(m + 1, m) + h(m, m + 1);
            q = h(m + 1, m + 1) - z - rr - ss;
            r = h(m + 2, m + 1);
            const double s = std::fabs(p) + std::fabs(q) + std::fabs(r);
            p /= s;
            q /= s;
            r /= s;
            if (m == lo)
                break;
            const double u = std::fabs(h(m, m - 1)) * (std::fabs(q) + std::fabs(r));
            const double v
                = std::fabs(p) * (std::fabs(h(m - 1, m - 1)) + std::fabs(z) + std::fabs(h(m + 1, m + 1)));
            if (u + v == v)
                break;
        }
        for (int32_t i = m + 2; i <= hi; ++i) {
            h(i, i - 2) = 0;
            if (i != m + 2)
                h(i, i - 3) = 0;
        }
        for (int32_t k = m; k < hi; ++k) {
            const bool last = k == hi - 1;
            double scale = 0;
            if (k != m) {
                p = h(k, k - 1);
                q = h(k + 1, k - 1);
                r = last ? 0 : h(k + 2, k - 1);
                scale = std::fabs(p) + std::fabs(q) + std::fabs(r);
                if (scale == 0)
                    continue;
                p /= scale;
                q /= scale;
                r /= scale;
            }
            const double s = std::copysign(std::sqrt(p * p + q * q + r * r), p);
            if (s == 0)
                continue;
            if (k == m) {
                if (lo != m)
                    h(k, k - 1) = -h(k, k - 1);
            } else {
                h(k, k - 1) = -s * scale;
            }
            p += s;
            const double px = p / s;
            const double py = q / s;
            const double pz = r / s;
            q /= p;
            r /= p;
            for (int32_t j = k; j <= hi; ++j) {
                double t = h(k, j) + q * h(k + 1, j);
                if (!last) {
                    t += r * h(k + 2, j);
                    h(k + 2, j) -= t * pz;
                }
                h(k + 1, j) -= t * py;
                h(k, j) -= t * px;
            }
            for (int32_t i = lo; i <= std::min(hi, k + 3); ++i) {
                double t = px * h(i, k) + py * h(i, k + 1);
                if (!last) {
                    t += pz * h(i, k + 2);
                    h(i, k + 2) -= t * r;
                }
                h(i, k + 1) -= t * q;
                h(i, k) -= t;
            }
        }
    }
    return true;
}

} // namespace

bool eigenvalues(DenseMatrix& a, std::vector<std::complex<double>>* out)
{
    out->clear();
    balance(a);
    hessenberg(a);
    return hessenbergeigenvalues(a, out);
}

} // namespace nerith
