// The schematic editor's commands: which row a command id runs, whether a command is offered in
// each state of the design, and what a refused command tells the user.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/bars/statusbar.h"
#include "framework/bars/toolbar.h"
#include "framework/documents/applnproject.h"
#include "framework/menus/menubar.h"
#include "platform/kelmar/primitives.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/projectstub.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "shell/project/ivktproject.h"

namespace {

using tavitest::HOSTPROCESS;
using tavitest::withtavi;

// Only the read-only answer can be set; enter sets it for the READONLY state.
class TESTPROJECT : public APPLNPROJECT {
public:
    int isreadonly() override { return readonly; }
    int readonly = 0;
};

// The states a row of the tests can put the design in. The order must match the names in name().
enum STATE { NORMAL, LOCKED, READONLY, SIMULATING, MASTER };

// Puts the design and the host in the state; the design belongs to the project while it runs.
void enter(STATE state, HOSTPROCESS& process, TESTPROJECT& project)
{
    DESIGN& design = getdesign();
    project.readonly = state == READONLY;
    design.setproject(&project);
    design.updatelock(state == LOCKED);
    process.host.running = state == SIMULATING;
    design.setmastersheet(state == MASTER);
}

// Detaches the project and clears the lock, the master sheet and the running flag. The project's
// read-only value is left, but the project is no longer attached.
void reset(HOSTPROCESS& process)
{
    DESIGN& design = getdesign();
    design.setproject(nullptr);
    design.updatelock(0);
    design.setmastersheet(0);
    process.host.running = 0;
}

const char* name(STATE state)
{
    // Indexed by STATE, so an out-of-range value would read past the array.
    static const char* names[] = { "normal", "locked", "read-only", "simulating", "on the master sheet" };
    return names[state];
}

TEST(TaviCommands, TheDispatcherTakesTheRowOfTheLowBitsAndValidityTheRowOfTheWholeId)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // The table ends with a row whose id is 0, as every walk over it assumes.
        const EDITCOMMAND* table = tavi.getcommandtable();
        // The root-sheet variants reach the dispatcher as 74 and 75 and share their handler.
        for (unsigned short variant : { CMD_PREVIOUSROOTSHEET, CMD_NEXTROOTSHEET }) {
            // The dispatcher looks up only the low 12 bits, while validity is checked against the
            // whole id. Both rows have to exist and run the same handler.
            const EDITCOMMAND* dispatched = findeditcommand(table, variant & 0xFFF);
            const EDITCOMMAND* own = findeditcommand(table, variant);
            ASSERT_NE(dispatched, nullptr);
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(dispatched->id, variant & 0xFFF);
            EXPECT_EQ(own->id, variant);
            EXPECT_TRUE(dispatched->handler == own->handler);
        }
        // Every row's id is unique, so that no row hides another.
        std::set<unsigned short> ids;
        // Walks up to the sentinel row. insert's second member is false for an id seen before,
        // which names the duplicate.
        for (const EDITCOMMAND* row = table; row->id; ++row)
            EXPECT_TRUE(ids.insert(row->id).second) << "id " << row->id;
    });
}

TEST(TaviCommands, KnownCommandsAndTheModulesOwnRangesAreHandledOthersAreNot)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        const struct {
            unsigned short id;
            int handled;
        } table[] = {
            { CMD_ERC, 1 }, // found, not built yet: does nothing
            { CMD_BLOCKDELETE, 1 },
            { CMD_OBJECTCONTEXT, 1 },
            { CMD_OBJECTCONTEXT | 0x2000, 1 },
            { 420, 1 }, // object context commands
            { CMD_INDEXEDFIRST + 3, 1 }, // the program's indexed commands
            { CMD_ROOTSHEETFIRST + 12, 1 }, // a root sheet by number
            { CMD_SELECTGRAPH | 0x3000, 1 }, // graph window 3, which does not exist
            { 999, 0 },
            { 383, 0 },
        };
        // editor_docommand answers 1 for an id it handles and 0 for one it does not.
        for (const auto& row : table)
            EXPECT_EQ(tavi.editor_docommand(row.id), row.handled) << "id " << row.id;
    });
}

