/*
 * Checks the free axis functions that turn a data range and a drawn size into divisions, ticks,
 * digits and a scale, with no graph object involved. align125 and the grid-step functions are
 * tried on single values, while linearxaxis, frequencyxaxis, fitprimary and fitsecondary are tried
 * on whole ranges, including empty and inverted ones. In these cases fitsecondary is given the
 * YAXIS that fitprimary returned, because the right axis takes its division count from the left
 * one.
 */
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
    // A one-millisecond span splits into two divisions of 0.0005, and each division into ticks of
    // 0.00005, so the whole 0.001 holds 20 ticks.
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
    // Three ranges drawn zero units wide: empty at zero, empty away from zero, and inverted. Each
    // must still give at least one division, a positive finite scale, and a right end past its
    // left.
    for (auto [start, stop] : { std::pair { 0.0, 0.0 }, { 1.0, 1.0 }, { 2.0, 1.0 } }) {
        const XAXIS axis = linearxaxis(start, stop, 0, 1);
        EXPECT_GE(axis.divisions, 1);
        EXPECT_TRUE(std::isfinite(axis.perunit) && axis.perunit > 0);
        EXPECT_TRUE(axis.right > axis.left);
    }
    // A flat primary range of 3 to 3 must not produce an infinite or NaN scale.
    const YAXIS y = fitprimary(3, 3, 0, 1);
    EXPECT_TRUE(std::isfinite(y.perunit));
}

TEST(AxisMath, FrequencyAxisIsLogarithmicOverFiveToOne)
{
    // The axis goes logarithmic when stop over start exceeds five. 10 to 1e6 is 1e5 to one, while
    // 10 to 40 is only four to one. A true last argument keeps the axis linear whatever the ratio.
    EXPECT_TRUE(frequencyxaxis(10, 1e6, 960, 1, false).logarithmic);
    EXPECT_FALSE(frequencyxaxis(10, 40, 960, 1, false).logarithmic);
    EXPECT_FALSE(frequencyxaxis(10, 1e6, 960, 1, true).logarithmic);
    const XAXIS axis = frequencyxaxis(10, 1e6, 960, 1, false);
    EXPECT_EQ(axis.divisions, 4);
    // Ten hertz to a megahertz is five decades, so each of the 960 units covers 5/960 of a decade.
    EXPECT_NEAR(axis.perunit, 5.0 / 960, 1e-12);
}

TEST(AxisMath, GridStepsOnLinearAndLogarithmicAxes)
{
    // A linear step goes to the next multiple of the step strictly beyond the value: from 0.3,
    // which is on a multiple, it moves a whole step to 0.4, and from 0.35 it moves only to 0.4.
    // prevlinearstep mirrors this downwards.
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
    // The secondary range, widened to cover -1 to 2, spans exactly the primary's number of
    // divisions, so both axes share grid lines.
    EXPECT_NEAR((right.shownmax - right.shownmin) / right.division, left.count, 1e-9);
}

TEST(AxisMath, PlotScaleRaisedForSmallGraphs)
{
    // One inch wide on a 96-dpi screen: drawn 900 units wide.
    EXPECT_DOUBLE_EQ(plotscale(2540000, 5 * 2540000, 1), 900);
    // The first argument is the width. A graph one inch wide and five tall gets 900, ten by ten
    // gets 500, and ten wide by one tall gets 675: the smaller the graph, the larger its scale.
    EXPECT_DOUBLE_EQ(plotscale(10 * 2540000, 10 * 2540000, 1), 500);
    EXPECT_DOUBLE_EQ(plotscale(10 * 2540000, 2540000, 1), 675);
}

TEST(AxisMath, TickLabelsHaveTheDigitsThatTellNeighboursApart)
{
    const struct {
        double from, to, step;
        int digits;
    } cases[] = {
        { -1, 0, 0.5, 3 }, // -1.00, -500m, 0.00
        { 10, 10.05, 0.01, 4 }, // 10.01 and 10.02, not 10.0 twice
        { 0, 1, 0.25, 3 }, // 250m, 1.25
        { 100, 101, 0.1, 4 }, // 100.1
        { 0, 5, 1, 3 },
        { 0, 0, 0, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(tickdigits(c.from, c.to, c.step), c.digits) << c.from << ".." << c.to << " by " << c.step;
    // A time axis from 1.000 s to 1.001 s shows its ticks' last digits.
    EXPECT_GE(linearxaxis(1, 1.001, 600, 1).digits, 5);
}

TEST(AxisMath, AnAutoscaledRangeKeepsItsExtremesOffTheFrame)
{
    // A 0/1 V pulse: its flat parts would lie on the frame's edges.
    const YAXIS pulse = fitprimary(0, 1, 700, 1, true);
    // With autoscaling on, a 0 to 1 range is widened past both ends so that its flat levels lie
    // inside the frame rather than on it.
    EXPECT_LT(pulse.shownmin, 0);
    EXPECT_GT(pulse.shownmax, 1);
    // A range that already has room is left as it is; a locked one is shown as entered.
    const YAXIS roomy = fitprimary(0.1, 0.9, 700, 1, true);
    // 0.1 to 0.9 already sits inside the rounded 0 to 1, so no margin is added beyond the
    // rounding.
    EXPECT_DOUBLE_EQ(roomy.shownmin, 0);
    EXPECT_DOUBLE_EQ(roomy.shownmax, 1);
    const YAXIS locked = fitprimary(0, 1, 700, 1, false);
    EXPECT_DOUBLE_EQ(locked.shownmin, 0);
    EXPECT_DOUBLE_EQ(locked.shownmax, 1);
    // The secondary axis keeps the primary's divisions with its own margin.
    const YAXIS right = fitsecondary(0, 5, pulse, 700, true);
    EXPECT_EQ(right.count, pulse.count);
    EXPECT_LT(right.shownmin, 0);
    EXPECT_GT(right.shownmax, 5);
}
