// table2d and table3d: an output interpolated in a grid of values over two or three inputs, read
// from a file (gridfile.h). The output is offset + gain times the grid's multilinear interpolation;
// its partials are the slopes of the essentially non-oscillatory interpolation of the model's
// order (eno.h), which vary smoothly across the cells where the multilinear's jump, so that Newton
// converges on a table of steep steps. Beyond the grid an input is held at its edge and its
// partial falls to zero over an eighth of the edge cell.
#include "engines/nerith/devices/codemodels/codemodel.h"
#include "engines/nerith/devices/codemodels/readings.h"
#include "engines/nerith/devices/codemodels/table/eno.h"
#include "engines/nerith/devices/codemodels/table/gridfile.h"
#include "engines/nerith/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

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
    std::string_view name;
    std::string_view text;
};

TableFile tablefile(const Values& values)
{
    const std::string_view chars = values.text(File);
    const std::size_t nul = chars.find('\0');
    if (nul == std::string_view::npos)
        return { chars, {} };
    return { chars.substr(0, nul), chars.substr(nul + 1) };
}

// The reference runs an order below 2 as 2. One of a million asks for more lines than a file holds.
int32_t orderof(const Values& values)
{
    return static_cast<int32_t>(std::clamp(values.real(Order), 2.0, 1e6));
}

// A file's grid, or why it does not read: one for every table of the circuit on that text.
struct GridReading {
    Grid grid;
    std::string problem;
};

// What the tables of one order on a file share: its grid and the stencils along its x lines.
struct TableReading {
    std::shared_ptr<const GridReading> file;
    mutable XLines lines; // a cache, filled as the cells are first used
};

std::string fileproblem(const Values& values, const std::string& problem)
{
    return problem.empty() ? problem : "table file " + std::string(tablefile(values).name) + ": " + problem;
}

template <int32_t Dimensions> std::string read(Readings& readings, Values* values)
{
    const std::shared_ptr<const std::string>& text = values->texts[static_cast<std::size_t>(File)];
    const std::shared_ptr<const GridReading> file = readings.reading<GridReading>(text, Dimensions, [&] {
        auto made = std::make_shared<GridReading>();
        made->problem = readgrid(tablefile(*values).text, Dimensions, &made->grid);
        return made;
    });
    const int32_t order = orderof(*values);
    // The kinds of a file's reading: its grid by the dimensions, the stencils by them and the order.
    values->reading = readings.reading<TableReading>(text, Dimensions + 4 * order, [&] {
        return std::make_shared<TableReading>(
            TableReading { file, XLines(file->grid.values, file->grid.counts[0], order) });
    });
    return fileproblem(*values, file->problem);
}

template <int32_t Dimensions> std::string refusal(const Values& values)
{
    const Grid& grid = values.readingof<TableReading>().file->grid;
    const int32_t order = orderof(values);
    for (int32_t d = 0; d < Dimensions; ++d) {
        const int32_t least = d == 0 ? order : enolines(order);
        const int32_t count = grid.counts[static_cast<std::size_t>(d)];
        if (count < least)
            return fileproblem(values,
                "order " + std::to_string(order) + " needs " + std::to_string(least) + " " + AxisNames[d]
                    + " values at least, the grid has " + std::to_string(count));
    }
    return {};
}

// Kept: the room the interpolation works in.
template <int32_t Dimensions> int32_t statics(const Values& values)
{
    return static_cast<int32_t>(enoroom(orderof(values), Dimensions));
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
    if (call.init && call.values().real(Order) < 2)
        note(ERR_WARNING, "%s: order %g is below 2: 2 is used", call.instance, call.values().real(Order));
    const TableReading& reading = call.values().readingof<TableReading>();
    const Grid& grid = reading.file->grid;
    const std::array<int32_t, 3>& counts = grid.counts;
    const int32_t verbose = static_cast<int32_t>(call.real(Verbose));
    std::array<Place, Dimensions> places;
    for (std::size_t d = 0; d < Dimensions; ++d)
        places[d] = placeof(call, static_cast<int32_t>(d), grid.axes[d], verbose > 0);
    const std::span<const double> values = grid.values;
    const std::span<double> room = call.statics;
    std::array<int32_t, Dimensions> cells;
    std::array<double, Dimensions> offsets;
    for (std::size_t d = 0; d < Dimensions; ++d) {
        cells[d] = places[d].cell;
        offsets[d] = places[d].offset;
    }
    std::array<double, Dimensions> slopes;
    if constexpr (Dimensions == 2)
        slopes = eno2(reading.lines, { counts[0], counts[1] }, cells, offsets, room).slopes;
    else
        slopes = eno3(reading.lines, counts, cells, offsets, room).slopes;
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
    { "table2d", table<2>, nullptr, statics<2>, nullptr, refusal<2>, read<2> },
    { "table3d", table<3>, nullptr, statics<3>, nullptr, refusal<3>, read<3> },
};

} // namespace

std::span<const Behaviour> tablebehaviours()
{
    return behaviours;
}

} // namespace nerith::codemodels