TEST(TaviCommands, EachStateOfTheDesignRefusesTheRowsThatSayIt)
{
    // The host's running flag is what enter sets for SIMULATING.
    HOSTPROCESS host;
    withtavi<HOSTPROCESS>(host, [](HOSTPROCESS& process, TAVIAPP& tavi) {
        // Declared once, so that every row attaches the same project.
        TESTPROJECT project;
        const struct {
            unsigned short id;
            STATE state;
            int valid;
        } table[] = {
            { CMD_SHEETPROPERTIES, MASTER, 0 },
            { CMD_REMOVESHEET, MASTER, 0 },
            { CMD_SHEETPROPERTIES, NORMAL, 1 },
            { CMD_DESIGNPROPERTIES, MASTER, 1 },
            { EDITCMD_UNDO, SIMULATING, 0 },
            { CMD_REDO, SIMULATING, 0 },
            { EDITCMD_UNDO, READONLY, 0 },
            { CMD_REDO, READONLY, 0 },
            { EDITCMD_UNDO, NORMAL, 1 },
            { EDITCMD_REDRAW, SIMULATING, 1 },
            { CMD_BLOCKMOVE, LOCKED, 0 }, // an undo frame: refused while locked or simulating
            { CMD_BLOCKMOVE, SIMULATING, 0 },
            { CMD_SIMULATEGRAPH, SIMULATING, 0 },
            { CMD_SIMULATEGRAPH, READONLY, 0 },
            { CMD_SIMULATIONLOG, SIMULATING, 1 },
            { CMD_FINDEDIT, READONLY, 0 },
            { CMD_COPY, READONLY, 1 },
            // Object context commands: 384-415 change the design, the rest only look.
            { 384, LOCKED, 0 },
            { 400, LOCKED, 0 },
            { 415, LOCKED, 0 },
            { 416, LOCKED, 1 },
            { 420, LOCKED, 1 },
            { 447, LOCKED, 1 },
            { 400, NORMAL, 1 },
            // No row: offered in every state.
            { 999, LOCKED, 1 },
            { 999, MASTER, 1 },
            { CMD_NEXTROOTSHEET, MASTER, 1 },
        };
        for (const auto& row : table) {
            // Each row is entered and then reset, so no state carries over into the next row.
            enter(row.state, process, project);
            EXPECT_EQ(tavi.iscommandvalid(row.id), row.valid) << "id " << row.id << ", " << name(row.state);
            // enabled starts at -1, so a refused row only passes if editor_getuistate actually
            // wrote 0. Valid rows do not check enabled.
            UISTATE state { -1, -1 };
            tavi.editor_getuistate(row.id, &state);
            if (!row.valid) {
                EXPECT_EQ(state.enabled, 0) << "id " << row.id << ", " << name(row.state);
            }
            reset(process);
        }
    });
}

TEST(TaviCommands, CommandsOnTaggedObjectsNeedTagsAndUndoNeedsAFrame)
{
    withtavi([](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // Commands that act on tagged objects, from exporting to aligning.
        const unsigned short tagged[] = { CMD_EXPORTCLIP, CMD_SENDTOBACK, CMD_BLOCKCOPY, CMD_BLOCKDELETE,
            CMD_CUT, CMD_CLEARSELECTION, CMD_ROTATECLOCKWISE, CMD_ALIGN };
        UISTATE state {};
        for (unsigned short id : tagged) {
            // editor_getuistate answers 1 for each of these ids, and with nothing tagged every one
            // is greyed.
            ASSERT_EQ(tavi.editor_getuistate(id, &state), 1);
            EXPECT_EQ(state.enabled, 0) << "id " << id << " without tags";
        }
        // A tagged area of 254000 by 254000 units is enough for all of them to be offered.
        tavi.geteditstatus().tags.setarea(BOX(0, 0, 254000, 254000));
        for (unsigned short id : tagged) {
            tavi.editor_getuistate(id, &state);
            EXPECT_NE(state.enabled, 0) << "id " << id << " with a tagged area";
        }
        // The tags are cleared so the undo checks run with nothing tagged.
        tavi.geteditstatus().tags.reset();
        // Without a project there is nothing to undo or redo.
        for (unsigned short id : { EDITCMD_UNDO, CMD_REDO }) {
            tavi.editor_getuistate(id, &state);
            EXPECT_EQ(state.enabled, 0) << "id " << id;
        }
        // Redraw needs neither a project nor tags, and it never shows a check mark.
        tavi.editor_getuistate(EDITCMD_REDRAW, &state);
        EXPECT_NE(state.enabled, 0);
        EXPECT_EQ(state.checked, 0);
    });
}

