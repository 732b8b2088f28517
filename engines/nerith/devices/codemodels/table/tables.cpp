// table2d and table3d: an output interpolated in a grid of values over two or three inputs, read
// from a file (gridfile.h). The output is offset + gain times the grid's multilinear interpolation;
// its partials are the slopes of the essentially non-oscillatory interpolation of the model's
// order (eno.h), which vary smoothly across the cells where the multilinear's jump, so that Newton
// converges on a table of steep steps. Beyond the grid an input is held at its edge and its
// partial falls to zero over an eighth of the edge cell.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/table/eno.h"
#include "engines/nerith/devices/codemodels/table/gridfile.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

namespace nerith::codemodels {

namespace {

constexpr int32_t Order = parameterof("table2d", "order");
constexpr int32_t Verbose = parameterof("table2d", "verbose");
constexpr int32_t Offset = parameterof("table2d", "offset");
constexpr int32_t Gain = parameterof("table2d", "gain");
constexpr int32_t File = parameterof("table2d", "file");
static_assert(File == parameterof("table3d", "file") && Order == parameterof("table3d", "order"));

constexpr double RampShare = 0.125;
constexpr char AxisNames[] = { 'x', 'y', 'z' };

// The file parameter: the file's name, a NUL, then its text.
struct TableFile {
    std::string name;
    std::string text;
};

TableFile tablefile(const Values& values)
{
    const std::span<const double> chars = values.array(File);
    const auto nul = std::find(chars.begin(), chars.end(), 0.0);
    const auto tochar = [](double c) { return static_cast<char>(c); };
    TableFile file;
    file.name.resize(static_cast<std::size_t>(nul - chars.begin()));
    std::transform(chars.begin(), nul, file.name.begin(), tochar);
    const auto text = nul == chars.end() ? nul : nul + 1;
    file.text.resize(static_cast<std::size_t>(chars.end() - text));
    std::transform(text, chars.end(), file.text.begin(), tochar);
    return file;
}

// The reference runs an order below 2 as 2. One of a million asks for more lines than a file holds.
int32_t orderof(const Values& values)
{
    return static_cast<int32_t>(std::clamp(values.real(Order), 2.0, 1e6));
}

template <int32_t Dimensions> std::string refusal(const Values& values)
{
    const TableFile file = tablefile(values);
    Grid grid;
    std::string problem = readgrid(file.text, Dimensions, &grid);
    const int32_t order = orderof(values);
    for (int32_t d = 0; d < Dimensions && problem.empty(); ++d) {
        const int32_t least = d == 0 ? order : enolines(order);
        const int32_t count = grid.counts[static_cast<std::size_t>(d)];
        if (count < least)
            problem = "order " + std::to_string(order) + " needs " + std::to_string(least) + " "
                + AxisNames[d] + " values at least, the grid has " + std::to_string(count);
    }
    return problem.empty() ? problem : "table file " + file.name + ": " + problem;
}

// Kept: the grid's three counts, the coordinates of each axis, the grid's values, then the room
// the interpolation works in.
template <int32_t Dimensions> int32_t statics(const Values& values)
{
    const std::optional<std::array<int32_t, 3>> counts = readcounts(tablefile(values).text, Dimensions);
    if (!counts)
        return 0;
    int32_t kept = 3 + static_cast<int32_t>(enoroom(orderof(values), Dimensions));
    int32_t size = 1;
    for (int32_t d = 0; d < Dimensions; ++d) {
        kept += (*counts)[static_cast<std::size_t>(d)];
        size *= (*counts)[static_cast<std::size_t>(d)];
    }
    return kept + size;
}

template <int32_t Dimensions> void load(Call& call)
{
    Grid grid;
    if (!readgrid(tablefile(call.values()).text, Dimensions, &grid).empty())
        return;
    auto at = call.statics.begin();
    at = std::copy(grid.counts.begin(), grid.counts.end(), at);
    for (const std::vector<double>& axis : grid.axes)
        at = std::copy(axis.begin(), axis.end(), at);
    std::copy(grid.values.begin(), grid.values.end(), at);
    if (call.values().real(Order) < 2)
        note(ERR_WARNING, "%s: order %g is below 2: 2 is used", call.instance, call.values().real(Order));
}

// Where an input lies in the grid along one axis.
struct Place {
    int32_t cell = 0; // the grid point at or below the input; the last at the top edge
    double offset = 0; // past it, in cells
    int32_t lower = 0; // the cell interpolated in, the last cell at the top edge
    double fraction = 0; // across it
    double scale = 0; // the partial's factor: the ramp beyond the edges over the cell's width
};

Place placeof(Call& call, int32_t input, std::span<const double> axis, bool verbose)
{
    const auto last = static_cast<int32_t>(axis.size()) - 1;
    double value = call.input(input);
    double ramp = 1;
    if (value < axis.front() || value > axis.back()) {
        if (verbose)
            note(ERR_INFO, "%s: %c input %g exceeds the table's range", call.instance, AxisNames[input],
                value);
        const bool below = value < axis.front();
        const double edge = below ? axis.front() : axis.back();
        const double edgecell = below ? axis[1] - axis[0] : axis.back() - axis[axis.size() - 2];
        ramp = std::max(0.0, 1 - std::fabs(value - edge) / (RampShare * edgecell));
        value = edge;
    }
    Place p;
    p.cell = std::max(
        0, static_cast<int32_t>(std::upper_bound(axis.begin(), axis.end(), value) - axis.begin()) - 1);
    p.lower = std::min(p.cell, last - 1);
    const auto lower = static_cast<std::size_t>(p.lower);
    const double width = axis[lower + 1] - axis[lower];
    p.fraction = (value - axis[lower]) / width;
    p.offset = p.cell == p.lower ? p.fraction : 0;
    p.scale = ramp / width;
    return p;
}

// The multilinear interpolation in the cell: each corner's value weighted by the fractions.
template <int32_t Dimensions>
double multilinear(std::span<const double> values, const std::array<int32_t, 3>& counts,
    const std::array<Place, Dimensions>& places)
{
    double sum = 0;
    for (int32_t corner = 0; corner < (1 << Dimensions); ++corner) {
        double weight = 1;
        std::size_t index = 0;
        std::size_t stride = 1;
        for (int32_t d = 0; d < Dimensions; ++d) {
            const bool upper = (corner >> d) & 1;
            const Place& p = places[static_cast<std::size_t>(d)];
            weight *= upper ? p.fraction : 1 - p.fraction;
            index += static_cast<std::size_t>(p.lower + upper) * stride;
            stride *= static_cast<std::size_t>(counts[static_cast<std::size_t>(d)]);
        }
        sum += weight * values[index];
    }
    return sum;
}

template <int32_t Dimensions> void table(Call& call)
{
    if (call.init)
        load<Dimensions>(call);
    const std::span<double> kept = call.statics;
    if (kept.empty() || kept[0] < 1)
        return;
    const std::array<int32_t, 3> counts
        = { static_cast<int32_t>(kept[0]), static_cast<int32_t>(kept[1]), static_cast<int32_t>(kept[2]) };
    const int32_t verbose = static_cast<int32_t>(call.real(Verbose));
    std::array<Place, Dimensions> places;
    std::size_t at = 3;
    for (int32_t d = 0; d < Dimensions; ++d) {
        const auto count = static_cast<std::size_t>(counts[static_cast<std::size_t>(d)]);
        places[static_cast<std::size_t>(d)] = placeof(call, d, kept.subspan(at, count), verbose > 0);
        at += count;
    }
    const std::size_t size = static_cast<std::size_t>(counts[0]) * static_cast<std::size_t>(counts[1])
        * static_cast<std::size_t>(counts[2]);
    const std::span<const double> values = kept.subspan(at, size);
    const std::span<double> room = kept.subspan(at + size);
    const int32_t order = orderof(call.values());
    std::array<int32_t, Dimensions> cells;
    std::array<double, Dimensions> offsets;
    for (std::size_t d = 0; d < Dimensions; ++d) {
        cells[d] = places[d].cell;
        offsets[d] = places[d].offset;
    }
    std::array<double, Dimensions> slopes;
    if constexpr (Dimensions == 2)
        slopes = eno2(values, { counts[0], counts[1] }, order, cells, offsets, room).slopes;
    else
        slopes = eno3(values, counts, order, cells, offsets, room).slopes;
    const double gain = call.real(Gain);
    for (int32_t d = 0; d < Dimensions; ++d) {
        const auto k = static_cast<std::size_t>(d);
        slopes[k] = gain * slopes[k] * places[k].scale;
        call.slope(Dimensions, d, slopes[k]);
    }
    if (call.analysis == Analysis::Ac)
        return;
    const double out = call.real(Offset) + gain * multilinear<Dimensions>(values, counts, places);
    call.output(Dimensions, out);
    if (verbose > 1) {
        std::string partials;
        for (const double slope : slopes) {
            char text[32];
            std::snprintf(text, sizeof text, " %g", slope);
            partials += text;
        }
        note(ERR_INFO, "%s: output %g, partials%s", call.instance, out, partials.c_str());
    }
}

constexpr Behaviour behaviours[] = {
    { "table2d", table<2>, nullptr, statics<2>, nullptr, refusal<2> },
    { "table3d", table<3>, nullptr, statics<3>, nullptr, refusal<3> },
};

} // namespace

std::span<const Behaviour> tablebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
