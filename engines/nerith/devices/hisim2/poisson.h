#pragma once

#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/hisim2/solution.h"

#include <array>
#include <cmath>

// Poisson's equation at the silicon's surface as the channel and the overlaps solve it: the charge
// of the depletion layer to the 5th order of its series below Chi = beta (psi - vbs) = 5, the
// exact form above.

namespace nerith::hisim2 {

inline constexpr double Epsilon = 10 * 2.2204460492503131e-16;
inline constexpr double PotentialTolerance = 5e-13;

// The series of the depletion charge's root and of the inversion term below Chi = 5.
inline constexpr double Nc[] = { 0.707106781186548, -0.117851130197758, 0.0178800506338833,
    -0.00163730162779191, 6.36964918866352e-5 };
inline constexpr double Im[] = { 2.9693154855770998e-1, -7.0536542840097616e-2, 6.1152888951331797e-3 };

struct PoissonTerms {
    double beta, cnst1;
};

// The exponentials of Poisson's equation at one surface potential: exp(beta (vbs - shift)) of the
// carriers at the body bias and, from Chi = 5 up, exp(beta (p - shift)) of those at the surface.
// Taken once, they serve its evaluations with derivatives by any variables.
struct Exponentials {
    double carriers = 0, surface = 0;
};

inline double carrierexponential(const PoissonTerms& k, double vbs, double shift)
{
    return std::exp(k.beta * (vbs - shift));
}

inline double surfaceexponential(const PoissonTerms& k, double p, double vbs, double shift)
{
    return k.beta * (p - vbs) < 5 ? 0 : std::exp(k.beta * (p - shift));
}

// exp(x) of its value `e`.
inline double exponential(double, double e)
{
    return e;
}
template <std::size_t N> Dual<N> exponential(const Dual<N>& x, double e)
{
    return x.along(e, e);
}

// Poisson's equation at a surface potential `p` of the channel at the gate voltage `vgp`, the
// quasi-Fermi level of its carriers at `shift` against the source: its residual and the depletion
// term Xi with its powers. `p` may carry derivatives by other variables than the biases (a plain
// bias is a constant), its exponentials `e` taken at their values.
template <class T> struct Surface {
    T residual, inversion, root, xi, xi12, xi32;
};

template <class T, class U>
Surface<T> poisson(const PoissonTerms& k, const T& p, const U& vgp, const U& vbs, const U& shift,
    const U& fac1, const Exponentials& e)
{
    const T chi = k.beta * (p - vbs);
    const U carriers = exponential(k.beta * (vbs - shift), e.carriers);
    Surface<T> s;
    if (value(chi) < 5) {
        const T fi = chi * chi * chi * (Im[0] + chi * (Im[1] + chi * Im[2]));
        const T fb = chi * (Nc[0] + chi * (Nc[1] + chi * (Nc[2] + chi * (Nc[3] + chi * Nc[4]))));
        s.inversion = k.cnst1 * carriers * fi * fi;
        s.root = squareroot(fb * fb + s.inversion);
        s.xi = fb * fb + Epsilon;
        s.xi12 = fb + Epsilon;
        s.xi32 = fb * fb * fb + Epsilon;
    } else {
        s.inversion = k.cnst1 * (exponential(k.beta * (p - shift), e.surface) - carriers);
        s.xi = chi - 1;
        s.root = squareroot(s.xi + s.inversion);
        s.xi12 = squareroot(s.xi);
        s.xi32 = s.xi * s.xi12;
    }
    s.residual = vgp - p - fac1 * s.root;
    return s;
}

// The analytic first guess of the surface potential in depletion (Chi < 3) at the gate voltage
// `vg`: Qs = Qb with the depletion charge taken to the third order. The first guess of the
// short-channel potential takes t3 as the discriminant's term; the surface potential's (`squared`)
// its own form of it.
template <class T> T depletionguess(const T& vg, const T& vbs, const T& fac1, double beta, bool squared)
{
    constexpr double cube2 = 1.259921049894873; // 2^(1/3)
    constexpr double nc3 = 1.414213562373095 / 108;
    const T ty = beta * (vg - vbs);
    const T t1 = 1 / (nc3 * beta * fac1);
    const T t2 = 81.0 + 3.0 * t1;
    const T t3 = -2916.0 - 81.0 * t1 + 27.0 * t1 * ty;
    const T t4 = squared ? 1458.0 - 81.0 * (54.0 + t1) + 27.0 * t1 * ty : t3;
    const T t5 = power(t3 + squareroot(4 * t2 * t2 * t2 + t4 * t4), 1.0 / 3);
    const T tx = 3.0 - (cube2 * t2) / (3.0 * t5) + 1 / (3.0 * cube2) * t5;
    return tx * (1 / beta) + vbs;
}

// The first guess in strong inversion, bounded by the weak-inversion one `weak`.
template <class T> T inversionguess(const T& weak, const T& vg, double cnst1, const T& cnstcoxi, double beta)
{
    using std::log;
    const T t2 = 1 / cnst1 / cnstcoxi * vg * vg;
    const T strong = log(t2 + 1e-50) / (beta + 2 / vg);
    return smoothupper(weak, strong, 8e-4);
}

// The surface potential that solves Poisson's equation, with its derivatives by the implicit
// function, and the exponentials there.
struct Potential {
    D p;
    Exponentials e;
};

// Poisson's equation solved by Newton's method from `start` with limited steps in at most
// `iterations`.
Potential solvepotential(const PoissonTerms& k, double start, const D& vgp, const D& vbs, const D& shift,
    const D& fac1, int iterations);

// Two surface potentials under one gate at once, each at its body bias and quasi-Fermi level from
// its start, as solvepotential finds it.
std::array<Potential, 2> solvepotentials(const PoissonTerms& k, const std::array<double, 2>& starts,
    const D& vgp, const std::array<D, 2>& vbs, const std::array<D, 2>& shifts, const D& fac1, int iterations);

// Poisson's equation at the solved potential `at`, with its derivatives.
inline Surface<D> poisson(
    const PoissonTerms& k, const Potential& at, const D& vgp, const D& vbs, const D& shift, const D& fac1)
{
    return poisson(k, at.p, vgp, vbs, shift, fac1, at.e);
}

} // namespace nerith::hisim2
