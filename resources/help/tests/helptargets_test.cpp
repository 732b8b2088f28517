// Every help command of the program and its modules opens an installed page, asked for through the
// program's own help launcher with the build folder as the installation: the Help menus' help
// names, the topics of the dialogs' help buttons, the topic of every menu command that names one
// in the command tables (F1 on the highlighted command), the pick dialogs' topics, and the topics
// the simulation log refers to.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "framework/appln/tests/testprocess.h"
#include "platform/win/htmlhelp.h"
#include "platform/win/messagebox.h"
#include "platform/win/pathboundary.h"
#include "resources/help/tests/helppages.h"

namespace {

struct HELPTARGET {
    std::string file; // as the caller names it
    unsigned long topic; // 0: the contents
    std::string opener;
};

// The help topics of the commands in a command table of the sources ("command ID ... help TOPIC").
std::vector<HELPTARGET> commandtopics(const std::string& table, const char* file)
{
    static const std::regex command(R"(^\s*command\s+(\S+)\s.*\bhelp\s+(\d+)\b)");
    std::vector<HELPTARGET> found;
    std::istringstream lines(helptest::readtext(std::string(VKT_SOURCE_TOP) + "/" + table));
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, command))
            found.push_back({ file, std::stoul(match[2].str()), table + ": command " + match[1].str() });
    }
    return found;
}

std::vector<HELPTARGET> helptargets()
{
    std::vector<HELPTARGET> targets = {
        { "VKT.CHM", 0, "Help > Overview (544), F1 in the frame" },
        { "VKT", 7, "Import Legacy Project's help button" },
        { "VKT", 8, "the sample browser's help button" },
        { "VKT", 9, "New Project: the start page" },
        { "VKT", 10, "New Project: the schematic page" },
        { "VKT", 11, "New Project: the layout page; New Board" },
        { "VKT", 12, "New Project: the firmware page" },
        { "VKT", 13, "New Project: the summary page" },
        { "VKT", 14, "the description editor's help button" },
        { "TAVI", 0, "Help > Schematic Capture Help (112), F1 in the schematic" },
        { "TAVITUT", 0, "Help > Schematic Capture Tutorial (118), the home page's tutorial" },
        { "WUNO", 0, "Help > Simulation Help (113)" },
        { "ZMVSDK", 0, "Help > ZMV Model/SDK Help (114)" },
        { "README", 0, "the read-me command (116)" },
        { "TAVI.CHM", 0x50060000, "the device pick dialog's help button" },
        { "TAVI.CHM", 0x50070000, "the package pick dialog's help button" },
        { "WUNO.HLP", 1000, "the log: logging stopped" },
        { "WUNO.HLP", 1001, "the log: not running in real time" },
        { "WUNO.HLP", 0x3EA, "the log: a model library without create entries" },
        { "WUNO.HLP", 2001, "the log: no DC path or a loop of sources" },
        { "WUNO.HLP", 2002, "the log: a singular matrix" },
        { "WUNO.HLP", 2003, "the log: no convergence" },
        { "WUNO.HLP", 2004, "the log: time step too small" },
    };
    // F1 on a command asks the help of the window's module: the simulation host's Debug menu is
    // the schematic's.
    for (const auto& [table, file] : { std::pair { "resources/vkt/commands.rc", "VKT" },
             std::pair { "resources/tavi/commands.rc", "TAVI" }, std::pair { "resources/zmvdebug/zmvdebug.rc", "TAVI" } })
        for (HELPTARGET& target : commandtopics(table, file))
            targets.push_back(std::move(target));
    return targets;
}

std::vector<std::string> shown;
std::vector<std::string> boxes;

TEST(HelpTargets, EveryHelpCommandOpensAPageOfTheInstalledHelp)
{
    ASSERT_FALSE(commandtopics("resources/tavi/commands.rc", "TAVI").empty()) << "the Graph menu's commands name topics";
    const std::vector<HELPTARGET> targets = helptargets();
    shown.clear();
    boxes.clear();
    auto previoushelp = sethtmlhelphook([](HWND, const char* file, UINT, DWORD_PTR) -> HWND {
        shown.push_back(file);
        return nullptr;
    });
    auto previousbox = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
        boxes.push_back(text);
        return 1;
    });
    appltest::TESTPROCESS process;
    process.start = [&] {
        process.setrootpath(towindowspath(helptest::helpfolder().parent_path().string()).c_str());
        for (const HELPTARGET& target : targets) {
            const size_t before = shown.size();
            process.launchhelp(target.file.c_str(), target.topic, nullptr, nullptr);
            EXPECT_EQ(shown.size(), before + 1) << target.opener << ": " << target.file << ", " << target.topic
                                                << (boxes.empty() ? "" : "\n" + boxes.back());
        }
        return 1;
    };
    process.runall();
    sethtmlhelphook(previoushelp);
    setmessageboxhook(previousbox);

    // What the viewer was asked to show is a page of the build's help folder.
    for (const std::string& target : shown) {
        const std::string page = toposixpath(target.substr(0, target.find('>')).c_str());
        EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
        EXPECT_EQ(page.rfind(helptest::helpfolder().string(), 0), 0u) << page;
    }
}

} // namespace
