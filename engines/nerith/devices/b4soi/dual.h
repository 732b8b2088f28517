#pragma once

#include "engines/nerith/devices/b4soi/constants.h"

#include <array>
#include <cmath>
#include <cstddef>

// A value carried with its derivatives by the six quantities an SOI MOSFET's evaluation takes: the
// gate, drain, body, substrate and body contact voltages against the source, and the rise of the
// temperature. The currents and charges give their conductances and capacitances as they are
// computed (the BSIM levels' Dual carries three).

namespace nerith::b4soi {

// The quantities, in the order of a Dual's derivatives.
enum Variable : std::size_t { Vg, Vd, Vb, Ve, Vp, Vt, Variables };

struct Dual {
    double v = 0;
    std::array<double, Variables> d {};

    constexpr Dual() = default;
    constexpr Dual(double value)
        : v(value)
    {
    }
    // The quantity `k` at `value`.
    static constexpr Dual variable(double value, std::size_t k)
    {
        Dual x(value);
        x.d[k] = 1;
        return x;
    }
    // f(x) at this x, f'(x) being `slope`.
    constexpr Dual along(double value, double slope) const
    {
        Dual r(value);
        for (std::size_t k = 0; k < Variables; ++k)
            r.d[k] = slope * d[k];
        return r;
    }
};

constexpr Dual operator-(const Dual& a)
{
    return a.along(-a.v, -1);
}
constexpr Dual operator+(const Dual& a, const Dual& b)
{
    Dual r(a.v + b.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k] + b.d[k];
    return r;
}
constexpr Dual operator-(const Dual& a, const Dual& b)
{
    Dual r(a.v - b.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k] - b.d[k];
    return r;
}
constexpr Dual operator*(const Dual& a, const Dual& b)
{
    Dual r(a.v * b.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
constexpr Dual operator/(const Dual& a, const Dual& b)
{
    const double q = a.v / b.v;
    const double inverse = 1 / b.v;
    Dual r(q);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = (a.d[k] - q * b.d[k]) * inverse;
    return r;
}
constexpr Dual operator+(const Dual& a, double b)
{
    Dual r = a;
    r.v += b;
    return r;
}
constexpr Dual operator+(double a, const Dual& b)
{
    return b + a;
}
constexpr Dual operator-(const Dual& a, double b)
{
    return a + -b;
}
constexpr Dual operator-(double a, const Dual& b)
{
    return b.along(a - b.v, -1);
}
constexpr Dual operator*(const Dual& a, double b)
{
    return a.along(a.v * b, b);
}
constexpr Dual operator*(double a, const Dual& b)
{
    return b * a;
}
constexpr Dual operator/(const Dual& a, double b)
{
    return a * (1 / b);
}
constexpr Dual operator/(double a, const Dual& b)
{
    const double q = a / b.v;
    return b.along(q, -q / b.v);
}
inline Dual& operator+=(Dual& a, const Dual& b)
{
    return a = a + b;
}
inline Dual& operator-=(Dual& a, const Dual& b)
{
    return a = a - b;
}
inline Dual& operator*=(Dual& a, const Dual& b)
{
    return a = a * b;
}

inline Dual sqrt(const Dual& a)
{
    const double r = std::sqrt(a.v);
    return a.along(r, 0.5 / r);
}
inline Dual exp(const Dual& a)
{
    const double e = std::exp(a.v);
    return a.along(e, e);
}
inline Dual log(const Dual& a)
{
    return a.along(std::log(a.v), 1 / a.v);
}
inline Dual pow(const Dual& a, double n)
{
    const double p = std::pow(a.v, n);
    return a.along(p, n * p / a.v);
}

// The exponential the reference's equations take: continued by its tangent above exp(100) and held
// at exp(-100) below.
inline double limitedexp(double x)
{
    if (x > ExpLimit)
        return MaxExpl * (1 + x - ExpLimit);
    return x < -ExpLimit ? MinExpl : std::exp(x);
}
inline Dual limitedexp(const Dual& a)
{
    if (a.v > ExpLimit)
        return a.along(limitedexp(a.v), MaxExpl);
    return a.v < -ExpLimit ? Dual(MinExpl) : exp(a);
}

} // namespace nerith::b4soi
