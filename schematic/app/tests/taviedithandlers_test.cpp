// The Edit and Help commands that work on the sheet without a form: the drawing order, selecting
// all and none, tidying the design, the text viewer, the command that has nothing to edit, and the
// help files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kelmar/primitives.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "schematic/app/document/tavidocumentserver.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/objects/component.h"
#include "schematic/objects/device.h"
#include "schematic/objects/dot.h"
#include "schematic/objects/graphic.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/tests/devicefixture.h"

namespace {

using tavitest::WINDOWED;
using tavitest::withtavi;

// Unit step for placing objects: the dots below sit G apart, and the off-sheet dot lies ten steps
// past the sheet's right edge.
constexpr int G = 254000;

// The objects of the current sheet, in drawing order.
std::vector<BASE*> drawingorder()
{
    // Walks the list from its head through getnext until it returns null, so an empty sheet gives
    // an empty vector.
    std::vector<BASE*> items;
    for (BASE* item = getobjectlist()->first(); item; item = item->getnext())
        items.push_back(item);
    return items;
}

// The three dots are added at x = 0, G and 2G, in index order, so their drawing order starts as
// dots[0], dots[1], dots[2].
TEST(TaviEditCommands, OrderAndSelectionCommandsWorkOnTheSheetsObjects)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        BASE* dots[3];
        for (int i = 0; i < 3; ++i) {
            dots[i] = new DOT(POINT(i * G, 0));
            getobjectlist()->add(dots[i], 1);
        }
        // Only the last dot is tagged, so the order commands can move only it.
        dots[2]->tag();
        // Sending dots[2] to the back takes it from the tail of the list to the head: 0,1,2
        // becomes 2,0,1.
        tavi.docommand(CMD_SENDTOBACK);
        EXPECT_EQ(drawingorder(), (std::vector<BASE*> { dots[2], dots[0], dots[1] })) << "the tagged one first";
        // Bringing the same tagged dot to the front moves it back to the tail: 2,0,1 becomes
        // 0,1,2.
        tavi.docommand(CMD_BRINGTOFRONT);
        EXPECT_EQ(drawingorder(), (std::vector<BASE*> { dots[0], dots[1], dots[2] })) << "the tagged one last";

        tavi.docommand(CMD_SELECTALL);
        for (BASE* dot : dots)
            EXPECT_TRUE(dot->istagged());
        tavi.docommand(CMD_CLEARSELECTION);
        for (BASE* dot : dots)
            EXPECT_FALSE(dot->istagged());
        // None of the four commands shows a box.
        EXPECT_TRUE(window.messages.empty());
    });
}

TEST(TaviEditCommands, TidyAsksFirstThenRemovesWhatLiesOutsideTheSheet)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        getobjectlist()->add(new DOT(POINT(0, 0)), 1);
        const BOX sheet = getdesign().getsheetbox();
        // This dot's x is 10 G beyond the sheet box's x2, so it lies outside the sheet while the
        // first dot at the origin lies inside.
        getobjectlist()->add(new DOT(POINT(sheet.x2 + 10 * G, 0)), 1);
        // The window answers the confirmation box with this value, so the first Tidy is refused
        // after asking.
        window.answer = IDNO;
        tavi.docommand(CMD_TIDY);
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "Confirm Tidy Operation?\n\nThis will clear any components in the parts bin not "
                                      "currently placed and remove any components outside the work area.");
        // Both dots remain because the refusal stops the tidy before anything is removed.
        EXPECT_EQ(getobjectlist()->count(), 2) << "the user said no";

        // The second Tidy asks again (a second box), and this time goes ahead.
        window.answer = IDYES;
        tavi.docommand(CMD_TIDY);
        EXPECT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(getobjectlist()->count(), 1) << "the dot off the sheet is gone";
        // The survivor's area is centred on the origin, so it is the dot that was on the sheet.
        EXPECT_EQ(getobjectlist()->first()->getarea(AREACODES(AREA_ALL)).centre(), POINT(0, 0));
    });
}

