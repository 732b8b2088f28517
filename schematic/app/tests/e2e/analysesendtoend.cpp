// One op-amp stage read through a graph of every kind in the program: each graph of the shipped
// Inverting Amplifier sample simulated through the simulation host fills its trace. Under a real
// X server (VKT_SCREENSHOT_PATH set) each graph's window is kept as analyses-<kind>.png in the
// screenshot's folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace {

namespace fs = std::filesystem;
using e2e::at;
using e2e::number;

TEST(AnalysesEndToEnd, AnOpAmpStageGivesATraceOnAGraphOfEveryKind)
{
    const fs::path sample = fs::path(VKT_ARTIFACTS_DIR).parent_path() / "SAMPLES" / "Operational Amplifiers"
        / "Inverting Amplifier.vktprj";
    const bool screens = std::getenv("VKT_SCREENSHOT_PATH") != nullptr;
    const std::string screenshot = e2e::screenshotnamed("analyses.png");
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry-analyses").c_str(), 1);
    const fs::path report = vkt::test::makeTempSubfolder("analyses") / "report.txt";
    std::string output;
    const e2e::REPORT built = e2e::runstep(vkttest::quoted(sample.string()), "analyses " + report.string(), report,
        screens ? "xcb" : "offscreen", vkt::test::makeTempSubfolder("results-analyses"), output);
    EXPECT_EQ(at(built, "found"), "2") << output;
    EXPECT_EQ(at(built, "generators"), "1");
    for (const char* kind :
        { "transient", "ac", "dcsweep", "transfer", "noise", "distortion", "fourier", "mixed", "audio" }) {
        EXPECT_GT(number(built, std::string("samples.") + kind), 1) << kind << ": " << at(built, std::string("log.") + kind);
        if (screens) {
            EXPECT_EQ(at(built, std::string("screenshot.analyses-") + kind + ".png"), "saved") << kind;
        }
    }
}

} // namespace
