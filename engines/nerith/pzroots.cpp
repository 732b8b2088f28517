#include "engines/nerith/pzroots.h"

#include "engines/nerith/denselu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace nerith {

namespace {

using Complex = std::complex<double>;

// Shifts tried for the inversion of the pencil, in units of its scale: 0 unless its factors' least
// pivot falls short of the soundest by ZeroShiftShare, else the soundest. A root comes back as the
// shift less the inverse eigenvalue: near 0, a shift of 0 keeps it from cancelling.
constexpr double Shifts[] = { 0.0, -0.61803398875, 1.41421356237, -2.71828182846, 0.31830988618 };
constexpr double ZeroShiftShare = 1e-6;
// A least pivot below this at every shift: the pencil is singular.
constexpr double SingularPivot = 1e-14;
// Eigenvalues of the inverted pencil below this share of the largest are its infinite ones.
constexpr double InfiniteShare = 1e-11;
// ... and below this one, a candidate that must refine to count.
constexpr double SuspectShare = 1e-6;
// A simple root from an eigenvalue below this share is refined: its relative accuracy falls with it.
constexpr double RefineShare = 1e-3;
// Roots closer than this, relative, are taken for one multiple root while Newton's method agrees.
constexpr double ClusterSpread = 1e-3;
// A root this close to 0 in units of the pencil's scale is 0.
constexpr double ZeroRoot = 1e-12;
constexpr int MostNewtonSteps = 30;
// The last Newton step within this share of the root: refined.
constexpr double RefinedStep = 1e-9;
// Beyond this many equations a root is not refined: each step costs a dense factorisation and as
// many solutions as the pencil has dynamic columns.
constexpr int32_t MostRefinedEquations = 150;
// ... and beyond this many, a root that may be infinite is not verified either: it is kept.
constexpr int32_t MostVerifiedEquations = 600;

// Scales the rows, then the columns, of both matrices by powers of two so that each row and column
// of |G| + |C| peaks near 1: the roots stay, and pivots compare against 1.
void equilibrate(DenseMatrix& g, DenseMatrix& c)
{
    const int32_t n = g.size;
    auto factor = [](double largest) { return largest > 0 ? std::ldexp(1.0, -std::ilogb(largest)) : 1.0; };
    for (int32_t i = 0; i < n; ++i) {
        double largest = 0;
        for (int32_t j = 0; j < n; ++j)
            largest = std::max(largest, std::fabs(g(i, j)) + std::fabs(c(i, j)));
        const double f = factor(largest);
        for (int32_t j = 0; j < n; ++j) {
            g(i, j) *= f;
            c(i, j) *= f;
        }
    }
    for (int32_t j = 0; j < n; ++j) {
        double largest = 0;
        for (int32_t i = 0; i < n; ++i)
            largest = std::max(largest, std::fabs(g(i, j)) + std::fabs(c(i, j)));
        const double f = factor(largest);
        for (int32_t i = 0; i < n; ++i) {
            g(i, j) *= f;
            c(i, j) *= f;
        }
    }
}

double frobenius(const DenseMatrix& m)
{
    double sum = 0;
    for (double x : m.a)
        sum += x * x;
    return std::sqrt(sum);
}

// The scaled pencil A + tB and the columns where B has entries.
struct Pencil {
    DenseMatrix a;
    DenseMatrix b;
    std::vector<int32_t> dynamic;
};

// Newton's method on det(A + tB) for a root of multiplicity k from `t`: f/f' is k over the trace of
// (A + tB)^-1 B. The root once the steps have shrunk below RefinedStep of it; none otherwise.
std::optional<Complex> refine(const Pencil& p, Complex t, int k)
{
    const int32_t n = p.a.size;
    std::vector<Complex> f(p.a.a.size());
    std::vector<Complex> x(static_cast<std::size_t>(n));
    for (int step = 0; step < MostNewtonSteps; ++step) {
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = p.a.a[i] + t * p.b.a[i];
        const DenseLu<Complex> lu(f, n);
        if (lu.leastpivot() == 0)
            return t;
        Complex trace = 0;
        for (int32_t j : p.dynamic) {
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<std::size_t>(i)] = p.b(i, j);
            lu.solve(x.data());
            trace += x[static_cast<std::size_t>(j)];
        }
        if (trace == Complex(0) || !std::isfinite(trace.real()) || !std::isfinite(trace.imag()))
            return std::nullopt;
        const Complex change = static_cast<double>(k) / trace;
        t -= change;
        if (std::abs(t) <= ZeroRoot)
            return Complex(0);
        if (std::abs(change) <= RefinedStep * std::abs(t))
            return t;
    }
    return std::nullopt;
}

struct Candidate {
    Complex t;
    double share = 1; // the eigenvalue of the inverted pencil it came from over the largest
    bool refine = false; // its accuracy was lost to a small eigenvalue or to cancellation
};

