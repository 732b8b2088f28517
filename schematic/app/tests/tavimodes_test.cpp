// The editing modes and their selector pages, the sheet commands and the other edit and design
// commands of the schematic editor, in its window.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/appln/applnframe.h"
#include "framework/bars/modebar.h"
#include "framework/commands/keytranslator.h"
#include "framework/editor/applntoolbox.h"
#include "framework/input/tests/inputtest.h"
#include "framework/libraries/libselector.h"
#include "schematic/app/hover/tavihover.h"
#include "platform/casq/tests/recordingdevice.h"
#include "platform/drelm/textviewer.h"
#include "platform/kelmar/primitives.h"
#include "platform/win/gdi.h"
#include "platform/win/keys.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"
#include "schematic/app/designcommands/designarithmetic.h"
#include "schematic/app/designcommands/tavidesigncommands.h"
#include "schematic/app/highlightdrawing.h"
#include "schematic/app/packageallocation.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodes.h"
#include "schematic/app/tests/dropat.h"
#include "schematic/app/tests/storedsettings.h"
#include "schematic/app/tests/windowed.h"
#include "schematic/app/tests/withtavi.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/tests/placefixture.h"
#include "schematic/graphs/graph.h"
#include "schematic/graphs/graphkinds.h"
#include "schematic/objects/component.h"
#include "schematic/objects/editcmdinfo.h"
#include "schematic/objects/image.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pinconn.h"
#include "schematic/objects/styletables.h"
#include "schematic/objects/subcircuit.h"
#include "schematic/objects/terminal.h"
#include "schematic/objects/tests/draghandle.h"
#include "schematic/objects/tests/testobjects.h"
#include "schematic/objects/wire.h"
#include "testsupport/temp_folder.h"

