// The program end to end: a user's RC low-pass drawn in a new project (a resistor and a capacitor
// from the starter libraries, terminals, wires, a pulse generator, a voltage probe and a transient
// graph, all placed by mouse input), simulated, saved, and opened again. The trace follows the
// analytic step response within 0.1 %; the project read back shows the same trace without a run.
// The sheet read back draws every object it holds. The project is kept as
// build/artifacts/e2e-rc.vktprj; under a real X server (VKT_SCREENSHOT_PATH set) the simulated sheet
// with the circuit and its graph as build/artifacts/e2e-rc.png, and the sheet reopened beside it
// as e2e-rc-reopened.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

namespace {

using e2e::at;
using e2e::REPORT;
using e2e::runstep;

TEST(RcEndToEnd, ADrawnLowPassSimulatesSavesAndReopensWithItsTrace)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("rc");
    const std::filesystem::path project = folder / "e2e-rc.vktprj";
    const char* screenshot = std::getenv("VKT_SCREENSHOT_PATH");
    const char* platform = screenshot ? "xcb" : "offscreen";
    std::string output;
    const std::filesystem::path builtresults = vkt::test::makeTempSubfolder("rc-built-results");
    const REPORT built = runstep("", "build " + (folder / "built.txt").string() + " " + project.string(),
        folder / "built.txt", platform, builtresults, output);
    EXPECT_EQ(at(built, "device.RES"), "1") << output;
    EXPECT_EQ(at(built, "device.CAP"), "1");
    EXPECT_EQ(at(built, "placed"), "4");
    EXPECT_GE(std::stoi(at(built, "wires") == "(absent)" ? "0" : at(built, "wires")), 3);
    EXPECT_EQ(at(built, "diagonals"), "0") << "the capacitor's wire to ground runs square into its node";
    EXPECT_EQ(at(built, "graphplaced"), "1");
    EXPECT_EQ(at(built, "addtraces"), "1");
    EXPECT_EQ(at(built, "simulate"), "1");
    EXPECT_EQ(at(built, "traces"), "1");
    EXPECT_EQ(at(built, "logged"), "1");
    ASSERT_NE(at(built, "deviation"), "(absent)") << output;
    EXPECT_LT(std::stod(at(built, "deviation")), 1e-3) << "of the one-volt step";
    ASSERT_EQ(at(built, "saved"), "1") << output;
    std::filesystem::copy_file(project, std::string(VKT_ARTIFACTS_DIR) + "/e2e-rc.vktprj",
        std::filesystem::copy_options::overwrite_existing);

    EXPECT_EQ(at(built, "drawn"), "6") << "two parts, the generator, the ground, the probe and the graph";
    if (screenshot) {
        EXPECT_EQ(at(built, "screenshot"), "saved");
        setenv("VKT_SCREENSHOT_PATH",
            std::filesystem::path(screenshot).replace_filename("e2e-rc-reopened.png").c_str(), 1);
    }
    const std::filesystem::path readresults = vkt::test::makeTempSubfolder("rc-read-results");
    const REPORT read = runstep(vkttest::quoted(project.string()), "check " + (folder / "read.txt").string(),
        folder / "read.txt", platform, readresults, output);
    if (screenshot) {
        EXPECT_EQ(at(read, "screenshot"), "saved");
    }
    // The sheet read back draws all it holds, not its wires alone.
    EXPECT_EQ(at(read, "drawn"), at(built, "drawn")) << output;
    EXPECT_EQ(at(read, "drawnwires"), at(built, "drawnwires"));
    EXPECT_EQ(at(read, "traces"), "1") << output;
    // The trace read back was not simulated again: the run wrote its netlist, the reading none.
    EXPECT_TRUE(std::filesystem::exists(builtresults / "SIMULATION.SDF"));
    EXPECT_TRUE(std::filesystem::is_empty(readresults));
    EXPECT_EQ(at(read, "samples"), at(built, "samples"));
    for (const auto& [key, value] : built) {
        if (key.rfind("value@", 0) == 0) {
            EXPECT_EQ(at(read, key), value) << key;
        }
    }
}

} // namespace
