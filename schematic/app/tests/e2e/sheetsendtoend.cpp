// The program end to end keeps a design's sheet tree: a project with two root sheets, a sub-circuit
// with its child sheet and a master sheet, opened and saved by the program, opens again with the
// same sheets (ids, parents, circuits, titles and objects); so does the project the program
// recovers from its autosave after a crash, with the edit made before it. The project after an open
// and a save through the program is kept as build/artifacts/two-root-sheets-reopened.vktprj.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/main/tests/vktrun.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vkttest::quoted;

struct TREE {
    std::vector<std::string> sheets; // the report's "sheet.N" lines, in walk order
    std::string saved = "(absent)";
    std::string output;
};

// Runs the program with the module's step and reads the sheet tree it reported.
TREE runstep(const std::string& arguments, const std::string& step, const fs::path& report)
{
    fs::remove(report);
    const std::string line = "env QT_QPA_PLATFORM=offscreen timeout 120 " + quoted(VKT_TEST_PROGRAM) + " -q "
        + arguments + " " + quoted("{SHEETSE2E " + step + "}");
    const vkt::test::COMMANDRUN run = vkt::test::runcommand(line);
    TREE tree;
    tree.output = "exit " + std::to_string(run.exitcode) + "\n" + run.output;
    std::ifstream in(report);
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("sheet.", 0) == 0)
            tree.sheets.push_back(text);
        else if (text.rfind("saved=", 0) == 0)
            tree.saved = text.substr(6);
    }
    return tree;
}

class SheetsEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
        folder = vkt::test::makeTempSubfolder("sheets");
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    }

    fs::path folder;
};

TEST_F(SheetsEndToEnd, OpenAndSaveKeepEveryRootSheetTheChildSheetAndTheMasterSheet)
{
    const fs::path project = folder / "two-roots.vktprj";
    const TREE built = runstep(
        "", "build " + (folder / "built.txt").string() + " " + project.string(), folder / "built.txt");
    ASSERT_EQ(built.saved, "1") << built.output;
    // The master sheet, two root sheets and the child sheet of the sub-circuit.
    ASSERT_EQ(built.sheets.size(), 4u) << built.output;

    const fs::path reopened = folder / "two-root-sheets-reopened.vktprj";
    const TREE opened = runstep(quoted(project.string()),
        "dump " + (folder / "opened.txt").string() + " " + reopened.string(), folder / "opened.txt");
    EXPECT_EQ(opened.sheets, built.sheets) << opened.output;
    ASSERT_EQ(opened.saved, "1") << opened.output;
    fs::copy_file(reopened, fs::path(VKT_ARTIFACTS_DIR) / "two-root-sheets-reopened.vktprj",
        fs::copy_options::overwrite_existing);

    const TREE again
        = runstep(quoted(reopened.string()), "dump " + (folder / "again.txt").string(), folder / "again.txt");
    EXPECT_EQ(again.sheets, built.sheets) << again.output;
}

TEST_F(SheetsEndToEnd, TheProjectRecoveredFromTheAutosaveKeepsEverySheet)
{
    const fs::path project = folder / "two-roots.vktprj";
    const TREE built = runstep(
        "", "build " + (folder / "built.txt").string() + " " + project.string(), folder / "built.txt");
    ASSERT_EQ(built.saved, "1") << built.output;

    // An edit, its autosave checked, then a crash.
    const TREE edited = runstep(
        quoted(project.string()), "edit " + (folder / "edited.txt").string(), folder / "edited.txt");
    ASSERT_EQ(edited.sheets.size(), built.sheets.size()) << edited.output;
    EXPECT_NE(edited.sheets, built.sheets) << "the edit shows in its sheet's objects";

    // The next start offers the work and the user takes it, then closes the program and saves.
    const fs::path boxlog = folder / "boxes.txt";
    const vkt::test::COMMANDRUN next = vkt::test::runcommand(vkttest::boxesanswered(120, VKT_TEST_BOXANSWERER, boxlog)
        + "VKT_TEST_CLOSE_MS=1000 " + quoted(VKT_TEST_PROGRAM) + " -q");
    EXPECT_EQ(next.exitcode, 0) << next.output;
    std::ifstream boxes(boxlog);
    std::vector<std::string> told;
    for (std::string line; std::getline(boxes, line);)
        told.push_back(line);
    EXPECT_EQ(told,
        (std::vector<std::string> {
            "Recover autosaved project '" + project.string() + "'?", "Save changes to current project?" }));

    const TREE reopened = runstep(
        quoted(project.string()), "dump " + (folder / "reopened.txt").string(), folder / "reopened.txt");
    EXPECT_EQ(reopened.sheets, edited.sheets) << reopened.output;
}

} // namespace