namespace {

using tavitest::WINDOWED;
using tavitest::withtavi;

// A resistor picked and placed with the mouse at the sheet's origin.
void placeresistor(schematictest::SYMBOLFIXTURE& symbols, TAVIAPP& tavi)
{
    constexpr int G = 254000;
    // The device goes into the application's devices, and the toolbox is refreshed so the devices
    // page lists it before the selector is set to it.
    tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
    tavi.gettoolbox()->refresh(&tavi.getdevices());
    tavi.setmode(MODE_COMPONENT);
    tavi.getdeviceselector()->set("RES", 0);
    tavitest::dropat(tavi, EDITCMD_LEFTCLICK, POINT(0, 0), POINT(0, 0));
}

// RES and CAP on the devices page in component mode, and a RES on the sheet (null when it did not link).
COMPONENT* stockandplaceresistor(schematictest::SYMBOLFIXTURE& symbols, TAVIAPP& tavi)
{
    // RES measures 1016000 by 254000 and CAP 508000 square. Both are on the page, so a test can
    // choose one device in use and one not.
    tavi.getdevices().add(placetest::makedevice(symbols, "RES", 1016000, 254000));
    tavi.getdevices().add(placetest::makedevice(symbols, "CAP", 508000, 508000));
    tavi.gettoolbox()->refresh(&tavi.getdevices());
    // The component goes onto the sheet directly, not by the mouse. A link result of 1 is the only
    // one taken as success.
    auto* component = new COMPONENT(CTS(POINT(0, 0)), static_cast<DEVICE*>(tavi.getdevices()["RES"]), 0);
    if (component->link() != 1)
        return nullptr;
    // The mode is set only when the link succeeded.
    tavi.setmode(MODE_COMPONENT);
    return component;
}

TEST(TaviModes, APageSelectsItsModeAndAModeShowsItsPage)
{
    // Each choice is a page number, the mode on the mode bar and the mode expected back.
    const struct {
        int page;
        int barmode;
        int mode; // -1: the mode stays
    } choices[] = { { 1, 0, 1 }, { 6, 0, 6 }, { 16, 0, 16 }, { 17, 0, 17 }, { 18, 0, 18 }, { 20, 0, 20 }, { 21, 0, 21 },
        { 38, 0, 38 }, { 39, 0, 39 }, { 22, 0, -1 }, { 32, MODE_2DCIRCLE, MODE_2DCIRCLE }, { 32, MODE_2DTEXT, MODE_2DTEXT },
        { 32, MODE_SELECTION, -1 }, { 32, MODE_2DSYMBOL, -1 }, { 0, 0, -1 } };
    // For pages 1, 6, 16, 17, 18, 20, 21, 38 and 39 the page's own number is the mode, and page 22
    // and page 0 keep the mode. Page 32 takes the bar's mode when that is a 2D shape such as a
    // circle or text, but keeps the mode under selection or the 2D symbol mode.
    for (const auto& c : choices)
        EXPECT_EQ(modeofpage(c.page, c.barmode), c.mode) << c.page << " " << c.barmode;
    // The reverse holds for each selector page: its mode's page is itself. Page 32 serves several
    // modes, so it is reached through MODE_2DARC.
    for (const TAVISELECTOR& s : TAVISELECTORS) {
        const int mode = s.page == 32 ? MODE_2DARC : s.page;
        EXPECT_EQ(pageofmode(mode), s.page) << s.title;
    }
    // Modes with no page of their own answer page 0.
    for (int mode : { MODE_SELECTION, MODE_DOT, MODE_WIRELABEL, MODE_BUS, MODE_ACTIVEPOPUP, MODE_PREAMBLE })
        EXPECT_EQ(pageofmode(mode), 0) << mode;
}

TEST(TaviModes, BarsDockByTheScreensWidthAndHighlightsFadeByKind)
{
    // The mode bar's side changes between screen widths 800 and 801, and the other bar's between
    // 1024 and 1025.
    EXPECT_EQ(modebarside(800), 0);
    EXPECT_EQ(modebarside(801), 2);
    EXPECT_EQ(orntbarside(1024), 1);
    EXPECT_EQ(orntbarside(1025), 2);
    const struct {
        int strength;
        int kind;
        int alpha;
    } highlights[] = { { 1000, 2, 127 }, { 1000, 1, 42 }, { 1000, 3, 63 }, { 1000, 0, 42 }, { 500, 2, 63 }, { 0, 3, 0 } };
    for (const auto& h : highlights)
        EXPECT_EQ(highlightalpha(h.strength, h.kind), h.alpha) << h.strength << " " << h.kind;
}

TEST(TaviSheets, StepsWrapAtTheEndsAndRootStepsSkipSubSheets)
{
    // Walk order: root A, its sub-sheets a1 and a2, root B, root C, C's sub-sheet c1.
    const std::vector<int> roots = { 1, 0, 0, 1, 1, 0 };
    // Each row gives the current index, start, direction (1 or -1), whether only roots count, and
    // the expected index and wrap flag. In every row, start is the index of the root over the
    // current sheet.
    const struct {
        const char* what;
        int current;
        int start;
        int direction;
        int rootsonly;
        SHEETSTEP step;
    } steps[] = {
        { "next", 1, 0, 1, 0, { 2, 0 } },
        { "next on the last wraps", 5, 4, 1, 0, { 0, 1 } },
        { "previous on the first wraps", 0, 0, -1, 0, { 5, 1 } },
        { "next root from a sub-sheet", 2, 0, 1, 1, { 3, 0 } },
        { "next root from the last root's sub-sheet wraps", 5, 4, 1, 1, { 0, 1 } },
        { "previous root from a sub-sheet", 1, 0, -1, 1, { 4, 1 } },
        { "previous root", 4, 4, -1, 1, { 3, 0 } },
    };
    // Worked: from a1 (1), stepping back over roots finds nothing before A (0), so it wraps to C
    // (4) with the flag set. From C (4) back, it lands on B (3) unwrapped.
    for (const auto& s : steps) {
        const SHEETSTEP got = stepsheet(roots, s.current, s.start, s.direction, s.rootsonly);
        EXPECT_EQ(got.index, s.step.index) << s.what;
        EXPECT_EQ(got.wrapped, s.step.wrapped) << s.what;
    }
    // One root with two sub-sheets: the next root from sub-sheet 1 finds no other root, and the
    // index stays 1, unwrapped, rather than moving to the root at 0.
    const SHEETSTEP alone = stepsheet({ 1, 0, 0 }, 1, 0, 1, 1);
    EXPECT_EQ(alone.index, 1) << "a single root sheet: nothing moves";
    EXPECT_EQ(alone.wrapped, 0);
}

TEST(TaviSheets, AnImageTakesItsRecordedResolutionElseAHundredPixelsToTheInch)
{
    // Without a recorded resolution, 100 pixels make an inch of 2540000, so 200 by 100 pixels give
    // 5080000 by 2540000, centred on the origin.
    const BOX plain = imagebox(200, 100, 0, 0);
    EXPECT_EQ(plain.x2 - plain.x1, 5080000);
    EXPECT_EQ(plain.y2 - plain.y1, 2540000);
    EXPECT_EQ(plain.centre(), POINT(0, 0));
    // 11811 dots per metre is about 300 to the inch, so 300 pixels come within 200 units of one
    // inch.
    const BOX fine = imagebox(300, 300, 11811, 11811); // 300 dots to the inch
    EXPECT_NEAR(fine.x2 - fine.x1, 2540000, 200);
    // A resolution recorded for x alone gives the same 5080000 width as none.
    EXPECT_EQ(imagebox(200, 100, 3937, 0).x2 - imagebox(200, 100, 3937, 0).x1, 5080000) << "only one direction";
    // Index 0 gets a leading space and an ampersand before its one-digit number 1; index 9 gets
    // the two-digit 10 with neither.
    EXPECT_EQ(numberedmenulabel(0, "Main"), " &1. Main\t");
    EXPECT_EQ(numberedmenulabel(9, "Tenth"), "10. Tenth\t");
}

// The allocation viewer's table: a pad per element and pin ("-" where the packaging lacks the pin,
// "?" where it gives no pad), the shared pins and the free pads after it; a device without a
// packaging says so.
TEST(TaviModes, ThePackageAllocationListsThePadsOfEachElementsPins)
{
    schematictest::SYMBOLFIXTURE symbols;
    // The pinout gives two elements A and B: IN on pads 1 and 4, OUT on pad 3 in A with a question
    // mark for B, VCC common on pad 14, and pads 5 and 6 unconnected. Each line becomes one row of
    // the table below.
    std::unique_ptr<DEVICE> gate(placetest::makedevice(symbols, "NAND", 2540000, 2540000,
        "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"IN\" = 1,4}\n{PIN \"OUT\" = 3,?}\n{PP (VCC) = 14}\n{NC=5,6}\n"));
    // The pins are named IN and OUT to match the pinout's PIN lines.
    gate->getpin(0)->setname("IN");
    gate->getpin(1)->setname("OUT");
    EXPECT_EQ(packageallocation(*gate), "Device NAND\n"
                                        "\n"
                                        "Packaging DIL14: 2 elements\n"
                                        "Pin  A  B\n"
                                        "IN   1  4\n"
                                        "OUT  3  ?\n"
                                        "Common VCC = 14\n"
                                        "Not connected: 5,6\n");
    // RES has no pinout, so its table ends at No packaging; given a reference, a Part line leads
    // it.
    std::unique_ptr<DEVICE> plain(placetest::makedevice(symbols, "RES", 2540000, 2540000));
    EXPECT_EQ(packageallocation(*plain), "Device RES\nNo packaging.\n");
    EXPECT_EQ(packageallocation(*plain, "R1"), "Part R1\nDevice RES\nNo packaging.\n");
}

// Opened on a part, the viewer selects the part's reference; opened from the library, nothing.
TEST(TaviModes, ThePackageAllocationViewerSelectsThePartsReference)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        schematictest::SYMBOLFIXTURE symbols;
        std::unique_ptr<DEVICE> gate(placetest::makedevice(symbols, "U1", 2540000, 2540000,
            "*PINOUT DIL14\n{ELEMENTS=2}\n{PIN \"IN\" = 1,4}\n"));
        // Shown for U1's element B, the viewer opens visible with U1:B selected. Shown again with
        // a null reference, its selection is empty.
        ASSERT_EQ(tavi.showpackageallocation(*gate, "U1:B"), 1);
        const TEXTVIEWER* viewer = tavi.getpackageviewer();
        ASSERT_TRUE(viewer && viewer->isvisible());
        EXPECT_EQ(viewer->selection(), "U1:B");
        ASSERT_EQ(tavi.showpackageallocation(*gate, nullptr), 1);
        EXPECT_EQ(tavi.getpackageviewer()->selection(), "");
    });
}

// A view of another window shows the sheet its id names; one whose id names no sheet says so.
TEST(TaviModes, AViewOfNoSheetSaysInvalidRegionAndOneOfASheetShowsTheSheet)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // darkpixels builds a 300 by 100 view for the given sheet id on a white background. It
        // repaints the view at once and counts the pixels whose red part is under 128.
        auto darkpixels = [&](int id) {
            APPLNVIEWDVC view(&tavi, tavi.gethwnd(), WS_VISIBLE, BOX(0, 0, 299, 99), id, 2540000);
            view.setmapping(100, 100, 2540000);
            view.setorigin(POINT(0, 0));
            view.setbackground(RGB(255, 255, 255));
            // Invalidating everything and then calling UpdateWindow means the painting is done
            // before GetPixel reads the pixels.
            view.invalidate(VOIDBOX, REPAINT_ALL);
            UpdateWindow(view.gethwnd());
            HDC dc = GetDC(view.gethwnd());
            int dark = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 300; ++x)
                    dark += GetRValue(GetPixel(dc, x, y)) < 128;
            // The DC taken with GetDC is released before the count is returned.
            ReleaseDC(view.gethwnd(), dc);
            return dark;
        };
        // 0xFFFF names no sheet, and the Invalid Region text leaves over 20 dark pixels; the empty
        // current sheet leaves none.
        EXPECT_GT(darkpixels(0xFFFF), 20) << "Invalid Region";
        SHEET* sheet = getdesign().getcurrentsheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(darkpixels(int(sheet->id)), 0) << "the empty sheet";
    });
}

