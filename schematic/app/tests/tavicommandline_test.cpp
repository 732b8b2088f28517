// The module's command line in a hidden run of the program: a compile ends the run with exit code
// 1 when it succeeded and 2 when it failed, and says what it did or why not; after a refused switch
// nothing runs, the refusal names it and the run goes on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "shell/main/tests/vktrun.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace vkttest;

struct CASE {
    const char* switches;
    int exitcode;
    const char* said;
};

TEST(TaviCommandLine, ACompileEndsTheRunWithOneForSuccessAndTwoForFailure)
{
    const CASE cases[] = {
        { "-CL=USERDVC", 1, "Information: 0 devices and 0 pinout scripts compiled to library 'USERDVC'." },
        { "-CL:USERDVC.LIB,0", 1, "compiled to library 'USERDVC'." },
        { "-CL=NOSUCH", 2, "Error: Cannot open NOSUCH.LIB" },
        { "-CL=NOSUCH -CL=USERDVC", 2, "Error: Cannot open NOSUCH.LIB" },
        { "-CM", 1, "" },
    };
    for (const CASE& c : cases) {
        setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
        const std::filesystem::path report = vkt::test::makeTempSubfolder("run") / "report.txt";
        const RUN run = runvkt("-H " + quoted(std::string("{TAVI ") + c.switches + "}"), "", report);
        EXPECT_EQ(run.exitcode, c.exitcode) << c.switches << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.switches << "\n" << run.output;
        EXPECT_EQ(run.output.find("Error: \n"), std::string::npos) << c.switches << "\n" << run.output;
        EXPECT_EQ(run.output.find("Information: \n"), std::string::npos) << c.switches << "\n" << run.output;
    }
}

TEST(TaviCommandLine, AfterARefusedSwitchNothingRunsAndTheRunGoesOn)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path report = vkt::test::makeTempSubfolder("run") / "report.txt";
    const RUN run = runvkt("-H " + quoted("{TAVI foo -CL=USERDVC}"), "close", report);
    EXPECT_EQ(run.exitcode, 0) << run.output;
    EXPECT_NE(run.output.find("Invalid command-line arguments ignored:\nfoo"), std::string::npos) << run.output;
}

} // namespace
