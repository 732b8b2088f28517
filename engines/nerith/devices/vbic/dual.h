#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// A value carried with its derivatives by every branch voltage of the transistor (and its
// temperature rise), so that each current and charge gives its conductances and capacitances by
// the chain rule as it is computed.

namespace nerith::vbic {

// The controlling voltages of the transistor, by the nodes they span; `Vrth` is the rise of the
// thermal node. The intrinsic transistor's come first: most values depend on those alone.
enum Variable : std::size_t {
    Vbei,
    Vbci,
    Vrth,
    Vbex,
    Vbcx,
    Vrci,
    Vbep,
    Vbcp,
    Vrbi,
    Vrbp,
    Vrcx,
    Vrbx,
    Vre,
    Vrs,
    Vbe,
    Vbc,
    Variables
};

// The derivatives are held up to the last variable the value depends on (`n`), so that a value of
// the intrinsic transistor's voltages costs three of them.
struct Dual {
    double v = 0;
    std::size_t n = 0; // d[k] holds for k below n; the rest are 0
    std::array<double, Variables> d;

    Dual() = default;
    // Copies carry the derivatives that hold alone, element by element: a value is mostly copied
    // just after it was computed, and a wide copy of it would wait for the narrow stores.
    Dual(const Dual& other)
        : v(other.v)
        , n(other.n)
    {
        for (std::size_t k = 0; k < n; ++k)
            d[k] = other.d[k];
    }
    Dual& operator=(const Dual& other)
    {
        v = other.v;
        n = other.n;
        for (std::size_t k = 0; k < n; ++k)
            d[k] = other.d[k];
        return *this;
    }
    Dual(double value)
        : v(value)
    {
    }
    // The derivative by the variable `k`.
    double slope(std::size_t k) const { return k < n ? d[k] : 0; }
    // Multiplies the value and its derivatives by `factor` in place.
    void scale(double factor)
    {
        v *= factor;
        for (std::size_t k = 0; k < n; ++k)
            d[k] *= factor;
    }
    // f(x) at this x, f'(x) being `derivative`.
    Dual along(double value, double derivative) const
    {
        Dual r(value);
        r.n = n;
        for (std::size_t k = 0; k < n; ++k)
            r.d[k] = derivative * d[k];
        return r;
    }
};

// Each variable at its value in `at`, written in place.
inline void variables(const std::array<double, Variables>& at, std::array<Dual, Variables>& v)
{
    for (std::size_t k = 0; k < Variables; ++k) {
        Dual& x = v[k];
        x.v = at[k];
        x.n = k + 1;
        for (std::size_t j = 0; j < k; ++j)
            x.d[j] = 0;
        x.d[k] = 1;
    }
}

// `value` with the derivatives wa a' + wb b'.
inline Dual combine(double value, const Dual& a, double wa, const Dual& b, double wb)
{
    Dual r(value);
    const std::size_t common = std::min(a.n, b.n);
    r.n = std::max(a.n, b.n);
    for (std::size_t k = 0; k < common; ++k)
        r.d[k] = wa * a.d[k] + wb * b.d[k];
    for (std::size_t k = common; k < a.n; ++k)
        r.d[k] = wa * a.d[k];
    for (std::size_t k = common; k < b.n; ++k)
        r.d[k] = wb * b.d[k];
    return r;
}

inline Dual operator-(const Dual& a)
{
    return a.along(-a.v, -1);
}
inline Dual operator+(const Dual& a, const Dual& b)
{
    return combine(a.v + b.v, a, 1, b, 1);
}
inline Dual operator-(const Dual& a, const Dual& b)
{
    return combine(a.v - b.v, a, 1, b, -1);
}
inline Dual operator*(const Dual& a, const Dual& b)
{
    return combine(a.v * b.v, a, b.v, b, a.v);
}
inline Dual operator/(const Dual& a, const Dual& b)
{
    const double q = a.v / b.v;
    return combine(q, a, 1 / b.v, b, -q / b.v);
}
inline Dual operator+(const Dual& a, double b)
{
    return a.along(a.v + b, 1);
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
    return a.n ? a.along(r, p * std::pow(a.v, p - 1)) : Dual(r);
}

} // namespace nerith::vbic
