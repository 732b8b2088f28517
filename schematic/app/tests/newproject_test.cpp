// The program end to end with the schematic module: a new project opens the schematic's window,
// whose File commands join the program's menu before Exit; File > New Project makes the project's
// design from the default template.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace vkttest;

TEST(TaviInTheProgram, TheSchematicButtonOfANewProjectOpensTheSchematicWindow)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path report = vkt::test::makeTempSubfolder("run") / "report.txt";
    RUN run = runvkt("", "report " + report.string() + "; command 0x213F; wait 300; report " + report.string() + "; close",
        report);
    EXPECT_EQ(run.exitcode, 0) << run.output;
    ASSERT_EQ(run.snapshots.size(), 2u) << run.output;
    EXPECT_EQ(value(run.snapshots[0], "activemodule"), "none");
    EXPECT_EQ(value(run.snapshots[1], "activemodule"), "TAVI");
    EXPECT_EQ(value(run.snapshots[1], "windows"), "1");
    EXPECT_TRUE(boxes(run.snapshots[1]).empty()) << boxes(run.snapshots[1]).front();
    // The schematic's File commands join the program's before Exit, which stays last.
    const std::string file = value(run.snapshots[1], "filemenu");
    const size_t output = file.find("|&Mark Output Area|");
    ASSERT_NE(output, std::string::npos) << file;
    EXPECT_EQ(file.substr(output), "|&Mark Output Area|-|E&xit Application\tAlt+F4") << file;
}

TEST(TaviInTheProgram, FileNewProjectSavesADesignFromTheDefaultTemplateThatOpensAgain)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder("designs");
    const std::filesystem::path report = folder / "report.txt";
    const std::string steps = "command 0x200; wait 500; type nameLineEdit Filter; type pathLineEdit "
        + folder.string() + "; click nextBtn; wait 200; click nextBtn; wait 200; click nextBtn; wait 500; report " + report.string()
        + "; close";
    RUN run = runvkt("", steps, report);
    EXPECT_EQ(run.exitcode, 0) << run.output;
    ASSERT_EQ(run.snapshots.size(), 1u) << run.output;
    EXPECT_TRUE(boxes(run.snapshots[0]).empty()) << boxes(run.snapshots[0]).front();
    EXPECT_EQ(value(run.snapshots[0], "activemodule"), "TAVI");
    EXPECT_EQ(value(run.snapshots[0], "dirty"), "0");
    const std::filesystem::path project = folder / "Filter.vktprj";
    ASSERT_TRUE(std::filesystem::exists(project));
    // The template's symbols make the design: far more than an empty one.
    std::ifstream in(project, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(bytes.find("ROOT.DSN"), std::string::npos);
    EXPECT_GT(std::filesystem::file_size(project),
        std::filesystem::file_size(std::filesystem::path(VKT_TEMPLATES_FOLDER) / "DEFAULT.DTF") / 8);

    RUN again = runvkt(quoted(project.string()), "report " + report.string() + "; close", report);
    EXPECT_EQ(again.exitcode, 0) << again.output;
    ASSERT_EQ(again.snapshots.size(), 1u) << again.output;
    EXPECT_EQ(value(again.snapshots[0], "activemodule"), "TAVI") << "the design opens in its window";
    EXPECT_TRUE(boxes(again.snapshots[0]).empty()) << boxes(again.snapshots[0]).front();
}

} // namespace
