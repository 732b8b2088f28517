#pragma once

// Runs the vkt binary of the tests with the probe module, which carries out a test's steps inside
// the program and appends snapshots of it to a report file ("--" then key=value lines).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vkttest {

using SNAPSHOT = std::multimap<std::string, std::string>;

struct RUN {
    int exitcode;
    std::string output;
    std::vector<SNAPSHOT> snapshots;
};

// The text quoted for the shell.
std::string quoted(const std::string& text);
// Runs the program with the arguments on the Qt platform named, the probe carrying out steps
// ("step; step; ..."), and reads the report the steps wrote. Without its splash screen (-q) unless
// asked.
RUN runvkt(const std::string& arguments, const std::string& steps, const std::filesystem::path& report,
    const char* platform = "offscreen", bool splash = false);
// As runvkt, but with the probe preloaded (the library at preload, which attaches it once the
// first frame shows) rather than named on the command line, so that the program starts as it does
// when no module is named there.
RUN runvktpreloaded(const std::string& preload, const std::string& arguments, const std::string& steps,
    const std::filesystem::path& report, const char* platform = "offscreen");
// The start of a command line that runs a program (appended with its arguments) offscreen within
// the seconds given, the stand-in user that answers its boxes (shell/tests/modules/boxanswerer.cpp)
// preloaded into it alone, each box's text logged to the file named: the time limit's own program,
// built without the sanitizers, cannot load the sanitizer build's copy of the stand-in.
std::string boxesanswered(int seconds, const std::string& answerer, const std::filesystem::path& boxlog);
// The value of the key in the snapshot; "(absent)" when it has none.
std::string value(const SNAPSHOT& snapshot, const char* key);
// The texts of the message boxes shown since the snapshot before.
std::vector<std::string> boxes(const SNAPSHOT& snapshot);

} // namespace vkttest
