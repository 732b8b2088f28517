/*
 * Checks the screen device SGDVC on real windows. View makes a 240 by 160 frame holding a 200 by
 * 100 pixel view at 100 pixels to the inch, with the world origin at the view's centre, so world
 * (0, 0) lands on pixel (100, 50) and one pixel is INCH / 100. Tests draw between beginanimate and
 * endanimate, or during WM_PAINT, and read pixels back with GetPixel. PAINTINGVIEW and
 * RECORDINGVIEW override msghlr to draw in or record a paint, passing every other message on to
 * SGDVC.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/casq/sgdvc.h"
#include "platform/win/gdi.h"
#include "platform/win/paint.h"
#include "platform/win/qt/tests/qttest.h"

using namespace wintest;

namespace {

constexpr long UPI = 2540000;
// The same number as UPI, used for world lengths: one inch.
constexpr int INCH = 2540000;

// A view of 200 by 100 pixels at 100 pixels to the inch, the world's origin in its middle.
struct View {
    View()
    {
        frame = toplevel(0, 0, 240, 160, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        RECT client {};
        GetClientRect(frame, &client);
        // The view box is inclusive, 0 to 199 by 0 to 99, which the pixel loops read as 200 by
        // 100.
        device = std::make_unique<SGDVC>(frame, 5, BOX(0, 0, 199, 99), WS_VISIBLE, UPI);
        device->setmapping(100, 100, UPI);
        device->setorigin(POINT(0, 0));
        settle();
    }
    ~View() { device.reset(); }

    // Reads all 20000 pixels row by row through a DC on the device's own window; pixel() re-reads
    // them all on each call.
    std::vector<COLORREF> pixels() const
    {
        HDC dc = GetDC(device->gethwnd());
        std::vector<COLORREF> all;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                all.push_back(GetPixel(dc, x, y));
            }
        }
        ReleaseDC(device->gethwnd(), dc);
        return all;
    }
    COLORREF pixel(int x, int y) const { return pixels()[size_t(y) * 200 + x]; }

    FreshQt fresh;
    HWND frame = nullptr;
    std::unique_ptr<SGDVC> device;
};

// A view whose paint draws a red box around the world's origin.
class PAINTINGVIEW : public SGDVC {
public:
    using SGDVC::SGDVC;
    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT) {
            return SGDVC::msghlr(window, message, wParam, lParam);
        }
        ++paints;
        // Records the repaint mode while it is still set; after the paint, the tests expect it
        // back at 0.
        modeatpaint = getrepaintmode();
        PAINTSTRUCT paint;
        beginpaint(&paint);
        // A box a fifth of an inch across, covering pixels 90 to 110 across and 40 to 60 down.
        fillbox(BOX(-INCH / 10, -INCH / 10, INCH / 10, INCH / 10), RGB(255, 0, 0));
        endpaint(&paint);
        return 0;
    }
    int paints = 0;
    int modeatpaint = 0;
};

// A view that keeps the area of its last paint.
class RECORDINGVIEW : public SGDVC {
public:
    using SGDVC::SGDVC;
    LRESULT msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT) {
            return SGDVC::msghlr(window, message, wParam, lParam);
        }
        PAINTSTRUCT paint;
        beginpaint(&paint);
        // rcPaint is the update rectangle of the last paint, in client pixels.
        painted = paint.rcPaint;
        endpaint(&paint);
        return 0;
    }
    RECT painted {};
};

} // namespace

TEST(Screen, ExclusiveOrTwiceRestoresThePixels)
{
    View view;
    SGDVC& device = *view.device;
    // The content is drawn in copy mode first; before is the picture the two bands must restore.
    device.beginanimate();
    device.fillbox(BOX(-INCH / 2, -INCH / 4, INCH / 4, INCH / 4), RGB(200, 30, 30));
    device.drawtext(POINT(-INCH / 2, -INCH / 3), "Ag", 0, 0, TSTYLE("Arial", INCH / 5, INCH / 6, 0, 0));
    device.endanimate();
    std::vector<COLORREF> before = view.pixels();

    // Every figure, including text coloured green through DF_TEXTCOLOUR, draws in exclusive-or, so
    // drawing the same set again turns each changed pixel back.
    auto rubberband = [&] {
        device.beginanimate();
        device.setdrawmode(DRAWMODE_XOR);
        GSTYLE band(RGB(0, 255, 255), PENSTYLE_SOLID);
        device.drawbox(BOX(-INCH / 3, -INCH / 3, INCH / 2, INCH / 3), band);
        device.drawline(
            POINT(-INCH, -INCH / 2), POINT(INCH, INCH / 2), GSTYLE(INCH / 50, RGB(255, 0, 255), NOCOLOUR));
        device.drawcircle(POINT(0, 0), INCH / 4, band);
        device.drawbezier(BEZIER { POINT(-INCH, 0), POINT(0, INCH), POINT(0, -INCH), POINT(INCH, 0) }, band);
        // A dragged outline's labels: over the painted text as well.
        device.drawtext(POINT(-INCH / 2, -INCH / 3), "R1 1k", 0, 0, TSTYLE("Arial", INCH / 5, INCH / 6, 0, 0),
            DF_TEXTCOLOUR | RGB(0, 255, 0));
        // Copy mode is restored inside the animate pair so that later drawing is not exclusive-or.
        device.setdrawmode(DRAWMODE_COPY);
        device.endanimate();
    };
    rubberband();
    std::vector<COLORREF> drawn = view.pixels();
    EXPECT_NE(drawn, before);
    rubberband();
    EXPECT_EQ(view.pixels(), before);
}

TEST(Screen, ARubberBandNeitherWipedNorLeftBehindByAPaintBeneathIt)
{
    FreshQt fresh;
    HWND frame = toplevel(0, 0, 240, 160, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    PAINTINGVIEW view(frame, 5, BOX(0, 0, 199, 99), WS_VISIBLE, UPI);
    view.setmapping(100, 100, UPI);
    view.setorigin(POINT(0, 0));
    settle();
    auto pixel = [&](int x, int y) {
        HDC dc = GetDC(view.gethwnd());
        COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(view.gethwnd(), dc);
        return colour;
    };
    auto band = [&] {
        view.beginanimate();
        view.setdrawmode(DRAWMODE_XOR);
        view.drawline(POINT(-INCH, 0), POINT(INCH, 0), GSTYLE(RGB(255, 255, 255), PENSTYLE_SOLID));
        view.setdrawmode(DRAWMODE_COPY);
        view.endanimate();
    };
    band();
    // White exclusive-or inverts each pixel: red becomes cyan, white becomes black.
    EXPECT_EQ(pixel(100, 50), RGB(0, 255, 255)) << "the band over the red box";
    EXPECT_EQ(pixel(20, 50), RGB(0, 0, 0)) << "the band over the white page";
    // A full repaint draws the red box again while the band at pixel 20 stays black, so the second
    // band call can erase the band exactly.
    view.invalidate(VOIDBOX, REPAINT_ALL);
    UpdateWindow(view.gethwnd());
    EXPECT_EQ(pixel(20, 50), RGB(0, 0, 0)) << "the paint beneath leaves the band";
    band();
    EXPECT_EQ(pixel(100, 50), RGB(255, 0, 0)) << "removing it leaves the paint whole";
    EXPECT_EQ(pixel(20, 50), RGB(255, 255, 255));
}

TEST(Screen, MapsWorldAndPixelsBothWays)
{
    View view;
    SGDVC& device = *view.device;
    tagPOINT centre = device.world2client(POINT(0, 0));
    EXPECT_EQ(centre.x, 100);
    EXPECT_EQ(centre.y, 50);
    // At 100 pixels per inch, world (-INCH, INCH / 2) is 100 pixels left of the centre and 50 up,
    // the client's corner. Pixel (150, 25) is half an inch right of the centre and a quarter up.
    tagPOINT corner = device.world2client(POINT(-INCH, INCH / 2));
    EXPECT_EQ(corner.x, 0);
    EXPECT_EQ(corner.y, 0) << "world y grows upwards";
    EXPECT_EQ(device.client2world(tagPOINT { 150, 25 }), POINT(INCH / 2, INCH / 4));
    BOX visible = device.getvisiblearea();
    EXPECT_EQ(visible, BOX(-INCH, -INCH / 2, INCH, INCH / 2));
    tagPOINT screen = device.world2screen(POINT(0, 0));
    EXPECT_EQ(device.screen2world(screen), POINT(0, 0));
    EXPECT_EQ(device.isinteractive(), 1);
}

TEST(Screen, FitsAWindowToTheClientArea)
{
    // A small object previewed in a pane mapped for a whole sheet fills the pane.
    View view;
    SGDVC& device = *view.device;
    // The 0.2 by 0.1 inch window fills the 200 by 100 pixel client at 1000 pixels to the inch, so
    // its edges at plus or minus INCH / 10 land on 0 and 200.
    device.fittopage(BOX(-INCH / 10, -INCH / 20, INCH / 10, INCH / 20), 0);
    EXPECT_EQ(device.world2client(POINT(0, 0)).x, 100) << "the window's centre on the client's";
    EXPECT_EQ(device.world2client(POINT(0, 0)).y, 50);
    EXPECT_EQ(device.world2client(POINT(-INCH / 10, 0)).x, 0);
    EXPECT_EQ(device.world2client(POINT(INCH / 10, 0)).x, 200);
}

TEST(Screen, ScrollingMovesWhatStaysAndRepaintsTheRest)
{
    View view;
    auto recording = std::make_unique<RECORDINGVIEW>(view.frame, 5, BOX(0, 0, 199, 99), WS_VISIBLE, UPI);
    RECORDINGVIEW& device = *recording;
    view.device = std::move(recording);
    device.setmapping(100, 100, UPI);
    device.setorigin(POINT(0, 0));
    settle();
    // A blue box 20 pixels across around the centre.
    device.fillbox(BOX(-INCH / 10, -INCH / 10, INCH / 10, INCH / 10), RGB(0, 0, 255));
    settle();
    EXPECT_EQ(view.pixel(100, 50), RGB(0, 0, 255)) << "a lone drawing call shows once the loop turns";
    // Scrolling half an inch moves the origin to (INCH / 2, 0). Kept pixels shift 50 to the left,
    // the blue box to x 50, and the uncovered strip from 150 to 200 is left for a paint with
    // REPAINT_ALL.
    device.scroll(INCH / 2, 0);
    EXPECT_EQ(device.getorigin(), POINT(INCH / 2, 0));
    EXPECT_EQ(view.pixel(50, 50), RGB(0, 0, 255)) << "moved 50 pixels to the left";
    EXPECT_NE(view.pixel(100, 50), RGB(0, 0, 255));
    EXPECT_EQ(device.getrepaintmode(), REPAINT_ALL);
    UpdateWindow(device.gethwnd());
    EXPECT_EQ(device.painted.left, 150) << "the uncovered strip";
}

TEST(Screen, PaintsTheInvalidAreaOnOrOffScreen)
{
    // Runs once drawing directly and once through the GDI double buffer; either way the paint may
    // touch only the invalid area.
    for (int buffered : { 0, 1 }) {
        FreshQt fresh;
        HWND frame = toplevel(0, 0, 240, 160, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        PAINTINGVIEW view(frame, 5, BOX(0, 0, 199, 99), WS_VISIBLE, UPI);
        view.setmapping(100, 100, UPI);
        view.setorigin(POINT(0, 0));
        view.setgdidoublebuffer(buffered);
        EXPECT_EQ(view.isgdidoublebuffer(), buffered);
        settle();
        // The box of plus or minus a fifth of an inch covers pixels 80 to 120 by 30 to 70. The
        // later, smaller invalidate asks for REPAINT_CONTENT, but REPAINT_GRID is kept.
        view.invalidate(BOX(-INCH / 5, -INCH / 5, INCH / 5, INCH / 5), REPAINT_GRID);
        view.invalidate(BOX(0, 0, 1, 1), REPAINT_CONTENT);
        EXPECT_EQ(view.getrepaintmode(), REPAINT_GRID) << "the most urgent mode stays";
        UpdateWindow(view.gethwnd());
        EXPECT_GE(view.paints, 1);
        EXPECT_EQ(view.modeatpaint, REPAINT_GRID);
        EXPECT_EQ(view.getrepaintmode(), 0);
        HDC dc = GetDC(view.gethwnd());
        EXPECT_EQ(GetPixel(dc, 100, 50), RGB(255, 0, 0)) << "buffered " << buffered;
        // Pixel (100, 10) lies above row 30, outside the update area.
        EXPECT_EQ(GetPixel(dc, 100, 10), RGB(255, 255, 255))
            << "outside the update area the paint erased nothing";
        ReleaseDC(view.gethwnd(), dc);
    }
}

TEST(Screen, GridOfDotsAtItsSpacing)
{
    View view;
    SGDVC& device = *view.device;
    device.beginanimate();
    // Dots every INCH / 10 (10 pixels) from the origin, so (100, 50) and (110, 40) are dots and
    // (105, 50) is not. The red grid's spacing is a tenth of a pixel, and it must draw nothing.
    device.grid(GRID_DOTS, POINT(0, 0), INCH / 10, RGB(0, 0, 0));
    device.grid(GRID_DOTS, POINT(0, 0), INCH / 1000, RGB(255, 0, 0)); // a pixel apart: not drawn
    device.endanimate();
    EXPECT_EQ(view.pixel(100, 50), RGB(0, 0, 0));
    EXPECT_EQ(view.pixel(110, 40), RGB(0, 0, 0));
    EXPECT_EQ(view.pixel(105, 50), RGB(255, 255, 255));
}

TEST(Screen, AFigureTooSmallToMakeOutIsABlockOfItsColour)
{
    View view;
    SGDVC& device = *view.device;
    device.beginanimate();
    // A circle of radius INCH / 200, half a pixel, must show as 1 to 4 whole pixels of the green
    // pen within 2 pixels of the centre, and none of its red fill.
    device.drawcircle(POINT(0, 0), INCH / 200, GSTYLE(0, RGB(0, 128, 0), RGB(255, 0, 0)));
    device.endanimate();
    std::vector<COLORREF> all = view.pixels();
    int shown = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            COLORREF colour = all[size_t(y) * 200 + x];
            if (colour != RGB(255, 255, 255)) {
                EXPECT_EQ(colour, RGB(0, 128, 0)) << x << ", " << y << ": whole pixels of the pen";
                EXPECT_LE(std::abs(x - 100) + std::abs(y - 50), 2) << x << ", " << y;
                ++shown;
            }
        }
    }
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, 4);
}

// Blocks are filled with antialiasing off; a line drawn after one in the same style is smooth again.
TEST(Screen, AFigureAfterABlockIsAntialiasedAgain)
{
    View view;
    SGDVC& device = *view.device;
    const GSTYLE pen(0, RGB(0, 0, 0), NOCOLOUR);
    device.beginanimate();
    device.drawline(POINT(-INCH / 2, INCH / 3), POINT(INCH / 2, INCH / 4), pen); // in the upper half
    // This line is half a pixel long and so drawn as a block. The count then starts at row 60,
    // where only the last line lies (rows 75 to 83).
    device.drawline(POINT(-INCH / 2, 0), POINT(-INCH / 2 + INCH / 200, 0), pen);
    device.drawline(POINT(-INCH / 2, -INCH / 3), POINT(INCH / 2, -INCH / 4), pen); // in the lower half
    device.endanimate();
    const std::vector<COLORREF> all = view.pixels();
    int partial = 0;
    for (size_t i = 200 * 60; i < all.size(); ++i) {
        partial += all[i] != RGB(255, 255, 255) && all[i] != RGB(0, 0, 0);
    }
    EXPECT_GT(partial, 20) << "the last line's edge pixels take part of its colour";
}

TEST(Screen, AcceleratedModesAreReportedAbsent)
{
    View view;
    SGDVC& device = *view.device;
    // OpenGL and Direct2D report absent and enabling them fails, while GDI+ startup still
    // succeeds.
    EXPECT_EQ(device.testopenglsupport(), 0);
    EXPECT_EQ(device.enableopengl(), 0);
    EXPECT_EQ(device.testdirect2d(), 0);
    EXPECT_EQ(device.enabledirect2d(), 0);
    EXPECT_EQ(device.getmultisamplingmask(), 0);
    EXPECT_EQ(gdiplus_startup(), 1);
}

TEST(Screen, DrawsOnAWindowOwnedElsewhere)
{
    FreshQt fresh;
    HWND control = toplevel(0, 0, 120, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    settle();
    HDC dc = GetDC(control);
    {
        // This constructor draws on a window and DC the test owns; the test reads the DC after the
        // device is gone and releases it itself.
        SGDVC preview(control, dc, 0, RGB(0, 128, 0), UPI);
        preview.setmapping(100, 100, UPI);
        preview.setorigin(POINT(0, 0));
        // Erase fills with the constructor's green, read at (2, 2); the yellow circle of radius 10
        // pixels covers the client's centre.
        preview.erase(VOIDBOX);
        preview.drawcircle(POINT(0, 0), INCH / 10, GSTYLE(0, RGB(255, 255, 0), RGB(255, 255, 0)));
        preview.enddrawing();
    }
    RECT client {};
    GetClientRect(control, &client);
    EXPECT_EQ(GetPixel(dc, client.right / 2, client.bottom / 2), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 128, 0));
    ReleaseDC(control, dc);
}
