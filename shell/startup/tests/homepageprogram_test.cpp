// The program end to end with its home page: the vkt binary run from a folder that holds the home
// page module, with the probe preloaded (so that the program starts as with nothing named on its
// command line) carrying out each test's steps and reporting what it finds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/win/pathboundary.h"
#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using namespace vkttest;

class HomePageProgram : public testing::Test {
protected:
    // Each test has settings of its own, so that only its own projects are recent.
    void SetUp() override
    {
        folder = vkt::test::makeTempSubfolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        report = folder / "report.txt";
        previousregistry = std::getenv("VKT_REGISTRY_DIR");
        setenv("VKT_REGISTRY_DIR", (folder / "registry").c_str(), 1);
    }
    void TearDown() override { setenv("VKT_REGISTRY_DIR", previousregistry.c_str(), 1); }

    RUN run(const std::string& arguments, const std::string& steps)
    {
        return runvktpreloaded(VKT_TEST_LATEPROBE, arguments, steps, report);
    }

    // A project holding a design, saved by a run of the program of its own.
    fs::path savedproject(const char* name)
    {
        const fs::path project = folder / name;
        RUN made = runvkt("", "design R1 1k; save " + project.string() + "; close", report);
        EXPECT_EQ(made.exitcode, 0) << made.output;
        return project;
    }

    std::string steps(const std::string& list) const { return list + "; close"; }
    std::string reportstep() const { return "report " + report.string(); }

    fs::path folder;
    fs::path report;
    std::string previousregistry;
};

TEST_F(HomePageProgram, StartsOnTheHomePageWhileTheFramesCommandsStillRun)
{
    RUN started = run("",
        steps(reportstep() + "; command 0x200; wait 300; " + reportstep() + "; click cancelBtn; wait 200; "
            + reportstep()));
    EXPECT_EQ(started.exitcode, 0) << started.output;
    ASSERT_EQ(started.snapshots.size(), 3u) << started.output;
    const SNAPSHOT& home = started.snapshots[0];
    EXPECT_EQ(value(home, "activemodule"), "STARTUP");
    EXPECT_EQ(value(home, "windows"), "1");
    EXPECT_EQ(
        value(home, "shown")
            .rfind("Corvane 8 Professional|Release 8.12 SP0 (Build 30713) with Advanced Simulation|", 0),
        0u)
        << value(home, "shown");
    EXPECT_NE(value(home, "shown").find("No recent projects yet"), std::string::npos) << "a first start";
    EXPECT_EQ(value(home, "filemenu").rfind("&New Project\tCtrl+N|", 0), 0u) << value(home, "filemenu");
    EXPECT_TRUE(boxes(home).empty()) << boxes(home).front();
    // New Project as the File menu and Ctrl+N send it, with the page as the active window.
    EXPECT_EQ(value(started.snapshots[1], "modal"), "New Project Wizard");
    EXPECT_EQ(value(started.snapshots[2], "modal"), "none");
    EXPECT_EQ(value(started.snapshots[2], "activemodule"), "STARTUP");
}

TEST_F(HomePageProgram, TheHomeButtonShowsThePageBesideTheDesignAndClosingTheLastWindowLeavesIt)
{
    const fs::path project = savedproject("amplifier.vktprj");
    RUN opened = run(quoted(project.string()),
        steps(reportstep() + "; command 0x113F; wait 200; " + reportstep()
            + "; command 0x213F; wait 200; closeframe; wait 200; " + reportstep()));
    EXPECT_EQ(opened.exitcode, 0) << opened.output;
    ASSERT_EQ(opened.snapshots.size(), 3u) << opened.output;
    EXPECT_EQ(value(opened.snapshots[0], "activemodule"), "TAVI") << "a project opens on its design";
    EXPECT_EQ(value(opened.snapshots[0], "windows"), "1");
    EXPECT_EQ(value(opened.snapshots[1], "activemodule"), "STARTUP");
    EXPECT_EQ(value(opened.snapshots[1], "windows"), "2");
    const SNAPSHOT& closed = opened.snapshots[2];
    EXPECT_EQ(value(closed, "activemodule"), "STARTUP");
    EXPECT_EQ(value(closed, "file"), "UNTITLED.vktprj");
    EXPECT_EQ(value(closed, "frames"), "1");
}

TEST_F(HomePageProgram, ARecentProjectOpensWithOneClick)
{
    // Saved, the project is the newest of the recent ones.
    const fs::path project = savedproject("filter.vktprj");
    RUN opened = run("", steps("click recentProject0; wait 500; " + reportstep()));
    EXPECT_EQ(opened.exitcode, 0) << opened.output;
    ASSERT_EQ(opened.snapshots.size(), 1u) << opened.output;
    EXPECT_EQ(value(opened.snapshots[0], "path"), towindowspath(project.string()));
    EXPECT_EQ(value(opened.snapshots[0], "design"), "R1 1k");
    EXPECT_EQ(value(opened.snapshots[0], "activemodule"), "TAVI");
}

} // namespace