TEST(TaviEditCommands, TheViewerReopensOnItsLastTextAndSaysWhenThereIsNone)
{
    tavitest::HOSTPROCESS host;
    withtavi<tavitest::HOSTPROCESS>(host, [](tavitest::HOSTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The viewer has shown no report yet, so the command can only put up an information box.
        tavi.docommand(CMD_TEXTVIEWER);
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "No text to view!");
        EXPECT_EQ(window.captions[0], "Information") << "nothing went wrong";
        // Giving the viewer a report makes it hold a last text, so the next command reopens that
        // text instead of showing a box.
        process.viewer.showreport("Netlist", "R1 1 2 10k", 0);
        tavi.docommand(CMD_TEXTVIEWER);
        EXPECT_EQ(process.viewer.reopened, 1);
        // Still one box: the reopen added none.
        EXPECT_EQ(window.messages.size(), 1u);

        tavi.docommand(CMD_NOTHINGTOEDIT);
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1], "Nothing to edit or object pointed at cannot be editied.");
    });
}

TEST(TaviEditCommands, EachHelpCommandOpensItsHelpFile)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The build's help is beside the tests, and the offscreen desktop opens nothing: each
        // command's box names the page it was to show.
        const struct {
            // Command to run.
            unsigned short id;
            // Folder name expected in the path the command tries to open.
            const char* key;
        } helps[] = { { CMD_HELP, "TAVI" }, { CMD_SIMULATIONHELP, "WUNO" }, { CMD_MODELHELP, "ZMVSDK" },
            { CMD_HELP116, "README" }, { CMD_TUTORIAL, "TAVITUT" } };
        for (const auto& help : helps) {
            // Cleared on each pass so every command is checked for exactly one box of its own.
            window.messages.clear();
            tavi.docommand(help.id);
            ASSERT_EQ(window.messages.size(), 1u) << help.key;
            // The box text is searched for this path tail, e.g. "/HELP/TAVI/index.html' could not
            // be opened" for CMD_HELP.
            const std::string page = std::string("/HELP/") + help.key + "/index.html' could not be opened";
            EXPECT_NE(window.messages[0].find(page), std::string::npos) << window.messages[0];
        }
    });
}

TEST(TaviEditCommands, TheComponentDialogsHelpOpensTheDevicesHelpThroughTheLauncher)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        DEVICE* device = schematictest::makedevice(
            symbols, "OPAMP", { { "PIN900", "A", "1", POINT(0, 0) } }, "*DEVICE\nHELP=OPAMPS.HLP,42\n");
        tavi.getdevices().add(device);
        auto* part = new COMPONENT(CTS(), device, 0);
        part->getref().settext("U1");
        getobjectlist()->add(part, 1);
        // edit runs the component form modally, so this timer fires inside its event loop after 50
        // ms: it presses HELP on each visible top-level form that has one, then CANCEL to end the
        // form.
        QTimer::singleShot(50, [] {
            for (QWidget* form : QApplication::topLevelWidgets())
                if (auto* help = form->findChild<QPushButton*>("HELP"); help && form->isVisible()) {
                    help->click();
                    form->findChild<QPushButton*>("CANCEL")->click();
                }
        });
        // Returns only once the timer's CANCEL has closed the form.
        part->edit(POINT(0, 0), nullptr);
        // No help is installed beside the tests: the launcher names where it looked.
        ASSERT_EQ(window.messages.size(), 1u);
        const std::string& text = window.messages[0];
        const std::string folder = "/HELP/OPAMPS'.";
        // Compares the message's tail with the folder; min keeps substr in range when the message
        // is shorter than the folder text, so the check fails instead of throwing.
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), folder.size())), folder) << text;
        getobjectlist()->clear();
    });
}

// A process that records the module windows it is asked to load, and loads none.
class WINDOWLOADS : public appltest::TESTPROCESS {
public:
    // Records the window's name and flags as one string, e.g. "LIBMAN 1", and returns null so no
    // window is created.
    APPLNWINDOW* loadmodulewindow(const char* name, int, unsigned flags) override
    {
        loads.push_back(std::string(name) + " " + std::to_string(flags));
        return nullptr;
    }
    using appltest::TESTPROCESS::loadmodulewindow;
    std::vector<std::string> loads;
};

