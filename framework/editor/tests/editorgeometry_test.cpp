// The editor's view geometry and grid, through the demo editor: zoom steps and their clamps, the
// view kept inside the world, coordinate and length texts, and the grid a snap gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/appln/applnmenu.h"
#include "framework/editor/gridspacing.h"
#include "framework/menus/menuitem.h"
#include "framework/tests/demoeditor/demofixture.h"
#include "platform/win/keys.h"
#include "platform/win/menu.h"
#include "platform/win/paint.h"

using demotest::runwithdemo;

namespace {

// The demo editor noting each area of its main view it paints.
class PAINTWATCH : public DEMOEDITOR {
public:
    using DEMOEDITOR::DEMOEDITOR;
    // Records the box only when the main view's device paints it and the box is valid, then passes
    // the call on to the demo editor so the view still paints as usual.
    void draw_area(BOX area, int full, APPLNVIEWDVC* device) override
    {
        // Paints of the overview device and invalid boxes are skipped, so the grid-origin test
        // counts the main view's repaints only.
        if (device == getmaindevice() && area.isvalid())
            painted.push_back(area);
        DEMOEDITOR::draw_area(area, full, device);
    }
    // Filled on each main-view paint; the tests clear it right before the step they measure.
    std::vector<BOX> painted;
};

} // namespace

// Each step multiplies or divides the scale by 1.5 and truncates, within 10 to 10000: 15 in gives
// 22 (22.5), 100 out gives 66 (66.7), 9000 in would give 13500 and stops at 10000, and 10 out
// stays 10.
TEST(EditorGeometry, ZoomStepsByHalfAgainAndStopsAtTheScaleLimits)
{
    struct Case {
        int scale;
        unsigned short command;
        int expected;
    };
    const Case cases[] = {
        { 15, EDITCMD_ZOOMIN, 22 },
        { 100, EDITCMD_ZOOMOUT, 66 },
        { 10, EDITCMD_ZOOMOUT, 10 },
        { 9000, EDITCMD_ZOOMIN, 10000 },
        { 10000, EDITCMD_ZOOMIN, 10000 },
    };
    // One demo editor serves all cases; the lambda gets the fixture, the editor and its main
    // view's device.
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        for (const Case& c : cases) {
            // Each case first resets the scale around the drawing's centre, so no case depends on
            // the one before.
            demo.setview(c.scale, demo.getdrawing().extent().centre());
            EXPECT_EQ(demo.docommand(c.command), 1);
            EXPECT_EQ(status.scale, c.expected) << c.scale << " zoomed by " << c.command;
            // The pick distance follows the scale inversely, with integer division: at 22 it is
            // 12700000 / 22 = 577272.
            EXPECT_EQ(status.pickdistance, 12700000 / c.expected);
        }
        // Reset to 100 so the wheel steps can be traced: -120 gives 100 / 1.5 = 66, then +120
        // gives 66 * 1.5 = 99.
        demo.setview(100, demo.getdrawing().extent().centre());
        demo.onmousewheel(&device, -120, 0);
        EXPECT_EQ(status.scale, 66) << "the wheel towards the user zooms out";
        demo.onmousewheel(&device, 120, 0);
        EXPECT_EQ(status.scale, 99);
        // The wheel changes the scale without leaving a command in the status.
        EXPECT_EQ(status.command, 0);
    });
}

// Fitting a box takes the scale of its tighter axis, clamped at 10; a void box with a void extent
// takes the minimum scale.
TEST(EditorGeometry, FittingABoxTakesTheTighterAxisAndAVoidDrawingTheWidestView)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        // A reference, so it reads the view area the editor holds right now and not a copy.
        const BOX& view = demo.getviewarea();
        // A box 0 wide and 2540000 high can only fit by its height; the test expects the view's
        // height as the scale and fit state -1.
        demo.setscale(BOX(0, 0, 0, 2540000), 0);
        EXPECT_EQ(status.scale, int(view.height())) << "a box of no width fits by its height";
        EXPECT_EQ(status.fitstate, -1);
        demo.setscale(BOX(0, 0, 25400000, 25400000), 0);
        // A 25400000 square expects the smaller view side divided by 10, and never less than 10.
        EXPECT_EQ(status.scale, std::max(10, int(std::min(view.width(), view.height()) / 10)));
        // The status extent is made void as well, so the void box is asked for with no drawing
        // extent set.
        status.extent = VOIDBOX;
        demo.setscale(VOIDBOX, 0);
        EXPECT_EQ(status.scale, status.minscale);
        EXPECT_EQ(status.fitstate, 0);
    });
}

