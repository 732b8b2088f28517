/*
 * Tests the view device against the demo editor's view: world-to-pixel mapping at several zooms
 * and origins, snapping to the grid, arrow-key grid steps, panning at the view's edge, and that
 * the exclusive-or crosshair and host highlight leave no trace after a repaint, zoom or resize.
 * Each test runs inside runwithdemo, which hands it the demo editor and its device. Pixel checks
 * read back what the window shows. They first move the view to blank paper far from the drawing
 * and take a snapshot before the cursor shows, to compare with the view once it is hidden.
 */
#include "framework/views/applnviewdvc.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/tests/demoeditor/demofixture.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/paint.h"

namespace {

using demotest::runwithdemo;

// Both are world units per inch: UPI for setmapping's third argument, INCH typed as a coordinate
// so case tables can build points from it.
constexpr long UPI = 2540000;
constexpr int32_t INCH = 2540000;

// Half the client size, rounded down: with a width of 801 the centre column is 400.
tagPOINT clientcentre(APPLNVIEWDVC& device)
{
    RECT client {};
    GetClientRect(device.gethwnd(), &client);
    return tagPOINT { client.right / 2, client.bottom / 2 };
}

// Every pixel the view shows, the overlay combined in.
std::vector<COLORREF> shown(APPLNVIEWDVC& device)
{
    RECT client {};
    GetClientRect(device.gethwnd(), &client);
    HDC dc = GetDC(device.gethwnd());
    std::vector<COLORREF> pixels;
    // Row by row, so pixel (x, y) sits at index y * client.right + x, the index the crosshair test
    // reads from.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(device.gethwnd(), dc);
    return pixels;
}

// One pixel in client coordinates; the device context is fetched and released on each call.
COLORREF pixel(APPLNVIEWDVC& device, int x, int y)
{
    HDC dc = GetDC(device.gethwnd());
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(device.gethwnd(), dc);
    return colour;
}

} // namespace

TEST(ViewDevice, MapsWorldToPixelsAtSeveralZoomsAndOrigins)
{
    struct Case {
        long pixelsperinch;
        POINT origin;
        POINT world;
        int dx, dy; // pixels from the client centre
    };
    // Worked case: at 10 pixels per inch, 1000000000 units are about 393.7 inches, so 3937 pixels
    // right and, since world y grows upwards, 3937 pixels down; at 1000 pixels per inch one pixel
    // is 2540 units.
    const Case cases[] = {
        { 100, { 0, 0 }, { INCH, 0 }, 100, 0 },
        { 100, { 0, 0 }, { 0, INCH }, 0, -100 }, // world y grows upwards
        { 100, { 0, 0 }, { -INCH / 2, -INCH / 4 }, -50, 25 },
        { 50, { INCH, -INCH }, { 3 * INCH, -INCH }, 100, 0 },
        { 1000, { 123456, 0 }, { 123456 + 2540 * 7, 2540 * 3 }, 7, -3 },
        { 10, { 0, 0 }, { 1000000000, -1000000000 }, 3937, 3937 },
        { 400, { -INCH, INCH }, { -INCH, INCH }, 0, 0 },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        tagPOINT middle = clientcentre(device);
        for (const Case& c : cases) {
            // Each case sets its own mapping and origin, so no case depends on the one before.
            device.setmapping(c.pixelsperinch, c.pixelsperinch, UPI);
            device.setorigin(c.origin);
            tagPOINT centre = device.world2client(c.origin);
            EXPECT_LE(std::abs(centre.x - middle.x), 1) << "the origin lies in the middle of the view";
            EXPECT_LE(std::abs(centre.y - middle.y), 1);
            tagPOINT at = device.world2client(c.world);
            EXPECT_EQ(at.x - centre.x, c.dx) << c.pixelsperinch << " pixels to the inch";
            EXPECT_EQ(at.y - centre.y, c.dy) << c.pixelsperinch << " pixels to the inch";
            POINT back = device.client2world(at);
            // At 100 pixels per inch a pixel spans 25400 units, so a round trip may be off by at
            // most 12700.
            int32_t perpixel = int32_t(UPI / c.pixelsperinch);
            EXPECT_LE(std::abs(back.x - c.world.x), perpixel / 2) << "a round trip stays inside the pixel";
            EXPECT_LE(std::abs(back.y - c.world.y), perpixel / 2);
        }
    });
}

