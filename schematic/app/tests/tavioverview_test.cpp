// The editor's toolbox as the user meets it: a mode chosen on the mode bar opens the auto-hiding
// toolbox on the mode's page, resets the orientation and previews what the mode places; the next
// command shows the drawing in the overview again; an edit lists what the design gained in the
// page and keeps its choice; the window gives the focus to the open console.

#include <gtest/gtest.h>

#include "framework/bars/modebar.h"
#include "framework/bars/orntbar.h"
#include "framework/editor/applnconsole.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/selector.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/messages.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"

namespace {

using tavitest::WINDOWED;
using tavitest::withtavi;

TEST(TaviToolbox, AModeChosenOnTheBarOpensItsPageResetsTheOrientationAndPreviewsWhatItPlaces)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNTOOLBOX* toolbox = tavi.gettoolbox();
        toolbox->setmode(TOOLBOX_AUTOHIDE);
        toolbox->contract();
        ASSERT_FALSE(toolbox->isexpanded());
        tavi.getorntbar()->setornt(CTS(POINT(), 900, 0));

        // A click on the mode bar's box button.
        SendMessageA(tavi.getmodebar()->hwnd, WM_COMMAND, MODEBAR_FIRSTCOMMAND + MODE_2DBOX, 0);
        EXPECT_EQ(tavi.getmode(), MODE_2DBOX);
        EXPECT_TRUE(toolbox->isexpanded()) << "the mode's page is shown";
        EXPECT_EQ(toolbox->getcurrentpage(), tavi.getselector(32));
        EXPECT_EQ(tavi.getorntbar()->rot(), 0) << "a new page starts unturned";
        EXPECT_EQ(tavi.geteditstatus().preview, 1) << "the overview shows the box the mode draws";

        // The orientation bar's change previews anew; any other command shows the drawing again.
        tavi.docommand(CMD_PREVIEW);
        EXPECT_EQ(tavi.geteditstatus().preview, 1);
        tavi.docommand(EDITCMD_REDRAW);
        EXPECT_EQ(tavi.geteditstatus().preview, 0);
        EXPECT_TRUE(tavi.getoverviewdevice()->getvisiblearea().contains(getdesign().getsheetbox()))
            << "the whole sheet in the overview";

        // A mode of the same page keeps the orientation the user set.
        tavi.getorntbar()->setornt(CTS(POINT(), 900, 0));
        SendMessageA(tavi.getmodebar()->hwnd, WM_COMMAND, MODEBAR_FIRSTCOMMAND + MODE_2DCIRCLE, 0);
        EXPECT_EQ(tavi.getorntbar()->rot(), 900);
    });
}

TEST(TaviToolbox, AnEditListsWhatTheDesignGainedOnThePageAndKeepsItsChoice)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 1016000, 254000));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        LIBSELECTOR* devices = tavi.getdeviceselector();
        devices->set("RES", 0);
        // The design gains a device by another way than the page (a paste, an undo).
        tavi.getdevices().add(placetest::makedevice(symbols, "CAP", 508000, 254000));
        ASSERT_EQ(devices->getselector()->numitems(), 1);
        tavi.docommand(CMD_REFRESH);
        EXPECT_EQ(devices->getselector()->numitems(), 2);
        ASSERT_NE(devices->ptr(), nullptr);
        EXPECT_STREQ(static_cast<RLIB_ENTRY*>(devices->ptr())->name, "RES");
    });
}

TEST(TaviToolbox, TheWindowGivesTheFocusToTheOpenConsoleElseToTheView)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        SendMessageA(tavi.hwnd, WM_SETFOCUS, 0, 0);
        EXPECT_EQ(GetFocus(), tavi.getmaindevice()->gethwnd());
        tavi.showconsole(1);
        SetFocus(tavi.getmaindevice()->gethwnd());
        SendMessageA(tavi.hwnd, WM_SETFOCUS, 0, 0);
        EXPECT_TRUE(tavi.getconsole()->hasfocus()) << "the user is typing a command line";
        tavi.showconsole(0);
    });
}

} // namespace