TEST(TaviCommands, TheTaggedObjectsDecideWhichLibraryToolsTheyOffer)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS&, TAVIAPP& tavi) {
        // The objects are laid out in steps of G: the part at the origin, the box from 10G to 12G
        // and the dot at 20G.
        constexpr int G = 254000;
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
        auto* part = new COMPONENT(CTS(POINT(0, 0)), static_cast<DEVICE*>(tavi.getdevices()["RES"]), 0);
        auto* drawing = new GRAPHIC(new PR_BOX(BOX(10 * G, 0, 12 * G, 2 * G), *graphicstyles().get(0)));
        auto* dot = new DOT(POINT(20 * G, 0));
        for (BASE* item : std::initializer_list<BASE*> { part, drawing, dot })
            getobjectlist()->add(item, 1);
        // Bits that combine into the set of tools a row expects to be offered.
        enum { DEVICE = 1, SYMBOL = 2, PACKAGING = 4 };
        const struct {
            std::vector<BASE*> tagged;
            int offered;
        } table[] = {
            { { drawing }, SYMBOL }, // a drawing without pins makes a symbol, no device
            { { part }, DEVICE | PACKAGING }, // a component is no symbol's drawing
            { { part, drawing }, DEVICE },
            { { dot }, 0 },
            { { part, drawing, dot }, 0 }, // one object against is enough
        };
        for (const auto& row : table) {
            for (BASE* item : row.tagged)
                item->tag();
            // The area from -2G to 22G covers all three objects. Only the tag flags differ from
            // row to row, so they decide what is offered.
            tavi.geteditstatus().tags.setarea(BOX(-2 * G, -2 * G, 22 * G, 2 * G));
            const struct {
                unsigned short id;
                int bit;
            } commands[] = { { CMD_MAKEDEVICE, DEVICE }, { CMD_MAKESYMBOL, SYMBOL }, { CMD_PACKAGINGTOOL, PACKAGING } };
            for (const auto& command : commands) {
                // Until the library tools are built they are greyed whatever is tagged.
                const bool built = findeditcommand(tavi.getcommandtable(), command.id)->handler != nullptr;
                UISTATE state {};
                tavi.editor_getuistate(command.id, &state);
                // A tool is enabled exactly when it is built and the row's bits include its own.
                // For the drawing alone, only Make Symbol can be enabled.
                EXPECT_EQ(state.enabled != 0, built && (row.offered & command.bit) != 0)
                    << "id " << command.id << " with " << row.tagged.size() << " tagged";
            }
            // Tags are cleared so each row starts with only its own objects tagged.
            tavi.cleartags();
        }
    });
}


TEST(TaviCommands, TheNumberedCommandsChooseTheProjectsBoardByIndex)
{
    // The project records each board index it is asked to choose, in project.chosen.
    PROJECTPROCESS process;
    withtavi<PROJECTPROCESS>(process, [](PROJECTPROCESS& host, TAVIAPP& tavi) {
        // Index i is sent as CMD_INDEXEDFIRST + i, and each is handled.
        for (int index : { 0, 4, 9 })
            EXPECT_EQ(tavi.editor_docommand(static_cast<unsigned short>(CMD_INDEXEDFIRST + index)), 1);
        EXPECT_EQ(host.project.chosen, (std::vector<int> { 0, 4, 9 }));
        // One past the range must not reach the project, so chosen keeps its three entries.
        tavi.editor_docommand(CMD_INDEXEDLAST + 1);
        EXPECT_EQ(host.project.chosen.size(), 3U) << "458 is no board's";
    });
}

