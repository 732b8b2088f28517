#include "engines/nerith/devices/codemodels/table/eno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nerith::codemodels {

namespace {

// The highest difference of the points in `points`, worked out in `room`.
double highestdifference(std::span<const double> points, std::span<double> room)
{
    std::copy(points.begin(), points.end(), room.begin());
    for (std::size_t level = 1; level < points.size(); ++level) {
        for (std::size_t i = 0; i + level < points.size(); ++i)
            room[i] = room[i + 1] - room[i];
    }
    return room[0];
}

// The first line of the 2 * order - 2 about `cell` among `count`.
int32_t firstline(int32_t cell, int32_t count, int32_t order)
{
    if (cell - order + 2 < 0)
        return 0;
    if (cell + order - 1 > count - 1)
        return count - enolines(order);
    return cell - order + 2;
}

} // namespace

Interpolated<1> eno1(
    std::span<const double> values, int32_t order, int32_t cell, double offset, std::span<double> scratch)
{
    const auto count = static_cast<int32_t>(values.size());
    const auto points = static_cast<std::size_t>(order);
    const std::span<double> room = scratch.first(points);
    // The stencils that hold the cell, each by its first point, and their highest differences.
    const int32_t last = std::max(0, std::min(cell, count - order));
    const int32_t first = std::min(last, std::max(0, cell - order + 2));
    const std::span<double> highest = scratch.subspan(points, static_cast<std::size_t>(last - first + 1));
    double smallest = std::numeric_limits<double>::infinity();
    for (int32_t j = first; j <= last; ++j) {
        const double h
            = std::fabs(highestdifference(values.subspan(static_cast<std::size_t>(j), points), room));
        highest[static_cast<std::size_t>(j - first)] = h;
        smallest = std::min(smallest, h);
    }
    // Newton's forward form from the stencil's first point: the k-th difference times y choose k,
    // and its slope beside it.
    Interpolated<1> made;
    int32_t taken = 0;
    for (int32_t j = first; j <= last; ++j) {
        if (highest[static_cast<std::size_t>(j - first)] > smallest)
            continue;
        const std::span<const double> stencil = values.subspan(static_cast<std::size_t>(j), points);
        ++taken;
        std::copy(stencil.begin(), stencil.end(), room.begin());
        const double y = offset + cell - j;
        double term = 1;
        double slope = 0;
        for (int32_t k = 0; k < order; ++k) {
            const double difference = room[0];
            made.slopes[0] += slope * difference;
            slope = (term + slope * (y - k)) / (k + 1.0);
            made.value += term * difference;
            term *= (y - k) / (k + 1.0);
            for (std::size_t i = 0; i + static_cast<std::size_t>(k) + 1 < points; ++i)
                room[i] = room[i + 1] - room[i];
        }
    }
    made.value /= taken;
    made.slopes[0] /= taken;
    return made;
}

Interpolated<2> eno2(std::span<const double> values, std::array<int32_t, 2> counts, int32_t order,
    std::array<int32_t, 2> cells, std::array<double, 2> offsets, std::span<double> scratch)
{
    const auto lines = static_cast<std::size_t>(enolines(order));
    const std::span<double> along = scratch.first(lines);
    const std::span<double> slopes = scratch.subspan(lines, lines);
    const std::span<double> room = scratch.subspan(2 * lines);
    const int32_t base = firstline(cells[1], counts[1], order);
    const auto width = static_cast<std::size_t>(counts[0]);
    for (std::size_t k = 0; k < lines; ++k) {
        const Interpolated<1> onx = eno1(values.subspan((static_cast<std::size_t>(base) + k) * width, width),
            order, cells[0], offsets[0], room);
        along[k] = onx.value;
        slopes[k] = onx.slopes[0];
    }
    const Interpolated<1> ony = eno1(along, order, cells[1] - base, offsets[1], room);
    const Interpolated<1> slopex = eno1(slopes, order, cells[1] - base, offsets[1], room);
    return { ony.value, { slopex.value, ony.slopes[0] } };
}

Interpolated<3> eno3(std::span<const double> values, std::array<int32_t, 3> counts, int32_t order,
    std::array<int32_t, 3> cells, std::array<double, 3> offsets, std::span<double> scratch)
{
    const auto lines = static_cast<std::size_t>(enolines(order));
    const std::span<double> along = scratch.first(lines * lines);
    const std::span<double> slopes = scratch.subspan(lines * lines, lines * lines);
    const std::span<double> room = scratch.subspan(2 * lines * lines);
    const int32_t basey = firstline(cells[1], counts[1], order);
    const int32_t basez = firstline(cells[2], counts[2], order);
    const auto width = static_cast<std::size_t>(counts[0]);
    const auto height = static_cast<std::size_t>(counts[1]);
    for (std::size_t z = 0; z < lines; ++z) {
        for (std::size_t y = 0; y < lines; ++y) {
            const std::size_t row
                = (static_cast<std::size_t>(basez) + z) * height + static_cast<std::size_t>(basey) + y;
            const Interpolated<1> onx
                = eno1(values.subspan(row * width, width), order, cells[0], offsets[0], room);
            along[z * lines + y] = onx.value;
            slopes[z * lines + y] = onx.slopes[0];
        }
    }
    const auto square = static_cast<int32_t>(lines);
    const std::array<int32_t, 2> inner { cells[1] - basey, cells[2] - basez };
    const Interpolated<2> onyz
        = eno2(along, { square, square }, order, inner, { offsets[1], offsets[2] }, room);
    const Interpolated<2> slopex
        = eno2(slopes, { square, square }, order, inner, { offsets[1], offsets[2] }, room);
    return { onyz.value, { slopex.value, onyz.slopes[0], onyz.slopes[1] } };
}

} // namespace nerith::codemodels
