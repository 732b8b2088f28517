// The table2d and table3d code models through the runner: grids read from files beside the deck,
// their values in a sweep and in time, their slopes in frequency, and the files and cards that do
// not run.
#include "host/deckrun/tests/rundeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using decktest::Result;

// The plot of a run that opens with the line `names`.
Result plotof(const Result& r, const std::string& names)
{
    const std::size_t at = r.out.find(names + "\n");
    EXPECT_NE(at, std::string::npos) << names << "\n" << r.out;
    if (at == std::string::npos)
        return { 1, "", r.err };
    return { 0, r.out.substr(at, r.out.find("\n\n", at) - at), r.err };
}

// A deck of one table2d instance on the file `table`, written beside it.
Result runtable(const std::string& table, const std::string& model = "file=\"grid.table\"")
{
    std::ofstream(vkt::test::tempFolder() / "grid.table") << table;
    return decktest::rundeck(
        "t\nvx x 0 0.5\nvy y 0 0.5\na1 x y %id(o 0) grid\nro o 0 1\n.model grid table2d (" + model
        + ")\n.op\n.print op v(o)\n.end\n");
}

constexpr const char* Square = "2\n4\n0 1\n0 1 2 3\n0 1\n2 3\n4 5\n6 7\n";

} // namespace

// f = x*x*y/2 + y on a grid uneven in x: the sweep is its bilinear interpolation, held beyond the
// grid's ends (ngspice's figures to the digit); the small-signal gains are the exact slopes, which
// an order of 3 holds: d/dx = x*y at (1.5, 0.5), d/dy = x*x/2 + 1 at (0.75, 0.5), and half of d/dx
// where x lies past the grid's end by a sixteenth of its last cell. ngspice gives -1, -1.19531
// and -0.75: it divides the slope by the mean of the cells about the point and takes the offset
// into a cell (0.25 V) for its share of the cell (0.5).
TEST(TableModelCards, Table2dFollowsItsGridAndItsSlopes)
{
    const Result run { 0, decktest::runbeside("cm_table2d.cir"), "" };
    const std::vector<std::vector<double>> swept = plotof(run, "sweep v(o1)").rows();
    const std::vector<std::vector<double>> expected = { { -0.5, -0.5 }, { 0, -0.5 }, { 0.25, -0.53125 },
        { 0.75, -0.65625 }, { 1.5, -1.125 }, { 2.25, -1.8125 }, { 3, -2.75 }, { 3.5, -2.75 } };
    for (const std::vector<double>& row : expected) {
        const auto found = std::find_if(swept.begin(), swept.end(),
            [&](const std::vector<double>& at) { return std::fabs(at[0] - row[0]) < 1e-9; });
        ASSERT_NE(found, swept.end()) << row[0];
        EXPECT_NEAR((*found)[1], row[1], 1e-12) << row[0];
    }
    const std::vector<std::vector<double>> gains = plotof(run, "frequency vr(o1) vr(o2) vr(o3)").rows();
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_NEAR(gains[0][1], -0.75, 1e-12);
    EXPECT_NEAR(gains[0][2], -1.28125, 1e-12);
    EXPECT_NEAR(gains[0][3], -0.75, 1e-12);
}

// f = x*y + z: each input's gain is its own slope (1.5, 0.5, 1; ngspice gives 1.5, 1, 0: it puts
// z's gain in y's place), and the transient follows z through offset + gain * f (ngspice: 5.165219
// at 45.6 us, 6.249911 at 345.6 us, 3.015080 at 645.6 us).
TEST(TableModelCards, Table3dFollowsItsGridInTimeAndInFrequency)
{
    const Result r { 0, decktest::runbeside("cm_table3d.cir"), "" };
    const std::vector<std::vector<double>> gains = plotof(r, "frequency vr(o1) vr(o2) vr(o3)").rows();
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_NEAR(gains[0][1], -1.5, 1e-12);
    EXPECT_NEAR(gains[0][2], -0.5, 1e-12);
    EXPECT_NEAR(gains[0][3], -1, 1e-12);
    const std::vector<std::vector<double>> timed = plotof(r, "time v(o4)").rows();
    for (const double t : { 45.6e-6, 345.6e-6, 645.6e-6 })
        EXPECT_NEAR(decktest::valueat(timed, t, 1), 4.6 + 2 * std::sin(2 * M_PI * 1e3 * t), 2e-3) << t;
}

// The reference runs an order below 2 as 2, with its note (ngspice: -1.5 at (0.5, 0.5)); an order
// the grid cannot hold, a damaged file and a missing one stop the run naming the file.
// A file of hundreds of kilobytes, its first count straddling 64 kB, read once for the model card
// of each of two subcircuit instances: both follow its grid (x + 2y at (0.5, 0.5)).
TEST(TableModelCards, ALargeFileServesEveryCardThatNamesIt)
{
    std::string table = "*" + std::string(65533, 'c') + "\n";
    table += Square;
    table += "\n" + std::string(200000, '*') + "\n";
    std::ofstream(vkt::test::tempFolder() / "large.table") << table;
    const Result r = decktest::rundeck("t\nvx x 0 0.5\nvy y 0 0.5\nx1 x y o1 cell\nx2 x y o2 cell\n"
                                       ".subckt cell x y o\na1 x y %id(o 0) grid\nro o 0 1\n"
                                       ".model grid table2d (order=2 file=\"large.table\")\n.ends\n"
                                       ".op\n.print op v(o1) v(o2)\n.end\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(r.last("v(o1)"), -1.5, 1e-12);
    EXPECT_NEAR(r.last("v(o2)"), -1.5, 1e-12);
}

TEST(TableModelCards, OrdersAndFilesThatDoNotRunAreReported)
{
    const Result low = runtable(Square, "order=1 file=\"grid.table\"");
    ASSERT_EQ(low.status, 0) << low.err;
    EXPECT_NEAR(low.last("v(o)"), -1.5, 1e-12);
    EXPECT_NE(low.err.find("a1: order 1 is below 2: 2 is used"), std::string::npos) << low.err;

    const struct {
        std::string table;
        const char* model;
        const char* problem;
    } refused[] = {
        { Square, "order=3 file=\"grid.table\"",
            "a1: table file grid.table: order 3 needs 3 x values at least, the grid has 2" },
        { "2\n4\n0 1\n0 1 2 3\n0 1\n2 3\n4 5\n", "file=\"grid.table\"",
            "table file grid.table: the file ends after 3 of its 4 rows" },
        { "2\n4\n0 1\n0 1 2 3\n0 1\n2 3\n4 5\n6 seven\n", "file=\"grid.table\"",
            "table file grid.table: line 8: \"seven\" is not a number" },
        { Square, "file=\"absent.table\"", "cannot open file absent.table for file of code model table2d" },
        { Square, "order=2", "cannot open file 2D-table-model.txt for file of code model table2d" },
    };
    for (const auto& c : refused) {
        const Result r = runtable(c.table, c.model);
        EXPECT_EQ(r.status, 1) << c.model;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << c.model << "\n" << r.err;
    }
}
