#pragma once

// One step of the end-to-end module run in the program ({RCE2E STEP REPORT ...} on its command
// line), and the "key=value" lines it reported.

#include <filesystem>
#include <string>

#include "schematic/app/tests/e2e/stepreport.h"

namespace e2e {

// Runs the program with the module's step on the platform ("offscreen" or "xcb") and reads its
// report; the simulation host writes its runs' files into the results folder. The program's
// exit code and output go to output.
REPORT runstep(const std::string& arguments, const std::string& step, const std::filesystem::path& report,
    const char* platform, const std::filesystem::path& results, std::string& output);
// The circuit's step ("rectifier", "counter") run in a new project with a registry of its own, on
// the real X server when a screenshot is asked for; its report.
REPORT drawcircuit(const char* circuit, const std::string& screenshot, std::string& output);
// The value of the key, "(absent)" when the report lacks it.
std::string at(const REPORT& report, const std::string& key);
// The key's value as a number; not a number when the report lacks it.
double number(const REPORT& report, const std::string& key);
// Under a real X server (VKT_SCREENSHOT_PATH set), that variable pointed at the file of the name
// in its folder; the path, empty without one.
std::string screenshotnamed(const char* name);

} // namespace e2e