// Centres asked near or past plus or minus 1000000000 are pulled in until the view's edge lies on
// that limit.
TEST(EditorGeometry, TheViewStaysInsideTheWorldsLimits)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        struct Case {
            POINT asked;
            int rightedge; // 1: the view's right (top) edge on the limit, -1: the left (bottom)
        };
        // The second case asks for an x of -999999999, which is inside the limit, yet half the
        // view would still reach past -1000000000, so it is pulled in too.
        const Case cases[] = { { POINT(1000000000, 1000000000), 1 }, { POINT(-999999999, -1000000000), -1 } };
        for (const Case& c : cases) {
            demo.setscale(c.asked, 10, 0);
            // Read after setscale so the width and height belong to the new scale.
            BOX visible = device.getvisiblearea();
            int64_t w = visible.width();
            int64_t h = visible.height();
            // The centre that puts the edge on the limit: 1000000000 minus half the width on the
            // right, or half the width minus 1000000000 on the left.
            int64_t x = c.rightedge > 0 ? 1000000000 - w / 2 : w / 2 - 1000000000;
            int64_t y = c.rightedge > 0 ? 1000000000 - h / 2 : h / 2 - 1000000000;
            // The device's visible area is whole pixels: within a unit of its half.
            EXPECT_NEAR(status.viewcentre.x, x, 1);
            EXPECT_NEAR(status.viewcentre.y, y, 1);
            // The device's origin follows the clamped centre, not the one asked for.
            EXPECT_EQ(device.getorigin(), status.viewcentre);
        }
        demo.setscale(POINT(12345, -6789), 10, 0);
        // Far from both limits nothing is clamped, so the centre stays exactly as asked.
        EXPECT_EQ(status.viewcentre, POINT(12345, -6789)) << "a centre well inside is kept";
    });
}

// Going by the cases, 2540000 units are 1000.0 th and 25.400 mm, so a thou is 2540 units and a
// millimetre 100000.
TEST(EditorGeometry, CoordinatesAreWrittenFromTheGridOriginInThouOrMillimetres)
{
    struct Case {
        int metric;
        int32_t x, y; // from the grid origin
        const char* textx;
        const char* texty;
        const char* units;
        long length;
        const char* lengthtext;
    };
    // Coordinates carry a sign and one decimal in th or three in mm; lengths carry no sign and are
    // right-aligned to nine characters: a length of 254 gives "      0.1".
    const Case cases[] = {
        { 0, 2540000, 0, "+1000.0", "+0.0", "th", 2540000, "   1000.0" },
        { 1, 2540000, 0, "+25.400", "+0.000", "mm", 2540000, "   25.400" },
        { 0, -254, 1270, "-0.1", "+0.5", "th", 254, "      0.1" },
        { 1, -100000, 100, "-1.000", "+0.001", "mm", 100000, "    1.000" },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        // The grid origin is moved off zero so the test checks that coordinates are measured from
        // it and not from the world's zero.
        status.gridorigin = POINT(5000, -7000);
        for (const Case& c : cases) {
            status.metric = c.metric;
            char x[32];
            char y[32];
            char length[32];
            // Cleared before each call, so a units pointer left over from the last case cannot
            // pass.
            const char* units = nullptr;
            demo.fmtcoord(POINT(5000 + c.x, -7000 + c.y), x, y, &units);
            EXPECT_STREQ(x, c.textx);
            EXPECT_STREQ(y, c.texty);
            EXPECT_STREQ(units, c.units);
            units = nullptr;
            demo.fmtdimension(c.length, length, &units);
            EXPECT_STREQ(length, c.lengthtext);
            EXPECT_STREQ(units, c.units);
        }
    });
}