TEST(ViewDevice, SnapsToTheGridRoundingHalvesAwayFromZero)
{
    struct Case {
        POINT origin;
        long stepx, stepy, scale;
        POINT raw;
        POINT snapped;
    };
    // Step 254 at scale 10 is a grid of 25.4 units: raw 13 is 130 tenths, plus half a step (127)
    // gives 257, one step, expected as 25. With origin 100 and step 1000, raw 600 lies 500 past
    // the origin and goes to 1100, while -400 lies 500 below and goes to -900.
    const Case cases[] = {
        { { 0, 0 }, 254, 254, 10, { 13, -13 }, { 25, -25 } }, // a grid of 25.4 units
        { { 0, 0 }, 254, 254, 10, { 12, -12 }, { 0, 0 } },
        { { 0, 0 }, 254, 254, 10, { 38, 39 }, { 25, 50 } }, // 380 + 127 < 2 steps, 390 + 127 > 2
        { { 100, 100 }, 1000, 1000, 1, { 600, -400 }, { 1100, -900 } },
        { { 0, 0 }, 0, 1000, 1, { 1234, 1234 }, { 1234, 1000 } }, // no step along x
        { { 0, 0 }, 0, 0, 1, { 1234, -5678 }, { 1234, -5678 } }, // no grid
        { { 0, 0 }, 100, 100, 0, { 149, 151 }, { 100, 200 } }, // no scale counts as 1
        { { 0, 0 }, 254, 254, 10, { 1000000000, -1000000000 }, { 1000000006, -1000000006 } },
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        for (const Case& c : cases) {
            POINT origin = c.origin;
            // setsnap takes the origin by non-const reference, so each case passes a copy.
            device.setsnap(origin, c.stepx, c.stepy, c.scale);
            device.setcursorpos(c.raw);
            EXPECT_EQ(device.getcursorpos(), c.snapped) << c.raw.x << ", " << c.raw.y;
            // The raw position stays as the pointer's, unsnapped, whatever the grid.
            EXPECT_EQ(device.getpointerpos(), c.raw);
        }
    });
}

TEST(ViewDevice, TheCrosshairGoesWithoutTraceWhateverItsModes)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        demo.setview(100, POINT(50000000, 50000000)); // blank paper, away from the drawing
        UpdateWindow(device.gethwnd());
        device.setxcursor(XCURSOR_SMALL);
        // c is read back from the cursor, so it is where the figures are drawn even if the grid
        // moved the point.
        device.setcursorpos(device.client2world(clientcentre(device)));
        std::vector<COLORREF> before = shown(device);
        tagPOINT c = device.world2client(device.getcursorpos());

        device.showcursor(1);
        EXPECT_NE(shown(device), before) << "the small cross shows";
        // Changing the mode while the cursor shows takes the small cross off and draws the full
        // one, and answers the old mode.
        EXPECT_EQ(device.setxcursor(XCURSOR_FULL), XCURSOR_SMALL);
        EXPECT_EQ(pixel(device, 2, c.y), RGB(0, 0, 0)) << "the full crosshair inverts the white sheet";
        RECT client {};
        GetClientRect(device.gethwnd(), &client);
        // A point off both of the crosshair's lines shows only whether the small cross left
        // anything behind.
        EXPECT_EQ(pixel(device, c.x + 4, c.y + 4), before[size_t((c.y + 4) * client.right + c.x + 4)])
            << "no trace of the small cross";

        // A paint beneath the cursor leaves it, and its removal leaves the paint whole.
        device.invalidate(VOIDBOX, REPAINT_ALL);
        // UpdateWindow runs the paint now, so the check that follows sees its result.
        UpdateWindow(device.gethwnd());
        EXPECT_EQ(pixel(device, 2, c.y), RGB(0, 0, 0));
        // showcursor answers the previous state, so 1 here.
        EXPECT_EQ(device.showcursor(0), 1);
        EXPECT_EQ(shown(device), before);
    });
}

