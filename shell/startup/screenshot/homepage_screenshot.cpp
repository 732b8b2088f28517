// Under a real X server (Xvfb): vkt starts on its home page, with three recent projects, and the
// probe keeps what the screen shows of the main window as build/artifacts/home-page.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace vkttest;

TEST(XvfbScreenshot, TheProgramStartsOnItsHomePage)
{
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("homepage");
    const std::filesystem::path report = folder / "report.txt";
    // Settings of the run's own, so that only these projects are recent.
    setenv("VKT_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    setenv("VKT_SCREENSHOT_PATH", (std::string(VKT_ARTIFACTS_DIR) + "/home-page.png").c_str(), 1);
    std::string steps;
    for (const char* name :
        { "filters/RC low-pass.vktprj", "power/buck converter.vktprj", "amplifier.vktprj" }) {
        const std::filesystem::path project = folder / "designs" / name;
        std::filesystem::create_directories(project.parent_path());
        std::ofstream(project) << "kept";
        steps += "recent " + project.string() + "; ";
    }
    // The server has no window manager: the frame is given time to be shown and painted.
    RUN run = runvktpreloaded(VKT_TEST_LATEPROBE, "",
        steps + "command 0x113F; wait 1000; screenshot; report " + report.string() + "; close", report,
        "xcb");
    EXPECT_EQ(run.exitcode, 0) << run.output;
    ASSERT_EQ(run.snapshots.size(), 1u) << run.output;
    EXPECT_EQ(value(run.snapshots[0], "screenshot"), "saved");
    EXPECT_EQ(value(run.snapshots[0], "activemodule"), "STARTUP");
}

} // namespace
