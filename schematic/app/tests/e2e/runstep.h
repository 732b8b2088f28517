#pragma once

// One step of the end-to-end module run in the program ({RCE2E STEP REPORT ...} on its command
// line), and the "key=value" lines it reported.

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

using REPORT = std::map<std::string, std::string>;

// Runs the program with the module's step on the platform ("offscreen" or "xcb") and reads its
// report; the simulation host writes its runs' files into the results folder. The program's
// exit code and output go to output.
REPORT runstep(const std::string& arguments, const std::string& step, const std::filesystem::path& report,
    const char* platform, const std::filesystem::path& results, std::string& output);
// The value of the key, "(absent)" when the report lacks it.
std::string at(const REPORT& report, const std::string& key);

} // namespace e2e
