// The newcomer's rectifier drawn in a new project by mouse input (a sine generator, a diode, a
// smoothing capacitor, a load resistor and their grounds, wired from pin to pin), simulated through
// the simulation host: every wire runs in horizontal and vertical segments, the probe names itself
// from its net, and the output holds near the sine's peak less a diode's drop. Under a real X
// server (VKT_SCREENSHOT_PATH set) the sheet with its graph is kept as newcomer-rectifier.png in the
// screenshot's folder.

#include <gtest/gtest.h>

#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;
using e2e::number;

TEST(RectifierEndToEnd, ADrawnRectifierHasSquareWiresANamedProbeAndARectifiedCurve)
{
    const std::string screenshot = e2e::screenshotnamed("newcomer-rectifier.png");
    std::string output;
    const e2e::REPORT built = e2e::drawcircuit("rectifier", screenshot, output);
    for (const char* device : { "device.DRECT", "device.RES", "device.CAP" })
        EXPECT_EQ(at(built, device), "1") << device << '\n' << output;
    EXPECT_EQ(at(built, "placed"), "6");
    EXPECT_EQ(at(built, "wires"), "6") << "five drawn, one split by the capacitor's junction";
    EXPECT_EQ(at(built, "diagonals"), "0");
    EXPECT_NE(at(built, "probe"), "?");
    EXPECT_NE(at(built, "probe"), "(absent)");
    EXPECT_EQ(at(built, "trace"), at(built, "probe"));
    EXPECT_EQ(at(built, "simulate"), "1") << output;
    EXPECT_EQ(at(built, "logged"), "1") << at(built, "log");
    // 5 V less a diode's drop at a few milliamperes; the diode keeps the output from going below
    // zero, and the capacitor holds it within a tenth or so of its peak.
    EXPECT_GT(number(built, "peak"), 4.0);
    EXPECT_LT(number(built, "peak"), 4.6);
    EXPECT_GT(number(built, "lowest"), -0.05);
    EXPECT_GT(number(built, "settledlow"), 0.8 * number(built, "peak"));
    EXPECT_EQ(at(built, "saved"), "1");
    if (!screenshot.empty()) {
        EXPECT_EQ(at(built, "screenshot"), "saved");
    }
}

} // namespace