TEST(TaviCommands, TheWindowDocksTheProjectsVariantAndBoardSelectors)
{
    PROJECTPROCESS process;
    // Makes the project hand over its bars, which the window is expected to dock.
    process.project.offersbars = 1;
    withtavi<PROJECTPROCESS>(process, [](PROJECTPROCESS& host, TAVIAPP& tavi) {
        // The bars are checked once the window exists.
        tavitest::WINDOWED window(host, tavi);
        ASSERT_EQ(host.project.bars.size(), 2U) << "the variant and the board selector";
        for (COMBOBAR* bar : host.project.bars) {
            bool docked = false;
            // A bar counts as docked when it is one of the window's control bars.
            for (int i = 0; i < tavi.numctrlbars(); ++i)
                docked = docked || tavi.getctrlbar(i) == bar;
            EXPECT_TRUE(docked);
        }
    });
}

// Filled by the message box hook. The hook captures nothing, so it can reach only a global.
std::vector<std::string> boxes;

TEST(TaviCommands, ARefusedCommandSaysWhyARunningSimulationFirst)
{
    boxes.clear();
    // Records each box's text and answers 1 without showing anything. The previous hook is put
    // back at the end of the test.
    auto previous = setmessageboxhook([](HWND, const char* text, const char*, UINT) {
        boxes.push_back(text);
        return 1;
    });
    HOSTPROCESS host;
    withtavi<HOSTPROCESS>(host, [](HOSTPROCESS& process, TAVIAPP& tavi) {
        // The module's messages, as while one of its commands runs.
        MODULESCOPE scope(&tavi);
        TESTPROJECT project;
        const struct {
            STATE state;
            CMDERRORS code;
            const char* text;
        } table[] = {
            { READONLY, CMDERR_LOCKED, "Design may not be modified because it is opened in read-only mode!" },
            { LOCKED, CMDERR_LOCKED, "Design may not be modified because BRIX has un-saved changes!" },
        };
        // Each refusal must show exactly one box, with that state's text.
        for (const auto& row : table) {
            boxes.clear();
            enter(row.state, process, project);
            tavi.oncmderror(row.code);
            ASSERT_EQ(boxes.size(), 1u) << name(row.state);
            EXPECT_EQ(boxes[0], row.text);
            reset(process);
        }
        // A design locked by a running simulation refuses an edit and runs nothing; the reason
        // goes on the status line, as a box would stop the run's animation under the user's eyes.
        tavitest::WINDOWED window(process, tavi);
        enter(SIMULATING, process, project);
        // While a simulation runs, the post-command step locks the design.
        tavi.editor_postcommand();
        EXPECT_TRUE(getdesign().islocked()) << "locked after a command while simulating";
        // The command counts as handled (1) though nothing runs. No message box is shown, and the
        // reason goes to the status bar.
        EXPECT_EQ(tavi.editor_docommand(CMD_PREVIEW), 1);
        // gtest evaluates the streamed text only when the check fails, so front() is reached only
        // when messages is not empty.
        EXPECT_TRUE(window.messages.empty()) << window.messages.front();
        ASSERT_NE(tavi.getstatusbar()->text(), nullptr);
        EXPECT_STREQ(tavi.getstatusbar()->text(), "Real Time Simulation in progress - press ESC to stop!");
        process.host.running = 0;
        // With the simulation stopped, the next post-command step releases the lock.
        tavi.editor_postcommand();
        EXPECT_FALSE(getdesign().islocked());
        reset(process);
    });
    setmessageboxhook(previous);
}

// Every item of the menu and its submenus, with their states as the menu opens.
void walkmenu(MENUBAR& bar, HMENU menu, const std::function<void(HMENU, int)>& visit)
{
    // init is run on each menu before its items are read, as when the menu opens, so the states
    // read are current.
    bar.init(menu);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        // Submenus are walked in depth, and only leaf items are visited.
        if (HMENU submenu = GetSubMenu(menu, position))
            walkmenu(bar, submenu, visit);
        else
            visit(menu, position);
    }
}