TEST(TaviModes, TheWindowHasTheModeBarAndAPagePerModeAndModesFollowThePages)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // Once the window is up, both bars and every selector page exist, and the toolbox starts
        // on page 1.
        ASSERT_NE(tavi.getmodebar(), nullptr);
        ASSERT_NE(tavi.getorntbar(), nullptr);
        for (const TAVISELECTOR& s : TAVISELECTORS)
            EXPECT_NE(tavi.getselector(s.page), nullptr) << s.title;
        EXPECT_EQ(tavi.gettoolbox()->getcurrentpage(), tavi.getselector(1)) << "the devices first";

        // Terminal mode shows page 16, and the 2D box mode shows page 32.
        tavi.setmode(MODE_TERMINAL);
        EXPECT_EQ(tavi.getmode(), MODE_TERMINAL);
        EXPECT_EQ(tavi.gettoolbox()->getcurrentpage(), tavi.getselector(16));
        tavi.setmode(MODE_2DBOX);
        EXPECT_EQ(tavi.gettoolbox()->getcurrentpage(), tavi.getselector(32));
        tavi.setmode(MODE_DOT);
        EXPECT_EQ(tavi.gettoolbox()->getcurrentpage(), tavi.getselector(32)) << "a mode without a page keeps the page";

        // A click on a page selects its mode.
        tavi.gettoolbox()->showselector(tavi.getselector(17));
        // EDITCMD_SELECTOR takes its mode from the page just shown, and the mode bar follows.
        tavi.docommand(EDITCMD_SELECTOR);
        EXPECT_EQ(tavi.getmode(), MODE_DEVICEPIN);
        EXPECT_EQ(tavi.getmodebar()->editmode(), MODE_DEVICEPIN);
    });
}

TEST(TaviModes, AClickPlacesThePickedDeviceAndAClickOnAFreePinStartsAWire)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        // PREFIX=R is what numbers the placed parts R1 and R2.
        tavi.getdevices().add(
            placetest::makedevice(symbols, "RES", 4 * G, 2 * G, "*DEVICE\nPREFIX=R\n*COMPONENT\nPRIMITIVE=ANALOG\n"));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        tavi.setmode(MODE_COMPONENT);
        tavi.getdeviceselector()->set("RES", 0);
        // Every mouse event goes through the main view, with world points turned into client
        // pixels by world2client.
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        // The click at a runs the command; the component follows the cursor until the click at b.
        auto clickat = [&](POINT a, POINT b) {
            // The pointer is first moved to a and delivered, so the click that starts the command
            // happens at a.
            inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(a));
            inputtest::deliver();
            // The move, press and release at b are queued rather than delivered, for the command's
            // own loop to take as it runs.
            for (const inputtest::EVENT& event : { inputtest::move(view.world2client(b)),
                     inputtest::press(WM_LBUTTONDOWN, view.world2client(b)), inputtest::press(WM_LBUTTONUP, view.world2client(b)) })
                inputtest::queue(view, event);
            inputtest::WATCHDOG watchdog;
            // The click command runs with the watchdog in scope; deliver then hands on anything
            // left over.
            tavi.docommand(EDITCMD_LEFTCLICK);
            inputtest::deliver();
        };
        // Each part is placed where its drop lands, not where its click began: (-8G, 0) and (8G,
        // 4G).
        clickat(POINT(-12 * G, 0), POINT(-8 * G, 0));
        clickat(POINT(12 * G, 6 * G), POINT(8 * G, 4 * G));
        OBJECTLIST* objects = getobjectlist();
        ASSERT_EQ(objects->count(), 2);
        auto* left = dynamic_cast<COMPONENT*>(objects->first());
        auto* right = dynamic_cast<COMPONENT*>(objects->last());
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->getplacement().offset(), POINT(-8 * G, 0));
        EXPECT_EQ(right->getplacement().offset(), POINT(8 * G, 4 * G));
        EXPECT_TRUE(getdesign().isdirty());
        EXPECT_STREQ(left->getprop("REF"), "R1") << "placed components are numbered by their device's prefix";
        EXPECT_STREQ(right->getprop("REF"), "R2");

        // From the left part's pin 1 to the right part's pin 0, the click on a pin starts a wire
        // rather than a placement.
        clickat(left->pinnode(1), right->pinnode(0));
        ASSERT_EQ(getwirelist()->count(), 1) << "the wire between the two pins";
        EXPECT_EQ(left->getpin(1)->isconnected(right->getpin(0)), 1);
        EXPECT_EQ(objects->count(), 2) << "a click on a pin places nothing";
        EXPECT_EQ(tavi.getplacement().getplaced(), right) << "the editor keeps the object placed last";

        // A placement begins by forgetting the last new object, even when it is cancelled.
        inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(POINT(0, 8 * G)));
        inputtest::deliver();
        // A right button press and release end the placement without placing anything.
        for (const inputtest::EVENT& event : { inputtest::press(WM_RBUTTONDOWN, view.world2client(POINT(0, 8 * G))),
                 inputtest::press(WM_RBUTTONUP, view.world2client(POINT(0, 8 * G))) })
            inputtest::queue(view, event);
        {
            inputtest::WATCHDOG watchdog;
            tavi.docommand(EDITCMD_LEFTCLICK);
            inputtest::deliver();
        }
        // Nothing was added, yet getplaced is now null: the cancelled placement still forgot the
        // last part.
        EXPECT_EQ(objects->count(), 2);
        EXPECT_EQ(tavi.getplacement().getplaced(), nullptr);
        // A completed placement sets the last placed object to the new part again.
        clickat(POINT(0, -8 * G), POINT(0, -8 * G));
        ASSERT_EQ(objects->count(), 3);
        EXPECT_EQ(tavi.getplacement().getplaced(), objects->last());
    });
}

