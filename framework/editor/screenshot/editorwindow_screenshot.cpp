// Under a real X server (Xvfb): the demo editor's window with its parts: the toolbox with the
// overview and a page of names, the console under the view with a few lines, and the coordinate
// box showing where the cursor is; the screen is grabbed, kept as the artifact named by
// VKT_SCREENSHOT_PATH, and checked for the parts.

#include <QGuiApplication>

#include "core/containers/didx.h"
#include "framework/bars/coordbox.h"
#include "framework/editor/applnconsole.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/objselector.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/win/input.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"

namespace {

bool shownwithin(HWND part, HWND frame)
{
    RECT inner {}, outer {};
    GetWindowRect(part, &inner);
    GetWindowRect(frame, &outer);
    return IsWindowVisible(part) && inner.right > inner.left && inner.bottom > inner.top && inner.left >= outer.left
        && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

TEST(XvfbScreenshot, TheEditorWindowShowsToolboxConsoleAndCoordinates)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    DIDX names;
    for (const char* name : { "C1", "C2", "D1", "L1", "Q1", "R1", "R2", "U1" })
        names.add(const_cast<char*>(name));
    demotest::runwithdemo(300, [&names](auto& process, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNFRAME* frame = process.getframe(0);
        MoveWindow(frame->hwnd, 20, 20, 900, 640, FALSE);
        frame->onresize();
        APPLNTOOLBOX& toolbox = *demo.gettoolbox();
        OBJSELECTOR* page = toolbox.createobjsel(0, "!CEDT", 0x140, "Components", nullptr, &names);
        toolbox.showselector(page);
        page->select(5);
        demo.showconsole(1);
        demo.writeconsole("> ", RGB(0, 0, 160), "%s", "place R1 at 100,200");
        demo.writeconsole(nullptr, RGB(0, 128, 0), "%d object placed", 1);
        demo.writeconsole("! ", RGB(192, 0, 0), "%s", "no device named Q9");
        demo.getconsole()->waitforinput();
        demo.fitdrawing();
        SetFocus(device.gethwnd());
        POINT centre = demo.getdrawing().extent().centre();
        device.setcursorpos(POINT(centre.x + 254000, centre.y - 127000));
        UpdateWindow(frame->hwnd);
        wintest::turnuntil([] { return false; }, 800);
        wintest::SCREENSHOT shot(frame->hwnd);
        EXPECT_TRUE(shot.saved);
        for (HWND part : { toolbox.gethwnd(), toolbox.getoverview()->gethwnd(), page->gethwnd(),
                 demo.getconsole()->gethwnd(), demo.getcoordbox()->gethwnd(), device.gethwnd() })
            EXPECT_TRUE(shownwithin(part, frame->hwnd)) << GetDlgCtrlID(part);
        EXPECT_TRUE(demo.geteditstatus().overmainview) << "the coordinates shown";
    });
}

} // namespace
