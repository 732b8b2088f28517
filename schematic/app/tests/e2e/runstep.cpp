/*
 * Runs the program as a child shell command with an end-to-end step on its command line and turns
 * the report it writes into a REPORT. Its lookups mark keys the report lacks. drawcircuit and
 * screenshotnamed set up the environment the child inherits.
 */
#include "schematic/app/tests/e2e/runstep.h"

#include <cmath>
#include <cstdlib>

#include "shell/main/tests/vktrun.h"
#include "testsupport/command.h"
#include "testsupport/temp_folder.h"

namespace e2e {

REPORT runstep(const std::string& arguments, const std::string& step, const std::filesystem::path& report,
    const char* platform, const std::filesystem::path& results, std::string& output)
{
    // Removed first, so a report left by an earlier run cannot pass for this one.
    std::filesystem::remove(report);
    // timeout kills the program after 120 seconds; RESULTS and the Qt platform are set for the
    // child only.
    const std::string line = "env QT_QPA_PLATFORM=" + std::string(platform) + " RESULTS="
        + vkttest::quoted(results.string()) + " timeout 120 " + vkttest::quoted(VKT_TEST_PROGRAM) + " -q "
        + arguments + " " + vkttest::quoted("{RCE2E " + step + " " + report.string() + "}");
    const vkt::test::COMMANDRUN run = vkt::test::runcommand(line);
    output = "exit " + std::to_string(run.exitcode) + "\n" + run.output;
    return readreport(report);
}

std::string at(const REPORT& report, const std::string& key)
{
    const auto found = report.find(key);
    return found == report.end() ? "(absent)" : found->second;
}

double number(const REPORT& report, const std::string& key)
{
    const std::string text = at(report, key);
    // std::stod throws on text that is not a number.
    return text == "(absent)" ? std::nan("") : std::stod(text);
}

REPORT drawcircuit(const char* circuit, const std::string& screenshot, std::string& output)
{
    setenv("VKT_REGISTRY_DIR", vkt::test::makeTempSubfolder("registry").c_str(), 1);
    const std::filesystem::path folder = vkt::test::makeTempSubfolder(circuit);
    const std::filesystem::path report = folder / "built.txt";
    const std::filesystem::path project = folder / (std::string(circuit) + ".vktprj");
    return runstep("", std::string(circuit) + " " + report.string() + " " + project.string(), report,
        screenshot.empty() ? "offscreen" : "xcb", vkt::test::makeTempSubfolder("results"), output);
}

std::string screenshotnamed(const char* name)
{
    const char* path = std::getenv("VKT_SCREENSHOT_PATH");
    if (!path)
        return "";
    const std::string named = std::filesystem::path(path).replace_filename(name).string();
    // Overwritten so that the child saves to the named file: /tmp/shots/x.png with the name a.png
    // becomes /tmp/shots/a.png.
    setenv("VKT_SCREENSHOT_PATH", named.c_str(), 1);
    return named;
}

} // namespace e2e
