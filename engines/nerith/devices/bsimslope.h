#pragma once

#include "engines/nerith/devices/bsimdual.h"

#include <cmath>

namespace nerith::bsim {

// A value carried with its derivative along one direction of the bias, for the parts of an
// evaluation that depend on one voltage alone (the body bias, an overlap's voltage): a quarter of
// a Dual's work, its operations those of a Dual lane by lane, so that `along` gives the Dual the
// full evaluation gives wherever the direction's components are 0, 1 or -1.
struct Slope {
    double v = 0; // the value
    double s = 0; // by the direction

    constexpr Slope() = default;
    constexpr Slope(double value)
        : v(value)
    {
    }
    constexpr Slope(double value, double slope)
        : v(value)
        , s(slope)
    {
    }

    // The derivative of f(x) at this x, f'(x) being `slope`.
    constexpr Slope along(double value, double slope) const { return { value, slope * s }; }

    // This value with its derivatives by the bias, `direction` the Dual of the direction's voltage.
    constexpr Dual along(const Dual& direction) const
    {
        return { v, s * direction.g, s * direction.d, s * direction.b };
    }
};

constexpr Slope operator-(const Slope& a)
{
    return { -a.v, -a.s };
}
constexpr Slope operator+(const Slope& a, const Slope& b)
{
    return { a.v + b.v, a.s + b.s };
}
constexpr Slope operator-(const Slope& a, const Slope& b)
{
    return { a.v - b.v, a.s - b.s };
}
constexpr Slope operator*(const Slope& a, const Slope& b)
{
    return { a.v * b.v, a.s * b.v + a.v * b.s };
}
constexpr Slope operator/(const Slope& a, const Slope& b)
{
    const double q = a.v / b.v;
    const double r = 1 / b.v;
    return { q, (a.s - q * b.s) * r };
}
constexpr Slope operator+(const Slope& a, double b)
{
    return { a.v + b, a.s };
}
constexpr Slope operator+(double a, const Slope& b)
{
    return b + a;
}
constexpr Slope operator-(const Slope& a, double b)
{
    return { a.v - b, a.s };
}
constexpr Slope operator-(double a, const Slope& b)
{
    return { a - b.v, -b.s };
}
constexpr Slope operator*(const Slope& a, double b)
{
    return { a.v * b, a.s * b };
}
constexpr Slope operator*(double a, const Slope& b)
{
    return b * a;
}
constexpr Slope operator/(const Slope& a, double b)
{
    return a * (1 / b);
}
constexpr Slope operator/(double a, const Slope& b)
{
    const double q = a / b.v;
    return b.along(q, -q / b.v);
}
inline Slope& operator*=(Slope& a, const Slope& b)
{
    return a = a * b;
}

inline Slope sqrt(const Slope& a)
{
    const double r = std::sqrt(a.v);
    return a.along(r, 0.5 / r);
}
inline Slope exp(const Slope& a)
{
    const double e = std::exp(a.v);
    return a.along(e, e);
}

} // namespace nerith::bsim
