#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "schematic/graphs/axismath.h"

TEST(AxisMath, Align125RoundsUpToOneTwoFive)
{
    const struct {
        double in, out;
    } cases[] = { { 0.0005, 0.0005 }, { 0.00041, 0.0005 }, { 1, 1 }, { 1.1, 2 }, { 3, 5 }, { 7, 10 }, { -3, -5 }, { 0, 0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(align125(c.in), c.out) << c.in;
}

TEST(AxisMath, TimeAxisOfOneMillisecondOverSixHundredUnits)
{
    const XAXIS axis = linearxaxis(0, 0.001, 600, 1);
    EXPECT_EQ(axis.divisions, 2);
    EXPECT_DOUBLE_EQ(axis.division, 0.0005);
    EXPECT_DOUBLE_EQ(axis.tick, 0.00005);
    EXPECT_DOUBLE_EQ(axis.left, 0);
    EXPECT_NEAR(axis.right, 0.001, 1e-15);
    EXPECT_EQ(axis.ticks, 20);
    EXPECT_EQ(axis.precision, 3);
}

TEST(AxisMath, DegenerateViewsStayFinite)
{
    for (auto [start, stop] : { std::pair { 0.0, 0.0 }, { 1.0, 1.0 }, { 2.0, 1.0 } }) {
        const XAXIS axis = linearxaxis(start, stop, 0, 1);
        EXPECT_GE(axis.divisions, 1);
        EXPECT_TRUE(std::isfinite(axis.perunit) && axis.perunit > 0);
        EXPECT_TRUE(axis.right > axis.left);
    }
    const YAXIS y = fitprimary(3, 3, 0, 1);
    EXPECT_TRUE(std::isfinite(y.perunit));
}

TEST(AxisMath, FrequencyAxisIsLogarithmicOverFiveToOne)
{
    EXPECT_TRUE(frequencyxaxis(10, 1e6, 960, 1, false).logarithmic);
    EXPECT_FALSE(frequencyxaxis(10, 40, 960, 1, false).logarithmic);
    EXPECT_FALSE(frequencyxaxis(10, 1e6, 960, 1, true).logarithmic);
    const XAXIS axis = frequencyxaxis(10, 1e6, 960, 1, false);
    EXPECT_EQ(axis.divisions, 4);
    EXPECT_NEAR(axis.perunit, 5.0 / 960, 1e-12);
}

TEST(AxisMath, GridStepsOnLinearAndLogarithmicAxes)
{
    EXPECT_NEAR(nextlinearstep(0.3, 0.1), 0.4, 1e-12);
    EXPECT_NEAR(nextlinearstep(0.35, 0.1), 0.4, 1e-12);
    EXPECT_NEAR(prevlinearstep(0.4, 0.1), 0.3, 1e-12);
    EXPECT_NEAR(prevlinearstep(0.35, 0.1), 0.3, 1e-12);
    const struct {
        double from, next, prev;
    } log[] = { { 10, 20, 9 }, { 95, 100, 90 }, { 900, 1000, 800 }, { 200, 300, 100 }, { 1000, 2000, 900 } };
    for (const auto& c : log) {
        EXPECT_NEAR(nextlogstep(c.from), c.next, 1e-9) << c.from;
        EXPECT_NEAR(prevlogstep(c.from), c.prev, 1e-9) << c.from;
    }
}

TEST(AxisMath, SecondaryAxisTakesThePrimarysDivisions)
{
    const YAXIS left = fitprimary(0, 10, 700, 1); // five divisions of 2
    EXPECT_EQ(left.count, 5);
    const YAXIS right = fitsecondary(-1, 2, left, 700);
    EXPECT_EQ(right.count, left.count);
    EXPECT_LE(right.shownmin, -1);
    EXPECT_GE(right.shownmax, 2);
    EXPECT_NEAR((right.shownmax - right.shownmin) / right.division, left.count, 1e-9);
}

TEST(AxisMath, PlotScaleRaisedForSmallGraphs)
{
    // One inch wide on a 96-dpi screen: drawn 900 units wide.
    EXPECT_DOUBLE_EQ(plotscale(2540000, 5 * 2540000, 1), 900);
    EXPECT_DOUBLE_EQ(plotscale(10 * 2540000, 10 * 2540000, 1), 500);
    EXPECT_DOUBLE_EQ(plotscale(10 * 2540000, 2540000, 1), 675);
}
