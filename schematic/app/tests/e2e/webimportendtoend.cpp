// The component web search end to end, as a new user meets it (webimport.h): the test parts service
// started as framework/libraries/README.md starts it, the settings lines it prints put into the
// user's settings file as they are, and the program run beside the stand-in design-import module. A
// part is found, previewed, logged in for, downloaded, imported, picked and placed without a box;
// with the service stopped, typing goes on without a box and the dialog says why under its results.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "schematic/app/tests/e2e/runstep.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using e2e::at;

std::string filetext(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parts service, its output into a file; its process id.
pid_t startpartserver(const fs::path& folder, const fs::path& output)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen(output.c_str(), "w", stdout);
        execl(VKT_PARTSERVER, VKT_PARTSERVER, "--port", "0", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The settings lines the service printed: from the first key line to the last value line.
std::string printedsettings(const std::string& printed)
{
    std::istringstream lines(printed);
    std::string settings;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[Software\\", 0) == 0 || line.rfind("\"address\"=", 0) == 0)
            settings += line + '\n';
    return settings;
}

TEST(WebImportEndToEnd, APartFoundOnTheWebIsImportedAndPlacedAndAStoppedServiceStopsNoTyping)
{
    const fs::path registry = vkt::test::makeTempSubfolder("registry");
    setenv("VKT_REGISTRY_DIR", registry.c_str(), 1);
    const fs::path folder = vkt::test::makeTempSubfolder("webimport");
    const fs::path printed = folder / "partserver.txt";
    const pid_t server = startpartserver(vkt::test::makeTempSubfolder("parts"), printed);
    ASSERT_GT(server, 0);
    std::string settings;
    for (int turn = 0; turn < 100 && std::count(settings.begin(), settings.end(), '\n') < 4; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        settings = printedsettings(filetext(printed));
    }
    ASSERT_EQ(std::count(settings.begin(), settings.end(), '\n'), 4) << filetext(printed);
    std::ofstream(registry / "user.reg") << "VKT registry hive 1\n" << settings;
    setenv("VKT_PARTSERVER_PID", std::to_string(server).c_str(), 1);

    std::string output;
    const fs::path report = folder / "report.txt";
    const e2e::REPORT run = e2e::runstep("", "webimport " + report.string(), report,
        std::getenv("VKT_SCREENSHOT_PATH") ? "xcb" : "offscreen", vkt::test::makeTempSubfolder("results"),
        output);
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);

    EXPECT_EQ(at(run, "webresults"), "50") << output;
    EXPECT_EQ(at(run, "preview"), "1");
    EXPECT_EQ(at(run, "boxes"), "") << "nothing but the question and the login";
    EXPECT_EQ(at(run, "imported"), "1") << filetext(printed);
    EXPECT_EQ(at(run, "picked"), "1");
    EXPECT_EQ(at(run, "placed"), "S1-0001") << output;
    if (std::getenv("VKT_SCREENSHOT_PATH")) {
        EXPECT_EQ(at(run, "screenshot"), "saved");
    }
    EXPECT_EQ(at(run, "boxes.stopped"), "0") << "no box stops the typing";
    const std::string note = at(run, "note.stopped");
    EXPECT_NE(note.find("Component Search Engine: "), std::string::npos) << note;
    EXPECT_NE(note.find("SnapEDA: "), std::string::npos) << note;
}

} // namespace
