// The drawing calls: state of the context, then the device draws.

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/win/backend.h"
#include "platform/win/devicecontext.h"
#include "platform/win/nearestcolour.h"
#include "platform/win/windowtable.h"

using namespace win;

namespace {

// The bitmap every memory context starts with and gets back: 1 x 1, shared, never deleted.
Bitmap* defaultbitmap()
{
    // Built once, on the first call, and kept for the process. As a stock bitmap it never gets a
    // selectedin link, so any number of memory contexts can hold it at once, and DeleteDC and
    // SelectObject leave it alone.
    static Bitmap* bitmap = [] {
        auto* b = new Bitmap(1, 1);
        b->stock = true;
        b->monochrome = true;
        adopt(b);
        return b;
    }();
    return bitmap;
}

// A null text gives an empty view. A negative length takes the text up to its terminating zero;
// any other length takes exactly that many bytes, so ("abc", 2) gives "ab".
std::string_view textof(LPCSTR text, int length)
{
    if (!text) {
        return {};
    }
    return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(length));
}

// Orders each pair of edges so that left <= right and top <= bottom: (10, 5, 2, 8) gives {2, 5,
// 10, 8}.
RECT normalised(int left, int top, int right, int bottom)
{
    return RECT { std::min(left, right), std::min(top, bottom), std::max(left, right),
        std::max(top, bottom) };
}

// The clip list holds regions that all apply at once. An empty list means nothing clips, which
// counts as SIMPLEREGION. Otherwise the type comes from the intersection of the regions' bounding
// boxes only: NULLREGION when that box is empty, SIMPLEREGION only for a single region made of one
// four-point polygon, COMPLEXREGION for the rest.
int regiontype(const DeviceContext& dc)
{
    if (dc.clip.empty()) {
        return SIMPLEREGION;
    }
    RECT box = dc.clip.front().bounds();
    for (const auto& r : dc.clip) {
        box = intersect(box, r.bounds());
    }
    return isempty(box) ? NULLREGION
        : (dc.clip.size() == 1 && dc.clip.front().polygons.size() == 1
              && dc.clip.front().polygons.front().size() == 4)
        ? SIMPLEREGION
        : COMPLEXREGION;
}

} // namespace

HDC CreateCompatibleDC(HDC like)
{
    // The backend makes the context. It then starts on the shared 1 x 1 bitmap, and bitmapchanged
    // runs after the bitmap is set, so the context sees it.
    DeviceContext* dc = backend().creatememorydc(DeviceContext::of(like));
    if (!dc) {
        return nullptr;
    }
    dc->memory = true;
    dc->bitmap = defaultbitmap();
    dc->bitmapchanged();
    return dc->handle();
}

BOOL DeleteDC(HDC handle)
{
    DeviceContext* dc = DeviceContext::of(handle);
    // Only memory contexts are deleted here; any other handle answers FALSE.
    if (!dc || !dc->memory) {
        return FALSE;
    }
    if (dc->bitmap && !dc->bitmap->stock) {
        // Frees the bitmap this context held, so that another memory context can select it later.
        dc->bitmap->selectedin = nullptr;
    }
    dc->bitmap = nullptr;
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    DeviceContext* dc = DeviceContext::of(handle);
    GdiObject* selected = objectof(object);
    if (!dc || !selected) {
        return nullptr;
    }
    HGDIOBJ old = nullptr;
    switch (selected->type) {
    case OBJ_PEN:
        old = dc->pen;
        dc->pen = static_cast<Pen*>(selected);
        break;
    case OBJ_BRUSH:
        old = dc->brush;
        dc->brush = static_cast<Brush*>(selected);
        break;
    case OBJ_FONT:
        old = dc->font;
        dc->font = static_cast<Font*>(selected);
        break;
    // A region goes through SelectClipRgn, which copies it into the clip, and its region type
    // comes back in place of a handle.
    case OBJ_REGION:
        return reinterpret_cast<HGDIOBJ>(
            static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(object))));
    case OBJ_BITMAP: {
        auto* bitmap = static_cast<Bitmap*>(selected);
        // A bitmap goes only into a memory context, and a non-stock bitmap only when no other
        // context holds it. Selecting it again into the context that already holds it is allowed.
        if (!dc->memory || (!bitmap->stock && bitmap->selectedin && bitmap->selectedin != dc)) {
            return nullptr;
        }
        old = dc->bitmap;
        if (dc->bitmap && !dc->bitmap->stock) {
            dc->bitmap->selectedin = nullptr;
        }
        dc->bitmap = bitmap;
        if (!bitmap->stock) {
            bitmap->selectedin = dc;
        }
        // The bitmap case answers from here with bitmapchanged. Pens, brushes and fonts fall
        // through to statechanged after the switch.
        dc->bitmapchanged();
        return old;
    }
    default:
        return nullptr;
    }
    dc->statechanged();
    return old;
}

