// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, with
// two parts on the sheet; the pointer rests on the resistor's body in the selection mode, which
// lights a translucent box about the part. The screen is grabbed, once the highlight has risen,
// and kept as the artifact named by VKT_SCREENSHOT_PATH.


#include "framework/appln/applnframe.h"
#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"

namespace {

using tavitest::click;
using tavitest::pointat;

constexpr int G = 254000;

TEST(XvfbScreenshot, TheItemUnderThePointerIsLitByATranslucentBox)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withshownschematic([&symbols](TAVIAPP& tavi, APPLNFRAME& frame) {
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 6 * G, 2 * G));
        tavi.getdevices().add(placetest::makedevice(symbols, "CAP", 2 * G, 4 * G));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        POINT origin;
        view.setsnap(origin, G, G, 1);
        tavi.setscale(POINT(0, 0), 170, 1);

        tavi.setmode(MODE_COMPONENT);
        for (const auto& [device, at] : { std::pair { "RES", POINT(-6 * G, 0) }, std::pair { "CAP", POINT(6 * G, 0) } }) {
            tavi.getdeviceselector()->set(device, 0);
            pointat(view, at + POINT(-2 * G, -2 * G));
            click(view, at);
            inputtest::WATCHDOG watchdog;
            ASSERT_EQ(tavi.placeobject(MODE_COMPONENT, nullptr, nullptr), 1) << device;
            inputtest::deliver();
        }
        OBJECT* resistor = static_cast<OBJECT*>(getobjectlist()->first());

        tavi.setmode(MODE_SELECTION);
        tavi.docommand(EDITCMD_REDRAW);
        pointat(view, resistor->getarea(AREA_HIT).centre());
        // The highlight rises on the editor's timer.
        wintest::turnuntil([&tavi] {
            const auto& lit = tavi.gethighlights();
            return lit.size() == 1 && lit[0].strength == 1000;
        }, 2000);
        ASSERT_EQ(tavi.gethighlights().size(), 1u);
        EXPECT_EQ(tavi.gethighlights()[0].object, resistor);
        EXPECT_EQ(tavi.gethighlights()[0].strength, 1000);
        UpdateWindow(view.gethwnd());
        wintest::turnuntil([] { return false; }, 300);
        wintest::SCREENSHOT shot(frame.hwnd);
        EXPECT_TRUE(shot.saved);
        tavi.destroywindow();
    });
}

} // namespace
