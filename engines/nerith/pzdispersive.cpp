#include "engines/nerith/pzdispersive.h"

#include "engines/nerith/ckt.h"
#include "engines/nerith/denselu.h"
#include "engines/nerith/device.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace nerith {

namespace {

using Complex = std::complex<double>;

constexpr int MostSteps = 20;
// The shares of D(s) the roots are followed in: the first, and the least before giving up.
constexpr double FirstShare = 0.25;
constexpr double LeastShare = 1.0 / 256;
// The last Newton step within this share of the root: settled. The devices' solutions and the
// difference for the derivative leave the steps wandering about 1e-9 of the root once it is found.
constexpr double SettledStep = 1e-8;
// The derivative of D(s) by a difference over this share of |s|: D is analytic, so any direction.
constexpr double Difference = 1e-7;

// Adds D(s) to `m`, a matrix of `size` columns by rows.
void adddispersion(IFcircuit& ckt, const std::vector<Dispersive>& dispersive, Complex s, int32_t size,
    std::vector<Complex>& m)
{
    auto at = [size](int32_t row, int32_t column) {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size)
            + static_cast<std::size_t>(column - 1);
    };
    for (const Dispersive& d : dispersive) {
        ckt.matrix.clear();
        ckt.matrix.clearimaginary();
        d.family->pzload(ckt, s);
        for (const SparseMatrix::Loaded& e : ckt.matrix.loaded())
            m[at(e.row, e.column)] += Complex(e.real, e.imaginary);
        for (const SparseMatrix::Loaded& e : d.quasistatic)
            m[at(e.row, e.column)] -= e.real + s * (e.imaginary / FirstProbe);
    }
}

// Newton's method on det(G + sC + share D(s)) from `s`: its logarithmic derivative is the trace of
// (G + sC + share D)^-1 (C + share D'). The root once the steps have shrunk below SettledStep of it.
std::optional<Complex> newton(IFcircuit& ckt, const std::vector<Dispersive>& dispersive, const DenseMatrix& g,
    const DenseMatrix& c, Complex s, double share, bool real)
{
    const int32_t n = g.size;
    const std::size_t cells = g.a.size();
    std::vector<Complex> m(cells);
    std::vector<Complex> slope(cells);
    std::vector<Complex> x(static_cast<std::size_t>(n));
    for (int step = 0; step < MostSteps; ++step) {
        const Complex h = Difference * std::abs(s);
        std::fill(m.begin(), m.end(), 0.0);
        std::fill(slope.begin(), slope.end(), 0.0);
        adddispersion(ckt, dispersive, s + h, n, slope);
        adddispersion(ckt, dispersive, s, n, m);
        for (std::size_t i = 0; i < cells; ++i) {
            slope[i] = c.a[i] + share * (slope[i] - m[i]) / h;
            m[i] = g.a[i] + s * c.a[i] + share * m[i];
        }
        const DenseLu<Complex> lu(m, n);
        if (lu.leastpivot() == 0)
            return s;
        Complex trace = 0;
        for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<std::size_t>(i)] = slope[static_cast<std::size_t>(i * n + j)];
            lu.solve(x.data());
            trace += x[static_cast<std::size_t>(j)];
        }
        if (trace == Complex(0) || !std::isfinite(trace.real()) || !std::isfinite(trace.imag()))
            return std::nullopt;
        Complex change = 1.0 / trace;
        if (real)
            change.imag(0);
        s -= change;
        if (std::abs(change) <= SettledStep * std::abs(s))
            return s;
    }
    return std::nullopt;
}

// The root from the pencil's root `s` followed as D(s) is brought in by shares, a share halved
// while Newton's method does not settle from the root of the last: each step starts near its root.
std::optional<Complex> follow(IFcircuit& ckt, const std::vector<Dispersive>& dispersive, const DenseMatrix& g,
    const DenseMatrix& c, Complex s, bool real)
{
    double done = 0;
    double share = FirstShare;
    while (done < 1) {
        const double next = std::min(1.0, done + share);
        if (const std::optional<Complex> root = newton(ckt, dispersive, g, c, s, next, real)) {
            s = *root;
            done = next;
        } else if ((share *= 0.5) < LeastShare) {
            return std::nullopt;
        }
    }
    return s;
}

} // namespace

int32_t correctroots(IFcircuit& ckt, const std::vector<Dispersive>& dispersive, const DenseMatrix& g,
    const DenseMatrix& c, std::vector<std::complex<double>>* roots)
{
    int32_t unsettled = 0;
    std::vector<Complex>& list = *roots;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const Complex root = list[k];
        // A conjugate follows its root, which was corrected; 0 stays where D(0) vanishes.
        if (root.imag() < 0 || root == Complex(0))
            continue;
        const std::optional<Complex> corrected = follow(ckt, dispersive, g, c, root, root.imag() == 0);
        if (!corrected) {
            ++unsettled;
            continue;
        }
        list[k] = *corrected;
        if (root.imag() > 0 && k + 1 < list.size() && list[k + 1] == std::conj(root))
            list[k + 1] = std::conj(*corrected);
    }
    return unsettled;
}

} // namespace nerith
