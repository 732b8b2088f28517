// Interactive circuits end to end: a battery, a switch and an indicator drawn in a new project by
// mouse input with wire colours on, then Run. The indicator shows its off state and the battery's
// wire the positive colour; a click on the switch's toggle marker closes the switch, and within two
// frames the indicator is at its brightest and its wire changes colour; a second click puts it out;
// Stop ends the run with the states reset and the project unchanged by it. The lamp's project is
// kept as build/artifacts/interactive-lamp.vktprj; under a real X server (VKT_SCREENSHOT_PATH set)
// the frame with the indicator off and on as interactive-lamp-off.png and interactive-lamp-on.png
// (interactive-led-*.png for the LED).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "schematic/app/tests/e2e/runstep.h"
#include "testsupport/temp_folder.h"

namespace {

using e2e::at;

// The step run in a new project, the project then kept in the artifacts' folder under the given
// name (renamed into place, as the plain and the screenshot runs may end together); its report.
e2e::REPORT runcircuit(const char* step, const char* project, std::string& output)
{
    namespace fs = std::filesystem;
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const fs::path folder = vkt::test::makeTempSubfolder(step);
    const e2e::REPORT run = e2e::runstep("",
        std::string(step) + " " + (folder / "report.txt").string() + " " + (folder / project).string(),
        folder / "report.txt", std::getenv("VKT_SCREENSHOT_PATH") ? "xcb" : "offscreen",
        vkt::test::makeTempSubfolder("results"), output);
    std::error_code failed;
    const fs::path kept = fs::path(VKT_ARTIFACTS_DIR) / project;
    const fs::path copy = kept.string() + "." + std::to_string(getpid());
    fs::create_directories(kept.parent_path(), failed);
    fs::copy_file(folder / project, copy, fs::copy_options::overwrite_existing, failed);
    if (!failed)
        fs::rename(copy, kept, failed);
    EXPECT_FALSE(failed) << "the project is kept as " << kept << ": " << failed.message();
    return run;
}

// The circuit of its parts and wires saved, and what every switched indicator shows from its start
// to its run's end.
void expectswitched(const e2e::REPORT& run, const char* parts, const char* wires, const std::string& output)
{
    EXPECT_EQ(at(run, "placed"), parts) << output;
    EXPECT_EQ(at(run, "wires"), wires);
    EXPECT_EQ(at(run, "saved"), "1");
    ASSERT_EQ(at(run, "started"), "1") << output;
    EXPECT_EQ(at(run, "dark"), "0");
    EXPECT_EQ(at(run, "batterywire"), at(run, "positive"));
    EXPECT_EQ(at(run, "switchon"), "1");
    EXPECT_EQ(at(run, "lit"), "3") << "the brightest of its four states";
    EXPECT_LE(std::stod(at(run, "frames")), 2.0);
    EXPECT_NE(at(run, "wireon"), at(run, "wireoff"));
    EXPECT_EQ(at(run, "darkagain"), "0");
    EXPECT_EQ(at(run, "ended"), "1");
    EXPECT_EQ(at(run, "stateafter"), "none") << "an indicator that started without a state loses it";
    EXPECT_EQ(at(run, "switchafter"), "0") << "the switch keeps the state the user left it in";
    EXPECT_EQ(at(run, "dirty"), "0") << "a run leaves the design as it was";
    if (std::getenv("VKT_SCREENSHOT_PATH")) {
        EXPECT_EQ(at(run, "screenshot.off"), "saved");
        EXPECT_EQ(at(run, "screenshot.on"), "saved");
    }
}

TEST(LampEndToEnd, AClickOnTheSwitchLightsTheLampWhileTheCircuitRuns)
{
    std::string output;
    const e2e::REPORT run = runcircuit("lamp", "interactive-lamp.vktprj", output);
    expectswitched(run, "5", "4", output);
    EXPECT_EQ(at(run, "wireon"), at(run, "positive")) << "the lamp's wire carries the battery's voltage";
}

TEST(LedEndToEnd, AClickOnTheSwitchLightsTheLedThroughItsResistor)
{
    std::string output;
    const e2e::REPORT run = runcircuit("led", "interactive-led.vktprj", output);
    expectswitched(run, "6", "5", output);
    ASSERT_EQ(at(run, "probes"), "2") << output;
    // 12 V less the LED's forward drop across 820 ohms; the resistor's supply is the battery's.
    EXPECT_EQ(at(run, "reading.V"), "12.0 V");
    EXPECT_EQ(at(run, "shown.V"), "{V=}12.0 V") << "the unit says what is read: the name is hidden";
    EXPECT_EQ(at(run, "reading.I"), "12.2 mA");
    EXPECT_EQ(at(run, "clear.V"), "clear") << "the reading covers nothing of the probe, the wires or the parts";
    EXPECT_EQ(at(run, "clear.I"), "clear");
    // The run control, worked by its keys and its tool bar: Run, Pause (X: checked), Step, Stop.
    EXPECT_EQ(at(run, "control.idle"), "1000");
    EXPECT_EQ(at(run, "control.running"), "0111");
    EXPECT_EQ(at(run, "paused"), "1") << "the Pause key";
    EXPECT_EQ(at(run, "control.paused"), "1X11");
    EXPECT_EQ(at(run, "stepped"), "1") << "F10 steps once";
    EXPECT_EQ(at(run, "pausedafterstep"), "1");
    EXPECT_EQ(at(run, "runclicked"), "1");
    EXPECT_EQ(at(run, "resumed"), "1") << "the tool bar's Run resumes";
    EXPECT_EQ(at(run, "stopclicked"), "1");
    if (std::getenv("VKT_SCREENSHOT_PATH")) {
        EXPECT_EQ(at(run, "screenshot.readings"), "saved");
    }
}

} // namespace