namespace {

// Sets one field, chosen by member pointer, and answers the old value; an unknown handle answers
// failure and changes nothing.
template <class T> T setstate(HDC handle, T DeviceContext::*field, T value, T failure)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc) {
        return failure;
    }
    T old = dc->*field;
    dc->*field = value;
    dc->statechanged();
    return old;
}

template <class T> T getstate(HDC handle, T DeviceContext::*field, T failure)
{
    DeviceContext* dc = DeviceContext::of(handle);
    return dc ? dc->*field : failure;
}

} // namespace

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    return setstate(dc, &DeviceContext::textcolour, colour, CLR_INVALID);
}
COLORREF SetBkColor(HDC dc, COLORREF colour)
{
    return setstate(dc, &DeviceContext::bkcolour, colour, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc)
{
    return getstate(dc, &DeviceContext::bkcolour, CLR_INVALID);
}

int SetBkMode(HDC dc, int mode)
{
    // Any mode but TRANSPARENT or OPAQUE is refused before the context is looked up.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        return 0;
    }
    return setstate(dc, &DeviceContext::bkmode, mode, 0);
}

int GetBkMode(HDC dc)
{
    return getstate(dc, &DeviceContext::bkmode, 0);
}

int SelectClipRgn(HDC handle, HRGN region)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc) {
        return 0;
    }
    // Replaces the whole clip. A null or non-region handle leaves the clip empty, which removes
    // clipping.
    dc->clip.clear();
    if (auto* r = objectas<Region>(region, OBJ_REGION)) {
        dc->clip.push_back(*r);
    }
    dc->statechanged();
    return regiontype(*dc);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc) {
        return 0;
    }
    // Adds the rectangle as one four-corner polygon on top of the clip already there, so calls
    // narrow the clip cumulatively.
    Region r;
    RECT box = normalised(left, top, right, bottom);
    r.polygons.push_back({ { box.left, box.top }, { box.right, box.top }, { box.right, box.bottom },
        { box.left, box.bottom } });
    dc->clip.push_back(r);
    dc->statechanged();
    return regiontype(*dc);
}

int GetDeviceCaps(HDC handle, int index)
{
    DeviceContext* dc = DeviceContext::of(handle);
    return dc ? dc->devicecaps(index) : 0;
}

BOOL MoveToEx(HDC handle, int x, int y, tagPOINT* old)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc) {
        return FALSE;
    }
    if (old) {
        *old = dc->position;
    }
    // Only moves the current position; nothing is drawn.
    dc->position = tagPOINT { x, y };
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc) {
        return FALSE;
    }
    tagPOINT line[2] = { dc->position, { x, y } };
    dc->polyline(line, 2);
    // The end point becomes the start of the next LineTo. Polyline, by contrast, leaves the
    // position where it was.
    dc->position = line[1];
    return TRUE;
}

BOOL Polyline(HDC handle, const tagPOINT* points, int count)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc || !points || count < 2) {
        return FALSE;
    }
    dc->polyline(points, count);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc) {
        return FALSE;
    }
    dc->rectangle(normalised(left, top, right, bottom));
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = DeviceContext::of(handle);
    auto* b = objectas<Brush>(brush, OBJ_BRUSH);
    if (!dc || !rect || !b) {
        return 0;
    }
    // An empty rectangle still counts as success (1); it just draws nothing.
    if (!isempty(*rect)) {
        dc->fillrect(*rect, *b);
    }
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush)
{
    DeviceContext* dc = DeviceContext::of(handle);
    auto* b = objectas<Brush>(brush, OBJ_BRUSH);
    if (!dc || !rect || !b || isempty(*rect)) {
        return 0;
    }
    const RECT& r = *rect;
    // Four strips one pixel wide: top, bottom, left, right, overlapping at the corners. For {0, 0,
    // 4, 3} they cover row 0, row 2, column 0 and column 3.
    dc->fillrect(RECT { r.left, r.top, r.right, r.top + 1 }, *b);
    dc->fillrect(RECT { r.left, r.bottom - 1, r.right, r.bottom }, *b);
    dc->fillrect(RECT { r.left, r.top, r.left + 1, r.bottom }, *b);
    dc->fillrect(RECT { r.right - 1, r.top, r.right, r.bottom }, *b);
    return 1;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc || !rect) {
        return FALSE;
    }
    dc->focusrect(*rect);
    return TRUE;
}

