// What the editor sets up before it waits for input (caption, status text, the sheet's graphs, the
// tool bars' checks) and the lists the Design and Graph menus end in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "schematic/app/tests/windowed.h"
#include "platform/win/rc/cmdflags.h"
#include "platform/win/keys.h"
#include "framework/commands/keytranslator.h"
#include "framework/bars/statusbar.h"
#include "framework/bars/toolbar.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/qt/controls.h"
#include "platform/win/window.h"
#include "schematic/app/run/tavirun.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/objectlist.h"

namespace {

// Sheet units per inch, so the graphs below are six by four inches and the loose one is one inch
// square.
constexpr int INCH = 2540000;

// Text of the menu item at that position, including any tab and key name after it; anything past
// 127 characters is cut off, and an item with no text gives an empty string.
std::string itemtext(HMENU menu, int position)
{
    char text[128] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// The popup of the window's menu bar with that title.
HMENU popupnamed(TAVIAPP& tavi, const char* title)
{
    // Only the bar's own items are compared, so a title must match exactly, ampersand and all (for
    // example "&Graph"). Nested popups are not searched, and nullptr comes back when no title
    // matches.
    HMENU bar = tavi.getmenubar()->gethandle();
    for (int i = 0; i < GetMenuItemCount(bar); ++i)
        if (itemtext(bar, i) == title)
            return GetSubMenu(bar, i);
    return nullptr;
}

// The window's caption, read into a fixed buffer, so anything past 255 characters is dropped.
std::string caption(TAVIAPP& tavi)
{
    char text[256] = {};
    GetWindowTextA(tavi.hwnd, text, sizeof text);
    return text;
}

// The menus name the keys bound to their commands in the program's global context and in the
// editor's; where both bind one, the editor's key is shown.
TEST(TaviPreamble, TheMenusNameTheGlobalKeysAndTheEditorsOwn)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        // Bindings are changed before WINDOWED is built, so the menus made for the window already
        // carry them.
        KEYTRANSLATOR& keys = *tavi.getkeytranslator();
        // A menu command the editor binds no key to.
        unsigned short unbound = 0;
        // The first listed command with no editor key; a command the editor already binds would
        // show the editor's key rather than the global F4.
        for (unsigned short id : { CMD_NEWSHEET, CMD_REMOVESHEET, CMD_DESIGNNOTES, CMD_ANNOTATOR, CMD_ERC })
            if (!unbound && !keys.getkey(CTX_FILE, id))
                unbound = id;
        // Zero means every candidate had an editor key, and then there is nothing to test the
        // global key with.
        ASSERT_NE(unbound, 0);
        // F4 is bound only globally. CMD_NEXTSHEET gets F10 globally and F12 in the editor, so its
        // menu item must show F12 for the editor's key to win.
        keys.assign(CMDCTX_GLOBAL, unbound, VK_F4);
        keys.assign(CMDCTX_GLOBAL, CMD_NEXTSHEET, VK_F10);
        keys.assign(CTX_FILE, CMD_NEXTSHEET, VK_F12);
        tavitest::WINDOWED window(process, tavi);
        // Walks the whole menu tree breadth first. Submenus are appended while the loop indexes
        // the vector by position, so growth never invalidates the walk. The text of the last
        // matching item is returned, or an empty string when no item has that id.
        auto shown = [&](unsigned short id) {
            std::string found;
            std::vector<HMENU> menus { tavi.getmenubar()->gethandle() };
            for (size_t m = 0; m < menus.size(); ++m)
                for (int i = 0; i < GetMenuItemCount(menus[m]); ++i) {
                    if (HMENU sub = GetSubMenu(menus[m], i))
                        menus.push_back(sub);
                    else if (GetMenuItemID(menus[m], i) == id)
                        found = itemtext(menus[m], i);
                }
            return found;
        };
        // The key name follows a tab in the item text, so "\tF4" also rules out a match on some
        // other text.
        EXPECT_NE(shown(unbound).find("\tF4"), std::string::npos) << shown(unbound);
        EXPECT_NE(shown(CMD_NEXTSHEET).find("\tF12"), std::string::npos) << shown(CMD_NEXTSHEET);
        // The Design and Graph menus, whose lists are made as they open, keep both too.
        for (const char* title : { "Desig&n", "&Graph" }) {
            // The popup's list is rebuilt here, as when it opens, and the key names must survive
            // the rebuild.
            tavi.oninitmenupopup(0, popupnamed(tavi, title));
            EXPECT_NE(shown(unbound).find("\tF4"), std::string::npos) << title << ": " << shown(unbound);
            EXPECT_NE(shown(CMD_NEXTSHEET).find("\tF12"), std::string::npos) << title;
        }
    });
}

