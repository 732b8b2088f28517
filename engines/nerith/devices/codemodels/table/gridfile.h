#pragma once

// The file of a table model: a grid of values over two or three coordinates.
//
//     * a comment: a line opening with '*'; blank lines are passed over too
//     3            the count of x values (the line's first word)
//     2            the count of y values
//     2            the count of z values (a grid of three coordinates only)
//     0 1 2        the x values, rising
//     0 0.5        the y values, rising
//     -1 1         the z values, rising
//     1 2 3        a row for each y value: the values at each x
//     4 5 6
//     7 8 9        then the rows of each further z value
//     10 11 12
//
// Words part at blanks, '=', ',' and parentheses; a number may carry a scale suffix (1.5m, 2meg).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nerith::codemodels {

// A grid read from a file: the count and the coordinates of each axis (1 and none past its
// dimensions), and its values, x fastest, then y, then z.
struct Grid {
    std::array<int32_t, 3> counts { 1, 1, 1 };
    std::array<std::vector<double>, 3> axes;
    std::vector<double> values;
};

// The grid of `dimensions` coordinates the text holds, into *grid; why it does not read
// ("line 9: 4 values in a row, 5 x values"), or empty when it does.
std::string readgrid(std::string_view text, int32_t dimensions, Grid* grid);

// A number of a table file: its digits up to the first letter other than e, scaled by that letter
// (t, g, k, m, u, n, p, f, or meg and mil) or unscaled by any other; none when they do not read.
std::optional<double> tablenumber(std::string_view word);

} // namespace nerith::codemodels