TEST(TaviModes, AClickTagsAPartAClickOnTheTaggedPartDragsItAndCtrlUntagsIt)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 4 * G, 2 * G));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        tavi.setmode(MODE_COMPONENT);
        tavi.getdeviceselector()->set("RES", 0);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        // clickat moves to a, queues the given events and runs the click command; an empty list
        // makes it a plain click with no drag.
        auto clickat = [&](POINT a, std::vector<inputtest::EVENT> events) {
            inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(a));
            inputtest::deliver();
            for (const inputtest::EVENT& event : events)
                inputtest::queue(view, event);
            inputtest::WATCHDOG watchdog;
            tavi.docommand(EDITCMD_LEFTCLICK);
            inputtest::deliver();
        };
        // dropat builds the move, press and release at b, so a drag ends at b.
        auto dropat = [&](POINT b) {
            const tagPOINT at = view.world2client(b);
            return std::vector<inputtest::EVENT> { inputtest::move(at), inputtest::press(WM_LBUTTONDOWN, at),
                inputtest::press(WM_LBUTTONUP, at) };
        };
        clickat(POINT(0, 0), dropat(POINT(0, 0)));
        auto* part = dynamic_cast<COMPONENT*>(getobjectlist()->first());
        ASSERT_NE(part, nullptr);
        tavi.setmode(MODE_SELECTION);

        // The first click tags the part; the second, on the tagged part with a drop at (3G, 2G),
        // drags it there.
        clickat(POINT(0, 0), {});
        EXPECT_TRUE(part->istagged()) << "a click on a part tags it";
        clickat(POINT(0, 0), dropat(POINT(3 * G, 2 * G)));
        EXPECT_EQ(part->getplacement().offset(), POINT(3 * G, 2 * G)) << "a click on a tagged part drags it";
        EXPECT_TRUE(getdesign().isdirty());

        // The move carries MK_CONTROL, so the click runs with Ctrl held; the next move without it
        // clears the flag for later steps.
        inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(POINT(3 * G, 2 * G)), MK_CONTROL);
        inputtest::deliver();
        tavi.docommand(EDITCMD_LEFTCLICK);
        inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(POINT(3 * G, 2 * G)));
        inputtest::deliver();
        EXPECT_FALSE(part->istagged()) << "Ctrl untags it";
        EXPECT_EQ(part->getplacement().offset(), POINT(3 * G, 2 * G));
        // The drag command's tip on an object reads Drag Object, and the object-data command's tip
        // on a graph reads Play Audio.
        EXPECT_STREQ(tavi.getcmdinfotable()->gettiptext(CTXMENU_OBJECT, CTXCMD_DRAG), "Drag Object")
            << "the objects' context menus are the module's command tables";
        EXPECT_STREQ(tavi.getcmdinfotable()->gettiptext(CTXMENU_GRAPH, GRAPHCMD_OBJECTDATA), "Play Audio");
    });
}

// A key goes first to the object under the pointer: a key its context menus bind runs that
// command on it; away from it the key does nothing of the kind.
TEST(TaviModes, AKeyBoundInTheHoveredObjectsMenuRunsItsCommandOnIt)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        constexpr int G = 254000;
        placeresistor(symbols, tavi);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        ASSERT_EQ(getobjectlist()->count(), 1);
        tavi.setmode(MODE_SELECTION);
        // Delete is bound to the delete command of the objects' context menu, so the key acts only
        // when an object is under the pointer.
        tavi.getkeytranslator()->assign(CTXMENU_OBJECT, CTXCMD_DELETE, VK_DELETE);

        // press moves the pointer to where and sends a WM_KEYDOWN for Delete through onwantkey. It
        // returns whether the key was taken.
        auto press = [&](POINT where) {
            inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(where));
            inputtest::deliver();
            MSG message { view.gethwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {} };
            const int taken = tavi.onwantkey(VK_DELETE, &message);
            inputtest::deliver();
            return taken;
        };
        // Over an empty spot the key is not taken and the part stays; over the part it is taken
        // and the part is deleted.
        EXPECT_EQ(press(POINT(10 * G, 8 * G)), 0) << "over nothing";
        EXPECT_EQ(getobjectlist()->count(), 1);
        EXPECT_EQ(press(POINT(0, 0)), 1) << "over the part";
        EXPECT_EQ(getobjectlist()->count(), 0) << "deleted by its menu's key";
    });
}

// The pointer over a part's free pin: the editor keeps the part, the pin and the wire a click
// starts; over its body no click is announced; a deleted part is not kept.
TEST(TaviModes, ThePointerOverAFreePinKeepsThePinAndTheWireAClickStarts)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        // sethcursor with HCURSOR_OBJECT returns the cursor now set.
        EXPECT_EQ(view.sethcursor(HCURSOR_OBJECT), HCURSOR_OBJECT) << "the object under the pointer is highlighted";
        auto pointat = [&](POINT where) {
            inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(where));
            inputtest::deliver();
        };
        placeresistor(symbols, tavi);
        auto* part = dynamic_cast<COMPONENT*>(getobjectlist()->first());
        ASSERT_NE(part, nullptr);
        tavi.setmode(MODE_SELECTION);
        POINT pin;
        part->getpinpos(&pin, 1);

        // Over pin 1, the hover holds the part as its object, pin 1, and the click that starts a
        // wire.
        pointat(pin);
        const HOVERED* hovered = tavi.gethover().gethovered();
        ASSERT_NE(hovered, nullptr);
        EXPECT_EQ(hovered->object, part);
        EXPECT_EQ(hovered->pin, 1);
        EXPECT_EQ(hovered->click, CTXCMD_STARTWIRE);

        // Over the body at the origin, the item is the part with pin -1 and click 0.
        pointat(POINT(0, 0));
        hovered = tavi.gethover().gethovered();
        ASSERT_NE(hovered, nullptr);
        EXPECT_EQ(hovered->item, part);
        EXPECT_EQ(hovered->pin, -1);
        EXPECT_EQ(hovered->click, 0) << "the body announces no click";

        // Delete is sent with the pointer still over the body. The part goes, and the hover holds
        // it neither as the hovered entry nor as its item.
        tavi.getkeytranslator()->assign(CTXMENU_OBJECT, CTXCMD_DELETE, VK_DELETE);
        MSG message { view.gethwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {} };
        ASSERT_EQ(tavi.onwantkey(VK_DELETE, &message), 1);
        inputtest::deliver();
        ASSERT_EQ(getobjectlist()->count(), 0);
        hovered = tavi.gethover().gethovered();
        EXPECT_TRUE(!hovered || !hovered->item) << "the deleted part is not kept";
    });
}

// The figures a highlight entry draws, and those a box filled in its place draws, on like devices.
struct LIGHTED {
    // entry holds what drawhighlight drew; box holds what a plain fillbox drew over the expected
    // box.
    std::vector<casqtest::FIGURE> entry;
    std::vector<casqtest::FIGURE> box;
};

// The device corners (left, top, right, bottom) a figure covers.
std::vector<double> corners(const casqtest::FIGURE& figure)
{
    // Starting from the extremes means the first point sets all four values; a figure with no
    // points keeps them.
    std::vector<double> c { 1e300, 1e300, -1e300, -1e300 };
    for (const casq::DPOINT& p : figure.points)
        c = { std::min(c[0], p.x), std::min(c[1], p.y), std::max(c[2], p.x), std::max(c[3], p.y) };
    return c;
}

LIGHTED lighted(const HIGHLIGHTOBJECT& entry, const BOX& box)
{
    // Both devices show 10 × 254000 units each side of the origin and map one to one, so their
    // figures compare point for point.
    const BOX window(-10 * 254000, -10 * 254000, 10 * 254000, 10 * 254000);
    casqtest::RECORDINGDVC drawn, expected;
    for (casqtest::RECORDINGDVC* device : { &drawn, &expected }) {
        device->begin();
        device->setmapping(1, 1, 1, 0, 0);
        device->setwindow(window);
    }
    // The highlight is drawn in red with a red style 2540 wide; the expected figure is a red box
    // filled over the given box.
    drawhighlight(drawn, entry, RGB(255, 0, 0), GSTYLE(2540, RGB(255, 0, 0), RGB(255, 0, 0)));
    expected.fillbox(box, RGB(255, 0, 0));
    return { drawn.recorder.figures, expected.recorder.figures };
}

