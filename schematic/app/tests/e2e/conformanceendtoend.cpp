// Conformance end to end: the clocked counter drawn with a conformance graph, simulated through
// the simulation host and its results stored, saved as a design that conforms and, its clock
// doubled, as one that does not; Verify Files with Recurse over their folder runs both afresh and
// its report says one OK and one FAILED, and a file that does not load NO LOAD with its reason,
// never searching round the folder's loop or out of it. The report is kept as build/artifacts/conformance-report.txt; under a
// real X server (VKT_SCREENSHOT_PATH set) the batch form as gph-batch.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"

namespace {

using e2e::at;

TEST(ConformanceEndToEnd, AConformingAndAChangedCounterAreReportedOkAndFailed)
{
    std::string output;
    const e2e::REPORT run = e2e::drawcircuit("conformance", e2e::screenshotnamed("gph-batch.png"), output);
    EXPECT_EQ(at(run, "simulate"), "1") << output;
    EXPECT_EQ(at(run, "stored"), "4");
    EXPECT_EQ(at(run, "savedpass"), "1");
    EXPECT_EQ(at(run, "savedfail"), "1");
    EXPECT_NE(at(run, "progress").find(".vktprj"), std::string::npos) << "the progress form names the design";
    if (std::getenv("VKT_SCREENSHOT_PATH")) {
        EXPECT_EQ(at(run, "batchform"), "saved");
    }
    std::ifstream in(at(run, "report"));
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(report.find("  FAILED: \""), std::string::npos) << report;
    EXPECT_NE(report.find("counter-fail.vktprj\"\n"), std::string::npos) << report;
    EXPECT_NE(report.find("      OK: \""), std::string::npos) << report;
    const size_t noload = report.find(" NO LOAD: \"");
    ASSERT_NE(noload, std::string::npos) << "not the design still in memory: " << report;
    const size_t reason = report.find("damaged.vktprj\"\n", noload);
    ASSERT_NE(reason, std::string::npos) << report;
    EXPECT_NE(report.find("Not a zip archive", reason), std::string::npos) << "the reason the load gave: " << report;
    EXPECT_EQ(report.find("elsewhere.vktprj"), std::string::npos) << "never out of the folder: " << report;
    EXPECT_NE(report.find("Found 3 designs:"), std::string::npos) << "each design once: " << report;
    EXPECT_NE(report.find("   Failed:   2"), std::string::npos) << report;
    EXPECT_NE(report.find("*** Finished with 2 errors! ***"), std::string::npos) << report;
    std::ofstream(std::filesystem::path(VKT_ARTIFACTS_DIR) / "conformance-report.txt") << report;
}

} // namespace