TEST(TaviEditCommands, TheLibraryManagerOpensThroughTheLibraryPageShowing)
{
    WINDOWLOADS host;
    withtavi<WINDOWLOADS>(host, [](WINDOWLOADS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The selected library page decides which flags the manager is loaded with.
        tavi.setmode(SELECTORPAGE_DEVICES);
        tavi.docommand(CMD_LIBRARYMANAGER);
        tavi.setmode(SELECTORPAGE_TERMINALS);
        tavi.docommand(CMD_LIBRARYMANAGER);
        // The devices' manager, then the symbols' (the terminals are symbols).
        EXPECT_EQ(process.loads, (std::vector<std::string> { "LIBMAN 0", "LIBMAN 1" }));
    });
}

TEST(TaviEditCommands, MessageForwardFrameCommandPostsTheFramesCommand)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // SendMessageA runs the handler before it returns, so any command it posts to the frame is
        // already queued for the peek below.
        SendMessageA(tavi.gethwnd(), WM_FORWARDFRAMECOMMAND, 0, 0);
        MSG posted {};
        // PM_REMOVE takes the posted WM_COMMAND off the frame's queue; its low word carries the
        // command id.
        ASSERT_TRUE(PeekMessageA(&posted, window.frame->hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(LOWORD(posted.wParam), FRAMECMD_FORWARDED);
    });
}

// The click that activates the frame is not an edit as well, unless a simulation runs: then it
// works the circuit at once.
TEST(TaviEditCommands, TheActivatingClickIsEatenUnlessASimulationRuns)
{
    tavitest::HOSTPROCESS host;
    withtavi<tavitest::HOSTPROCESS>(host, [](tavitest::HOSTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        HWND view = tavi.getmaindevice()->gethwnd();
        // WM_MOUSEACTIVATE's lParam holds the hit-test code in its low word and the triggering
        // mouse message in its high word: a left press in the client area.
        const LPARAM click = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
        // With no active window the click activates the frame, the case in which it is eaten while
        // no simulation runs.
        SetActiveWindow(nullptr);
        EXPECT_EQ(SendMessageA(view, WM_MOUSEACTIVATE, WPARAM(window.frame->hwnd), click), MA_ACTIVATEANDEAT);
        // While the host reports a running simulation the same activating click is passed on.
        process.host.running = 1;
        EXPECT_EQ(SendMessageA(view, WM_MOUSEACTIVATE, WPARAM(window.frame->hwnd), click), MA_ACTIVATE);
        process.host.running = 0;
        // Once the frame is active the click is no longer an activating one and is passed through.
        SetActiveWindow(window.frame->hwnd);
        EXPECT_EQ(SendMessageA(view, WM_MOUSEACTIVATE, WPARAM(window.frame->hwnd), click), MA_ACTIVATE)
            << "a click in the active frame is an edit";
    });
}

// Another module's attribute reaches only the tagged objects of the sheet.
TEST(TaviEditCommands, AnAttributeSentToTheWindowReachesOnlyTheTaggedObjects)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdocumentserver().newdocument("ROOT.DSN");
        // The two boxes do not overlap: one spans x 0 to 254000, the other 508000 to 762000.
        auto* tagged = new GRAPHIC(new PR_BOX(BOX(0, 0, 254000, 254000), *graphicstyles().get(0)));
        auto* untagged = new GRAPHIC(new PR_BOX(BOX(508000, 0, 762000, 254000), *graphicstyles().get(0)));
        getobjectlist()->add(tagged, 1);
        getobjectlist()->add(untagged, 1);
        // Only this graphic carries the tag the attribute is to reach.
        ASSERT_TRUE(tagged->tag());
        const int before = untagged->getprimitive()->getstyle().style.penstyle;
        // Picks a pen style that differs from the current one, so a change on the tagged box is
        // visible and a wrongly changed untagged box is caught.
        const int dashed = before == PENSTYLE_DASH ? PENSTYLE_DOT : PENSTYLE_DASH;
        // The new pen style travels in lParam.
        SendMessageA(tavi.gethwnd(), WM_SETTAGGEDATTR, 0, dashed);
        EXPECT_EQ(tagged->getprimitive()->getstyle().style.penstyle, dashed);
        EXPECT_EQ(untagged->getprimitive()->getstyle().style.penstyle, before);
    });
}

} // namespace