// The pointer over a part lights a box about its extent, over its free pin a box about the pin;
// the highlight object is the part while the pointer is over it, none once it has left.
TEST(TaviModes, TheItemUnderThePointerIsLitAboutItsExtentOrAboutItsFreePin)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNVIEWDVC& view = *tavi.getmaindevice();
        placeresistor(symbols, tavi);
        auto* part = dynamic_cast<COMPONENT*>(getobjectlist()->first());
        ASSERT_NE(part, nullptr);
        tavi.setmode(MODE_SELECTION);
        POINT pin;
        part->getpinpos(&pin, 1);
        // The item box is the part's hit area grown by 25400; the pin box is the pin's point grown
        // by 63500.
        BOX extent = part->getarea(AREA_HIT);
        extent.grow(25400);
        BOX aboutpin(pin, pin);
        aboutpin.grow(63500);
        const struct {
            POINT at;
            int kind;
            BOX lit;
        } cases[] = { { POINT(0, 0), HIGHLIGHT_ITEMBOX, extent }, { pin, HIGHLIGHT_POINT, aboutpin } };
        // For each case the pointer moves over the point and the part's highlight entry is
        // searched for; the last match found is the one kept.
        for (const auto& c : cases) {
            inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(c.at));
            inputtest::deliver();
            EXPECT_EQ(tavi.geteditstatus().highlight, part);
            const HIGHLIGHTOBJECT* entry = nullptr;
            for (const HIGHLIGHTOBJECT& e : tavi.gethighlights())
                if (e.object == part)
                    entry = &e;
            ASSERT_NE(entry, nullptr) << c.kind;
            EXPECT_EQ(entry->flag, c.kind);
            const LIGHTED figures = lighted(*entry, c.lit);
            ASSERT_FALSE(figures.entry.empty());
            ASSERT_EQ(figures.box.size(), 1u);
            // The first figure covers exactly the expected box, and its alpha is highlightalpha of
            // the entry's strength for its kind.
            EXPECT_EQ(corners(figures.entry[0]), corners(figures.box[0])) << "the box lit, kind " << c.kind;
            EXPECT_EQ(figures.entry[0].paint.alpha, highlightalpha(entry->strength, c.kind));
            // An item box draws two figures, the filled box and an outline on the same corners; a
            // point draws the filled box alone.
            ASSERT_EQ(figures.entry.size(), c.kind == HIGHLIGHT_ITEMBOX ? 2u : 1u) << "an item's box is outlined";
            if (c.kind == HIGHLIGHT_ITEMBOX) {
                EXPECT_EQ(corners(figures.entry[1]), corners(figures.box[0]));
                EXPECT_FALSE(figures.entry[1].paint.fill) << "the outline lets the item show through";
            }
        }
        // The pointer moves off the part to (10 × 254000, 8 × 254000), and the highlight clears.
        inputtest::mouse(view, WM_MOUSEMOVE, view.world2client(POINT(10 * 254000, 8 * 254000)));
        inputtest::deliver();
        EXPECT_EQ(tavi.geteditstatus().highlight, nullptr) << "the pointer left the part";
    });
}

// The overview hovers too, within its own hit distance: the part under its pointer is the hovered
// item and is lit on the main view.
TEST(TaviModes, ThePointerOverTheOverviewHoversWithinTheOverviewsDistance)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNVIEWDVC* overview = tavi.getoverviewdevice();
        ASSERT_NE(overview, nullptr);
        placeresistor(symbols, tavi);
        OBJECT* part = dynamic_cast<OBJECT*>(getobjectlist()->first());
        ASSERT_NE(part, nullptr);
        tavi.setmode(MODE_SELECTION);
        const APPLNEDITSTATUS& status = tavi.geteditstatus();
        // The hover takes each view's own hit distance from the edit status; the overview's is
        // above 0.
        EXPECT_EQ(tavi.gethover().hitdistance(overview), status.overviewhitdistance);
        EXPECT_EQ(tavi.gethover().hitdistance(tavi.getmaindevice()), status.hitdistance);
        EXPECT_GT(status.overviewhitdistance, 0);

        // With the pointer over the part in the overview, the main view lights it: one highlight
        // entry, for the part.
        inputtest::mouse(*overview, WM_MOUSEMOVE, overview->world2client(POINT(0, 0)));
        inputtest::deliver();
        const HOVERED* hovered = tavi.gethover().gethovered();
        ASSERT_NE(hovered, nullptr);
        EXPECT_EQ(hovered->item, part);
        EXPECT_EQ(status.highlight, part);
        ASSERT_EQ(tavi.gethighlights().size(), 1u);
        EXPECT_EQ(tavi.gethighlights()[0].object, part);
    });
}

// Command 369 with an argument puts the mode bar back to the mode before; a mode change disarms
// the property tool unless the tool's own command made it.
TEST(TaviModes, TheModeBeforeComesBackAndAModeChangeDisarmsThePropertyTool)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // Component then terminal, so the mode before terminal is component.
        tavi.setmode(MODE_COMPONENT);
        tavi.setmode(MODE_TERMINAL);
        // With the 0x1000 argument the command swaps to the mode before; a second time it swaps
        // back.
        tavi.docommand(CMD_MODE369 | 0x1000);
        EXPECT_EQ(tavi.getmode(), MODE_COMPONENT);
        EXPECT_EQ(tavi.getmodebar()->editmode(), MODE_COMPONENT);
        tavi.docommand(CMD_MODE369 | 0x1000);
        EXPECT_EQ(tavi.getmode(), MODE_TERMINAL) << "and back again";
        tavi.docommand(CMD_MODE369);
        EXPECT_EQ(tavi.getmode(), MODE_TERMINAL) << "without an argument the bar's mode stays";

        // define with PA_SET returns 1 here. The status's command is then set to the tool's own
        // before editor_mode runs, so the tool stays armed until a plain mode change.
        ASSERT_EQ(tavi.getproptool().define("VALUE=1", PA_SET), 1);
        tavi.geteditstatus().command = CMD_PROPERTYTOOL;
        tavi.editor_mode();
        EXPECT_TRUE(tavi.getproptool().isarmed()) << "armed by its own command";
        tavi.setmode(MODE_SELECTION);
        EXPECT_FALSE(tavi.getproptool().isarmed());
    });
}

TEST(TaviModes, ADeviceInUseIsNotDeletedFromItsPage)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // RES is used by the linked component; CAP is used by nothing.
        COMPONENT* component = stockandplaceresistor(symbols, tavi);
        ASSERT_NE(component, nullptr);
        LIBSELECTOR* devices = tavi.getdeviceselector();
        devices->set("RES", 0);
        // RES is refused with a message, and the devices keep it.
        tavi.docommand(CMD_SELECTORFIRST + 6); // Delete
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "Device 'RES' cannot be deleted because it is used in the design.");
        EXPECT_NE(tavi.getdevices()["RES"], nullptr);

        devices->set("CAP", 0);
        // CAP is unused, so a question is asked; it is answered so that CAP goes.
        tavi.docommand(CMD_SELECTORFIRST + 6);
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1], "Remove device 'CAP' from the selector?");
        EXPECT_EQ(tavi.getdevices()["CAP"], nullptr) << "an unused device goes when the user agrees";
    });
}

