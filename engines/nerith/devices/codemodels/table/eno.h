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
#include <vector>

namespace nerith::codemodels {

// A value with its slope along each axis, in cells.
template <std::size_t Dimensions> struct Interpolated {
    double value = 0;
    std::array<double, Dimensions> slopes {};
};

// The room the choice of stencils in one cell of a line takes: their count, then each one's first
// point and differences.
constexpr std::size_t stencilroom(int32_t order)
{
    return 1 + static_cast<std::size_t>(order - 1) * static_cast<std::size_t>(order + 1);
}

// The room the interpolation in a grid of `dimensions` axes asks for.
constexpr std::size_t enoroom(int32_t order, int32_t dimensions)
{
    const auto lines = static_cast<std::size_t>(2 * order - 2);
    const auto points = static_cast<std::size_t>(order);
    const std::size_t basis = 2 * (points - 1) * points; // y choose k and its slope by first point
    const std::size_t choice = 2 * points - 1 + stencilroom(order); // the differences and the stencils
    if (dimensions == 1)
        return basis + choice;
    if (dimensions == 2)
        return 2 * lines + 2 * basis + choice;
    return 2 * lines * lines + 3 * lines + 3 * basis + choice;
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

// The x lines of a grid of values, x fastest: the stencils each line takes in each cell hang on the
// values alone, not on where in the cell the input lies, so they are chosen once, at their first
// use, and kept.
class XLines {
public:
    // Borrows `values`, lines of `width`.
    XLines(std::span<const double> values, int32_t width, int32_t order);
    int32_t order() const { return order_; }
    int32_t width() const { return width_; }
    // The stencils along line `line` (the values from line * width) that hold `cell`, as eno1
    // chooses them: their count, then each one's first point and differences. Valid until the next
    // call. `scratch`: 2 * order - 1.
    std::span<const double> chosen(int32_t line, int32_t cell, std::span<double> scratch);

private:
    std::span<const double> values_;
    int32_t width_;
    int32_t order_;
    std::vector<std::size_t> at_; // by line and cell: where its stencils start in kept_; 0 before
    std::vector<double> kept_;
};

// In a grid of counts[0] by counts[1] values, x fastest.
Interpolated<2> eno2(XLines& lines, std::array<int32_t, 2> counts, std::array<int32_t, 2> cells,
    std::array<double, 2> offsets, std::span<double> scratch);

// In a grid of counts[0] by counts[1] by counts[2] values, x fastest, then y.
Interpolated<3> eno3(XLines& lines, std::array<int32_t, 3> counts, std::array<int32_t, 3> cells,
    std::array<double, 3> offsets, std::span<double> scratch);

} // namespace nerith::codemodels
