// The editor's toolbox, in the demo editor's window: its layout on either side, the sizes its
// sizing bars take, the auto-hiding strip and the mode toggle.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/containers/didx.h"
#include "framework/bars/sizingbar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/objselector.h"
#include "framework/menus/menu.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

using demotest::runwithdemo;

namespace {

RECT placedin(HWND window, HWND parent)
{
    // Converts the window's screen rectangle to the parent's client coordinates and keeps its
    // size. RECT's right and bottom lie one past the last pixel.
    RECT area {};
    GetWindowRect(window, &area);
    tagPOINT corner { area.left, area.top };
    ScreenToClient(parent, &corner);
    return { corner.x, corner.y, corner.x + area.right - area.left, corner.y + area.bottom - area.top };
}

LRESULT proposewidth(APPLNTOOLBOX& toolbox, int size)
{
    // The sizing bar's notice with the proposed size. The toolbox answers 1 when it takes the size
    // and 0 when it refuses, and a refusal leaves the bar where it was.
    return SendMessageA(toolbox.gethwnd(), SIZINGBAR_MOVED, 7, size);
}

} // namespace

TEST(Toolbox, LaysItselfOutOnTheSideItsWidthSays)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNTOOLBOX& toolbox = *demo.gettoolbox();
        const BOX area(0, 0, 799, 499);
        const int strip = MENU::tbar_bmpwidth() + 1;
        ASSERT_EQ(toolbox.getwidthbar()->getpos(), 120);
        // With width 120 and gap 4 the toolbox docks left (side 1) and spans x 0..124. The strip
        // is tbar_bmpwidth()+1 plus the gap. The overview is 100 high, and the page starts 5 below
        // it, at 105.
        BOX box = toolbox.calcsizes(area, 4);
        EXPECT_EQ(toolbox.getside(), 1);
        EXPECT_EQ(box, BOX(0, 0, 124, 499)) << "docked: the expanded box";
        EXPECT_EQ(toolbox.getcollapsedbox(), BOX(0, 0, strip + 4, 499));
        EXPECT_EQ(toolbox.getoverviewbox(), BOX(0, 0, 120, 100));
        EXPECT_EQ(toolbox.getpagebox(), BOX(0, 105, 120, 499));

        // A negative width docks the toolbox right: 799 - 150 - 4 gives x1 645. The overview's x
        // from 4 to 154 is counted inside the box, after the gap.
        toolbox.getwidthbar()->setpos(-150);
        box = toolbox.calcsizes(area, 4);
        EXPECT_EQ(toolbox.getside(), 0);
        EXPECT_EQ(box, BOX(645, 0, 799, 499));
        EXPECT_EQ(toolbox.getcollapsedbox(), BOX(799 - 4 - strip, 0, 799, 499));
        EXPECT_EQ(toolbox.getoverviewbox(), BOX(4, 0, 154, 100));
        // Puts back the left width of 120 and lays out again.
        toolbox.getwidthbar()->setpos(120);
        toolbox.calcsizes(area, 4);
    });
}

TEST(Toolbox, TheWidthBarTakes120To360PixelsAndCrossingTheMiddleChangesSides)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNTOOLBOX& toolbox = *demo.gettoolbox();
        SIZINGBAR& width = *toolbox.getwidthbar();
        struct Case {
            int proposed;
            LRESULT answer;
            int width;
        } const cases[] = {
            { 100, 0, 120 }, // too narrow
            { 119, 0, 120 },
            { 200, 1, 200 },
            { 360, 1, 360 },
            { 361, 0, 360 }, // too wide, and not across the middle
            { 120, 1, 120 },
        };
        for (const Case& c : cases) {
            // A refused size answers 0 and keeps the previous position. 361 is over the 360 limit
            // but not far enough to cross to the other side.
            EXPECT_EQ(proposewidth(toolbox, c.proposed), c.answer) << c.proposed;
            EXPECT_EQ(width.getpos(), c.width) << c.proposed;
        }
        RECT client {};
        GetClientRect(demo.gethwnd(), &client);
        EXPECT_EQ(demo.getviewarea().x1, toolbox.getexpandedbox().x2 + 1) << "the view right of the toolbox";

        // Dragged far right: the same width at the right edge, the view left of it.
        EXPECT_EQ(proposewidth(toolbox, client.right - 20), 1);
        EXPECT_EQ(width.getpos(), -120);
        EXPECT_EQ(toolbox.getside(), 0);
        EXPECT_EQ(toolbox.getexpandedbox().x2, client.right - 1);
        EXPECT_EQ(placedin(toolbox.gethwnd(), demo.gethwnd()).right, client.right);
        EXPECT_EQ(demo.getviewarea().x1, 0);
        EXPECT_EQ(demo.getviewarea().x2, toolbox.getexpandedbox().x1 - 1);
        // And back to the left.
        EXPECT_EQ(proposewidth(toolbox, -(client.right - 20)), 1);
        EXPECT_EQ(width.getpos(), 120);
        EXPECT_EQ(toolbox.getside(), 1);
    });
}