// The overview previews each 2D graphics shape, fitted with a tenth of an inch to spare, and the
// chosen device of the components' page; with no device chosen it shows nothing.
TEST(TaviModes, TheOverviewPreviewsTheShapeOrTheChosenEntryOfTheMode)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        APPLNVIEWDVC* overview = tavi.getoverviewdevice();
        ASSERT_NE(overview, nullptr);
        // Each 2D shape mode from line to text gives a preview, and the edit status records it.
        for (int mode = MODE_2DLINE; mode <= MODE_2DTEXT; ++mode) {
            tavi.setmode(mode);
            EXPECT_EQ(tavi.onpreview(), 1) << mode;
            EXPECT_EQ(tavi.geteditstatus().preview, 1) << mode;
        }
        tavi.setmode(MODE_2DLINE);
        tavi.onpreview();
        const BOX shown = overview->getvisiblearea();
        // The line's extent is ±2540000, with 254000 added on each side. The visible area must
        // hold it and be under twice its width.
        const BOX line(-2540000 - 254000, -2540000 - 254000, 2540000 + 254000, 2540000 + 254000);
        EXPECT_TRUE(shown.contains(line)) << "the line's extent and a tenth of an inch";
        EXPECT_LT(shown.width(), 2 * line.width()) << "fitted to it";

        // Component mode with no device chosen previews nothing; once RES is on the page and
        // chosen, it previews.
        tavi.setmode(MODE_COMPONENT);
        EXPECT_EQ(tavi.onpreview(), 0) << "no device chosen";
        EXPECT_EQ(tavi.geteditstatus().preview, 0);
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 1016000, 254000));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        tavi.getdeviceselector()->set("RES", 0);
        EXPECT_EQ(tavi.onpreview(), 1);
    });
}

// While the master sheet shows behind the others ("RDS"), a sheet of its size is drawn over the
// master sheet's objects; the master sheet itself draws its objects once.
TEST(TaviModes, TheMasterSheetIsDrawnBehindASheetOfItsSize)
{
    // The RDS setting is stored before the application starts, so getrds reads 1 once it is up.
    tavitest::storedword("RDS", 1);
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        DESIGN& design = getdesign();
        ASSERT_EQ(tavi.getrds(), 1);
        // behind goes on the master sheet and own on the ordinary sheet, with a refresh after each
        // add.
        design.setmastersheet(1);
        auto* behind = new BLOCK(BOX(0, 0, 254000, 254000));
        getobjectlist()->add(behind, 1);
        tavi.refresh(0);
        design.setmastersheet(0);
        auto* own = new BLOCK(BOX(508000, 0, 762000, 254000));
        getobjectlist()->add(own, 1);
        tavi.refresh(0);
        // Both sheets have the same size, which is the case this test covers.
        ASSERT_EQ(design.samesheetsize(), 1);
        // drawn empties the record of drawn blocks, draws the sheet's content on the main view and
        // lists the blocks in drawing order.
        auto drawn = [&] {
            BLOCK::plots.clear();
            tavi.drawcontent(design.getsheetbox(), 1, tavi.getmaindevice(), DRAW_VIEW);
            std::vector<BASE*> items;
            for (const auto& plot : BLOCK::plots)
                items.push_back(plot.item);
            return items;
        };
        // On the ordinary sheet the master sheet's block is drawn first, then its own; on the
        // master sheet, its block is drawn only once.
        EXPECT_EQ(drawn(), (std::vector<BASE*> { behind, own }));
        design.setmastersheet(1);
        EXPECT_EQ(drawn(), std::vector<BASE*> { behind });
    });
}

// A handle edit that moves a sub-circuit's edge moves its ports, and the wires joined to them
// follow.
TEST(TaviModes, AfterAHandleEditTheWiresOfTheMovedPortsFollow)
{
    constexpr int INCH = 2540000;
    schematictest::SYMBOLFIXTURE library;
    SYMBOL* symbol = library.add("$SCPPORT");
    // $SCPPORT is built here with a $MKRNODE symbol at its origin.
    symbol->add(new PR_SYM(CTS(POINT(0, 0)), library.get("$MKRNODE"), library.style));
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // The box is one inch wide and two high from the origin; the port sits on its right edge
        // at (INCH, INCH).
        auto* box = new SUBCIRCUIT(BOX(0, 0, INCH, 2 * INCH));
        getobjectlist()->add(box, 1);
        auto* port = new TERMINAL(CTS(POINT(INCH, INCH)), library.get("$SCPPORT"), TERMINAL_PORT);
        ASSERT_EQ(port->link(), 1);
        // far is a block with a point at (4 × INCH, INCH), the wire's other end.
        auto* far = new BLOCK(VOIDBOX, { POINT(4 * INCH, INCH) });
        getobjectlist()->add(far, 1);
        auto* joined = new WIRE(port, INCH, INCH, far, 4 * INCH, INCH, 0);
        ASSERT_EQ(joined->link(), 1);
        const POINT straight[] = { POINT(INCH, INCH), POINT(4 * INCH, INCH) };
        // The wire starts as a straight two-point path from the port to far.
        joined->setpoints(straight, 2);
        tavi.refresh(0);

        // Handle 7 moves the right edge out to two inches, and the port on that edge moves with it
        // to (2 × INCH, INCH).
        ASSERT_EQ(schematictest::draghandle(*box, 7, POINT(2 * INCH, INCH)), 1) << "by the right edge's handle";
        ASSERT_EQ(port->getplacement().offset(), POINT(2 * INCH, INCH));
        // onhandleevent runs after the handle edit; the check accepts the port at either end of
        // the rerouted path.
        tavi.onhandleevent(box);
        const std::vector<POINT>& path = joined->getpoints();
        ASSERT_GE(path.size(), 2u);
        const bool fromport = path.front() == POINT(2 * INCH, INCH) || path.back() == POINT(2 * INCH, INCH);
        EXPECT_TRUE(fromport) << "the wire starts at the port where it went";
    });
}

// Tidy asks first and keeps what the design uses; Tag Instances tags the parts of the chosen device.
TEST(TaviModes, TidyKeepsTheDevicesInUseAndTagFindsTheirParts)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        COMPONENT* component = stockandplaceresistor(symbols, tavi);
        ASSERT_NE(component, nullptr);
        tavi.getdeviceselector()->set("RES", 0);
        // CMD_SELECTORFIRST + 7 with RES chosen tags the placed resistor.
        tavi.docommand(CMD_SELECTORFIRST + 7); // Tag Instances
        EXPECT_TRUE(component->istagged());

        // Answered No, Tidy keeps CAP. Answered Yes, the unused CAP goes and RES, which is in use,
        // stays.
        window.answer = IDNO;
        tavi.docommand(CMD_SELECTORFIRST + 2); // Tidy
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "Remove unused devices from the selector?");
        EXPECT_NE(tavi.getdevices()["CAP"], nullptr) << "declined";
        window.answer = IDYES;
        tavi.docommand(CMD_SELECTORFIRST + 2);
        EXPECT_EQ(tavi.getdevices()["CAP"], nullptr);
        EXPECT_NE(tavi.getdevices()["RES"], nullptr);
    });
}