// From the cases: a snap under the threshold is grown by small factors until it reaches it, e.g.
// 2540 doubles three times to 20320, still under 40000, then a factor of five gives 101600.
TEST(EditorGrid, TheMinorGridGrowsFromTheSnapByTheFactorsOfTheMajor)
{
    struct Case {
        const char* what;
        int major, snap, threshold;
        GRIDSPACING expected;
    };
    // In the off-major case 300000 doubles to 600000, then to 1200000, and the major is expected
    // to be 0.
    const Case cases[] = {
        { "100 th at 8 pixels to 100,000 units: majors every ten minors", 254000000, 254000, 100098,
            { 2540000, 254000 } },
        { "1 mm under a threshold of 250,000: grown by twos", 100000000, 100000, 250000, { 10000000, 400000 } },
        { "a fine snap grown by its twos, then a five", 254000000, 2540, 40000, { 2540000, 101600 } },
        { "no snap: no grid", 254000000, 0, 100000, { 0, 0 } },
        { "a snap off the major: doubled, the major dropped", 254000000, 300000, 1000000, { 0, 1200000 } },
        { "a snap wider than the threshold stays; its major a decade closer", 100000000, 5000000, 100,
            { 10000000, 5000000 } },
    };
    for (const Case& c : cases) {
        // Only gridspacing is called here; no editor is needed.
        GRIDSPACING grid = gridspacing(c.major, c.snap, c.threshold);
        EXPECT_EQ(grid.major, c.expected.major) << c.what;
        EXPECT_EQ(grid.minor, c.expected.minor) << c.what;
    }
}

// Snap choice 1 is expected to give a snap of 127000 units, which then sets the device's snap, the
// hit distance and the grid.
TEST(EditorGrid, TheSnapChoiceSetsTheViewsSnapAndGrid)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        // At scale 100 the pick distance is 12700000 / 100 = 127000.
        demo.setview(100, POINT());
        status.snapindex = 1;
        // The grid kind sits in the bits from 4 up; 2 is chosen here, and the test reads it back
        // with >> 4.
        status.gridkind = 2 << 4;
        demo.docommand(EDITCMD_SNAP);
        EXPECT_EQ(status.snapvalue, 127000);
        int x = 0;
        int y = 0;
        device.getsnap(x, y);
        EXPECT_EQ(x, 127000);
        // Half the snap is 63500, which is less than the pick distance of 127000, so 127000 is
        // expected.
        EXPECT_EQ(status.hitdistance, std::max(127000 / 2, status.pickdistance));
        // 127000 is under 203200, and one doubling to 254000 passes it, so the minor grid is
        // expected at 254000 and the major at ten times that.
        EXPECT_EQ(status.minorgrid, 254000) << "8 pixels at 100 per inch are 203,200 units";
        EXPECT_EQ(status.majorgrid, 2540000);
        // Each grid command moves the kind on: from 2 to 0, then to 1.
        demo.docommand(EDITCMD_GRID);
        EXPECT_EQ(status.gridkind >> 4, 0u) << "lines, then none";
        demo.docommand(EDITCMD_GRID);
        EXPECT_EQ(status.gridkind >> 4, 1u);
    });
}

// The overview's pointer covers more of the drawing than the main view's: it hits within half
// its snap of 0.1 inch, or within 5 of its pixels once they are wider than that.
TEST(EditorGrid, TheOverviewHitsWithinHalfItsSnapOrFiveOfItsOwnPixels)
{
    // Checked for a 1-inch drawing, where the 127000 floor is expected to win, and for a 200-inch
    // drawing, where five overview pixels are.
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNEDITSTATUS& status = demo.geteditstatus();
        APPLNVIEWDVC* overview = demo.getoverviewdevice();
        ASSERT_NE(overview, nullptr);
        for (int32_t inches : { 1, 200 }) {
            status.extent = BOX(0, 0, inches * 2540000, inches * 2540000);
            // Called after each new extent so the overview is fitted to it before its pixel size
            // is measured.
            demo.setoverview();
            // The width of five pixels in world units, taken from the overview's own mapping; the
            // cast makes the subtraction 64-bit.
            const int64_t fivepixels = int64_t(overview->client2world(tagPOINT { 5, 0 }).x)
                - overview->client2world(tagPOINT { 0, 0 }).x;
            // The allowed error is a fifth of five pixels plus one, so the result may be off by
            // about one pixel.
            EXPECT_NEAR(status.overviewhitdistance, std::max<int64_t>(127000, fivepixels), fivepixels / 5 + 1)
                << inches << " inches";
        }
        // Runs after the 200-inch case, so it checks the last distance measured.
        EXPECT_GT(status.overviewhitdistance, 127000) << "a wide drawing: the pixels win";
    });
}

