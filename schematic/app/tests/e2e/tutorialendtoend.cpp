// The pictures of the schematic tutorial (resources/help/TAVITUT), which the build takes with this
// test (resources/help/CMakeLists.txt): its RC low-pass drawn by mouse input as the tutorial tells
// it, under a real X server (VKT_SCREENSHOT_PATH set to the tutorial's last picture in the build's
// HELP/TAVITUT), each page's picture taken as the sheet stands at that step: the empty sheet, the
// parts placed, the circuit wired and probed, and the simulated graph.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;

TEST(TutorialEndToEnd, EachStepOfTheTutorialLeavesItsPicture)
{
    const char* screenshot = std::getenv("VKT_SCREENSHOT_PATH");
    if (!screenshot)
        GTEST_SKIP() << "the pictures need a real X server";
    std::string output;
    const e2e::REPORT built = e2e::drawcircuit("tutorial", screenshot, output);
    EXPECT_EQ(at(built, "placed"), "4") << output;
    EXPECT_EQ(at(built, "simulate"), "1");
    EXPECT_EQ(at(built, "traces"), "1");
    for (const char* picture : { "screenshot.tutorial-empty.png", "screenshot.tutorial-placed.png",
             "screenshot.tutorial-wired.png", "screenshot" })
        EXPECT_EQ(at(built, picture), "saved") << picture << '\n' << output;
}

} // namespace
