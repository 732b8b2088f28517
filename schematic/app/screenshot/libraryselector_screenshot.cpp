// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, in a
// frame; its toolbox lists the devices the design has loaded in the device selector, one of them
// chosen and previewed in the overview. The screen is grabbed and kept as the artifact named by
// VKT_SCREENSHOT_PATH.

#include <QGuiApplication>

#include "framework/appln/applnframe.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/selector.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/tests/symbolfixture.h"

namespace {

TEST(XvfbScreenshot, TheDeviceSelectorListsTheDevicesAndPreviewsTheChosenOne)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with the xcb platform";
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withtavi([&symbols](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        APPLNFRAME* frame = process.getframe(0);
        ASSERT_NE(frame, nullptr);
        MoveWindow(frame->hwnd, 20, 20, 960, 660, FALSE);
        ShowWindow(frame->hwnd, SW_SHOW);
        frame->loadwindow(tavi.getprimarywindow(frame, 0));
        frame->onresize();
        LIBSELECTOR* devices = tavi.getdeviceselector();
        ASSERT_NE(devices, nullptr);
        const struct {
            const char* name;
            int width;
            int height;
        } made[] = { { "BATTERY", 508000, 254000 }, { "CAP", 254000, 508000 }, { "DIODE", 508000, 254000 },
            { "RES", 762000, 254000 }, { "LAMP", 508000, 508000 }, { "NPN", 508000, 762000 } };
        for (const auto& m : made)
            tavi.getdevices().add(placetest::makedevice(symbols, m.name, m.width, m.height));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        devices->set("RES", 0);
        SendMessageA(devices->gethwnd(), SELM_SELCHANGE, 0, 0);
        UpdateWindow(frame->hwnd);
        wintest::turnuntil([] { return false; }, 1000);
        wintest::SCREENSHOT shot(frame->hwnd);
        EXPECT_TRUE(shot.saved);
        EXPECT_EQ(devices->getselector()->numitems(), 6);
        EXPECT_STREQ(devices->ptr()->name, "RES");
        EXPECT_TRUE(IsWindowVisible(devices->gethwnd()));
        EXPECT_TRUE(tavi.geteditstatus().preview) << "the overview previews the chosen device";
        tavi.destroywindow();
    });
}

} // namespace
