// Where the schematic window looks: undo and redo leave the view where the user put it, a new
// empty sheet opens at a zoom to work at, and a drawn sheet opens whole.

#include <gtest/gtest.h>

#include "schematic/app/tavicommands.h"
#include "schematic/app/tests/drawncircuit.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"

namespace {

using tavitest::WINDOWED;
using tavitest::withtavi;

constexpr int G = tavitest::G;

TEST(TaviView, UndoAndRedoKeepTheViewWhereTheUserPutIt)
{
    tavitest::withcircuit([](TAVIAPP& tavi, tavitest::CIRCUIT&, auto&) {
        APPLNEDITSTATUS& status = tavi.geteditstatus();
        // The scale and centre set here are what every step of the loop below must leave
        // unchanged.
        tavi.setscale(POINT(8 * G, 4 * G), 400, 1);
        const POINT centre = status.viewcentre;
        // Traced from the fully drawn state S: two undos reach S-2, a redo S-1, an undo S-2 again,
        // and two redos S, so the counts checked after the loop are those of the drawn circuit.
        for (unsigned short command :
            { EDITCMD_UNDO, EDITCMD_UNDO, CMD_REDO, EDITCMD_UNDO, CMD_REDO, CMD_REDO }) {
            // Names the command after which a failing check ran, since the same command appears
            // more than once.
            SCOPED_TRACE(command);
            tavi.docommand(command);
            // Runs the pass the main loop would take next, so the view is checked as the user
            // would see it after the step.
            tavi.editor_preamble();
            EXPECT_EQ(status.scale, 400);
            EXPECT_EQ(status.viewcentre, centre);
        }
        EXPECT_EQ(getobjectlist()->count(), 2) << "every step was undone and redone";
        EXPECT_EQ(getwirelist()->count(), 1);
    });
}

TEST(TaviView, AnEmptySheetOpensAtAWorkingZoomAndADrawnOneWhole)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNEDITSTATUS& status = tavi.geteditstatus();
        EXPECT_EQ(status.scale, TAVIWORKINGSCALE) << "a new design's sheet";
        EXPECT_EQ(status.viewcentre, getdesign().getsheetbox().centre());
        // The object and wire counts checked on the previous sheet rely on this circuit having
        // been drawn.
        ASSERT_TRUE(tavitest::drawcircuit(symbols, tavi).wire);

        tavi.docommand(CMD_NEWSHEET);
        tavi.editor_preamble();
        EXPECT_EQ(getobjectlist()->count(), 0);
        EXPECT_EQ(status.scale, TAVIWORKINGSCALE) << "a sheet added";
        // Back on the drawn sheet, the view fits the whole sheet box, so the scale falls below the
        // working zoom.
        tavi.docommand(CMD_PREVIOUSSHEET);
        tavi.editor_preamble();
        EXPECT_EQ(getobjectlist()->count(), 2);
        EXPECT_LT(status.scale, TAVIWORKINGSCALE) << "the drawn sheet is shown whole";
        EXPECT_TRUE(tavi.getmaindevice()->getvisiblearea().contains(getdesign().getsheetbox()));
    });
}

// A sheet that does not hold the grid origin puts it back at its centre with the false origin
// off; one that holds it keeps it.
TEST(TaviView, TheViewOfASheetKeepsTheOriginOnlyWhereTheSheetHoldsIt)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNEDITSTATUS& status = tavi.geteditstatus();
        DESIGN& design = getdesign();
        SHEET* first = design.getcurrentsheet();
        design.addrootsheet();
        SHEET* second = design.getcurrentsheet();
        ASSERT_NE(first, second);
        // One G in each axis, inside the sheet, so showing the second sheet keeps the origin and
        // the false-origin flag.
        const POINT inside(254000, 254000);
        status.gridorigin = inside;
        status.falseorigin = 1;
        SendMessageA(tavi.gethwnd(), WM_SHOWOBJECT, reinterpret_cast<WPARAM>(second), 0);
        EXPECT_EQ(status.gridorigin, inside);
        EXPECT_EQ(status.falseorigin, 1);
        // Beyond the right edge of the sheet box, so showing the first sheet puts the origin back
        // at (0, 0) with the false origin off.
        status.gridorigin = POINT(design.getsheetbox().x2 + 254000, 0);
        SendMessageA(tavi.gethwnd(), WM_SHOWOBJECT, reinterpret_cast<WPARAM>(first), 0);
        EXPECT_EQ(design.getcurrentsheet(), first);
        EXPECT_EQ(status.gridorigin, POINT(0, 0));
        EXPECT_EQ(status.falseorigin, 0);
    });
}

} // namespace