// The crosshair lies on the overlay in pixels: a zoom while it shows must not leave its old lines
// behind when it goes.
TEST(ViewDevice, TheCrosshairLeavesNoLinesBehindAZoom)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        const POINT paper(50000000, 50000000); // blank paper, away from the drawing
        demo.setview(200, paper);
        UpdateWindow(device.gethwnd());
        // The reference is taken at the zoom the test ends at, so the comparison sees only what
        // the cursor left.
        std::vector<COLORREF> blank = shown(device);

        demo.setview(100, paper);
        UpdateWindow(device.gethwnd());
        device.setxcursor(XCURSOR_FULL);
        tagPOINT offcentre = clientcentre(device);
        // Off centre, because the view zooms about the paper point at its centre: a crosshair
        // through the centre could land on the same pixels at both zooms and hide a stale line.
        offcentre.x += 40;
        offcentre.y += 30;
        device.setcursorpos(device.client2world(offcentre));
        device.showcursor(1);
        demo.setview(200, paper);
        UpdateWindow(device.gethwnd());
        device.showcursor(0);
        UpdateWindow(device.gethwnd());
        EXPECT_EQ(shown(device), blank);
    });
}

// An editor's bars and panes take their room after its view first shows the crosshair: the view
// shrinks and grows again, and the crosshair must still go without a trace, also where it lay
// beyond the smaller view.
TEST(ViewDevice, TheCrosshairLeavesNoLinesBehindAResizeOfTheView)
{
    // Both orders: hidden while the view is smaller than where the crosshair was drawn, and hidden
    // after it has grown back.
    for (bool hiddenwhilesmall : { false, true }) {
        SCOPED_TRACE(hiddenwhilesmall ? "hidden while the view is small" : "hidden once the view has grown back");
        runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
            demo.setview(100, POINT(50000000, 50000000)); // blank paper, away from the drawing
            HWND view = device.gethwnd();
            RECT area {};
            GetWindowRect(view, &area);
            // The rectangle's two corners go from screen to parent client coordinates, so
            // MoveWindow puts the view back in its own place.
            MapWindowPoints(nullptr, GetParent(view), reinterpret_cast<tagPOINT*>(&area), 2);
            const int width = area.right - area.left;
            const int height = area.bottom - area.top;
            auto resize = [&](int dx, int dy) {
                // The view keeps its top-left corner and loses dx and dy pixels from its right and
                // bottom; resize(0, 0) restores it.
                MoveWindow(view, area.left, area.top, width - dx, height - dy, TRUE);
                UpdateWindow(view);
            };
            UpdateWindow(view);
            std::vector<COLORREF> blank = shown(device);

            device.setxcursor(XCURSOR_FULL);
            device.setcursorpos(device.client2world(clientcentre(device)));
            device.showcursor(1);
            resize(24, 26);
            if (hiddenwhilesmall)
                device.showcursor(0);
            resize(0, 0);
            if (!hiddenwhilesmall)
                device.showcursor(0);
            UpdateWindow(view);
            EXPECT_EQ(shown(device), blank);
        });
    }
}

// The host's highlight is drawn with the cursor: the cursor hidden again, the view is as it was.
TEST(ViewDevice, TheHostsHighlightGoesWithTheCursor)
{
    // A square a fifth of an inch wide about the point, filled red, standing in as the host's
    // highlight object.
    class LIT : public APPLNOBJECT {
    public:
        explicit LIT(POINT at)
            : box(at.x - INCH / 10, at.y - INCH / 10, at.x + INCH / 10, at.y + INCH / 10)
        {
        }
        BOX getarea(AREACODES) override { return box; }
        void map(CTS) override { }
        void plot(VGDVC* device, DRAWMODES) override { device->fillbox(box, RGB(255, 0, 0)); }

    private:
        BOX box;
    };
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        demo.setview(100, POINT(50000000, 50000000)); // blank paper, away from the drawing
        UpdateWindow(device.gethwnd());
        // Both are needed: the highlight is drawn only when a mode is set and it is enabled.
        device.sethcursor(HCURSOR_OBJECT);
        device.enablehcursor(1);
        device.setcursorpos(device.client2world(clientcentre(device)));
        const std::vector<COLORREF> before = shown(device);
        LIT lit(device.getcursorpos());
        // lit lives only in this lambda, so the highlight is cleared again before the lambda
        // returns.
        demo.geteditstatus().highlight = &lit;

        device.showcursor(1);
        EXPECT_NE(shown(device), before) << "the highlight shows";
        device.showcursor(0);
        EXPECT_EQ(shown(device), before);
        demo.geteditstatus().highlight = nullptr;
    });
}

