// Every sample the program ships (build/SAMPLES) opened in the program as a user opens a project,
// each of its graphs simulated through the simulation host: every graph gets all its traces, the
// RC low-pass falls by 3 dB within 1 % of 1 / (2 pi R C), and the counter's fourth output has a
// period of sixteen clocks. The samples of the interactive run (the Interactive folder) are run
// instead, their switches clicked, and their first indicator lights. Under a real X server
// (VKT_SCREENSHOT_PATH set) each simulated sample is kept as sample-<name>.png in the screenshot's
// folder, each interactive one in its lit state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"
#include "testsupport/testpaths.h"

namespace {

namespace fs = std::filesystem;
using e2e::at;
using e2e::number;

// The sample opened and simulated (the step "sample"), or run interactively ("interactivesample");
// its report.
e2e::REPORT simulated(const fs::path& sample, std::string& output, const char* step = "sample")
{
    std::string name = sample.stem().string();
    for (char& c : name)
        c = c == ' ' ? '-' : c;
    const std::string screenshot = e2e::screenshotnamed(("sample-" + name + ".png").c_str());
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder(("registry-" + name).c_str()).c_str(), 1);
    const fs::path report = vkt::test::makeTempSubfolder(name.c_str()) / "report.txt";
    return e2e::runstep(vkttest::quoted(sample.string()), step + (" " + report.string()), report,
        screenshot.empty() ? "offscreen" : "xcb", vkt::test::makeTempSubfolder(("results-" + name).c_str()),
        output);
}

TEST(SamplesEndToEnd, EveryShippedSampleSimulatesEveryGraphWithAllItsTraces)
{
    // The build writes the samples into build/SAMPLES, beside build/artifacts.
    const fs::path shipped = fs::path(VKT_ARTIFACTS_DIR).parent_path() / "SAMPLES";
    int samples = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
        if (entry.path().extension() != ".vktprj" || entry.path().parent_path().filename() == "Interactive")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++samples;
        std::string output;
        const e2e::REPORT report = simulated(entry.path(), output);
        const int graphs = std::stoi(at(report, "graphs") == "(absent)" ? "0" : at(report, "graphs"));
        EXPECT_GT(graphs, 0) << output;
        for (int n = 1; n <= graphs; ++n) {
            const std::string key = "graph." + std::to_string(n) + ".";
            SCOPED_TRACE(at(report, key + "title"));
            EXPECT_GT(number(report, key + "traces"), 0);
            EXPECT_EQ(at(report, key + "empty"), "0") << at(report, key + "log");
            EXPECT_EQ(at(report, key + "logged"), "1");
        }
        if (std::getenv("VKT_SCREENSHOT_PATH")) {
            EXPECT_EQ(at(report, "screenshot"), "saved");
        }
        if (entry.path().stem() == "RC Low-Pass") {
            const double expected = 1 / (2 * std::numbers::pi * 1e3 * 1e-6);
            EXPECT_NEAR(number(report, "corner"), expected, expected * 0.01);
        }
        if (entry.path().stem() == "Binary Counter") {
            // The fourth output toggles every eighth clock: a period of sixteen.
            EXPECT_NEAR(2 * number(report, "spacing.Q3"), 16 * number(report, "clock"),
                number(report, "clock") * 1e-3);
            EXPECT_GE(number(report, "edges.Q3"), 4);
        }
    }
    EXPECT_GE(samples, 2);
}

TEST(SamplesEndToEnd, EveryInteractiveSampleLightsItsIndicatorWhenItsSwitchesAreClicked)
{
    const fs::path shipped = fs::path(VKT_ARTIFACTS_DIR).parent_path() / "SAMPLES" / "Interactive";
    int samples = 0;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().extension() != ".vktprj")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++samples;
        std::string output;
        const e2e::REPORT run = simulated(entry.path(), output, "interactivesample");
        EXPECT_GT(number(run, "actuators"), 0) << output;
        ASSERT_EQ(at(run, "started"), "1") << output;
        EXPECT_NE(at(run, "dark"), at(run, "litstate")) << "dark before the click";
        EXPECT_EQ(at(run, "lit"), at(run, "litstate")) << "lit after it";
        EXPECT_EQ(at(run, "ended"), "1");
        if (std::getenv("VKT_SCREENSHOT_PATH")) {
            EXPECT_EQ(at(run, "screenshot"), "saved");
        }
    }
    EXPECT_GE(samples, 3);
}

} // namespace
