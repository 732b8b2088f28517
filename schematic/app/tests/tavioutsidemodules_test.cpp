// What the module asks of modules outside it as the editor opens: the simulation host fills the
// Debug menu as it opens, and the design explorer is asked for whenever the document was reset;
// without either module the editor goes on.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/withtavi.h"
#include "shell/project/idesignexplorer.h"

namespace {

using tavitest::HOSTPROCESS;
using tavitest::withtavi;

// The popup of the window's menu bar with that title, and its position there.
HMENU popupnamed(TAVIAPP& tavi, const char* title, int& position)
{
    HMENU bar = tavi.getmenubar()->gethandle();
    for (position = 0; position < GetMenuItemCount(bar); ++position) {
        char text[64] = {};
        GetMenuStringA(bar, UINT(position), text, sizeof text, MF_BYPOSITION);
        if (!std::strcmp(text, title))
            return GetSubMenu(bar, position);
    }
    return nullptr;
}

class FAKEEXPLORER final : public IDESIGNEXPLORER {
public:
    IMODULE* queryinterface(unsigned) override { return nullptr; }
    int isavailable() override { return 1; }
    void switchto(int) override { }
    int show(int, uint32_t) override { return 0; }
};

// A process with the fake simulation host and, when a test gives one, a design explorer; it counts
// the times the explorer is asked for.
class EXPLORERPROCESS : public HOSTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        if (name && !std::strcmp(name, DESIGNEXPLORERMODULE) && id == IDESIGNEXPLORER::ID) {
            ++asked;
            return explorer;
        }
        return HOSTPROCESS::getmoduleinterface(name, id);
    }
    IDESIGNEXPLORER* explorer = nullptr;
    int asked = 0;
};

TEST(TaviDebugMenu, OnlyTheSeventhMenuOfTheBarIsHandedToTheHostEachTimeItOpens)
{
    HOSTPROCESS process;
    withtavi<HOSTPROCESS>(process, [](HOSTPROCESS& running, TAVIAPP& tavi) {
        running.getframe(0)->loadwindow(tavi.getprimarywindow(running.getframe(0), 0));
        int position = -1;
        HMENU debug = popupnamed(tavi, "&Debug", position);
        ASSERT_NE(debug, nullptr);
        EXPECT_EQ(position, 6);
        for (int open = 0; open < 2; ++open)
            tavi.oninitmenupopup(6, debug);
        EXPECT_EQ(running.host.debugmenus, std::vector<HMENU>({ debug, debug }));

        int other = -1;
        HMENU edit = popupnamed(tavi, "&Edit", other);
        ASSERT_NE(edit, nullptr);
        tavi.oninitmenupopup(other, edit);
        tavi.oninitmenupopup(6, edit); // a submenu at the seventh place of another menu
        EXPECT_EQ(running.host.debugmenus.size(), 2u);
    });
}

// A process in which the simulation host is not installed.
class NOHOSTPROCESS : public appltest::TESTPROCESS {
public:
    IMODULE* getmoduleinterface(const char* name, unsigned id) override
    {
        if (name && !std::strcmp(name, SIMULATIONHOSTMODULE))
            return nullptr;
        return TESTPROCESS::getmoduleinterface(name, id);
    }
};

TEST(TaviDebugMenu, TheHostsCommandsStayAsTheyWereLoadedAndWithoutAHostThereIsNoDebugMenu)
{
    // The host beside the tests puts its commands in the menu from its table.
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        ASSERT_NE(tavi.getdebughost(), nullptr);
        int position = -1;
        HMENU debug = popupnamed(tavi, "&Debug", position);
        ASSERT_NE(debug, nullptr);
        const int items = GetMenuItemCount(debug);
        ASSERT_GT(items, 0);
        EXPECT_EQ(GetMenuItemID(debug, 0), UINT(ISIMHOST::CMD_RUN));
        tavi.oninitmenupopup(position, debug);
        EXPECT_EQ(GetMenuItemCount(debug), items);
    });
    NOHOSTPROCESS process;
    withtavi<NOHOSTPROCESS>(process, [](NOHOSTPROCESS& running, TAVIAPP& tavi) {
        running.getframe(0)->loadwindow(tavi.getprimarywindow(running.getframe(0), 0));
        ASSERT_EQ(tavi.getdebughost(), nullptr);
        int position = -1;
        EXPECT_EQ(popupnamed(tavi, "&Debug", position), nullptr) << "its title is the host's";
        ASSERT_NE(popupnamed(tavi, "&Library", position), nullptr);
        EXPECT_EQ(position, DEBUGMENUPOSITION);
        tavi.oninitmenupopup(position, GetSubMenu(tavi.getmenubar()->gethandle(), position));
    });
}

TEST(TaviDesignExplorer, IsAskedForWhenTheDocumentWasResetAndKept)
{
    FAKEEXPLORER explorer;
    EXPLORERPROCESS process;
    process.explorer = &explorer;
    withtavi<EXPLORERPROCESS>(process, [&explorer](EXPLORERPROCESS& running, TAVIAPP& tavi) {
        EXPECT_EQ(tavi.getdesignexplorer(), nullptr) << "not before the editor first opens";
        running.getframe(0)->loadwindow(tavi.getprimarywindow(running.getframe(0), 0));
        tavi.geteditstatus().modepending = 1;
        tavi.editor_preamble();
        EXPECT_EQ(tavi.getdesignexplorer(), &explorer);
        const int asked = running.asked;
        EXPECT_GE(asked, 1);

        // Between resets the kept interface serves.
        tavi.geteditstatus().modepending = 0;
        running.explorer = nullptr;
        tavi.editor_preamble();
        EXPECT_EQ(running.asked, asked);
        EXPECT_EQ(tavi.getdesignexplorer(), &explorer);

        // The next reset finds the explorer gone.
        tavi.geteditstatus().modepending = 1;
        tavi.editor_preamble();
        EXPECT_EQ(tavi.getdesignexplorer(), nullptr);
    });
}

TEST(TaviDesignExplorer, NotInstalledLeavesNoneAndTheEditorGoesOn)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        tavi.geteditstatus().modepending = 1;
        tavi.editor_preamble();
        EXPECT_EQ(tavi.getdesignexplorer(), nullptr);
        char caption[256] = {};
        GetWindowTextA(tavi.gethwnd(), caption, sizeof caption);
        EXPECT_NE(std::string(caption), "") << "the rest of the preamble ran";
    });
}

} // namespace
