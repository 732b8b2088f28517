/*
 * Checks reporting with the process's crash-report settings pointed at a fresh folder for each
 * test. With the handler silent, errorbox and error end up as lines of the log file, and each
 * reportlog files its own report: the title first, then the log. A link standing at the log's name
 * is replaced rather than written through, and prompt and status reach only an installed hook.
 * SetUp and TearDown save and restore crashreport and clear the hook, because both are shared by
 * the whole process.
 */
#include "platform/tirsk/reporting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/windows/crashreport.h"
#include "platform/tirsk/exceptionhandler.h"
#include "platform/win/pathboundary.h"
#include "testsupport/linked_place.h"
#include "testsupport/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string readall(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// This is a global because the hook is a plain function pointer and cannot capture anything.
std::vector<std::pair<int, std::string>> seen;
void record(int kind, const char* text)
{
    seen.emplace_back(kind, text);
}

// Points the process's log and reports into a folder of the test, silent, and back afterwards.
class Reporting : public testing::Test {
protected:
    void SetUp() override
    {
        // The whole settings struct is copied, so that TearDown can restore it for the tests that
        // run later.
        saved = crashreport;
        folder = vkt::test::makeTempSubfolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // crashreport holds Windows paths. The trailing backslash lets file names be appended to
        // it directly.
        const std::string windows = towindowspath(folder.string()) + "\\";
        std::strcpy(crashreport.reportsfolder, windows.c_str());
        std::strcpy(crashreport.logfile, (windows + "logfile.txt").c_str());
        std::strcpy(crashreport.prefix, "vkt");
        // In silent mode, errors are written to the log instead of opening a box.
        excp.setsilent(1);
        seen.clear();
    }
    void TearDown() override
    {
        // Removing the hook keeps it from leaking into the next test; StatusCallsReachTheHook
        // expects null as the previous hook.
        setstatushook(nullptr);
        crashreport = saved;
    }
    CRASHREPORT saved;
    fs::path folder;
};

TEST_F(Reporting, SilentErrorsGoToTheLogAndReportsCarryIt)
{
    excp.log("Autosave verification process did not exit.");
    // "%04X" applied to 0x120 gives "0120". The absent code 0xE00C becomes "Error E00C" through
    // "Error %04lX".
    errorbox("Command table for context %04X is misaligned.", 0x120);
    error("Invalid Angle");
    error(0xE00CUL); // no string table: the number stands in
    EXPECT_EQ(readall(folder / "logfile.txt"),
        "Autosave verification process did not exit.\nCommand table for context 0120 is misaligned.\n"
        "Invalid Angle\nError E00C\n");

    // Each report gets a name that is still free, so two calls make two files even within the same
    // 8 ms tick.
    excp.reportlog("Autosave verify failed/Hang");
    excp.reportlog("Autosave verify failed/Crash");
    std::vector<std::string> reports;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "logfile.txt")
            reports.push_back(readall(entry.path()));
    ASSERT_EQ(reports.size(), 2u);
    // The folder's listing order is not fixed, so both reports are checked only for their start
    // and for the log line that follows the title.
    for (const std::string& report : reports) {
        EXPECT_EQ(report.find("Autosave verify failed/"), 0u);
        EXPECT_NE(report.find("\nAutosave verification process did not exit.\n"), std::string::npos);
    }
}

TEST_F(Reporting, LogIsNeverWrittenThroughALinkButReplacesIt)
{
    // The test expects log to replace whatever LINKEDPLACE puts at the log's name with a regular
    // file that holds only the new line.
    const vkt::test::LINKEDPLACE place(folder / "logfile.txt");
    excp.log("line");
    EXPECT_TRUE(place.replaced());
    EXPECT_EQ(readall(folder / "logfile.txt"), "line\n") << "the line is kept";
}

TEST_F(Reporting, StatusCallsReachTheHook)
{
    prompt("Drag box to select area of sheet to view.");
    EXPECT_TRUE(seen.empty()); // no hook: nothing happens
    EXPECT_EQ(setstatushook(record), nullptr);
    prompt("Choose a file");
    status(0xF1E2UL);
    // The hook is expected to receive a null text as "".
    status(static_cast<const char*>(nullptr));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(0, std::string("Choose a file")));
    EXPECT_EQ(seen[1], std::make_pair(1, std::string("Error F1E2")));
    EXPECT_EQ(seen[2], std::make_pair(1, std::string()));
}

} // namespace