TEST(TaviPreamble, TheCaptionSaysAnimatingWhileSimulatingElseTheStatusBarNamesTheSheet)
{
    // The host process keeps the running flag that the simulation state is checked against.
    tavitest::HOSTPROCESS host;
    tavitest::withtavi<tavitest::HOSTPROCESS>(host, [](tavitest::HOSTPROCESS& process, TAVIAPP& tavi) {
        // The primary window is loaded into the first frame so that the caption and frame title
        // exist to be read.
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        MODULESCOPE scope(&tavi); // as the main loop runs the preamble, with the module's texts
        DESIGN& design = getdesign();
        tavi.editor_preamble();
        STATUSBAR* status = tavi.getstatusbar();
        ASSERT_NE(status, nullptr);
        // The status bar's default text is the circuit's name, " - ", and the current sheet's
        // name.
        const std::string sheet = design.getsheetname(design.getcurrentsheet());
        ASSERT_NE(status->getdeftext(), nullptr);
        EXPECT_EQ(status->getdeftext(), std::string(design.getcurrentcircuit()->name) + " - " + sheet);
        EXPECT_EQ(caption(tavi), "Schematic Capture");

        // On the master sheet the status text is a fixed explanation instead of the sheet's name.
        tavi.docommand(CMD_MASTERSHEET);
        tavi.editor_preamble();
        EXPECT_STREQ(status->getdeftext(),
            "Master sheet. This sheet acts as the background for other sheets in the design.");

        // A run started or ended from the host's menu brings no input with it: the state change
        // it announces is enough.
        process.host.running = 1;
        // The host flag and the run's state are changed together, so the editor sees a consistent
        // running state.
        tavi.getrun().simstate(1);
        // The state change reaches the caption through queued messages, so the queue is drained
        // until nothing is left to deliver.
        while (win::deliverqueued()) { }
        EXPECT_EQ(caption(tavi), "Schematic Capture - Animating");
        char frame[256] = {};
        GetWindowTextA(process.getframe(0)->hwnd, frame, sizeof frame);
        EXPECT_NE(std::string(frame).find("Schematic Capture - Animating"), std::string::npos)
            << "the frame and the window's tab follow: " << frame;
        // Ending the run restores the plain caption by the same queued path.
        process.host.running = 0;
        tavi.getrun().simstate(0);
        while (win::deliverqueued()) { }
        EXPECT_EQ(caption(tavi), "Schematic Capture");
    });
}

TEST(TaviPreamble, TheToolBarsShowTheGridOriginAndAutorouterStates)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        // True when any toolbar has the command's button checked; the button can sit on whichever
        // bar holds it.
        auto checked = [&](unsigned command) {
            for (int i = 0; i < tavi.numtoolbars(); ++i)
                if (SendMessageA(tavi.gettoolbar(i)->gettoolbar(), TB_ISBUTTONCHECKED, command, 0))
                    return true;
            return false;
        };
        // Grid kind 0 leaves the grid button unchecked and 32 checks it, and the false-origin flag
        // maps directly to its button. The preamble must run after each change for the bars to
        // follow.
        tavi.geteditstatus().gridkind = 0;
        tavi.geteditstatus().falseorigin = 1;
        tavi.editor_preamble();
        EXPECT_FALSE(checked(EDITCMD_GRID));
        EXPECT_TRUE(checked(CMD_FALSEORIGIN));
        // The autorouter state is never set here, so this checks the state the module starts with.
        EXPECT_TRUE(checked(CMD_AUTOROUTER));
        tavi.geteditstatus().gridkind = 32;
        tavi.geteditstatus().falseorigin = 0;
        tavi.editor_preamble();
        EXPECT_TRUE(checked(EDITCMD_GRID));
        EXPECT_FALSE(checked(CMD_FALSEORIGIN));
    });
}

