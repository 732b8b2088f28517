// The table models' grid files and their essentially non-oscillatory interpolation: what a file
// reads as, why a damaged one does not, and slopes exact on the polynomials the order can hold.
#include "engines/nerith/devices/codemodels/table/eno.h"
#include "engines/nerith/devices/codemodels/table/gridfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace nerith::codemodels;

// Checks the table models' grid reader and their ENO interpolation as plain functions. readgrid
// parses a text into a Grid of counts, axes and values, returning an empty string on success or a
// message naming the line at fault, and tablenumber parses a single word with its scale suffix.
// The interpolation tests build grids with sampled, wrap two- and three-dimensional ones in
// XLines, and call eno1, eno2 or eno3 with a scratch vector sized by enoroom for the order and
// dimension count. They check exactness on low-degree polynomials, no overshoot beside a step, and
// that reused XLines give the same bits as fresh ones.
TEST(TableGrid, AFileReadsWithItsCommentsSeparatorsAndSuffixes)
{
    // Comment lines start with '*', blank or whitespace-only lines are skipped, CRLF endings are
    // accepted, and commas, parentheses and '=' separate numbers just as spaces do; words after a
    // count are ignored.
    const std::string text = "* a grid\r\n2 words after the count\r\n3\n\n* x\n0, 1m\n  \t\n(-1 0 2meg)\n"
                             "1 2\n3=4\n5 +6e-1\n";
    Grid grid;
    ASSERT_EQ(readgrid(text, 2, &grid), "");
    // With two dimensions the unused z count reads as 1; the x count 2 and y count 3 make three
    // rows of two values.
    EXPECT_EQ(grid.counts, (std::array<int32_t, 3> { 2, 3, 1 }));
    EXPECT_EQ(grid.axes[0], (std::vector<double> { 0, 1e-3 }));
    EXPECT_EQ(grid.axes[1], (std::vector<double> { -1, 0, 2e6 }));
    EXPECT_EQ(grid.values, (std::vector<double> { 1, 2, 3, 4, 5, 0.6 }));
}

TEST(TableGrid, ANumberTakesTheReferencesScaleSuffixes)
{
    const struct {
        const char* word;
        double value;
    } cases[] = { { "1.5", 1.5 }, { "-2e3", -2e3 }, { "+4", 4 }, { "3k", 3e3 }, { "2MEG", 2e6 },
        { "1mil", 25.4e-6 }, { "7m", 7e-3 }, { "5u", 5e-6 }, { "6n", 6e-9 }, { "8p", 8e-12 }, { "9f", 9e-15 },
        { "1t", 1e12 }, { "2g", 2e9 }, { "4volts", 4 } };
    // Letters that form no suffix are ignored, so 4volts reads as 4; mil is a thousandth of an
    // inch, giving 25.4e-6.
    for (const auto& c : cases) {
        const std::optional<double> value = tablenumber(c.word);
        ASSERT_TRUE(value) << c.word;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.word;
    }
    // Refused: an empty word, words with no leading number, nan and inf, a second point or sign,
    // and 1e999, which overflows a double.
    for (const char* word : { "", "x", "nan", "inf", "1.2.3", "--1", "1e999", "*" })
        EXPECT_FALSE(tablenumber(word)) << word;
}

