// The newcomer's clocked counter drawn in a new project by mouse input (a digital clock generator
// into the starter libraries' four-bit counter, its enable on the supply and its reset on ground,
// each output wired to an output terminal with a probe on it), simulated through the simulation
// host onto a digital graph: each output toggles at half the rate of the one before it, the fourth
// at one sixteenth of the clock. Under a real X server (VKT_SCREENSHOT_PATH set) the sheet with its
// graph is kept as newcomer-counter.png in the screenshot's folder. The same with the starter
// libraries' counter of the example model library on a mixed graph: its outputs count and its
// analog output climbs a step a count (newcomer-staircase.png).

#include <gtest/gtest.h>

#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;
using e2e::number;

TEST(CounterEndToEnd, ADrawnCounterSimulatesItsFourthOutputAtOneSixteenthOfTheClock)
{
    const std::string screenshot = e2e::screenshotnamed("newcomer-counter.png");
    std::string output;
    const e2e::REPORT built = e2e::drawcircuit("counter", screenshot, output);
    EXPECT_EQ(at(built, "device.COUNTER4"), "1") << output;
    EXPECT_EQ(at(built, "placed"), "4");
    EXPECT_EQ(at(built, "wires"), "7");
    EXPECT_EQ(at(built, "diagonals"), "0");
    EXPECT_EQ(at(built, "simulate"), "1") << output;
    EXPECT_EQ(at(built, "logged"), "1") << at(built, "log");
    EXPECT_EQ(at(built, "traces"), "4");
    const double clock = number(built, "clock");
    for (int q = 0; q < 4; ++q) {
        const std::string bit = "Q" + std::to_string(q);
        SCOPED_TRACE(bit);
        EXPECT_NE(at(built, "probe." + bit), "?") << "named from its net";
        EXPECT_EQ(at(built, "trace." + bit), at(built, "probe." + bit));
        // Output n toggles every 2^n rising clock edges.
        EXPECT_NEAR(number(built, "spacing." + bit), clock * (1 << q), clock * 1e-3);
    }
    EXPECT_GE(number(built, "edges.Q3"), 4) << "two and a half turns of the fourth output";
    EXPECT_EQ(at(built, "saved"), "1");
    if (!screenshot.empty()) {
        EXPECT_EQ(at(built, "screenshot"), "saved");
    }
}

// The program finds the example model library among its own model libraries: no setting names it.
TEST(CounterEndToEnd, TheExampleModelLibrarysCounterCountsAndClimbsItsStaircaseOnAMixedGraph)
{
    const std::string screenshot = e2e::screenshotnamed("newcomer-staircase.png");
    std::string output;
    const e2e::REPORT built = e2e::drawcircuit("staircase", screenshot, output);
    EXPECT_EQ(at(built, "device.STAIRCOUNTER4"), "1") << output;
    EXPECT_EQ(at(built, "placed"), "3");
    EXPECT_EQ(at(built, "simulate"), "1") << output;
    ASSERT_EQ(at(built, "logged"), "1") << at(built, "log");
    EXPECT_EQ(at(built, "log").find("#W:"), std::string::npos) << at(built, "log");
    EXPECT_EQ(at(built, "traces"), "5");
    const double clock = number(built, "clock");
    for (int q = 0; q < 4; ++q) {
        const std::string bit = "Q" + std::to_string(q);
        SCOPED_TRACE(bit);
        EXPECT_EQ(at(built, "trace." + bit), at(built, "probe." + bit));
        EXPECT_NEAR(number(built, "spacing." + bit), clock * (1 << q), clock * 1e-3);
    }
    EXPECT_EQ(at(built, "trace.OUT"), at(built, "probe.OUT"));
    // The clock rises at its start, so each period holds one count more: a step of 5 V over the
    // fifteen counts, back to 0 V after the full count.
    for (int period = 0; period < 20; ++period) {
        const int count = (period + 1) % 16;
        EXPECT_NEAR(number(built, "OUT@" + std::to_string(period)), 5.0 * count / 15, 1e-3) << period;
    }
    if (!screenshot.empty()) {
        EXPECT_EQ(at(built, "screenshot"), "saved");
    }
}

} // namespace