int DrawTextA(HDC handle, LPCSTR text, int length, RECT* rect, UINT format)
{
    DeviceContext* dc = DeviceContext::of(handle);
    if (!dc || !rect || !text) {
        return 0;
    }
    return dc->drawtext(textof(text, length), *rect, format);
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size)
{
    DeviceContext* dc = DeviceContext::of(handle);
    // A null text is allowed when length is 0 or negative; it is then measured as empty.
    if (!dc || !size || (!text && length > 0)) {
        return FALSE;
    }
    *size = dc->textextent(textof(text, length));
    return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return StretchBlt(destination, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth,
    int sheight, DWORD rop)
{
    DeviceContext* to = DeviceContext::of(destination);
    DeviceContext* from = DeviceContext::of(source);
    // These raster operations use only the pattern or the destination, so they need no source. The
    // destination then stands in as the source argument.
    bool needssource
        = rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
    if (!to || (needssource && !from)) {
        return FALSE;
    }
    // The rectangles are built from width and height as given, without normalising.
    RECT target { x, y, x + width, y + height };
    RECT area { sx, sy, sx + swidth, sy + sheight };
    return to->blit(target, from ? *from : *to, area, rop) ? TRUE : FALSE;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = DeviceContext::of(handle);
    return dc ? dc->getpixel(x, y) : CLR_INVALID;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour)
{
    DeviceContext* dc = DeviceContext::of(handle);
    return dc ? dc->setpixel(x, y, colour) : CLR_INVALID;
}

COLORREF GetNearestColor(HDC handle, COLORREF colour)
{
    DeviceContext* dc = DeviceContext::of(handle);
    return dc ? nearestcolour(colour, dc->devicecaps(BITSPIXEL)) : CLR_INVALID;
}

COLORREF nearestcolour(COLORREF colour, int bitsperpixel)
{
    // At 24 bits or more, only the byte above blue is cleared.
    if (bitsperpixel >= 24)
        return colour & 0x00FFFFFF;
    // Below 8 bits each colour goes to black or white by its channel sum against 384: (200, 100,
    // 90) sums to 390 and becomes white.
    if (bitsperpixel < 8) {
        const int brightness = GetRValue(colour) + GetGValue(colour) + GetBValue(colour);
        return brightness >= 3 * 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    // The levels a channel of so many bits has, spread evenly over 0 to 255 as the screen shows them.
    const auto level = [](BYTE value, int bits) {
        // The value is rounded to the nearest of top + 1 steps, then that step is mapped back onto
        // 0..255. For value 100 at 3 bits: top 7, step (700 + 127) / 255 = 3, back (765 + 3) / 7 =
        // 109.
        const int top = (1 << bits) - 1;
        const int step = (value * top + 127) / 255;
        return static_cast<BYTE>((step * 255 + top / 2) / top);
    };
    // 8 bits split as 3-3-2 and 15 bits as 5-5-5. Every other depth from 9 to 23 is treated as
    // 5-6-5.
    const int red = bitsperpixel == 8 ? 3 : 5;
    const int green = bitsperpixel == 8 ? 3 : bitsperpixel == 15 ? 5 : 6;
    const int blue = bitsperpixel == 8 ? 2 : 5;
    return RGB(
        level(GetRValue(colour), red), level(GetGValue(colour), green), level(GetBValue(colour), blue));
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    auto* bitmap = objectas<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || !info) {
        return 0;
    }
    BITMAPINFOHEADER& header = info->bmiHeader;
    // A call without a buffer only reports the layout: 32 bits per pixel, width by height, 4 bytes
    // a pixel. It answers the height.
    if (!bits) {
        header.biWidth = bitmap->width;
        header.biHeight = bitmap->height;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(bitmap->width * bitmap->height * 4);
        return bitmap->height;
    }
    // Only 32-bit output at the bitmap's own width is copied.
    if (header.biBitCount != 32 || header.biWidth != bitmap->width) {
        return 0;
    }
    const bool topdown = header.biHeight < 0;
    auto* out = static_cast<uint32_t*>(bits);
    UINT copied = 0;
    for (UINT line = start; line < start + lines && line < UINT(bitmap->height); ++line, ++copied) {
        int y = topdown ? static_cast<int>(line) : bitmap->height - 1 - static_cast<int>(line);
        for (int x = 0; x < bitmap->width; ++x) {
            out[size_t(copied) * bitmap->width + x] = bitmap->at(x, y);
        }
    }
    return static_cast<int>(copied);
}

BOOL DrawIconEx(
    HDC handle, int x, int y, HICON icon, int width, int height, UINT, HBRUSH background, UINT flags)
{
    DeviceContext* dc = DeviceContext::of(handle);
    Icon* i = iconof(icon);
    if (!dc || !i || (!i->colour && !i->mask)) {
        return FALSE;
    }
    const Bitmap& image = i->colour ? *i->colour : *i->mask;
    // A width or height of 0 takes the image's own. A mask-only image has its height halved.
    if (width == 0) {
        width = image.width;
    }
    if (height == 0) {
        height = i->colour ? image.height : image.height / 2;
    }
    RECT to { x, y, x + width, y + height };
    // A valid background brush fills the target first; flags 0 draw as DI_NORMAL.
    if (auto* b = objectas<Brush>(background, OBJ_BRUSH)) {
        dc->fillrect(to, *b);
    }
    return dc->drawicon(to, *i, flags ? flags : DI_NORMAL) ? TRUE : FALSE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect) {
        return FALSE;
    }
    *rect = RECT { left, top, right, bottom };
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect)
{
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null rectangle counts as empty.
    return !rect || isempty(*rect) ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    // A null on either side compares unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, tagPOINT point)
{
    return rect && contains(*rect, point) ? TRUE : FALSE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect) {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}
