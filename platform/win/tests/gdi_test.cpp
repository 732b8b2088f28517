/*
 * Tests the GDI calls on memory contexts, with no display toolkit. It covers bitmaps selected into
 * a context, pixel reads and writes with their bounds, and which objects DeleteObject refuses. It
 * also covers the nearest colour at each screen depth, the row order of DIB reads and how clip
 * regions combine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/nearestcolour.h"

TEST(Gdi, PixelsOfAMemoryContextWithoutAToolkit)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 8, 4);
    HGDIOBJ first = SelectObject(dc, bitmap);
    // SelectObject returns what the context held before, here its own bitmap. That bitmap is kept
    // so it can be selected back before the test deletes its own.
    ASSERT_NE(first, nullptr) << "the context's own bitmap comes back";
    RECT right { 4, 0, 8, 4 };
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &right, brush);
    EXPECT_EQ(GetPixel(dc, 5, 1), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 0, 0));
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(9, 8, 7)), RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(9, 8, 7));
    // x = 8 is one past the last column of an 8-pixel row; the x = -1 below is one before the
    // first.
    EXPECT_EQ(GetPixel(dc, 8, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, -1, 0, 0), CLR_INVALID);

    BITMAP description {};
    EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmWidth, 8);
    EXPECT_EQ(description.bmBitsPixel, 32);
    // A bitmap still selected into a context cannot be deleted; once the old bitmap is selected
    // back, it can.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, first), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "a dead handle";
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects stay";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(Gdi, TheNearestColourIsTheLevelEachChannelHasOnTheScreensDepth)
{
    constexpr COLORREF paper = RGB(0xD0, 0xE0, 0xE1);
    const struct {
        COLORREF colour;
        int bits;
        COLORREF shown;
    } cases[] = {
        { paper, 32, paper }, { paper, 24, paper },
        { paper, 16, RGB(206, 223, 222) }, // as the X server widens 5, 6 and 5 bits
        { paper, 15, RGB(206, 222, 222) }, { paper, 8, RGB(219, 219, 255) }, { paper, 1, RGB(255, 255, 255) },
        { RGB(40, 50, 60), 1, RGB(0, 0, 0) }, { RGB(255, 255, 255), 16, RGB(255, 255, 255) },
        { RGB(0, 0, 0), 16, RGB(0, 0, 0) }, { 0xFF000000 | paper, 24, paper }, // the top byte is no colour
    };
    // At 1 bit the light paper becomes white and the dark RGB(40, 50, 60) becomes black; at 32 and
    // 24 bits the colours stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(nearestcolour(c.colour, c.bits), c.shown)
            << std::hex << c.colour << " on " << std::dec << c.bits;
    // A context in memory keeps every colour; a dead one has none.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetNearestColor(dc, paper), paper);
    DeleteDC(dc);
    EXPECT_EQ(GetNearestColor(dc, paper), CLR_INVALID);
}

TEST(Gdi, DibRowsComeInTheOrderAsked)
{
    // A 1 x 2 bitmap: red above, blue below.
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    // A negative height marks the rows as top-down, so bits[0] is the top (red) pixel.
    info.bmiHeader.biHeight = -2; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    static_cast<uint32_t*>(bits)[0] = 0xFFFF0000u;
    static_cast<uint32_t*>(bits)[1] = 0xFF0000FFu;
    info.bmiHeader.biHeight = 2; // bottom-up
    uint32_t rows[2] = {};
    // Asking with a positive height returns the rows bottom-up, whatever order the bitmap was made
    // in. The call returns the count of rows copied, 2.
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], 0xFF0000FFu) << "bottom row first";
    EXPECT_EQ(rows[1], 0xFFFF0000u);
    info.bmiHeader.biHeight = -2;
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], 0xFFFF0000u);
    DeleteObject(bitmap);
}

TEST(Gdi, ClipRegionsIntersect)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 100);
    SelectObject(dc, bitmap);
    tagPOINT triangle[] = { { 10, 10 }, { 60, 10 }, { 10, 80 } };
    HRGN region = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_EQ(SelectClipRgn(dc, region), COMPLEXREGION);
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 30, 30), COMPLEXREGION);
    // The clip is already cut to 0..30 by the call above, so a square at 50..60 shares nothing
    // with it.
    EXPECT_EQ(IntersectClipRect(dc, 50, 50, 60, 60), NULLREGION);
    SelectClipRgn(dc, nullptr);
    DeleteObject(region);
    DeleteDC(dc);
    DeleteObject(bitmap);
}
