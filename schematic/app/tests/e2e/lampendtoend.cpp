// The first interactive circuit end to end: a battery, a switch and a lamp drawn in a new project
// by mouse input with wire colours on, then Run. The lamp shows its off state and the battery's
// wire the positive colour; a click on the switch's toggle marker closes the switch, and within two
// frames the lamp is at its brightest and its wire changes colour; a second click puts it out; Stop
// ends the run with the states reset and the project unchanged by it. The project is kept as
// build/artifacts/interactive-lamp.vktprj; under a real X server (VKT_SCREENSHOT_PATH set) the
// frame with the lamp off and on as interactive-lamp-off.png and interactive-lamp-on.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"
#include "testsupport/temp_folder.h"

namespace {

using e2e::at;

TEST(LampEndToEnd, AClickOnTheSwitchLightsTheLampWhileTheCircuitRuns)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("lamp");
    const char* artifacts = std::getenv("VKT_ARTIFACTS_DIR");
    const std::filesystem::path project = artifacts
        ? std::filesystem::path(artifacts) / "interactive-lamp.vktprj"
        : folder / "interactive-lamp.vktprj";
    const bool screenshots = std::getenv("VKT_SCREENSHOT_PATH") != nullptr;
    std::string output;
    const e2e::REPORT run = e2e::runstep("",
        "lamp " + (folder / "lamp.txt").string() + " " + project.string(), folder / "lamp.txt",
        screenshots ? "xcb" : "offscreen", vkt::test::makeTempSubfolder("results"), output);
    EXPECT_EQ(at(run, "placed"), "5") << output;
    EXPECT_EQ(at(run, "wires"), "4");
    EXPECT_EQ(at(run, "saved"), "1");
    ASSERT_EQ(at(run, "started"), "1") << output;
    EXPECT_EQ(at(run, "lampoff"), "0");
    EXPECT_EQ(at(run, "batterywire"), at(run, "positive"));
    EXPECT_EQ(at(run, "switchon"), "1");
    EXPECT_EQ(at(run, "lampon"), "3") << "the brightest of its four states";
    EXPECT_LE(std::stod(at(run, "frames")), 2.0);
    EXPECT_NE(at(run, "lampwireon"), at(run, "lampwireoff"));
    EXPECT_EQ(at(run, "lampwireon"), at(run, "positive"));
    EXPECT_EQ(at(run, "lampagain"), "0");
    EXPECT_EQ(at(run, "ended"), "1");
    EXPECT_EQ(at(run, "lampafter"), "none") << "a lamp that started without a state loses it";
    EXPECT_EQ(at(run, "switchafter"), "0") << "the switch keeps the state the user left it in";
    EXPECT_EQ(at(run, "dirty"), "0") << "a run leaves the design as it was";
    if (screenshots) {
        EXPECT_EQ(at(run, "screenshot.off"), "saved");
        EXPECT_EQ(at(run, "screenshot.on"), "saved");
    }
}

} // namespace