TEST(TaviCommands, EveryCommandTheMenusAndToolBarsOfferIsBuiltAndTheOthersAreGreyed)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        const EDITCOMMAND* table = tavi.getcommandtable();
        MENUBAR& bar = *tavi.getmenubar();
        int offered = 0;
        std::vector<unsigned> greyed;
        walkmenu(bar, bar.gethandle(), [&](HMENU menu, int position) {
            const unsigned id = GetMenuItemID(menu, position);
            // The same 12-bit mask the dispatcher uses, so an item with high bits set still finds
            // its row.
            const EDITCOMMAND* row = findeditcommand(table, static_cast<unsigned short>(id & 0xFFF));
            if (!row)
                return; // another module's, or a range the module routes itself
            // Greyed items are collected and not checked for a handler; the loop after the walk
            // checks that the named commands are not among them.
            if (GetMenuState(menu, UINT(position), MF_BYPOSITION) & MF_GRAYED) {
                greyed.push_back(id);
                return;
            }
            ++offered;
            EXPECT_NE(row->handler, nullptr) << "menu item " << id << " is offered and does nothing";
        });
        // More than 40 offered items, so a walk that finds nothing cannot pass.
        EXPECT_GT(offered, 40);
        // Print, the exports, the Tools and every settings command of the System menu are offered.
        for (unsigned id :
            { CMD_ERC, CMD_NETLISTCOMPILER, CMD_MODELCOMPILER, CMD_PRINT, CMD_EXPORTBITMAP, CMD_EXPORTSVG,
                CMD_EXPORTPDF, CMD_PRINTERINFORMATION, CMD_SHEETSIZES, CMD_TEXTEDITOR, CMD_ANIMATIONOPTIONS, CMD_SIMULATIONOPTIONS,
                CMD_KEYBOARDMAPPING, CMD_DISPLAYOPTIONS, CMD_RESTOREDEFAULTS, CMD_PROPERTYDEFINITIONS })
            EXPECT_EQ(std::find(greyed.begin(), greyed.end(), id), greyed.end()) << "id " << id;

        // The tool bars take their states as the menus open.
        tavi.oninitmenu();
        // For each row without a handler, its button must be disabled on every tool bar. The inner
        // loop's condition skips rows that have a handler.
        for (const EDITCOMMAND* row = table; row->id; ++row)
            for (int i = 0; i < tavi.numtoolbars() && !row->handler; ++i)
                EXPECT_FALSE(tavi.gettoolbar(i)->isbuttonenabled(row->id))
                    << "tool bar button " << row->id << " is offered and does nothing";
    });
}

// The tool bar's button and the menu item both send the command to the window, once per click.
TEST(TaviCommands, TheAutorouterTurnsOffAndOnOncePerClickAndItsMenuItemShowsIt)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        tavitest::WINDOWED window(process, tavi);
        MENUBAR& bar = *tavi.getmenubar();
        HMENU menu = nullptr;
        unsigned position = 0;
        ASSERT_TRUE(bar.locateitem(CMD_AUTOROUTER, &menu, &position));
        // Re-initialises the menu on each call, so it reads the check mark after the latest
        // toggle.
        const auto checked = [&] {
            bar.init(menu);
            return (GetMenuState(menu, position, MF_BYPOSITION) & MF_CHECKED) != 0;
        };
        // The autorouter starts on, with its item checked.
        ASSERT_EQ(tavi.getautorouter(), 1);
        EXPECT_TRUE(checked());
        // SendMessageA returns only once the window has handled the command, so each call toggles
        // exactly once.
        SendMessageA(tavi.hwnd, WM_COMMAND, CMD_AUTOROUTER, 0);
        EXPECT_EQ(tavi.getautorouter(), 0);
        EXPECT_FALSE(checked());
        SendMessageA(tavi.hwnd, WM_COMMAND, CMD_AUTOROUTER, 0);
        EXPECT_EQ(tavi.getautorouter(), 1);
        EXPECT_TRUE(checked());
    });
}

TEST(TaviCommands, TheMasterSheetOffersSelectionTextScriptsAndThe2DGraphicsModes)
{
    std::vector<int> offered;
    // Three words of 16 bits each. Bit n of word k offers mode CMD_MODEFIRST + 16k + n, so bit 2
    // of word 1 stands for CMD_MODEFIRST + 18.
    for (int k = 0; k < 3; ++k)
        for (int n = 0; n < 16; ++n)
            if (MASTERSHEETMODES[k] & (1 << n))
                offered.push_back(CMD_MODEFIRST + 16 * k + n);
    EXPECT_EQ(offered, (std::vector<int> { 4096, 4100, 4128, 4129, 4130, 4131, 4132, 4133, 4134, 4135 }));
}

} // namespace
