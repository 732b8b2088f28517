// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, with
// two parts on the sheet; the pointer rests on the resistor's body in the selection mode, which
// lights a translucent box about the part. The screen is grabbed, once the highlight has risen,
// and kept as the artifact named by VKT_SCREENSHOT_PATH.


#include "framework/appln/applnframe.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/screenshot/twoparts.h"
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
        tavitest::placetwoparts(tavi, symbols, G, 0);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        OBJECT* resistor = static_cast<OBJECT*>(getobjectlist()->first());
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