TEST(ViewDevice, AnArrowKeyMovesTheCursorOneStepOnlyOnAFullGrid)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR&, APPLNVIEWDVC& device) {
        tagPOINT screen = clientcentre(device);
        ClientToScreen(device.gethwnd(), &screen);
        // movecursor(key) acts only while the system pointer lies over the view, so the pointer is
        // placed there first.
        SetCursorPos(screen.x, screen.y);
        POINT origin;
        // A step of 0 along x means no snap that way, and an arrow key then moves nothing.
        device.setsnap(origin, 0, INCH / 10, 1);
        device.setcursorpos(device.screen2world(screen));
        POINT before = device.getcursorpos();
        device.movecursor(VK_RIGHT);
        EXPECT_EQ(device.getcursorpos(), before) << "without a step along x nothing moves";

        device.setsnap(origin, INCH / 10, INCH / 10, 1);
        device.setcursorpos(device.screen2world(screen));
        before = device.getcursorpos();
        device.movecursor(VK_RIGHT);
        EXPECT_EQ(device.getcursorpos(), POINT(before.x + INCH / 10, before.y));
        device.movecursor(VK_UP);
        EXPECT_EQ(device.getcursorpos(), POINT(before.x + INCH / 10, before.y + INCH / 10)) << "up is +y";
        tagPOINT now {};
        GetCursorPos(&now);
        tagPOINT expected = device.world2screen(device.getcursorpos());
        EXPECT_EQ(now.x, expected.x) << "the system pointer follows";
        EXPECT_EQ(now.y, expected.y);
    });
}

TEST(ViewWindow, PointerAtTheRightEdgePansTheViewRightByItsHostsStepAndBeyondTheViewNothing)
{
    runwithdemo(10, [&](auto&, DEMOEDITOR& demo, APPLNVIEWDVC& device) {
        // The extent spans 100 inches each way from 0, far beyond what the view shows at 100
        // pixels per inch.
        demo.geteditstatus().extent = BOX(-254000000, -254000000, 254000000, 254000000);
        device.setmapping(100, 100, UPI);
        device.setorigin(POINT(0, 0));
        BOX visible = device.getvisiblearea();
        // Confined as in modal input; release undoes this one level after the moves.
        device.constrain();
        RECT client {};
        GetClientRect(device.gethwnd(), &client);
        // The last column of the client area, the pointer's furthest position still inside the
        // view.
        tagPOINT edge { client.right - 1, client.bottom / 2 };
        ClientToScreen(device.gethwnd(), &edge);
        win::postmouse(WM_MOUSEMOVE, edge, 0, 0, device.gethwnd());
        // Delivers queued messages until none are left, so every pan the move caused has happened.
        while (win::deliverqueued()) { }
        device.release();
        POINT origin = device.getorigin();
        // UPI / 100 is one pixel's width at 100 pixels per inch.
        EXPECT_NEAR(origin.x, visible.width() / autopandivisor(4), UPI / 100) << "to within a pixel";
        EXPECT_EQ(origin.y, 0) << "and not vertically";

        // Gone beyond the view (to a bar beside it), the pointer pans nothing.
        device.setorigin(POINT(0, 0));
        device.constrain();
        // Two points 30 and 60 pixels beyond the right edge, both outside the view.
        for (int x : { client.right + 30, client.right + 60 }) {
            tagPOINT beyond { x, client.bottom / 2 };
            ClientToScreen(device.gethwnd(), &beyond);
            win::postmouse(WM_MOUSEMOVE, beyond, 0, 0, device.gethwnd());
            while (win::deliverqueued()) { }
        }
        device.release();
        EXPECT_EQ(device.getorigin(), POINT(0, 0));
    });
}
