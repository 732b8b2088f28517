// Under a real X server (Xvfb): the schematic module, loaded by name as the program loads it, in a
// frame with its mode bar and selector pages; a small circuit is placed as a user places it, by
// mouse input on the view: components picked from the device selector and dropped with a click,
// wires drawn between their pins, a 2D text. The screen is grabbed and kept as the artifact named
// by VKT_SCREENSHOT_PATH.


#include "framework/appln/applnframe.h"
#include "framework/bars/modebar.h"
#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/selector.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "platform/win/qt/tests/screenshot.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/screenshot/shownschematic.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/placewire.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/objects/component.h"
#include "schematic/objects/objectlist.h"

namespace {

using namespace inputtest;
using tavitest::click;
using tavitest::pointat;

constexpr int G = 254000;

TEST(XvfbScreenshot, ACircuitPlacedWithTheMouseShowsOnTheSheetBesideTheModeBarAndSelector)
{
    schematictest::SYMBOLFIXTURE symbols;
    tavitest::withshownschematic([&symbols](TAVIAPP& tavi, APPLNFRAME& frame) {
        const struct {
            const char* name;
            int width;
            int height;
        } made[] = { { "BATTERY", 4 * G, 6 * G }, { "RES", 6 * G, 2 * G }, { "LAMP", 4 * G, 4 * G }, { "CAP", 2 * G, 4 * G } };
        for (const auto& m : made)
            tavi.getdevices().add(placetest::makedevice(symbols, m.name, m.width, m.height));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        POINT origin;
        view.setsnap(origin, G, G, 1);
        tavi.setscale(POINT(-2 * G, 0), 170, 1);

        // Components: each picked in the selector, dragged from the cursor and dropped by a click.
        tavi.setmode(MODE_COMPONENT);
        const struct {
            const char* device;
            POINT at;
        } parts[] = { { "BATTERY", POINT(-14 * G, 0) }, { "RES", POINT(-2 * G, 8 * G) }, { "LAMP", POINT(10 * G, 0) },
            { "CAP", POINT(-2 * G, -8 * G) } };
        std::vector<COMPONENT*> placed;
        for (const auto& part : parts) {
            tavi.getdeviceselector()->set(part.device, 0);
            pointat(view, part.at + POINT(-2 * G, -2 * G));
            click(view, part.at);
            WATCHDOG watchdog;
            ASSERT_EQ(tavi.getplacement().placeobject(MODE_COMPONENT, nullptr, nullptr), 1) << part.device;
            deliver();
            placed.push_back(static_cast<COMPONENT*>(getobjectlist()->last()));
        }

        // Wires from pin to pin, routed around the parts.
        WIRINGSTATE wiring;
        wiring.tolerance = G / 4;
        const struct {
            int from;
            int frompin;
            int to;
            int topin;
        } joins[] = { { 0, 1, 1, 0 }, { 1, 1, 2, 0 }, { 2, 1, 3, 1 }, { 3, 0, 0, 0 } };
        for (const auto& join : joins) {
            const POINT from = placed[size_t(join.from)]->pinnode(join.frompin);
            const POINT to = placed[size_t(join.to)]->pinnode(join.topin);
            pointat(view, from);
            click(view, to);
            WATCHDOG watchdog;
            EXPECT_EQ(placewire(wiring, &view, 0, [] {}), 1u);
            deliver();
        }

        // A frame around it, drawn in the 2D graphics box mode with two clicks.
        tavi.setmode(MODE_2DBOX);
        pointat(view, POINT(-20 * G, 12 * G));
        click(view, POINT(-20 * G, 12 * G));
        click(view, POINT(16 * G, -12 * G));
        WATCHDOG watchdog;
        EXPECT_EQ(tavi.getplacement().placeobject(MODE_2DBOX, nullptr, nullptr), 1);
        deliver();
        tavi.setmode(MODE_COMPONENT);
        tavi.getdeviceselector()->set("LAMP", 0);
        SendMessageA(tavi.getdeviceselector()->gethwnd(), SELM_SELCHANGE, 0, 0);
        tavi.docommand(EDITCMD_REDRAW);
        UpdateWindow(frame.hwnd);
        UpdateWindow(view.gethwnd());
        wintest::turnuntil([] { return false; }, 1000);
        wintest::SCREENSHOT shot(frame.hwnd);
        EXPECT_TRUE(shot.saved);
        EXPECT_EQ(getobjectlist()->count(), 5) << "four parts and the frame";
        EXPECT_EQ(getwirelist()->count(), int(std::size(joins))) << "a wire per join";
        EXPECT_EQ(tavi.getmodebar()->editmode(), MODE_COMPONENT);
        tavi.destroywindow();
    });
}

} // namespace
