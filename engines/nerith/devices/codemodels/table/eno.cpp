#include "engines/nerith/devices/codemodels/table/eno.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nerith::codemodels {

namespace {

// The scratch room, taken a part at a time.
class Room {
public:
    explicit Room(std::span<double> room)
        : rest_(room)
    {
    }
    std::span<double> take(std::size_t size)
    {
        const std::span<double> part = rest_.first(size);
        rest_ = rest_.subspan(size);
        return part;
    }
    std::span<double> rest() const { return rest_; }

private:
    std::span<double> rest_;
};

// The first points of the stencils along a line of `count` that hold the cell.
struct Stencils {
    int32_t first = 0;
    int32_t last = 0;
};

Stencils stencilsof(int32_t count, int32_t order, int32_t cell)
{
    const int32_t last = std::max(0, std::min(cell, count - order));
    return { std::min(last, std::max(0, cell - order + 2)), last };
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

// Of the stencils along the line that hold the cell, those whose highest difference is smallest,
// into `chosen` (stencilroom(order)): their count, then each one's first point and differences.
// The stencils overlap: one table of differences over them all gives each one's.
// `window`: 2 * order - 2.
void choose(std::span<const double> values, int32_t order, int32_t cell, std::span<double> window,
    std::span<double> chosen)
{
    const Stencils s = stencilsof(static_cast<int32_t>(values.size()), order, cell);
    const auto points = static_cast<std::size_t>(order);
    const auto count = static_cast<std::size_t>(s.last - s.first + 1);
    const std::size_t width = count + points - 1;
    const std::size_t block = points + 1;
    const double* at = values.data() + s.first;
    for (std::size_t c = 0; c < count; ++c)
        chosen[2 + c * block] = at[c];
    for (std::size_t i = 0; i + 1 < width; ++i)
        window[i] = at[i + 1] - at[i];
    for (std::size_t level = 1; level < points; ++level) {
        for (std::size_t i = 0; level > 1 && i + level < width; ++i)
            window[i] = window[i + 1] - window[i];
        for (std::size_t c = 0; c < count; ++c)
            chosen[2 + c * block + level] = window[c];
    }
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t c = 0; c < count; ++c)
        smallest = std::min(smallest, std::fabs(chosen[1 + c * block + points]));
    std::size_t taken = 0;
    for (std::size_t c = 0; c < count; ++c) {
        const auto from = chosen.begin() + static_cast<std::ptrdiff_t>(1 + c * block);
        if (std::fabs(from[static_cast<std::ptrdiff_t>(points)]) > smallest)
            continue;
        const auto to = chosen.begin() + static_cast<std::ptrdiff_t>(1 + taken * block);
        *to = s.first + static_cast<int32_t>(c);
        if (to != from)
            std::copy(from + 1, from + static_cast<std::ptrdiff_t>(block), to + 1);
        ++taken;
    }
    chosen[0] = static_cast<double>(taken);
}

// Newton's forward form at `offset` cells past `cell` along lines of `count` points: for each first
// point a stencil there may take, y choose k and its slope, by k. The same for every line.
struct Basis {
    int32_t first = 0;
    int32_t order = 0;
    std::span<const double> terms;
    std::span<const double> slopes;
};

Basis basisof(int32_t count, int32_t order, int32_t cell, double offset, Room& room)
{
    const Stencils s = stencilsof(count, order, cell);
    const auto size = static_cast<std::size_t>((s.last - s.first + 1) * order);
    const std::span<double> terms = room.take(size);
    const std::span<double> slopes = room.take(size);
    std::size_t at = 0;
    for (int32_t j = s.first; j <= s.last; ++j) {
        const double y = offset + cell - j;
        double term = 1;
        double slope = 0;
        for (int32_t k = 0; k < order; ++k, ++at) {
            terms[at] = term;
            slopes[at] = slope;
            slope = (term + slope * (y - k)) / (k + 1.0);
            term *= (y - k) / (k + 1.0);
        }
    }
    return { s.first, order, terms, slopes };
}

// The chosen stencils' forward forms: the k-th difference times y choose k, and its slope beside
// it; their average.
Interpolated<1> newton(std::span<const double> chosen, const Basis& basis)
{
    Interpolated<1> made;
    const auto taken = static_cast<int32_t>(chosen[0]);
    const auto order = static_cast<std::size_t>(basis.order);
    std::size_t at = 1;
    for (int32_t t = 0; t < taken; ++t) {
        const auto j = static_cast<std::size_t>(static_cast<int32_t>(chosen[at++]) - basis.first);
        const double* terms = basis.terms.data() + j * order;
        const double* slopes = basis.slopes.data() + j * order;
        for (std::size_t k = 0; k < order; ++k) {
            const double difference = chosen[at++];
            made.slopes[0] += slopes[k] * difference;
            made.value += terms[k] * difference;
        }
    }
    made.value /= taken;
    made.slopes[0] /= taken;
    return made;
}

// eno1 along the line at the basis's place, the stencils chosen in `room`.
Interpolated<1> along(
    std::span<const double> values, int32_t cell, const Basis& basis, std::span<double> room)
{
    const std::span<double> chosen = room.first(stencilroom(basis.order));
    choose(values, basis.order, cell, room.subspan(chosen.size()), chosen);
    return newton(chosen, basis);
}

} // namespace