// Each damaged file is refused with the line at fault, never read in part.
TEST(TableGrid, ADamagedFileIsRefusedNamingItsLine)
{
    const std::string head2 = "2\n2\n0 1\n0 1\n";
    const struct {
        std::string text;
        int32_t dimensions;
        const char* problem;
    } cases[] = {
        { "", 2, "the file ends before the count of x values" },
        { "* only a comment\n", 2, "the file ends before the count of x values" },
        { "2\n", 2, "the file ends before the count of y values" },
        { "2\n2\n", 3, "the file ends before the count of z values" },
        { "two\n2\n", 2, "line 1: the count of x values, \"two\", is no whole number above 0" },
        { "2.5\n2\n", 2, "line 1: the count of x values, \"2.5\", is no whole number above 0" },
        { "2\n0\n", 2, "line 2: the count of y values, \"0\", is no whole number above 0" },
        { "2\n100000\n", 2, "line 2: the counts ask for more values than the file can hold" },
        { "2\n2\n", 2, "the file ends before the x values" },
        { "2\n2\n0 1 2\n", 2, "line 3: 3 x values, the count is 2" },
        { "2\n2\n0 1\n0\n", 2, "line 4: 1 y values, the count is 2" },
        { "2\n2\n0 a\n0 1\n", 2, "line 3: \"a\" is not a number" },
        { "2\n2\n1 1\n0 1\n", 2, "line 3: the x values do not rise: 1 then 1" },
        { "2\n2\n0 1\n1 0\n", 2, "line 4: the y values do not rise: 1 then 0" },
        { head2, 2, "the file ends after 0 of its 2 rows" },
        { head2 + "1 2\n", 2, "the file ends after 1 of its 2 rows" },
        { head2 + "1 2\n3\n", 2, "line 6: 1 values in a row, 2 x values" },
        { head2 + "1 2\n3 4 5\n", 2, "line 6: 3 values in a row, 2 x values" },
        { head2 + "1 2\n3 x\n", 2, "line 6: \"x\" is not a number" },
        { head2 + "1 2\n* a comment\n3 4\n5 6\n", 2, "line 8: more rows than the 2 of the grid" },
        { "2\n2\n2\n0 1\n0 1\n0 1\n1 2\n3 4\n5 6\n", 3, "the file ends after 3 of its 4 rows" },
    };
    // The returned message is compared whole, so both its wording and its line number must match.
    for (const auto& c : cases) {
        Grid grid;
        EXPECT_EQ(readgrid(c.text, c.dimensions, &grid), c.problem) << c.text;
    }
}

namespace {

// The values of f on the grid of the coordinates, x fastest.
std::vector<double> sampled(
    const std::array<std::vector<double>, 3>& axes, const std::function<double(double, double, double)>& f)
{
    // An empty axis stands for a single coordinate 0, so one routine serves one-, two- and
    // three-dimensional grids; a 5 by 6 by 6 cube yields 180 values.
    std::vector<double> values;
    for (double z : axes[2].empty() ? std::vector<double> { 0 } : axes[2]) {
        for (double y : axes[1].empty() ? std::vector<double> { 0 } : axes[1]) {
            for (double x : axes[0])
                values.push_back(f(x, y, z));
        }
    }
    return values;
}

// Unit-spaced coordinates 0 to count-1, so a cell index plus its offset is the coordinate itself.
std::vector<double> steps(int32_t count)
{
    std::vector<double> made;
    for (int32_t k = 0; k < count; ++k)
        made.push_back(k);
    return made;
}

} // namespace

// A polynomial of a degree below the order along each axis is its own interpolation: the value and
// the slopes are exact in every cell, the edge cells too.
TEST(TableGrid, PolynomialsTheOrderHoldsAreInterpolatedExactly)
{
    for (int32_t order : { 2, 3, 4 }) {
        std::vector<double> room(enoroom(order, 3));
        // degree is order-1, the highest the order should reproduce: order 2 gives straight lines,
        // order 4 cubics; centring at 1.5 keeps every lower power present in the expansion.
        const double degree = order - 1;
        const auto along = [&](double t) { return std::pow(t - 1.5, degree); };
        const auto slope = [&](double t) { return degree * std::pow(t - 1.5, degree - 1); };
        const std::vector<double> line
            = sampled({ steps(7), {}, {} }, [&](double x, double, double) { return along(x); });
        // The added y and x*z terms are of first degree along each axis, so they stay exact while
        // changing the cross slopes checked below.
        const std::vector<double> plane = sampled(
            { steps(6), steps(7), {} }, [&](double x, double y, double) { return along(x) * along(y) + y; });
        const std::vector<double> cube = sampled({ steps(5), steps(6), steps(6) },
            [&](double x, double y, double z) { return along(x) * along(y) * along(z) + x * z; });
        // Each XLines is built once per order and reused across all cells and offsets.
        XLines planelines(plane, 6, order);
        XLines cubelines(cube, 5, order);
        for (int32_t cell = 0; cell < 5; ++cell) {
            for (double offset : { 0.0, 0.3, 0.75 }) {
                const double t = cell + offset;
                const Interpolated<1> one = eno1(line, order, cell, offset, room);
                EXPECT_NEAR(one.value, along(t), 1e-12) << order << " " << t;
                EXPECT_NEAR(one.slopes[0], slope(t), 1e-12) << order << " " << t;
                // t reaches 4.75 at most, so s = 0.2 + 0.9 t stays below 4.5 and its cell, the
                // floor of s, is at most 4, inside the plane's 7 y points.
                const double s = 0.2 + 0.9 * t;
                const Interpolated<2> two = eno2(planelines, { 6, 7 }, { cell, static_cast<int32_t>(s) },
                    { offset, s - std::floor(s) }, room);
                EXPECT_NEAR(two.value, along(t) * along(s) + s, 1e-11) << order << " " << t;
                EXPECT_NEAR(two.slopes[0], slope(t) * along(s), 1e-11) << order << " " << t;
                EXPECT_NEAR(two.slopes[1], along(t) * slope(s) + 1, 1e-11) << order << " " << t;
                // The cube has only 5 x points, hence 4 cells; u then reaches at most 0.5 + 0.9 *
                // 3.75 = 3.875, within its 6 z points.
                if (cell > 3)
                    continue;
                const double u = 0.5 + 0.9 * t;
                const Interpolated<3> three
                    = eno3(cubelines, { 5, 6, 6 }, { cell, static_cast<int32_t>(s), static_cast<int32_t>(u) },
                        { offset, s - std::floor(s), u - std::floor(u) }, room);
                EXPECT_NEAR(three.value, along(t) * along(s) * along(u) + t * u, 1e-10) << order << " " << t;
                EXPECT_NEAR(three.slopes[0], slope(t) * along(s) * along(u) + u, 1e-10) << order << " " << t;
                EXPECT_NEAR(three.slopes[1], along(t) * slope(s) * along(u), 1e-10) << order << " " << t;
                EXPECT_NEAR(three.slopes[2], along(t) * along(s) * slope(u) + t, 1e-10) << order << " " << t;
            }
        }
    }
}

