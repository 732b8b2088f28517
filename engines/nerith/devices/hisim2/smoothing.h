#pragma once

#include "engines/nerith/devices/dual.h"

#include <cmath>

// The smooth bounds and blends the HiSIM2 equations take, for values that carry derivatives (a
// Dual) or not.

namespace nerith::hisim2 {

// The value of a quantity, without its derivatives.
inline double value(double x)
{
    return x;
}
template <std::size_t N> double value(const Dual<N>& x)
{
    return x.v;
}

template <class T> T squareroot(const T& x)
{
    using std::sqrt;
    return sqrt(x);
}

// The magnitude of x, with its derivatives where it carries them.
template <class T> T magnitude(const T& x)
{
    return value(x) < 0 ? -x : x;
}

// x bounded from above by `top`, rounded over a width `delta`; a bound that moves carries its
// derivatives through the rounding too.
template <class T, class U> T smoothupper(const T& x, const U& top, double delta)
{
    const T a = top - x - delta;
    return top - 0.5 * (a + squareroot(a * a + magnitude(4 * top * delta)));
}

// x bounded from below by `bottom`, rounded over a width `delta`.
template <class T, class U> T smoothlower(const T& x, const U& bottom, double delta)
{
    const T a = x - bottom - delta;
    return bottom + 0.5 * (a + squareroot(a * a + magnitude(4 * bottom * delta)));
}

// x bounded from below by 0, rounded over a width `delta`.
template <class T> T smoothzero(const T& x, double delta)
{
    const T y = 0.5 * (x + squareroot(x * x + 4 * delta * delta));
    return value(y) < 0 ? T(0) : y;
}

// x bounded from above by `top` through the polynomial 1 / (1 + r + r^2 + r^3 + r^4) of r = x / top.
template <class T> T polynomialupper(const T& x, double top)
{
    const T r = x / top;
    const T r2 = r * r;
    return top * (1 - 1 / (1 + r + r2 + r2 * r + r2 * r2));
}

// x capped in magnitude by 1: x / (1 + x^8)^(1/8).
template <class T> T ceiling(const T& x)
{
    const T x2 = x * x;
    const T x4 = x2 * x2;
    return x / squareroot(squareroot(squareroot(x4 * x4 + 1)));
}

// The additive term that keeps the equations symmetric at zero drain voltage: `add0` at x = 0,
// falling as exp(-2 x / add0) (its seventh order series) with x.
template <class T> T symmetryterm(const T& x, double add0)
{
    const T t = 2 * x / add0;
    const T series = 1
        + t
            * (1.0 / 2
                + t * (1.0 / 6 + t * (1.0 / 24 + t * (1.0 / 120 + t * (1.0 / 720 + t * (1.0 / 5040))))));
    return add0 / series;
}

// exp(x) by its fourth order series above 0, a cubic to 0 at x = -3 below.
template <class T> T limitedexp(const T& x)
{
    if (value(x) < -3)
        return T(0);
    if (value(x) < 0)
        return 1 + x * (1 + x * (1.0 / 3 + x * (1.0 / 27)));
    return 1 + x * (1 + x * (1.0 / 3 + x * (0.0402052934513951 + x * 0.148148111111111)));
}

// The larger of a and b.
template <class T> T maximum(const T& a, double b)
{
    return value(a) >= b ? a : T(b);
}

// x^y, 0 at x = 0.
template <class T> T power(const T& x, double y)
{
    using std::pow;
    return value(x) == 0 ? T(0) : pow(x, y);
}

} // namespace nerith::hisim2