TEST(Toolbox, TheHeightBarTakes100To300PixelsAndMovesThePage)
{
    runwithdemo(10, [](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNTOOLBOX& toolbox = *demo.gettoolbox();
        HWND box = toolbox.gethwnd();
        // 99 and 301 lie outside 100..300, so the height stays at 100.
        EXPECT_EQ(SendMessageA(box, SIZINGBAR_MOVED, 8, 99), 0);
        EXPECT_EQ(SendMessageA(box, SIZINGBAR_MOVED, 8, 301), 0);
        EXPECT_EQ(toolbox.getheightbar()->getpos(), 100);
        EXPECT_EQ(SendMessageA(box, SIZINGBAR_MOVED, 8, 250), 1);
        // The page starts 5 below the overview. The overview window's bottom is 251 because a RECT
        // ends one past the box's last row, 250.
        EXPECT_EQ(toolbox.getoverviewbox().y2, 250);
        EXPECT_EQ(toolbox.getpagebox().y1, 255);
        RECT overview = placedin(toolbox.getoverview()->gethwnd(), box);
        EXPECT_EQ(overview.bottom, 251);
        // Puts back the height of 100.
        EXPECT_EQ(SendMessageA(box, SIZINGBAR_MOVED, 8, 100), 1);
    });
}

TEST(Toolbox, AutoHidingOpensOnlyAfterThePointerRestsAndDockingShowsEveryPart)
{
    DIDX names;
    names.add(const_cast<char*>("R1"));
    runwithdemo(10, [&names](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNTOOLBOX& toolbox = *demo.gettoolbox();
        OBJSELECTOR* page = toolbox.createobjsel(0, nullptr, 0x140, "Parts", nullptr, &names);
        toolbox.showselector(page);
        HWND box = toolbox.gethwnd();

        // The command switches the mode to auto-hide; the same command is sent again later to
        // dock.
        SendMessageA(box, WM_COMMAND, TOOLBOXCMD_AUTOHIDE, 0);
        ASSERT_EQ(toolbox.getmode(), TOOLBOX_AUTOHIDE);
        toolbox.contract();
        ASSERT_FALSE(toolbox.isexpanded());
        EXPECT_FALSE(IsWindowVisible(page->gethwnd()));
        EXPECT_EQ(demo.getviewarea().x1, toolbox.getcollapsedbox().x2 + 1) << "the view beside the strip";

        // The pointer comes and leaves before the timer fires: the strip stays closed.
        SendMessageA(box, WM_SETCURSOR, WPARAM(box), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // The mouse move comes between the cursor notice and the timer, and the test expects the
        // timer not to open the strip.
        SendMessageA(box, WM_MOUSEMOVE, 0, MAKELPARAM(500, 10));
        SendMessageA(box, WM_TIMER, 9, 0);
        EXPECT_FALSE(toolbox.isexpanded());
        // It rests: the open timer fires.
        SendMessageA(box, WM_SETCURSOR, WPARAM(box), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // This time only the cursor notice precedes the timer, and the strip opens.
        SendMessageA(box, WM_TIMER, 9, 0);
        EXPECT_TRUE(toolbox.isexpanded());
        EXPECT_TRUE(IsWindowVisible(page->gethwnd()));
        // The window's right edge is one past the expanded box's last column.
        EXPECT_EQ(placedin(box, demo.gethwnd()).right, toolbox.getexpandedbox().x2 + 1);

        SendMessageA(box, WM_COMMAND, TOOLBOXCMD_AUTOHIDE, 0);
        EXPECT_EQ(toolbox.getmode(), TOOLBOX_DOCKED);
        for (HWND part : { page->gethwnd(), toolbox.getoverview()->gethwnd(), toolbox.getwidthbar()->gethwnd(),
                 toolbox.getheightbar()->gethwnd() })
            EXPECT_TRUE(IsWindowVisible(part));
        EXPECT_EQ(demo.getviewarea().x1, toolbox.getexpandedbox().x2 + 1) << "the editor laid out again";
    });
}
