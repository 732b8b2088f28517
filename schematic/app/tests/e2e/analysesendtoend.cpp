// One op-amp stage read through a graph of every kind in the program: each graph of the shipped
// Inverting Amplifier sample simulated through the simulation host fills its trace. Under a real
// X server (VKT_SCREENSHOT_PATH set) each graph's window is kept as analyses-<kind>.png in the
// screenshot's folder. The same stage run by the space bar, its generator edited in its dialog and
// run again, shows every field typed.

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

const fs::path SAMPLE
    = fs::path(VKT_ARTIFACTS_DIR).parent_path() / "SAMPLES" / "Operational Amplifiers" / "Inverting Amplifier.vktprj";

TEST(AnalysesEndToEnd, AnOpAmpStageGivesATraceOnAGraphOfEveryKind)
{
    const fs::path& sample = SAMPLE;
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
    // -4 V to 4 V in, 4.7 times inverted, into the op-amp's rails of +/-15 V.
    EXPECT_GT(number(built, "swing.dcsweep"), 25) << "the sweep drives the stage";
}

// The stage's 0.5 V, 1 kHz sine becomes 0.25 V about 0.2 V at 2 kHz, starting 90 degrees on: the
// output follows it inverted, 4.7 times over.
TEST(AnalysesEndToEnd, TheSpaceBarSimulatesTheStageAgainWithEveryFieldTypedInItsSineGenerator)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry-resimulate").c_str(), 1);
    const fs::path folder = vkt::test::makeTempSubfolder("resimulate");
    // A copy: the edited design is the user's to save where the program closes.
    const fs::path design = folder / SAMPLE.filename();
    fs::copy_file(SAMPLE, design);
    const fs::path report = folder / "report.txt";
    std::string output;
    const e2e::REPORT run = e2e::runstep(vkttest::quoted(design.string()), "resimulate " + report.string(), report,
        "offscreen", vkt::test::makeTempSubfolder("results-resimulate"), output);
    ASSERT_EQ(at(run, "found"), "2") << output;
    EXPECT_EQ(at(run, "first"), "1");
    EXPECT_NEAR(number(run, "first.VIN.swing"), 0.5, 0.01);
    EXPECT_EQ(at(run, "first.VIN.periods"), "3");
    EXPECT_EQ(at(run, "typed"), "OFFSET,AMPLITUDE,FREQUENCY,PHASE");
    EXPECT_EQ(at(run, "edited"), "1");
    EXPECT_EQ(at(run, "second"), "1");
    const std::string typed = at(run, "properties");
    EXPECT_NEAR(number(run, "second.VIN.mean"), 0.2, 0.01) << typed;
    EXPECT_NEAR(number(run, "second.VIN.swing"), 0.25, 0.01) << typed;
    EXPECT_EQ(at(run, "second.VIN.periods"), "6") << typed;
    EXPECT_NEAR(number(run, "second.VIN.start"), 0.45, 0.01) << typed;
    EXPECT_NEAR(number(run, "second.VOUT.swing"), 4.7 * 0.25, 0.05);
    EXPECT_NEAR(number(run, "second.VOUT.mean"), -4.7 * 0.2, 0.05);
}

} // namespace
