/*
 * Encodes two small images as PNG, registers them as a bitmap, a cursor and an icon in the program
 * module's resources, then loads them back through the Win32 calls. The test checks the decoded
 * pixels, the cursor's hotspot, the icon's size and a failed lookup.
 */
#include <QBuffer>
#include <QImage>

#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/input.h"
#include "platform/win/modules.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/tests/qttest.h"

using namespace wintest;

namespace {

// Writes the image into memory as PNG bytes, which are the form the resource table stores.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(QtImages, BitmapsIconsAndCursorsComeFromTheModulesResources)
{
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    strip.setPixelColor(20, 5, QColor(10, 20, 30));
    QImage arrow(16, 16, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    arrow.setPixelColor(3, 4, QColor(0, 0, 0));
    // The loaded cursor is expected to take its hotspot from this PNG text key, so it should
    // report x 3 and y 4.
    arrow.setText("hotspot", "3,4");
    // These are static so that the data pointers in the static entries table stay valid for as
    // long as the table is registered.
    static const QByteArray stripbytes = png(strip);
    static const QByteArray arrowbytes = png(arrow);
    static const RESOURCEENTRY entries[] = {
        { RT_BITMAP, "STRIP", stripbytes.constData(), static_cast<DWORD>(stripbytes.size()) },
        { RT_GROUP_CURSOR, "ARROWN", arrowbytes.constData(), static_cast<DWORD>(arrowbytes.size()) },
        { RT_GROUP_ICON, "APPICON", arrowbytes.constData(), static_cast<DWORD>(arrowbytes.size()) },
    };
    HMODULE program = GetModuleHandleA(nullptr);
    registerresources(program, entries, 3);

    // Registered as STRIP but asked for as strip, so the name lookup must ignore case.
    auto* bitmap = static_cast<HBITMAP>(LoadImageA(program, "strip", IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 20, 5), RGB(10, 20, 30));
    // (20,5) is the one dark pixel and (0,0) keeps the grey fill, which shows the PNG content was
    // decoded and not just its size.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(192, 192, 192));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    HCURSOR cursor = LoadCursorA(program, "ARROWN");
    ASSERT_NE(cursor, nullptr);
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 4u);
    // GetIconInfo returns bitmaps that the caller must delete, so they are freed before the cursor
    // is destroyed.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyCursor(cursor);

    HICON icon = static_cast<HICON>(LoadImageA(program, "APPICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    ASSERT_NE(icon, nullptr);
    // LR_DEFAULTSIZE with 0,0 asks for the system large icon size, so the 16-pixel image must come
    // back at SM_CXICON width.
    EXPECT_EQ(winqt::toimage(icon).width(), GetSystemMetrics(SM_CXICON)) << "at the large icon size";
    DestroyIcon(icon);

    EXPECT_EQ(LoadImageA(program, "NOSUCHBITMAP", IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_SIZEWE), reinterpret_cast<HCURSOR>(32644));
    unregisterresources(program, entries);
}