Interpolated<1> eno1(
    std::span<const double> values, int32_t order, int32_t cell, double offset, std::span<double> scratch)
{
    Room room(scratch);
    const Basis basis = basisof(static_cast<int32_t>(values.size()), order, cell, offset, room);
    return along(values, cell, basis, room.rest());
}

XLines::XLines(std::span<const double> values, int32_t width, int32_t order)
    : values_(values)
    , width_(width)
    , order_(order)
{
}

std::span<const double> XLines::chosen(int32_t line, int32_t cell, std::span<double> scratch)
{
    const auto width = static_cast<std::size_t>(width_);
    // Made at the first call, so that a circuit that never evaluates its tables never makes them.
    if (at_.empty()) {
        at_.assign(values_.size(), 0);
        kept_.assign(1, 0);
    }
    std::size_t& at = at_[static_cast<std::size_t>(line) * width + static_cast<std::size_t>(cell)];
    if (at == 0) {
        at = kept_.size();
        kept_.resize(at + stencilroom(order_));
        choose(values_.subspan(static_cast<std::size_t>(line) * width, width), order_, cell, scratch,
            std::span<double>(kept_).subspan(at));
        const auto taken = static_cast<std::size_t>(kept_[at]);
        kept_.resize(at + 1 + taken * static_cast<std::size_t>(order_ + 1));
    }
    return std::span<const double>(kept_).subspan(at);
}

Interpolated<2> eno2(XLines& lines, std::array<int32_t, 2> counts, std::array<int32_t, 2> cells,
    std::array<double, 2> offsets, std::span<double> scratch)
{
    const int32_t order = lines.order();
    const auto count = static_cast<std::size_t>(enolines(order));
    Room room(scratch);
    const std::span<double> along = room.take(count);
    const std::span<double> slopes = room.take(count);
    const Basis onx = basisof(counts[0], order, cells[0], offsets[0], room);
    const int32_t base = firstline(cells[1], counts[1], order);
    const Basis ony = basisof(static_cast<int32_t>(count), order, cells[1] - base, offsets[1], room);
    for (std::size_t k = 0; k < count; ++k) {
        const Interpolated<1> x
            = newton(lines.chosen(base + static_cast<int32_t>(k), cells[0], room.rest()), onx);
        along[k] = x.value;
        slopes[k] = x.slopes[0];
    }
    const Interpolated<1> y = codemodels::along(along, cells[1] - base, ony, room.rest());
    const Interpolated<1> slopex = codemodels::along(slopes, cells[1] - base, ony, room.rest());
    return { y.value, { slopex.value, y.slopes[0] } };
}

Interpolated<3> eno3(XLines& lines, std::array<int32_t, 3> counts, std::array<int32_t, 3> cells,
    std::array<double, 3> offsets, std::span<double> scratch)
{
    const int32_t order = lines.order();
    const auto count = static_cast<std::size_t>(enolines(order));
    const auto square = static_cast<int32_t>(count);
    Room room(scratch);
    // Along x on the lines about the cell: values and x slopes by z, then y.
    const std::span<double> along = room.take(count * count);
    const std::span<double> slopes = room.take(count * count);
    const int32_t basey = firstline(cells[1], counts[1], order);
    const int32_t basez = firstline(cells[2], counts[2], order);
    const int32_t celly = cells[1] - basey;
    const int32_t cellz = cells[2] - basez;
    const Basis onx = basisof(counts[0], order, cells[0], offsets[0], room);
    const Basis ony = basisof(square, order, celly, offsets[1], room);
    const Basis onz = basisof(square, order, cellz, offsets[2], room);
    for (std::size_t z = 0; z < count; ++z) {
        for (std::size_t y = 0; y < count; ++y) {
            const int32_t line
                = (basez + static_cast<int32_t>(z)) * counts[1] + basey + static_cast<int32_t>(y);
            const Interpolated<1> x = newton(lines.chosen(line, cells[0], room.rest()), onx);
            along[z * count + y] = x.value;
            slopes[z * count + y] = x.slopes[0];
        }
    }
    // Along y for each z: the values with their y slopes, and the x slopes; then along z.
    const std::span<double> values = room.take(count);
    const std::span<double> yslopes = room.take(count);
    const std::span<double> xslopes = room.take(count);
    for (std::size_t z = 0; z < count; ++z) {
        const Interpolated<1> y = codemodels::along(along.subspan(z * count, count), celly, ony, room.rest());
        values[z] = y.value;
        yslopes[z] = y.slopes[0];
        xslopes[z] = codemodels::along(slopes.subspan(z * count, count), celly, ony, room.rest()).value;
    }
    const Interpolated<1> z = codemodels::along(values, cellz, onz, room.rest());
    const double slopey = codemodels::along(yslopes, cellz, onz, room.rest()).value;
    const double slopex = codemodels::along(xslopes, cellz, onz, room.rest()).value;
    return { z.value, { slopex, slopey, z.slopes[0] } };
}

} // namespace nerith::codemodels
