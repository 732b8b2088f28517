#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <type_traits>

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

// A value carried with its derivatives by the variables K alone, in that order: most of the
// equations depend on one or two junction voltages and the temperature, and their arithmetic
// over those lanes costs a fraction of the arithmetic over a prefix of all the variables.
template <Variable... K> struct Part {
    static constexpr std::size_t Width = sizeof...(K);
    static constexpr std::array<Variable, Width> lanes { K... };

    double v = 0;
    std::array<double, Width> d {};

    Part() = default;
    Part(double value)
        : v(value)
    {
    }
    // The lane of the variable `k`; Width where there is none.
    static constexpr std::size_t lane(Variable k)
    {
        for (std::size_t j = 0; j < Width; ++j) {
            if (lanes[j] == k)
                return j;
        }
        return Width;
    }
    // The variable `k` at `value`.
    static Part variable(double value, Variable k)
    {
        Part r(value);
        r.d[lane(k)] = 1;
        return r;
    }
    void scale(double factor)
    {
        v *= factor;
        for (double& x : d)
            x *= factor;
    }
    Part along(double value, double derivative) const
    {
        Part r(value);
        for (std::size_t k = 0; k < Width; ++k)
            r.d[k] = derivative * d[k];
        return r;
    }
};

template <class T> inline constexpr bool ispart = false;
template <Variable... K> inline constexpr bool ispart<Part<K...>> = true;

// The values the arithmetic below takes: over a prefix of the variables, or over a few of them.
template <class T>
concept Carried = std::same_as<T, Dual> || ispart<T>;

// `x`, over the lanes of From, over the lanes of To, which holds all of them.
template <class To, class From> To widen(const From& x)
{
    static_assert([] {
        for (Variable k : From::lanes) {
            if (To::lane(k) == To::Width)
                return false;
        }
        return true;
    }());
    To r(x.v);
    for (std::size_t j = 0; j < From::Width; ++j)
        r.d[To::lane(From::lanes[j])] = x.d[j];
    return r;
}

// `x`, a value of fewer variables than S's, over the lanes of S; a value without derivatives stays a
// plain number, so that the arithmetic with it takes none of S's lanes.
template <class S, class P> auto lift(const P& x)
{
    if constexpr (std::is_arithmetic_v<P>)
        return x;
    else if constexpr (P::Width == 0)
        return x.v;
    else
        return widen<S>(x);
}

// `x` over a prefix of the variables, reaching the last of its lanes, written into `into`.
template <Variable... K> void spread(const Part<K...>& x, Dual& into)
{
    constexpr std::size_t n = std::max({ std::size_t(K)... }) + 1;
    into.v = x.v;
    into.n = n;
    std::fill(into.d.begin(), into.d.begin() + n, 0.0);
    for (std::size_t j = 0; j < sizeof...(K); ++j)
        into.d[Part<K...>::lanes[j]] = x.d[j];
}
template <Variable... K> Dual spread(const Part<K...>& x)
{
    Dual r;
    spread(x, r);
    return r;
}

// The variable `k` at `value`.
inline Dual variable(double value, Variable k)
{
    Dual x(value);
    x.n = k + 1;
    std::fill(x.d.begin(), x.d.begin() + k, 0.0);
    x.d[k] = 1;
    return x;
}

// Each variable at its value in `at`.
inline void variables(const std::array<double, Variables>& at, std::array<Dual, Variables>& v)
{
    for (std::size_t k = 0; k < Variables; ++k)
        v[k] = variable(at[k], static_cast<Variable>(k));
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

// `value` with the derivatives wa a' + wb b', over the same lanes.
template <Variable... K>
Part<K...> combine(double value, const Part<K...>& a, double wa, const Part<K...>& b, double wb)
{
    Part<K...> r(value);
    for (std::size_t k = 0; k < sizeof...(K); ++k)
        r.d[k] = wa * a.d[k] + wb * b.d[k];
    return r;
}

// Whether `a` carries no derivatives at all.
inline bool constant(const Dual& a)
{
    return a.n == 0;
}
template <Variable... K> bool constant(const Part<K...>&)
{
    return sizeof...(K) == 0;
}

template <Carried T> T operator-(const T& a)
{
    return a.along(-a.v, -1);
}
template <Carried T> T operator+(const T& a, const T& b)
{
    return combine(a.v + b.v, a, 1, b, 1);
}
template <Carried T> T operator-(const T& a, const T& b)
{
    return combine(a.v - b.v, a, 1, b, -1);
}
template <Carried T> T operator*(const T& a, const T& b)
{
    return combine(a.v * b.v, a, b.v, b, a.v);
}
template <Carried T> T operator/(const T& a, const T& b)
{
    const double q = a.v / b.v;
    return combine(q, a, 1 / b.v, b, -q / b.v);
}
template <Carried T> T operator+(const T& a, double b)
{
    return a.along(a.v + b, 1);
}
template <Carried T> T operator+(double a, const T& b)
{
    return b + a;
}
template <Carried T> T operator-(const T& a, double b)
{
    return a + -b;
}
template <Carried T> T operator-(double a, const T& b)
{
    return b.along(a - b.v, -1);
}
template <Carried T> T operator*(const T& a, double b)
{
    return a.along(a.v * b, b);
}
template <Carried T> T operator*(double a, const T& b)
{
    return b.along(a * b.v, a);
}
template <Carried T> T operator/(const T& a, double b)
{
    return a.along(a.v / b, 1 / b);
}
template <Carried T> T operator/(double a, const T& b)
{
    const double q = a / b.v;
    return b.along(q, -q / b.v);
}

// The functions below serve plain numbers too.
using std::exp;
using std::log;
using std::pow;
using std::sqrt;

template <Carried T> T exp(const T& a)
{
    const double e = std::exp(a.v);
    return a.along(e, e);
}
template <Carried T> T log(const T& a)
{
    return a.along(std::log(a.v), 1 / a.v);
}
template <Carried T> T sqrt(const T& a)
{
    const double s = std::sqrt(a.v);
    return a.along(s, 0.5 / s);
}
// The exponents the model's defaults give (a square, a root) take no power; elsewhere the
// derivative comes from the power's value, which costs one power rather than two.
template <Carried T> T pow(const T& a, double p)
{
    if (p == 2)
        return a * a;
    if (p == 0.5)
        return sqrt(a);
    const double r = std::pow(a.v, p);
    if (constant(a))
        return T(r);
    return a.along(r, a.v != 0 ? p * r / a.v : p * std::pow(a.v, p - 1));
}

} // namespace nerith::vbic
