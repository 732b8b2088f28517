// The newcomer's transistor amplifier drawn in a new project by mouse input and simulated through
// the simulation host: the output is the input inverted and amplified, and the graph on the sheet
// keeps its traces' names inside its frame. Under a real X server (VKT_SCREENSHOT_PATH set) the
// sheet with its graph is kept as newcomer-amplifier.png in the screenshot's folder.

#include <gtest/gtest.h>

#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;
using e2e::number;

TEST(AmplifierEndToEnd, ADrawnAmplifierGainsAndItsGraphKeepsItsNamesInsideItsFrame)
{
    const std::string screenshot = e2e::screenshotnamed("newcomer-amplifier.png");
    std::string output;
    const e2e::REPORT built = e2e::drawcircuit("amplifier", screenshot, output);
    EXPECT_EQ(at(built, "placed"), "16") << output;
    EXPECT_NE(at(built, "probe.OUT"), "?");
    EXPECT_EQ(at(built, "simulate"), "1") << output;
    EXPECT_EQ(at(built, "traces"), "2");
    EXPECT_EQ(at(built, "logged"), "1") << at(built, "log");
    // 4.7k against 10k of load over the emitter's small resistance: about 160.
    EXPECT_GT(number(built, "gain"), 100) << at(built, "log");
    EXPECT_LT(number(built, "gain"), 250);
    EXPECT_EQ(at(built, "namesinside"), "1");
    if (!screenshot.empty()) {
        EXPECT_EQ(at(built, "screenshot"), "saved");
    }
}

} // namespace
