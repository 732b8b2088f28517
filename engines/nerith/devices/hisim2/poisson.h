#pragma once

#include "engines/nerith/devices/hisim2/smoothing.h"
#include "engines/nerith/devices/hisim2/solution.h"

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

// Poisson's equation at a surface potential `p` of the channel at the gate voltage `vgp`, the
// quasi-Fermi level of its carriers at `shift` against the source: its residual and the depletion
// term Xi with its powers.
template <class T> struct Surface {
    T residual, inversion, root, xi, xi12, xi32;
};

struct PoissonTerms {
    double beta, cnst1;
};

template <class T>
Surface<T> poisson(
    const PoissonTerms& k, const T& p, const T& vgp, const T& vbs, const T& shift, const T& fac1)
{
    using std::exp;
    const T chi = k.beta * (p - vbs);
    const T carriers = exp(k.beta * (vbs - shift));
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
        s.inversion = k.cnst1 * (exp(k.beta * (p - shift)) - carriers);
        s.xi = chi - 1;
        s.root = squareroot(s.xi + s.inversion);
        s.xi12 = squareroot(s.xi);
        s.xi32 = s.xi * s.xi12;
    }
    s.residual = vgp - p - fac1 * s.root;
    return s;
}

// The analytic first guess of the surface potential in depletion (Chi < 3) at the gate voltage
// `vg`: Qs = Qb with the depletion charge taken to the third order; `squared` the surface
// potential's own form of the discriminant, else the short-channel potential's.
D depletionguess(const D& vg, const D& vbs, const D& fac1, double beta, bool squared);

// The first guess in strong inversion, bounded by the weak-inversion one `weak`.
D inversionguess(const D& weak, const D& vg, double cnst1, const D& cnstcoxi, double beta);

// The surface potential that solves Poisson's equation, by Newton's method from `start` with
// limited steps in at most `iterations`, and its derivatives by the implicit function.
D solvepotential(const PoissonTerms& k, double start, const D& vgp, const D& vbs, const D& shift,
    const D& fac1, int iterations);

} // namespace nerith::hisim2
