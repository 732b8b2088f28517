#pragma once

#include "engines/nerith/taylor.h"

#include <array>
#include <cstddef>

// A function's Taylor polynomial to the third order from its values alone: each derivative a
// difference of values about the point. The MOSFET levels give their currents' first derivatives
// in closed form, but not the higher ones, and not all of their first ones exactly.

namespace nerith::mos {

// How the differences along one variable are taken: about the point, or from it downwards where
// the function changes its formula at the point itself (a bulk bias of exactly 0). Both are exact
// to the second order of the step.
enum class Stencil { Central, Backward };

namespace expansiondetail {

// The points (in steps) and weights (in powers of the step) of a derivative along one variable.
struct Difference {
    std::size_t count;
    std::array<double, 5> offset, weight;
};

constexpr Difference difference(Stencil s, int order)
{
    constexpr std::array<Difference, 4> central { {
        { 1, { 0 }, { 1 } },
        { 2, { -1, 1 }, { -0.5, 0.5 } },
        { 3, { -1, 0, 1 }, { 1, -2, 1 } },
        { 4, { -2, -1, 1, 2 }, { -0.5, 1, -1, 0.5 } },
    } };
    constexpr std::array<Difference, 4> backward { {
        { 1, { 0 }, { 1 } },
        { 3, { 0, -1, -2 }, { 1.5, -2, 0.5 } },
        { 4, { 0, -1, -2, -3 }, { 2, -5, 4, -1 } },
        { 5, { 0, -1, -2, -3, -4 }, { 2.5, -9, 12, -7, 1.5 } },
    } };
    return (s == Stencil::Central ? central : backward)[static_cast<std::size_t>(order)];
}

} // namespace expansiondetail

// The mixed derivative of f (a function of an array of N) at x of `orders` along each variable.
template <std::size_t N, class F>
double derivative(F f, const std::array<double, N>& x, const std::array<int, N>& orders,
    const std::array<Stencil, N>& stencils, double h)
{
    std::array<expansiondetail::Difference, N> d;
    double scale = 1;
    for (std::size_t i = 0; i < N; ++i) {
        d[i] = expansiondetail::difference(stencils[i], orders[i]);
        for (int k = 0; k < orders[i]; ++k)
            scale /= h;
    }
    // Every combination of the variables' points, in turn.
    std::array<std::size_t, N> at {};
    double sum = 0;
    for (;;) {
        std::array<double, N> p = x;
        double weight = scale;
        for (std::size_t i = 0; i < N; ++i) {
            p[i] += d[i].offset[at[i]] * h;
            weight *= d[i].weight[at[i]];
        }
        sum += weight * f(p);
        std::size_t i = 0;
        while (i < N && ++at[i] == d[i].count)
            at[i++] = 0;
        if (i == N)
            return sum;
    }
}

// The same from steps of h and 2h, its error of order h^2 extrapolated away.
template <std::size_t N, class F>
double extrapolated(F f, const std::array<double, N>& x, const std::array<int, N>& orders,
    const std::array<Stencil, N>& stencils, double h)
{
    return (4 * derivative<N>(f, x, orders, stencils, h) - derivative<N>(f, x, orders, stencils, 2 * h)) / 3;
}

// The polynomial of f about x to the third order (its value left out: only the terms of first to
// third order of the deviation from x).
template <std::size_t N, class F>
Taylor expansion(F f, const std::array<double, N>& x, const std::array<Stencil, N>& stencils, double h)
{
    static_assert(N >= 1 && N <= Taylor::Variables);
    std::array<Taylor, N> dx;
    for (std::size_t i = 0; i < N; ++i)
        dx[i] = Taylor::variable(static_cast<int>(i), 0);
    Taylor sum;
    std::array<int, N> orders {};
    // Every monomial of order 1 to 3, its coefficient the derivative over the factorials.
    for (;;) {
        std::size_t i = 0;
        while (i < N && ++orders[i] > 3)
            orders[i++] = 0;
        if (i == N)
            return sum;
        int total = 0;
        for (int o : orders)
            total += o;
        if (total > 3)
            continue;
        Taylor monomial = extrapolated<N>(f, x, orders, stencils, h);
        for (std::size_t k = 0; k < N; ++k) {
            for (int o = 1; o <= orders[k]; ++o)
                monomial *= dx[k] * (1.0 / o);
        }
        sum += monomial;
    }
}

} // namespace nerith::mos