// Beside a step the interpolation takes the points on the cell's own side: no overshoot, and the
// flat cells on either side of the step's stay flat.
TEST(TableGrid, TheInterpolationDoesNotSwingAcrossAStep)
{
    // Eight points jump from 0 to 1 between indexes 3 and 4, so only cell 3 spans the step.
    const std::vector<double> step = { 0, 0, 0, 0, 1, 1, 1, 1 };
    std::vector<double> room(enoroom(3, 1));
    for (int32_t cell = 0; cell < 7; ++cell) {
        for (double offset : { 0.0, 0.5 }) {
            const Interpolated<1> at = eno1(step, 3, cell, offset, room);
            EXPECT_GE(at.value, -1e-15) << cell << " " << offset;
            EXPECT_LE(at.value, 1 + 1e-15) << cell << " " << offset;
            // Every other cell has a stencil lying wholly on its own flat side, so its slope must
            // be exactly 0.
            if (cell != 3) {
                EXPECT_EQ(at.slopes[0], 0) << cell << " " << offset;
            }
        }
    }
}

// The stencils kept for a cell serve every later visit: a grid's interpolation is the same to the
// bit on fresh lines as on lines that kept the cells visited before, in any order, ties (the
// straight stretches) included.
TEST(TableGrid, KeptStencilsGiveTheSameInterpolationAsFreshOnes)
{
    // Ten x values by four rows, with flat runs such as 0, 0, 0 and 5, 5, 5 where candidate
    // stencils tie.
    const std::vector<double> plane = { 0, 1, 2, 3, 4, 9, 9.5, 9.5, 7, 7.25, //
        1, 0, 0, 0, 5, 5, 5, 2, 2, 2, //
        3, 3, 3, 4, 5, 6, 0, 0, 1, 8, //
        2, 2, 1, 1, 0, 0, 3, 7, 7, 7 };
    for (int32_t order : { 2, 3 }) {
        std::vector<double> room(enoroom(order, 2));
        XLines kept(plane, 10, order);
        // Cells repeat out of order, so kept lines are revisited after other cells have been
        // visited; fresh is rebuilt for every call and serves as the reference.
        for (const int32_t cell : { 4, 0, 9, 4, 2, 7, 0, 8, 9, 5, 1, 3, 6, 2 }) {
            for (const int32_t celly : { 0, 1, 2, 3 }) {
                for (const double offset : { 0.0, 0.25, 0.9 }) {
                    XLines fresh(plane, 10, order);
                    const Interpolated<2> a = eno2(kept, { 10, 4 }, { cell, celly }, { offset, 0.5 }, room);
                    const Interpolated<2> b = eno2(fresh, { 10, 4 }, { cell, celly }, { offset, 0.5 }, room);
                    // Compared with no tolerance, value and both slopes alike.
                    EXPECT_EQ(a.value, b.value) << order << " " << cell << " " << celly << " " << offset;
                    EXPECT_EQ(a.slopes, b.slopes) << order << " " << cell << " " << celly << " " << offset;
                }
            }
        }
    }
}
