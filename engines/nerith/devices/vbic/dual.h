#pragma once

#include <array>
#include <cmath>
#include <cstddef>

// A value carried with its derivatives by every branch voltage of the transistor (and its
// temperature rise), so that each current and charge gives its conductances and capacitances by
// the chain rule as it is computed.

namespace nerith::vbic {

// The controlling voltages of the transistor, by the nodes they span; `Vrth` is the rise of the
// thermal node.
enum Variable : std::size_t {
    Vbei,
    Vbex,
    Vbci,
    Vbcx,
    Vbep,
    Vbcp,
    Vrcx,
    Vrci,
    Vrbx,
    Vrbi,
    Vre,
    Vrbp,
    Vrs,
    Vrth,
    Vbe,
    Vbc,
    Variables
};

struct Dual {
    double v = 0;
    std::array<double, Variables> d {};

    Dual() = default;
    Dual(double value)
        : v(value)
    {
    }
    // The variable `which` at `value`.
    static Dual variable(Variable which, double value)
    {
        Dual x(value);
        x.d[which] = 1;
        return x;
    }
    // f(x) at this x, f'(x) being `slope`.
    Dual along(double value, double slope) const
    {
        Dual r(value);
        for (std::size_t k = 0; k < Variables; ++k)
            r.d[k] = slope * d[k];
        return r;
    }
};

inline Dual operator-(const Dual& a)
{
    return a.along(-a.v, -1);
}
inline Dual operator+(const Dual& a, const Dual& b)
{
    Dual r(a.v + b.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k] + b.d[k];
    return r;
}
inline Dual operator-(const Dual& a, const Dual& b)
{
    Dual r(a.v - b.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k] - b.d[k];
    return r;
}
inline Dual operator*(const Dual& a, const Dual& b)
{
    Dual r(a.v * b.v);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
inline Dual operator/(const Dual& a, const Dual& b)
{
    const double q = a.v / b.v;
    const double inverse = 1 / b.v;
    Dual r(q);
    for (std::size_t k = 0; k < Variables; ++k)
        r.d[k] = (a.d[k] - q * b.d[k]) * inverse;
    return r;
}
inline Dual operator+(const Dual& a, double b)
{
    Dual r = a;
    r.v += b;
    return r;
}
inline Dual operator+(double a, const Dual& b)
{
    return b + a;
}
inline Dual operator-(const Dual& a, double b)
{
    return a + -b;
}
inline Dual operator-(double a, const Dual& b)
{
    return b.along(a - b.v, -1);
}
inline Dual operator*(const Dual& a, double b)
{
    return a.along(a.v * b, b);
}
inline Dual operator*(double a, const Dual& b)
{
    return b.along(a * b.v, a);
}
inline Dual operator/(const Dual& a, double b)
{
    return a.along(a.v / b, 1 / b);
}
inline Dual operator/(double a, const Dual& b)
{
    const double q = a / b.v;
    return b.along(q, -q / b.v);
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
inline Dual sqrt(const Dual& a)
{
    const double s = std::sqrt(a.v);
    return a.along(s, 0.5 / s);
}
inline Dual pow(const Dual& a, double p)
{
    const double r = std::pow(a.v, p);
    return a.along(r, p * std::pow(a.v, p - 1));
}
// a^p with both carried.
inline Dual pow(const Dual& a, const Dual& p)
{
    return exp(p * log(a));
}

} // namespace nerith::vbic
