// The module's command line in a hidden run of the program: a compile ends the run with exit code
// 1 when it succeeded and 2 when it failed; after a refused switch nothing runs and the run goes
// on.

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
};

TEST(TaviCommandLine, ACompileEndsTheRunWithOneForSuccessAndTwoForFailure)
{
    const CASE cases[] = {
        { "-CL=USERDVC", 1 },
        { "-CL:USERDVC.LIB,0", 1 },
        { "-CL=NOSUCH", 2 },
        { "-CL=NOSUCH -CL=USERDVC", 2 },
        { "-CM", 1 },
    };
    for (const CASE& c : cases) {
        setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
        const std::filesystem::path report = vkt::test::makeTempSubfolder("run") / "report.txt";
        const RUN run = runvkt("-H " + quoted(std::string("{TAVI ") + c.switches + "}"), "", report);
        EXPECT_EQ(run.exitcode, c.exitcode) << c.switches << "\n" << run.output;
    }
}

TEST(TaviCommandLine, AfterARefusedSwitchNothingRunsAndTheRunGoesOn)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path report = vkt::test::makeTempSubfolder("run") / "report.txt";
    const RUN run = runvkt("-H " + quoted("{TAVI foo -CL=USERDVC}"), "close", report);
    EXPECT_EQ(run.exitcode, 0) << run.output;
}

} // namespace
