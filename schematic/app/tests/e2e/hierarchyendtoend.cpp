// The program end to end with a two-level design: a sub-circuit box with two ports drawn, entered
// through Goto Child Sheet (its child sheet starting with a terminal for each port), an RC drawn
// inside between them, left through Exit to Parent Sheet, a second box naming the same circuit,
// both driven (1 V and 2 V pulses) and probed on one graph, simulated, saved and opened again,
// where the sheets, the traces read and a new run are the same. The project is kept as
// build/artifacts/hierarchy.vktprj; under a real X server (VKT_SCREENSHOT_PATH set) the top sheet
// as hierarchy-top.png and the child sheet as hierarchy-child.png, both after the project is opened
// again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "schematic/app/tests/e2e/runstep.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"

namespace {

using e2e::at;
using e2e::number;
using e2e::REPORT;

// The two traces: one of each pulse's height, each following its step response.
void expecttraces(const REPORT& report, const std::string& output)
{
    ASSERT_EQ(at(report, "traces"), "2") << output;
    std::set<std::string> heights;
    for (const char* probe : { "probe.1", "probe.2" }) {
        const std::string name = at(report, probe);
        heights.insert(at(report, "amplitude." + name));
        EXPECT_LT(number(report, "deviation." + name), 1e-3) << name << " of its pulse's height";
    }
    EXPECT_EQ(heights, (std::set<std::string> { "1", "2" })) << "each box's output its own";
}

TEST(HierarchyEndToEnd, ASubCircuitDrawnEnteredAndPlacedTwiceSimulatesSavesAndReopens)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("hierarchy");
    const std::filesystem::path project = folder / "hierarchy.vktprj";
    const std::string screenshot = e2e::screenshotnamed("hierarchy-top.png");
    const char* platform = screenshot.empty() ? "offscreen" : "xcb";
    std::string output;
    const REPORT built = e2e::runstep("", "hierarchy " + (folder / "built.txt").string() + " " + project.string(),
        folder / "built.txt", platform, vkt::test::makeTempSubfolder("hierarchy-results"), output);
    ASSERT_EQ(at(built, "child.entered"), "1") << output;
    EXPECT_EQ(at(built, "child.circuit"), "CCT001") << "a circuit made for the unnamed box";
    EXPECT_EQ(at(built, "child.terminals"), "2") << "a terminal for each port";
    EXPECT_EQ(at(built, "child.placed"), "3");
    EXPECT_EQ(at(built, "child.wires"), "5") << "in, the RC, ground and out, one split by out's dot";
    EXPECT_EQ(at(built, "child.left"), "1");
    EXPECT_EQ(at(built, "ports"), "4");
    EXPECT_EQ(at(built, "simulate"), "1") << output;
    // The top sheet and the two boxes' sheets, both drawing the one circuit.
    EXPECT_EQ(at(built, "sheets"), "3");
    const std::string inside = at(built, "sheet.1").substr(at(built, "sheet.1").rfind(':') + 1);
    EXPECT_EQ(at(built, "sheet.1"), "F1:CCT001:" + inside);
    EXPECT_EQ(at(built, "sheet.2"), "F2:CCT001:" + inside);
    EXPECT_EQ(inside, "6") << "the two terminals, the RC, its ground and the dot where out joins";
    expecttraces(built, output);
    ASSERT_EQ(at(built, "saved"), "1");
    std::filesystem::copy_file(project, std::filesystem::path(VKT_ARTIFACTS_DIR) / "hierarchy.vktprj",
        std::filesystem::copy_options::overwrite_existing);

    const REPORT read = e2e::runstep(vkttest::quoted(project.string()), "hierarchycheck " + (folder / "read.txt").string(),
        folder / "read.txt", platform, vkt::test::makeTempSubfolder("hierarchy-read-results"), output);
    EXPECT_EQ(at(read, "read.traces"), "2") << output;
    EXPECT_EQ(at(read, "simulate"), "1") << output;
    for (const char* key : { "sheets", "sheet.0", "sheet.1", "sheet.2" })
        EXPECT_EQ(at(read, key), at(built, key)) << key;
    REPORT checked = read;
    checked["probe.1"] = at(built, "probe.1");
    checked["probe.2"] = at(built, "probe.2");
    expecttraces(checked, output);
    if (!screenshot.empty()) {
        EXPECT_EQ(at(read, "screenshot.hierarchy-top.png"), "saved");
        EXPECT_EQ(at(read, "screenshot.hierarchy-child.png"), "saved");
    }
}

} // namespace
