// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, over
// the starter libraries in a frame; devices are picked from the libraries as the device pick
// dialog picks them (reported to the module's window), so that the device selector lists them and
// the overview previews the last one. The screen is grabbed and kept as the artifact named by
// VKT_SCREENSHOT_PATH.

#include <QGuiApplication>

#include <iterator>

#include "core/text/strutil.h"

#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/selector.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/paint.h"
#include "platform/win/pathboundary.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/screenshot/shownschematic.h"

namespace {

TEST(XvfbScreenshot, TheDeviceSelectorListsThePickedDevicesAndPreviewsTheLastOne)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under scripts/underxvfb with the xcb platform";
    strnzcpy(library_paths, towindowspath(VKT_STARTER_LIBRARIES).c_str(), LIBRARYPATHSIZE - 1);
    tavitest::withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        APPLNFRAME* frame = tavitest::showschematic(process, tavi);
        ASSERT_NE(frame, nullptr);
        LIBSELECTOR* devices = tavi.getdeviceselector();
        ASSERT_NE(devices, nullptr);
        const char* const picked[] = { "BATTERY", "CAP", "DIODE", "LED-RED", "OPAMP", "RES", "NPN" };
        for (const char* name : picked)
            devices->getbrowser()->pickobject(name, -1, nullptr, tavi.gethwnd());
        UpdateWindow(frame->hwnd);
        wintest::turnuntil([] { return false; }, 1000);
        wintest::SCREENSHOT shot(frame->hwnd);
        EXPECT_TRUE(shot.saved);
        EXPECT_EQ(devices->getselector()->numitems(), int(std::size(picked)));
        ASSERT_NE(devices->ptr(), nullptr);
        EXPECT_STREQ(devices->ptr()->name, "NPN");
        EXPECT_TRUE(IsWindowVisible(devices->gethwnd()));
        EXPECT_TRUE(tavi.geteditstatus().preview) << "the overview previews the picked device";
        tavi.destroywindow();
    });
    library_paths[0] = 0;
}

} // namespace