// The roots from the candidates: clusters refined as multiple roots, conjugates mirrored.
std::vector<Complex> settle(const Pencil& p, std::vector<Candidate> candidates)
{
    const bool refining = p.a.size <= MostRefinedEquations;
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.t.real() != y.t.real() ? x.t.real() < y.t.real() : x.t.imag() < y.t.imag();
    });
    std::vector<bool> taken(candidates.size(), false);
    std::vector<Complex> roots;
    auto keep = [&](Complex root, int times) {
        if (std::abs(root) <= ZeroRoot)
            root = 0;
        if (std::fabs(root.imag()) <= ZeroRoot * std::abs(root))
            root.imag(0);
        for (int k = 0; k < times; ++k) {
            roots.push_back(root);
            if (root.imag() != 0)
                roots.push_back(std::conj(root));
        }
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (taken[i])
            continue;
        std::vector<std::size_t> cluster;
        Complex sum = 0;
        double share = 0;
        bool unsound = false;
        for (std::size_t j = i; j < candidates.size(); ++j) {
            const Complex a = candidates[i].t;
            const Complex b = candidates[j].t;
            if (taken[j] || std::abs(a - b) > ClusterSpread * std::max(std::abs(a), std::abs(b)) + ZeroRoot)
                continue;
            taken[j] = true;
            cluster.push_back(j);
            sum += b;
            share = std::max(share, candidates[j].share);
            unsound = unsound || candidates[j].refine;
        }
        const int k = static_cast<int>(cluster.size());
        Complex mean = sum / static_cast<double>(k);
        // A cluster about the axis holds conjugates in pairs; a lone root is real when exactly so.
        const bool real
            = k == 1 ? mean.imag() == 0 : std::fabs(mean.imag()) <= ClusterSpread * std::abs(mean) + ZeroRoot;
        // The lower half plane mirrors the upper.
        if (!real && mean.imag() < 0)
            continue;
        if (real)
            mean.imag(0);
        // A simple root from a sound eigenvalue is as accurate as refining would make it.
        if (k == 1 && !unsound) {
            keep(mean, 1);
            continue;
        }
        const bool suspect = share < SuspectShare;
        const bool tried = refining || (suspect && p.a.size <= MostVerifiedEquations);
        if (tried) {
            if (const std::optional<Complex> root = refine(p, mean, k)) {
                keep(*root, k);
                continue;
            }
        }
        // No multiple root: the members as the eigenvalues gave them, unless all may be infinite
        // and refining them failed.
        if (suspect && tried)
            continue;
        for (std::size_t j : cluster) {
            const Complex t = candidates[j].t;
            if (real)
                roots.push_back(t);
            else
                keep(t, 1);
        }
    }
    return roots;
}

} // namespace

PencilRoots pencilroots(const DenseMatrix& g, const DenseMatrix& c)
{
    PencilRoots result;
    const int32_t n = g.size;
    Pencil p { g, c, {} };
    const double gnorm = frobenius(g);
    const double cnorm = frobenius(c);
    // The roots' scale: s = unit * t, with A and B of like size.
    const double unit = cnorm > 0 && gnorm > 0 ? gnorm / cnorm : 1;
    for (double& x : p.b.a)
        x *= unit;
    equilibrate(p.a, p.b);
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < n; ++i) {
            if (p.b(i, j) != 0) {
                p.dynamic.push_back(j);
                break;
            }
        }
    }

    double shift = 0;
    double soundest = -1;
    double atzero = 0;
    for (double t : Shifts) {
        std::vector<double> f(p.a.a.size());
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = p.a.a[i] + t * p.b.a[i];
        const double least = n > 0 ? DenseLu<double>(std::move(f), n).leastpivot() : 1;
        if (t == 0)
            atzero = least;
        if (least > soundest) {
            soundest = least;
            shift = t;
        }
        if (p.dynamic.empty())
            break;
    }
    if (atzero >= ZeroShiftShare * soundest)
        shift = 0;
    if (soundest < SingularPivot) {
        result.status = PencilRoots::Status::Singular;
        return result;
    }
    if (p.dynamic.empty())
        return result;

    // det(A + tB) = det(F) det(I + (t - shift) F^-1 B) with F = A + shift B: an eigenvalue mu of
    // F^-1 B gives the root t = shift - 1/mu. Columns without B are zero in F^-1 B and add only
    // eigenvalues 0, infinite roots; the rest is the block on the dynamic columns.
    std::vector<double> f(p.a.a.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = p.a.a[i] + shift * p.b.a[i];
    const DenseLu<double> lu(std::move(f), n);
    const auto d = static_cast<int32_t>(p.dynamic.size());
    DenseMatrix inverted(d);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int32_t jj = 0; jj < d; ++jj) {
        for (int32_t i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] = p.b(i, p.dynamic[static_cast<std::size_t>(jj)]);
        lu.solve(x.data());
        for (int32_t ii = 0; ii < d; ++ii)
            inverted(ii, jj) = x[static_cast<std::size_t>(p.dynamic[static_cast<std::size_t>(ii)])];
    }
    std::vector<Complex> mu;
    if (!eigenvalues(inverted, &mu)) {
        result.status = PencilRoots::Status::NoConvergence;
        return result;
    }
    double largest = 0;
    for (const Complex& m : mu)
        largest = std::max(largest, std::abs(m));
    std::vector<Candidate> candidates;
    for (const Complex& m : mu) {
        if (std::abs(m) <= InfiniteShare * largest)
            continue;
        const Complex t = shift - 1.0 / m;
        const double share = std::abs(m) / largest;
        candidates.push_back({ t, share, share < RefineShare || std::abs(t) < 1e-2 * std::fabs(shift) });
    }
    // Each root of the upper half plane or the axis, in order, a complex one with its conjugate.
    std::vector<Complex> upper;
    for (const Complex& root : settle(p, std::move(candidates))) {
        if (root.imag() > 0)
            upper.push_back(root * unit);
        else if (root.imag() == 0)
            upper.emplace_back(root.real() * unit, 0.0);
    }
    std::stable_sort(upper.begin(), upper.end(), [](const Complex& u, const Complex& v) {
        return u.real() != v.real() ? u.real() < v.real() : u.imag() < v.imag();
    });
    for (const Complex& root : upper) {
        result.roots.push_back(root);
        if (root.imag() > 0)
            result.roots.push_back(std::conj(root));
    }
    return result;
}

} // namespace nerith