TEST(TaviPreamble, TheGraphMenuListsTheSheetsGraphsNumberedWithTheCurrentOneChecked)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        // Seventeen graphs on the sheet and one on no sheet.
        std::vector<GRAPH*> placed;
        for (int i = 0; i < 17; ++i) {
            // Titles G1 to G17 are added to the object list, so these graphs are on the sheet.
            auto* graph = new tavi::TRANSIENT(BOX(0, 0, 6 * INCH, 4 * INCH), 1, 0);
            graph->settitle(("G" + std::to_string(i + 1)).c_str());
            getobjectlist()->add(graph, 1);
            placed.push_back(graph);
        }
        // This graph is never added to the object list, so it is current without being on the
        // sheet.
        tavi::TRANSIENT loose(BOX(0, 0, INCH, INCH), 1, 0);
        currentgraph() = &loose;
        // The preamble rebuilds the graph list from the sheet and replaces a current graph that is
        // not on it with the first one listed.
        tavi.editor_preamble();
        EXPECT_EQ(graphlist(), placed) << "only the sheet's graphs";
        EXPECT_EQ(currentgraph(), placed[0]) << "a graph off the sheet is current no more";
        currentgraph() = placed[9];

        HMENU graphs = popupnamed(tavi, "&Graph");
        ASSERT_NE(graphs, nullptr);
        // The list is built twice to show that a second opening replaces the graph items rather
        // than appending another set.
        for (int open = 0; open < 2; ++open) // opening it again replaces the list
            tavi.oninitmenupopup(5, graphs);
        // Nine commands and a separator, then the graphs. Only sixteen of the seventeen are
        // listed, so G17 has no item.
        ASSERT_EQ(GetMenuItemCount(graphs), 9 + 1 + 16) << "the commands, a separator, sixteen graphs";
        EXPECT_EQ(GetMenuItemID(graphs, 8), CMD_VERIFYFILES);
        // The first nine graphs take an underlined digit after a leading space. G10 at position 19
        // (nine commands, a separator, then its tenth place) has no mnemonic.
        EXPECT_EQ(itemtext(graphs, 10), " &1. G1") << "the key's name, none here, follows a tab";
        EXPECT_EQ(itemtext(graphs, 19), "10. G10");
        // A graph's item id packs its list index above CMD_SELECTGRAPH. For G10, index 9 gives 9 *
        // 4096 + CMD_SELECTGRAPH, that is 36864 + CMD_SELECTGRAPH.
        EXPECT_EQ(GetMenuItemID(graphs, 19), 9u * 4096 + CMD_SELECTGRAPH);
        // G10 was made current just before the menu opened, so only its item is checked.
        EXPECT_EQ(GetMenuState(graphs, 19, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
        EXPECT_EQ(GetMenuState(graphs, 10, MF_BYPOSITION) & MF_CHECKED, 0u);

        // Taking every graph off the sheet and then updating the object list leaves the preamble
        // no graph to make current.
        for (GRAPH* graph : placed)
            getobjectlist()->remove(graph);
        BOX old, now;
        getobjectlist()->update(old, now);
        tavi.editor_preamble();
        tavi.oninitmenupopup(5, graphs);
        // With no graphs there is no separator either, only the nine commands.
        EXPECT_EQ(GetMenuItemCount(graphs), 9) << "no graphs, no separator";
        EXPECT_EQ(currentgraph(), nullptr);
    });
}

TEST(TaviPreamble, TheDesignMenuEndsInTheRootSheetsOnce)
{
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        process.getframe(0)->loadwindow(tavi.getprimarywindow(process.getframe(0), 0));
        // The new sheet gives the design two root sheets and becomes the current one.
        tavi.docommand(CMD_NEWSHEET);
        HMENU design = popupnamed(tavi, "Desig&n");
        ASSERT_NE(design, nullptr);
        // Counted before the first opening, so this is the Design menu's commands alone.
        const int commands = GetMenuItemCount(design);
        tavi.oninitmenupopup(4, design);
        // Opened twice to show that the sheet list is replaced rather than appended a second time.
        tavi.oninitmenupopup(4, design);
        // The commands, one separator, and one item for each of the two root sheets.
        ASSERT_EQ(GetMenuItemCount(design), commands + 1 + 2);
        EXPECT_EQ(GetMenuItemID(design, commands + 1), CMD_ROOTSHEETFIRST);
        EXPECT_EQ(GetMenuState(design, commands + 2, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED))
            << "the new sheet is current";
    });
}

} // namespace
