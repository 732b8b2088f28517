#pragma once

// Essentially non-oscillatory interpolation in a grid. Along an axis it takes the polynomial of
// degree order - 1 through `order` neighbouring points that hold the cell, of those choices the one
// whose highest difference is smallest (the average where several tie), so that it does not swing
// across a steep step. Across the axes it interpolates along x on 2 * order - 2 lines about the
// cell, then along y through the values found (and so on to z). Positions count in cells: grid
// point k at k.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace nerith::codemodels {

// A value with its slope along each axis, in cells.
template <std::size_t Dimensions> struct Interpolated {
    double value = 0;
    std::array<double, Dimensions> slopes {};
};

// The room the interpolation in a grid of `dimensions` axes asks for.
constexpr std::size_t enoroom(int32_t order, int32_t dimensions)
{
    const auto lines = static_cast<std::size_t>(2 * order - 2);
    const auto points = static_cast<std::size_t>(2 * order); // the differences, and each stencil's highest
    if (dimensions == 1)
        return points;
    if (dimensions == 2)
        return 2 * lines + points;
    return 2 * lines * lines + 2 * lines + points;
}

// The lines each axis but the first needs: the grids' counts there must not be fewer (nor
// fewer than `order` along the first).
constexpr int32_t enolines(int32_t order)
{
    return 2 * order - 2;
}

// Along the line of values, `offset` cells past grid point `cell`. `scratch`: enoroom(order, 1).
Interpolated<1> eno1(
    std::span<const double> values, int32_t order, int32_t cell, double offset, std::span<double> scratch);

// In a grid of counts[0] by counts[1] values, x fastest.
Interpolated<2> eno2(std::span<const double> values, std::array<int32_t, 2> counts, int32_t order,
    std::array<int32_t, 2> cells, std::array<double, 2> offsets, std::span<double> scratch);

// In a grid of counts[0] by counts[1] by counts[2] values, x fastest, then y.
Interpolated<3> eno3(std::span<const double> values, std::array<int32_t, 3> counts, int32_t order,
    std::array<int32_t, 3> cells, std::array<double, 3> offsets, std::span<double> scratch);

} // namespace nerith::codemodels