// The graphics styles' page deletes a style of the user's that nothing uses, without asking, and
// refuses a built-in one.
TEST(TaviModes, TheGraphicsStylesPageDeletesOnlyTheUsersOwnStyles)
{
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // Style 0 is built in, and a user style named MINE is added.
        XSTYLE_MANAGER<GSTYLE>& styles = graphicstyles();
        const std::string builtin = styles.get(0)->name;
        ASSERT_TRUE(styles.get(0)->flags & XS_BUILTIN);
        ASSERT_GE(styles.add("MINE", GSTYLE(), 0), 0);
        // The 2D box mode shows the graphics styles page, refreshed so that MINE is listed on it.
        tavi.setmode(MODE_2DBOX);
        OBJSELECTOR* page = tavi.gettoolbox()->getcurrentpage();
        ASSERT_NE(page, nullptr);
        tavi.gettoolbox()->refresh(&styles);

        // Deleting the built-in style gives one message, and the style is still found.
        page->set(builtin.c_str(), 0);
        tavi.docommand(CMD_SELECTORFIRST + 6); // Delete
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "Graphics style '" + builtin + "' cannot be deleted because it is a system style.");
        EXPECT_GE(styles.find(builtin.c_str()), 0);

        // Deleting MINE adds no message, and the style is gone.
        page->set("MINE", 0);
        tavi.docommand(CMD_SELECTORFIRST + 6);
        EXPECT_EQ(window.messages.size(), 1u) << "no question";
        EXPECT_EQ(styles.find("MINE"), -1);
    });
}

TEST(TaviModes, TheCurrentPageOffersItsCommandsAndTheCurrentGraphItsOwn)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        tavi.getdevices().add(placetest::makedevice(symbols, "RES", 1016000, 254000));
        tavi.getdevices().add(placetest::makedevice(symbols, "OPAMP", 1016000, 508000, "*COMPONENT\nPACKAGE=DIL08\n"));
        tavi.gettoolbox()->refresh(&tavi.getdevices());
        // offered asks the editor for a command's UI state and returns '1' when it is enabled.
        auto offered = [&](unsigned short id) {
            UISTATE state {};
            tavi.editor_getuistate(id, &state);
            return state.enabled ? '1' : '0';
        };
        // pagecommands strings the page commands' states together in id order, one character per
        // command.
        auto pagecommands = [&] {
            std::string states;
            for (unsigned short id = CMD_SELECTORFIRST; id <= CMD_SELECTORLAST; ++id)
                states += offered(id);
            return states;
        };
        // Commands 289 to 297: pick, library manager, tidy, create, edit, update, delete, tag,
        // package allocation.
        const struct {
            int mode;
            const char* item; // chosen on the page; null: none
            const char* states;
        } table[] = {
            { MODE_COMPONENT, "RES", "111001110" },
            { MODE_COMPONENT, "OPAMP", "111001111" }, // a device with a packaging
            { MODE_DEVICEPIN, nullptr, "101000000" },
            { MODE_2DBOX, "", "000110100" }, // the first graphics style
            { MODE_DOT, "", "000110100" }, // a mode without a page keeps the page
        };
        // Reading the rows: RES enables pick, library manager, tidy, update, delete and tag, and
        // OPAMP adds package allocation through its PACKAGE line. Device-pin mode with nothing
        // chosen enables pick and tidy; the first graphics style enables create, edit and delete.
        for (const auto& row : table) {
            tavi.setmode(row.mode);
            OBJSELECTOR* page = tavi.gettoolbox()->getcurrentpage();
            ASSERT_NE(page, nullptr);
            // A named item is chosen by name, an empty one chooses the page's first entry, and
            // null chooses nothing.
            if (row.item && *row.item)
                page->set(row.item, 0);
            else if (row.item)
                page->select(0);
            EXPECT_EQ(pagecommands(), row.states) << "mode " << row.mode << " " << (row.item ? row.item : "");
        }

        // The graph commands: none without a graph; with one, what the graph answers, and offered
        // where it does not answer.
        for (unsigned short id : { CMD_ADDTRACES, CMD_SIMULATEGRAPH, CMD_SIMULATIONLOG })
            EXPECT_EQ(offered(id), '0') << "id " << id << " without a graph";
        // A transient graph held on the stack becomes the current graph; it offers add traces, but
        // with no traces it offers neither simulate nor the log.
        tavi::TRANSIENT graph(BOX(0, 0, 15240000, 10160000), 1, 0);
        currentgraph() = &graph;
        EXPECT_EQ(offered(CMD_ADDTRACES), '1');
        EXPECT_EQ(offered(CMD_SIMULATEGRAPH), '0') << "a graph without traces has nothing to simulate";
        EXPECT_EQ(offered(CMD_SIMULATIONLOG), '0') << "nor a log";
        // Reset before graph goes out of scope at the end of the lambda, so currentgraph keeps no
        // pointer to it.
        currentgraph() = nullptr;

        // Copy needs something on the sheet.
        EXPECT_EQ(offered(CMD_COPY), '0');
        // Copy is offered once a linked component is on the sheet.
        auto* component = new COMPONENT(CTS(POINT(0, 0)), static_cast<DEVICE*>(tavi.getdevices()["RES"]), 0);
        ASSERT_EQ(component->link(), 1);
        EXPECT_EQ(offered(CMD_COPY), '1');
    });
}

TEST(TaviSheets, NextAndPreviousWrapWithABeepAndTheMenuListsTenRootSheets)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // roots refers to the design's own list, so it sees the sheets added below.
        const std::vector<SHEET*>& roots = getdesign().getrootsheets();
        tavi.docommand(CMD_NEXTROOTSHEET);
        EXPECT_EQ(window.sheet(), roots.front()) << "a single root sheet stays";
        tavi.docommand(CMD_NEWSHEET);
        tavi.docommand(CMD_NEWSHEET);
        ASSERT_EQ(roots.size(), 3u);
        tavi.docommand(CMD_ROOTSHEETFIRST);
        ASSERT_EQ(window.sheet(), roots[0]);
        // From root 0, next goes to root 1 without a beep. Two more nexts pass the end and wrap to
        // root 0 with one beep, and previous wraps to root 2 with a second beep.
        tavi.docommand(CMD_NEXTSHEET);
        EXPECT_EQ(window.sheet(), roots[1]);
        EXPECT_EQ(window.beeps, 0);
        tavi.docommand(CMD_NEXTSHEET);
        tavi.docommand(CMD_NEXTSHEET);
        EXPECT_EQ(window.sheet(), roots[0]) << "from the last to the first";
        EXPECT_EQ(window.beeps, 1);
        tavi.docommand(CMD_PREVIOUSSHEET);
        EXPECT_EQ(window.sheet(), roots[2]) << "from the first to the last";
        EXPECT_EQ(window.beeps, 2);
        // From the master sheet, next goes to the first root.
        tavi.docommand(CMD_MASTERSHEET);
        EXPECT_TRUE(getdesign().ismastersheet());
        tavi.docommand(CMD_NEXTSHEET);
        EXPECT_EQ(window.sheet(), roots[0]) << "from the master sheet to the first";

        // Nine more sheets make twelve roots.
        for (int i = 0; i < 9; ++i)
            tavi.docommand(CMD_NEWSHEET);
        ASSERT_EQ(roots.size(), 12u);
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, CMD_NEWSHEET, "&New Sheet");
        // The menu starts with New Sheet; appendsheetmenu adds a separator and ten sheet entries,
        // two fewer than the roots.
        tavi.appendsheetmenu(menu, 1, 0);
        EXPECT_EQ(GetMenuItemCount(menu), 1 + 1 + 10) << "a separator and ten root sheets";
        DestroyMenu(menu);
    });
}

