#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// A value carried with its derivatives by the N quantities (voltages, a temperature) an evaluation of
// a device depends on, so that its currents and charges give their conductances and capacitances by
// the chain rule as they are computed.

namespace nerith {

template <std::size_t N> struct Dual {
    double v = 0;
    std::array<double, N> d;

    constexpr Dual()
        : d {}
    {
    }
    constexpr Dual(double value)
        : v(value)
        , d {}
    {
    }
    // The value `value` whose derivatives the caller sets, every one of them: the operators' results,
    // where zeroing them first costs as much as their arithmetic.
    struct Unset { };
    constexpr Dual(double value, Unset)
        : v(value)
    {
    }

    // The variable `k` of value `value`.
    static constexpr Dual variable(double value, std::size_t k)
    {
        Dual x(value);
        x.d[k] = 1;
        return x;
    }

    // f(x) at this x, f(x) being `value` and f'(x) `slope`.
    constexpr Dual along(double value, double slope) const
    {
        Dual r(value, Unset {});
        for (std::size_t k = 0; k < N; ++k)
            r.d[k] = slope * d[k];
        return r;
    }
};

// `x` as a Dual of more variables, the ones it lacks at 0.
template <class Wide, std::size_t N> constexpr Wide widen(const Dual<N>& x)
{
    Wide r(x.v);
    std::copy(x.d.begin(), x.d.end(), r.d.begin());
    return r;
}

// The operators build their result in place rather than through copies of their operands: the
// evaluations are long chains of them, and the copies cost more than the arithmetic.
template <std::size_t N> constexpr Dual<N> operator-(const Dual<N>& a)
{
    return a.along(-a.v, -1);
}
template <std::size_t N> constexpr Dual<N> operator+(const Dual<N>& a, const Dual<N>& b)
{
    Dual<N> r(a.v + b.v, typename Dual<N>::Unset {});
    for (std::size_t k = 0; k < N; ++k)
        r.d[k] = a.d[k] + b.d[k];
    return r;
}
template <std::size_t N> constexpr Dual<N> operator-(const Dual<N>& a, const Dual<N>& b)
{
    Dual<N> r(a.v - b.v, typename Dual<N>::Unset {});
    for (std::size_t k = 0; k < N; ++k)
        r.d[k] = a.d[k] - b.d[k];
    return r;
}
template <std::size_t N> constexpr Dual<N> operator*(const Dual<N>& a, const Dual<N>& b)
{
    Dual<N> r(a.v * b.v, typename Dual<N>::Unset {});
    for (std::size_t k = 0; k < N; ++k)
        r.d[k] = a.d[k] * b.v + a.v * b.d[k];
    return r;
}
template <std::size_t N> constexpr Dual<N> operator/(const Dual<N>& a, const Dual<N>& b)
{
    const double q = a.v / b.v;
    const double inverse = 1 / b.v;
    Dual<N> r(q, typename Dual<N>::Unset {});
    for (std::size_t k = 0; k < N; ++k)
        r.d[k] = (a.d[k] - q * b.d[k]) * inverse;
    return r;
}
template <std::size_t N> constexpr Dual<N> operator+(const Dual<N>& a, double b)
{
    Dual<N> r = a;
    r.v += b;
    return r;
}
template <std::size_t N> constexpr Dual<N> operator+(double a, const Dual<N>& b)
{
    return b + a;
}
template <std::size_t N> constexpr Dual<N> operator-(const Dual<N>& a, double b)
{
    return a + -b;
}
template <std::size_t N> constexpr Dual<N> operator-(double a, const Dual<N>& b)
{
    return b.along(a - b.v, -1);
}
template <std::size_t N> constexpr Dual<N> operator*(const Dual<N>& a, double b)
{
    return a.along(a.v * b, b);
}
template <std::size_t N> constexpr Dual<N> operator*(double a, const Dual<N>& b)
{
    return b * a;
}
template <std::size_t N> constexpr Dual<N> operator/(const Dual<N>& a, double b)
{
    return a * (1 / b);
}
template <std::size_t N> constexpr Dual<N> operator/(double a, const Dual<N>& b)
{
    const double q = a / b.v;
    return b.along(q, -q / b.v);
}
template <std::size_t N> constexpr Dual<N>& operator+=(Dual<N>& a, const Dual<N>& b)
{
    return a = a + b;
}
template <std::size_t N> constexpr Dual<N>& operator-=(Dual<N>& a, const Dual<N>& b)
{
    return a = a - b;
}
template <std::size_t N> constexpr Dual<N>& operator*=(Dual<N>& a, const Dual<N>& b)
{
    return a = a * b;
}
template <std::size_t N> constexpr Dual<N>& operator*=(Dual<N>& a, double b)
{
    return a = a * b;
}

// Comparisons look at the value only, as the equations' branches do.
template <std::size_t N> bool operator<(const Dual<N>& a, double b)
{
    return a.v < b;
}
template <std::size_t N> bool operator>(const Dual<N>& a, double b)
{
    return a.v > b;
}
template <std::size_t N> bool operator<=(const Dual<N>& a, double b)
{
    return a.v <= b;
}
template <std::size_t N> bool operator>=(const Dual<N>& a, double b)
{
    return a.v >= b;
}
template <std::size_t N> bool operator<(const Dual<N>& a, const Dual<N>& b)
{
    return a.v < b.v;
}
template <std::size_t N> bool operator>(const Dual<N>& a, const Dual<N>& b)
{
    return a.v > b.v;
}

template <std::size_t N> Dual<N> sqrt(const Dual<N>& a)
{
    const double r = std::sqrt(a.v);
    return a.along(r, 0.5 / r);
}
template <std::size_t N> Dual<N> exp(const Dual<N>& a)
{
    const double e = std::exp(a.v);
    return a.along(e, e);
}
template <std::size_t N> Dual<N> log(const Dual<N>& a)
{
    return a.along(std::log(a.v), 1 / a.v);
}
template <std::size_t N> Dual<N> fabs(const Dual<N>& a)
{
    return a.v < 0 ? -a : a;
}
template <std::size_t N> Dual<N> pow(const Dual<N>& a, double n)
{
    const double p = std::pow(a.v, n);
    return a.along(p, n * p / a.v);
}

} // namespace nerith
