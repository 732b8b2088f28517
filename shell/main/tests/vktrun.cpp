/*
 * Builds shell command lines that run the test build of the program with a probe's steps, and
 * turns each run into a RUN. runvkt and runvktpreloaded delete the report, run their line through
 * runcommand under a 60-second timeout and pass the result to readrun. readrun splits the report
 * into snapshots, which value and boxes then read. The program, paths and steps go through quoted,
 * so spaces and quotes survive the shell.
 */
#include "shell/main/tests/vktrun.h"

#include <fstream>

#include "testsupport/command.h"

namespace vkttest {

// Single quotes make the shell take every character literally; a quote inside is written as '\''
// (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string boxesanswered(int seconds, const std::string& answerer, const std::filesystem::path& boxlog)
{
    return "timeout " + std::to_string(seconds) + " env QT_QPA_PLATFORM=offscreen LD_PRELOAD=" + quoted(answerer)
        + " VKT_TEST_BOXLOG=" + quoted(boxlog.string()) + " ";
}

namespace {

// The run's exit code and output with the snapshots of its report.
RUN readrun(const vkt::test::COMMANDRUN& run, const std::filesystem::path& report)
{
    // A "--" line opens a snapshot; key=value lines before the first "--", and lines without '=',
    // are dropped. The key ends at the first '=', so a=b=c gives key a and value b=c. A missing
    // report gives no snapshots.
    RUN result { run.exitcode, run.output, {} };
    std::ifstream in(report);
    for (std::string text; std::getline(in, text);) {
        if (text == "--") {
            result.snapshots.emplace_back();
            continue;
        }
        const size_t equals = text.find('=');
        if (!result.snapshots.empty() && equals != std::string::npos)
            result.snapshots.back().emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return result;
}

} // namespace

RUN runvkt(const std::string& arguments, const std::string& steps, const std::filesystem::path& report,
    const char* platform, bool splash)
{
    // Removed first so that a report left by an earlier run is never read as this run's.
    std::filesystem::remove(report);
    const std::string line = "env QT_QPA_PLATFORM=" + std::string(platform) + " timeout 60 "
        + quoted(VKT_TEST_PROGRAM) + (splash ? " " : " -q ") + arguments + " "
        + quoted("{VKTPROBE " + steps + "}");
    return readrun(vkt::test::runcommand(line), report);
}

RUN runvktpreloaded(const std::string& preload, const std::string& arguments, const std::string& steps,
    const std::filesystem::path& report, const char* platform)
{
    std::filesystem::remove(report);
    // After timeout, which as a plain program cannot load a sanitizer build's library.
    const std::string line = "timeout 60 env QT_QPA_PLATFORM=" + std::string(platform)
        + " LD_PRELOAD=" + quoted(preload) + " VKT_TEST_STEPS=" + quoted(steps) + " "
        + quoted(VKT_TEST_PROGRAM) + " -q " + arguments;
    return readrun(vkt::test::runcommand(line), report);
}

std::string value(const SNAPSHOT& snapshot, const char* key)
{
    auto found = snapshot.find(key);
    return found == snapshot.end() ? "(absent)" : found->second;
}

std::vector<std::string> boxes(const SNAPSHOT& snapshot)
{
    std::vector<std::string> texts;
    auto [first, last] = snapshot.equal_range("box");
    for (auto it = first; it != last; ++it)
        texts.push_back(it->second);
    return texts;
}

} // namespace vkttest