// Each snap item shows its value in th or mm and, after a tab, the key bound to its command.
TEST(EditorGrid, TheSnapMenuItemsShowTheirValuesAndTheKeysBoundToThem)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC&) {
        APPLNMENU* bar = demo.getmenubar();
        ASSERT_NE(bar, nullptr);
        HMENU popup = CreatePopupMenu();
        // The snap index goes in the bits from 12 up of each item's id, so the four items differ
        // only in those bits.
        for (unsigned i = 0; i < 4; ++i)
            AppendMenuA(popup, MF_STRING, EDITCMD_SNAP | (i << 12), "Snap");
        int chosen = 0;
        // Converted through APPLNMODULE, so the command target is the demo editor seen as its
        // module.
        ICMDTARGET* target = static_cast<APPLNMODULE*>(&demo);
        auto* group = new MENUGROUP(popup, 0, target, &chosen);
        // The group is made with its first member; three more make one member for each of the four
        // items.
        for (int i = 1; i < 4; ++i)
            group->addmember();
        bar->additem(group, target);
        // F5 is bound to index 0; F7, with the extra bits 0x22000, is bound to index 2. Items 1
        // and 3 get no key, so their texts end with no tab.
        demo.getkeytranslator()->assign(0x110, EDITCMD_SNAP, VK_F1 + 4);
        demo.getkeytranslator()->assign(0x110, EDITCMD_SNAP | 0x2000, (VK_F1 + 6) | 0x22000);
        demo.geteditstatus().metric = 0;
        // Called after the units are chosen, so the item texts are written in those units.
        demo.setgrid(demo.geteditstatus().gridorigin, 0);
        const char* imperial[] = { "Snap 0.1in\tF5", "Snap 50th", "Snap 25th\tF7", "Snap 10th" };
        for (int i = 0; i < 4; ++i) {
            char text[64] = "";
            GetMenuStringA(popup, UINT(i), text, sizeof text, MF_BYPOSITION);
            EXPECT_STREQ(text, imperial[i]);
        }
        demo.geteditstatus().metric = 1;
        demo.setgrid(demo.geteditstatus().gridorigin, 0);
        char text[64] = "";
        GetMenuStringA(popup, 3, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "Snap 0.1mm") << "the metric choices once the units are";
        // The popup was made in this test and is destroyed here.
        DestroyMenu(popup);
    });
}

// Both with and without double buffering, moving the grid origin by whole minor steps repaints
// only the old and the new mark; a move half a step off repaints the whole view.
TEST(EditorGrid, AGridOriginMovedByWholeStepsRepaintsOnlyItsTwoMarks)
{
    for (int doublebuffer : { 0, 1 }) {
        runwithdemo<PAINTWATCH>(10, [&](auto&, PAINTWATCH& demo, APPLNVIEWDVC& device) {
            device.setgdidoublebuffer(doublebuffer);
            APPLNEDITSTATUS& status = demo.geteditstatus();
            status.gridkind = 2 << 4;
            POINT from = demo.getdrawing().extent().centre();
            // Snapped to the 254000 grid so that the start lies on a minor step.
            from.snap(254000, 254000);
            demo.setview(100, from);
            demo.setgrid(from, 1);
            // Flushes the paints from setup before painted is cleared.
            UpdateWindow(device.gethwnd());
            ASSERT_EQ(status.minorgrid, 254000);
            demo.painted.clear();
            // Ten steps right and four down, both whole steps of the 254000 minor grid.
            POINT to(from.x + 10 * 254000, from.y - 4 * 254000);
            demo.setgrid(to, 1);
            UpdateWindow(device.gethwnd());
            ASSERT_EQ(demo.painted.size(), 2u) << "double buffered: " << doublebuffer;
            POINT between((from.x + to.x) / 2, (from.y + to.y) / 2);
            for (const BOX& area : demo.painted) {
                // The != acts as an exclusive or: each area holds exactly one of the two marks.
                EXPECT_TRUE(area.contains(from) != area.contains(to)) << "one mark each";
                EXPECT_FALSE(area.contains(between));
                // At scale 100 a pixel is 25400 units, so this allows two grid steps plus ten
                // pixels.
                EXPECT_LT(area.width(), 2 * 254000 + 10 * 25400) << "a mark and a few pixels";
            }
            demo.painted.clear();
            // 127000 is half a step, so the new origin lies off the old grid.
            demo.setgrid(POINT(to.x + 127000, to.y), 1);
            UpdateWindow(device.gethwnd());
            EXPECT_EQ(device.getrepaintmode(), 0);
            ASSERT_FALSE(demo.painted.empty());
            EXPECT_TRUE(demo.painted.front().contains(device.getvisiblearea()))
                << "half a step off the grid: the whole view";
        });
    }
}
