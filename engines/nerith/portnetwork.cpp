#include "engines/nerith/portnetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace nerith {

namespace {

// A pivot this small against the matrix's largest entry leaves it singular: what is left is rounding.
constexpr double LeastPivot = 1e-13;

} // namespace

void PortMatrix::undefine()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::fill(a.begin(), a.end(), Complex(nan, nan));
}

bool rightdivide(const PortMatrix& a, const PortMatrix& b, PortMatrix* x)
{
    // x b = a is b' x' = a': eliminate on the transpose of b, each row of a a right-hand side.
    const int32_t n = b.size();
    PortMatrix t(n);
    PortMatrix r(n);
    double largest = 0;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            t(i, j) = b(j, i);
            r(i, j) = a(j, i);
            largest = std::max(largest, std::abs(t(i, j)));
        }
    }
    for (int32_t k = 0; k < n; ++k) {
        int32_t pivot = k;
        for (int32_t i = k + 1; i < n; ++i) {
            if (std::abs(t(i, k)) > std::abs(t(pivot, k)))
                pivot = i;
        }
        if (!(std::abs(t(pivot, k)) > LeastPivot * largest)) {
            x->undefine();
            return false;
        }
        for (int32_t j = 0; j < n; ++j) {
            std::swap(t(k, j), t(pivot, j));
            std::swap(r(k, j), r(pivot, j));
        }
        for (int32_t i = k + 1; i < n; ++i) {
            const Complex f = t(i, k) / t(k, k);
            for (int32_t j = k; j < n; ++j)
                t(i, j) -= f * t(k, j);
            for (int32_t j = 0; j < n; ++j)
                r(i, j) -= f * r(k, j);
        }
    }
    for (int32_t k = n - 1; k >= 0; --k) {
        for (int32_t j = 0; j < n; ++j) {
            Complex sum = r(k, j);
            for (int32_t m = k + 1; m < n; ++m)
                sum -= t(k, m) * r(m, j);
            r(k, j) = sum / t(k, k);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j)
            (*x)(i, j) = r(j, i);
    }
    return true;
}

NetworkParameters networkparameters(const PortResponse& response, const std::vector<double>& z0)
{
    const int32_t n = response.v.size();
    NetworkParameters p { PortMatrix(n), PortMatrix(n), PortMatrix(n) };
    // The incident waves are those of the sources alone, a_j = 1 / (2 sqrt(Z0_j)) at port j and 0
    // elsewhere, so S = B A^-1 needs no inversion.
    for (int32_t i = 0; i < n; ++i) {
        const double zi = z0[static_cast<std::size_t>(i)];
        for (int32_t j = 0; j < n; ++j) {
            const double zj = z0[static_cast<std::size_t>(j)];
            p.s(i, j) = (response.v(i, j) - zi * response.i(i, j)) * std::sqrt(zj / zi);
        }
    }
    rightdivide(response.i, response.v, &p.y);
    rightdivide(response.v, response.i, &p.z);
    return p;
}

TwoPortNoise twoportnoise(const PortMatrix& y, const PortMatrix& cy, double y0)
{
    // The correlation matrix carried to the chain form: a noise voltage and current at the input,
    // in terms of Rn, the correlation admittance and the uncorrelated conductance Gu.
    TwoPortNoise noise;
    noise.rn = cy(1, 1).real() / std::norm(y(1, 0));
    const Complex correlation = y(0, 0) - y(1, 0) * cy(0, 1) / cy(1, 1);
    const double gu = cy(0, 0).real() - noise.rn * std::norm(y(0, 0) - correlation);
    // Rounding can leave Gu a hair below 0 for a noiseless input.
    const double g = std::sqrt(std::max(0.0, correlation.real() * correlation.real() + gu / noise.rn));
    const Complex optimum(g, -correlation.imag());
    noise.optimum = (y0 - optimum) / (y0 + optimum);
    const double fmin = 1 + 2 * noise.rn * (correlation.real() + g);
    const double f = fmin + noise.rn / y0 * std::norm(y0 - optimum);
    noise.minimum = 10 * std::log10(fmin);
    noise.figure = 10 * std::log10(f);
    return noise;
}

} // namespace nerith