TEST(TaviSheets, RemovingTheLastRootSheetIsRefused)
{
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // With one root, removal is refused; the refusal is the second message recorded.
        tavi.docommand(CMD_REMOVESHEET);
        ASSERT_EQ(window.messages.size(), 2u);
        EXPECT_EQ(window.messages[1], "Cannot remove last sheet or a non-root sheet from the design.");
        EXPECT_EQ(getdesign().getrootsheets().size(), 1u);

        tavi.docommand(CMD_NEWSHEET);
        // With two roots, removal asks first: No keeps both, Yes removes one.
        window.answer = IDNO;
        tavi.docommand(CMD_REMOVESHEET);
        EXPECT_EQ(getdesign().getrootsheets().size(), 2u) << "the user said no";
        window.answer = IDYES;
        tavi.docommand(CMD_REMOVESHEET);
        EXPECT_EQ(getdesign().getrootsheets().size(), 1u);
    });
}

TEST(TaviEdit, AnImportedImageIsSizedFromItsPixelsAndAnUnreadableOneIsRefused)
{
    // The images it writes go into a folder of its own.
    std::filesystem::current_path(vkt::test::makeTempSubfolder("images"));
    withtavi([](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        // A file that cannot be opened returns 0 and is named in the message.
        EXPECT_EQ(tavi.getdesigncommands().importimage("missing.png"), 0);
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.messages[0], "Unable to open image file:'missing.png'.");
        // The view's centre off the grid.
        tavi.setscale(POINT(254000 / 3, 254000 / 7), tavi.geteditstatus().scale, 1);

        // 200 pixels at 11811 dots per metre come to 200 × 100000000 / 11811, about 1693337 units,
        // and 100 pixels to about 846668. Without dots, 100 pixels make an inch.
        const struct {
            const char* file;
            int dots; // per metre; 0: none recorded
            int width;
            int height;
        } images[] = { { "plain.png", 0, 5080000, 2540000 }, { "fine.png", 11811, 1693338, 846669 } };
        for (const auto& i : images) {
            QImage image(200, 100, QImage::Format_RGB32);
            image.fill(i.dots ? Qt::darkYellow : Qt::darkCyan);
            if (i.dots) {
                image.setDotsPerMeterX(i.dots);
                image.setDotsPerMeterY(i.dots);
            }
            // Saved into the temporary folder made the working directory above.
            ASSERT_TRUE(image.save(i.file));
            // The drag starts at the view's centre; a click drops it there.
            APPLNVIEWDVC* view = tavi.getmaindevice();
            const tagPOINT centre = view->world2client(view->getvisiblearea().centre());
            // The press and release at the view's centre are sent before the import, for the drag
            // the import starts.
            inputtest::mouse(*view, WM_LBUTTONDOWN, centre, MK_LBUTTON);
            inputtest::mouse(*view, WM_LBUTTONUP, centre);
            inputtest::WATCHDOG watchdog;
            // importimage returns 1 once the image is placed, and the image is then the last
            // object.
            ASSERT_EQ(tavi.getdesigncommands().importimage(i.file), 1) << i.file;
            auto* placed = dynamic_cast<IMAGE*>(getobjectlist()->last());
            ASSERT_NE(placed, nullptr) << i.file;
            const BOX area = placed->getarea(AREACODES(AREA_BODY));
            EXPECT_NEAR(area.x2 - area.x1, i.width, 2) << i.file;
            EXPECT_NEAR(area.y2 - area.y1, i.height, 2) << i.file;
            // The image's centre lands on the cursor position, on the grid, though the view's
            // centre was set off it.
            EXPECT_EQ(area.centre(), view->getcursorpos()) << "dropped on the grid's point: " << i.file;
        }
        EXPECT_EQ(getobjectlist()->count(), 2);
        {
            // An Escape queued before the import cancels its drag, so it returns 0 and adds
            // nothing.
            inputtest::queue(*tavi.getmaindevice(), inputtest::keydown(VK_ESCAPE));
            inputtest::WATCHDOG watchdog;
            EXPECT_EQ(tavi.getdesigncommands().importimage("plain.png"), 0) << "the drag cancelled";
        }
        EXPECT_EQ(getobjectlist()->count(), 2);
        // Under a real X server (VKT_SCREENSHOT_PATH set) the window with both images is kept: the
        // one at 300 dots to the inch a third of the size of the one without a resolution.
        if (const char* path = std::getenv("VKT_SCREENSHOT_PATH")) {
            tavi.docommand(EDITCMD_REDRAW);
            // The condition never holds, so turnuntil runs out its limit of 500 before the grab.
            wintest::turnuntil([] { return false; }, 500);
            RECT area;
            // The grab covers the frame window's rectangle on the primary screen.
            GetWindowRect(window.frame->hwnd, &area);
            const QImage shot = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, area.left, area.top, area.right - area.left, area.bottom - area.top)
                                    .toImage();
            EXPECT_TRUE(shot.save(path, "PNG"));
        }
    });
}

TEST(TaviModes, ObjectCommandsWhoseModulesAreMissingSaySoAndDoNothing)
{
    schematictest::SYMBOLFIXTURE symbols;
    withtavi([&](appltest::TESTPROCESS& process, TAVIAPP& tavi) {
        WINDOWED window(process, tavi);
        placeresistor(symbols, tavi);
        ASSERT_EQ(getobjectlist()->count(), 1);
        tavi.setmode(MODE_SELECTION);

        const struct {
            unsigned short id;
            const char* text;
        } table[] = {
            { CTXCMD_EXPLORERPART, "The design explorer module 'PELVARD' is not installed: the command does nothing." },
            { CTXCMD_LAYOUTNET, "The design explorer module 'PELVARD' is not installed: the command does nothing." },
            { CTXCMD_DATASHEET, "No datasheet is available for this component." },
            { CTXCMD_MODELHELP, "Model Help is not available for this component." },
            { CTXCMD_OPERATINGPOINT, "Simulation must be paused whilst measuring!" },
        };
        for (const auto& row : table) {
            // Messages are cleared per row, so each command must return 0 and show exactly its own
            // single message.
            window.messages.clear();
            EXPECT_EQ(tavi.oneditcmd(row.id), 0) << row.id;
            EXPECT_EQ(window.messages, std::vector<std::string> { row.text }) << row.id;
        }
    });
}

} // namespace
