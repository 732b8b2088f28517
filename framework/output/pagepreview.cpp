// The page preview control: painting, dragging the output, the pop-up menu and the readout.

#include "framework/output/pagepreview.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "framework/context/applncontext.h"
#include "framework/output/outputmessages.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messageparams.h"
#include "platform/win/messages.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// The COLORREF values are 0x00BBGGRR; these greys have equal channels.
constexpr COLORREF MARGINCOLOUR = 0xC0C0C0;
constexpr COLORREF OUTLINECOLOUR = RGB(128, 0, 0);
// The thickness of each scroll bar in client pixels, and also the thumb's minimum length.
constexpr int BARWIDTH = 8;
constexpr COLORREF TRACKCOLOUR = 0xE0E0E0;
constexpr COLORREF THUMBCOLOUR = 0x808080;

} // namespace

PAGEPREVIEW::PAGEPREVIEW(FORM& form, HWND window, const char* text)
    : CONTROL(form, window, text)
{
    RECT client {};
    GetClientRect(window, &client);
    // The layout starts from the window's current client size; WM_SIZE keeps it current
    // afterwards.
    layout.setclient(client.right, client.bottom);
}

PAGEPREVIEW::~PAGEPREVIEW() = default;

void PAGEPREVIEW::repaint()
{
    if (gethwnd())
        InvalidateRect(gethwnd(), nullptr, FALSE);
}

void PAGEPREVIEW::setpage(int width, int height, int left, int top, int right, int bottom)
{
    layout.setpage(width, height, left, top, right, bottom);
    repaint();
}

void PAGEPREVIEW::setbitmap(HBITMAP bitmap, int width, int height)
{
    image = bitmap;
    imagewidth = width;
    imageheight = height;
    repaint();
}

// This and setoutputcentre do not repaint, so callers follow them with clampoutput(1) or another
// repainting call.
void PAGEPREVIEW::setoutputsize(int x, int y, int width, int height)
{
    layout.setoutputsize(x, y, width, height);
}

void PAGEPREVIEW::setoutputcentre(double cx, double cy)
{
    layout.setoutputcentre(cx, cy);
}

void PAGEPREVIEW::centreoutput(int use)
{
    // -1 keeps the current margin setting.
    if (use != -1)
        layout.setuseprintermargins(use);
    layout.centreoutput();
}

int PAGEPREVIEW::clampoutput(int repainting)
{
    int moved = layout.clampoutput();
    if (repainting)
        repaint();
    return moved;
}

void PAGEPREVIEW::setlocked(int flag)
{
    locked = flag;
    // Locking in the middle of a drag ends the drag and releases the capture.
    if (locked && dragging)
        enddrag();
}

int PAGEPREVIEW::isvalid(int silent)
{
    if (!checkfit || layout.fits())
        return 1;
    if (silent)
        return 0;
    // Returns 1 only when alert returns 0; silent callers get 0 with no prompt.
    return alert(ALERT_WARNING, getapplnstring(STR_IGNOREPRINT), getapplnmessage(MSG_DOESNTFIT)) == 0;
}

void PAGEPREVIEW::copysettings(const PAGEPREVIEW& other)
{
    // The dragging state, the drag points and cursorwindow are not copied, and the bitmap handle
    // is shared rather than duplicated.
    layout = other.layout;
    locked = other.locked;
    zoomenabled = other.zoomenabled;
    numericenabled = other.numericenabled;
    checkfit = other.checkfit;
    papercolour = other.papercolour;
    dpix = other.dpix;
    dpiy = other.dpiy;
    metric = other.metric;
    image = other.image;
    imagewidth = other.imagewidth;
    imageheight = other.imageheight;
    RECT client {};
    // The copied layout carries the other control's area and scale, so it is resized to this
    // window.
    if (gethwnd() && GetClientRect(gethwnd(), &client))
        layout.setclient(client.right, client.bottom);
    repaint();
}

RECT PAGEPREVIEW::outputbox() const
{
    tagPOINT from = layout.toclient({ layout.outx, layout.outy });
    tagPOINT to = layout.toclient({ layout.outx + layout.outwidth, layout.outy + layout.outheight });
    // The box is at least one pixel on each axis, so a tiny output still gets a frame and a hit
    // area.
    return { from.x, from.y, std::max(to.x, from.x + 1), std::max(to.y, from.y + 1) };
}

void PAGEPREVIEW::paintimage(HDC dc, const RECT& box)
{
    BITMAP size {};
    if (!image || imagewidth <= 0 || imageheight <= 0 || !GetObjectA(image, sizeof size, &size))
        return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, image);
    // Draws the centred imagewidth by imageheight part of the bitmap, clipped to the bitmap's
    // size. With a bitmap 1000 wide and imagewidth 800, the source starts at x = 100.
    int width = std::min<int>(imagewidth, size.bmWidth);
    int height = std::min<int>(imageheight, size.bmHeight);
    StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source,
        (size.bmWidth - width) / 2, (size.bmHeight - height) / 2, width, height, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void PAGEPREVIEW::paint(HDC dc)
{
    RECT client {};
    GetClientRect(gethwnd(), &client);
    // The whole client area is filled here because WM_ERASEBKGND is suppressed.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    tagPOINT from = layout.toclient({ 0, 0 });
    tagPOINT to = layout.toclient({ layout.pagewidth, layout.pageheight });
    RECT page { from.x, from.y, to.x, to.y };
    bool enabled = isenabled();
    if (enabled)
        fillsolid(dc, page, papercolour);
    framesolid(dc, page, 0);
    if (!enabled) {
        const char* text = "Preview\nNot\nAvailable";
        RECT measured = page;
        // DT_CALCRECT only measures; the measured height is then used to centre the text
        // vertically within the page.
        DrawTextA(dc, text, -1, &measured, DT_CENTER | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        RECT centred { page.left, (page.top + page.bottom - height) / 2, page.right, page.bottom };
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text, -1, &centred, DT_CENTER | DT_NOPREFIX);
        return;
    }
    const RECT& m = layout.margins;
    tagPOINT inner = layout.toclient({ m.left, m.top });
    tagPOINT outer = layout.toclient({ layout.pagewidth - m.right, layout.pageheight - m.bottom });
    HPEN pen = CreatePen(PS_SOLID, 1, MARGINCOLOUR);
    HGDIOBJ old = SelectObject(dc, pen);
    // A margin line is drawn only for a non-zero margin, inset one pixel so it stays inside the
    // page frame.
    if (m.left > 0)
        drawsegment(dc, inner.x, page.top + 1, inner.x, page.bottom - 1);
    if (m.right > 0)
        drawsegment(dc, outer.x, page.top + 1, outer.x, page.bottom - 1);
    if (m.top > 0)
        drawsegment(dc, page.left + 1, inner.y, page.right - 1, inner.y);
    if (m.bottom > 0)
        drawsegment(dc, page.left + 1, outer.y, page.right - 1, outer.y);
    SelectObject(dc, old);
    DeleteObject(pen);
    RECT box = outputbox();
    paintimage(dc, box);
    // The outline turns dark red while dragging.
    framesolid(dc, box, dragging ? OUTLINECOLOUR : 0);
    paintscrollbars(dc);
}

RECT PAGEPREVIEW::scrollbar(SCROLLING axis) const
{
    RECT client {};
    // Bars exist only above zoom 1. The empty rectangle returned otherwise makes painting skip
    // them and makes PtInRect miss them.
    if (layout.getzoom() <= 1 || !GetClientRect(gethwnd(), &client))
        return {};
    if (axis == SCROLLX)
        return { 0, client.bottom - BARWIDTH, client.right - BARWIDTH, client.bottom };
    return { client.right - BARWIDTH, 0, client.right, client.bottom - BARWIDTH };
}

RECT PAGEPREVIEW::scrollthumb(SCROLLING axis) const
{
    RECT bar = scrollbar(axis);
    tagPOINT shown = layout.visiblepage();
    tagPOINT offset = layout.getscroll();
    if (axis == SCROLLX) {
        int length = bar.right - bar.left;
        // The thumb position and length are proportional to the offset and visible extent over the
        // page. With a bar length of 392, a page 2000 wide, offset 1000 and 1000 visible, the
        // thumb starts 196 in and is 196 long.
        int from = bar.left + int(int64_t(offset.x) * length / layout.pagewidth);
        int size = std::max(BARWIDTH, int(int64_t(shown.x) * length / layout.pagewidth));
        return { from, bar.top + 1, std::min<int>(bar.right, from + size), bar.bottom - 1 };
    }
    int length = bar.bottom - bar.top;
    int from = bar.top + int(int64_t(offset.y) * length / layout.pageheight);
    int size = std::max(BARWIDTH, int(int64_t(shown.y) * length / layout.pageheight));
    return { bar.left + 1, from, bar.right - 1, std::min<int>(bar.bottom, from + size) };
}

void PAGEPREVIEW::paintscrollbars(HDC dc)
{
    for (SCROLLING axis : { SCROLLX, SCROLLY }) {
        RECT bar = scrollbar(axis);
        if (IsRectEmpty(&bar))
            continue;
        fillsolid(dc, bar, TRACKCOLOUR);
        fillsolid(dc, scrollthumb(axis), THUMBCOLOUR);
    }
}

void PAGEPREVIEW::scrollto(SCROLLING axis, tagPOINT client)
{
    RECT bar = scrollbar(axis);
    tagPOINT shown = layout.visiblepage();
    tagPOINT offset = layout.getscroll();
    if (axis == SCROLLX) {
        int length = std::max<int>(1, bar.right - bar.left);
        // The click maps to a page coordinate, and the offset is chosen so the visible part is
        // centred there; setscroll then clamps it.
        offset.x = int(int64_t(client.x - bar.left) * layout.pagewidth / length) - shown.x / 2;
    } else {
        int length = std::max<int>(1, bar.bottom - bar.top);
        offset.y = int(int64_t(client.y - bar.top) * layout.pageheight / length) - shown.y / 2;
    }
    layout.setscroll(offset.x, offset.y);
    repaint();
}

void PAGEPREVIEW::moved()
{
    report(PPN_MOVED, unsigned(getid()), 0);
}

void PAGEPREVIEW::showcursorpos(tagPOINT client)
{
    if (!cursorwindow)
        return;
    char text[64];
    cursortext(client, text, sizeof text);
    cursorwindow->settext(text);
}

void PAGEPREVIEW::cursortext(tagPOINT client, char* text, int size) const
{
    tagPOINT at = layout.topage(client);
    // Page pixels divided by dpi give inches, and mm are inches times 25.4, so at.x 300 at 300 dpi
    // reads 1.00 in or 25.4 mm. A dpi of 0 is treated as 1.
    double x = double(at.x) / std::max(1, dpix);
    double y = double(at.y) / std::max(1, dpiy);
    if (metric)
        std::snprintf(text, size_t(size), "X:%5.1f  Y:%5.1f mm", x * 25.4, y * 25.4);
    else
        std::snprintf(text, size_t(size), "X:%3.2f  Y:%3.2f in", x, y);
}

void PAGEPREVIEW::onmousemove(tagPOINT client)
{
    if (dragging) {
        // Each move starts again from the position at mouse down with the whole delta, so earlier
        // clamping does not accumulate.
        layout.outx = outstart.x;
        layout.outy = outstart.y;
        tagPOINT start = layout.topage(dragstart);
        tagPOINT now = layout.topage(client);
        layout.drag(now.x - start.x, now.y - start.y);
        repaint();
        moved();
    } else {
        RECT box = outputbox();
        // The hand cursor appears only over the output box while unlocked.
        SetCursor(LoadCursorA(nullptr, PtInRect(&box, client) && !locked ? IDC_HAND : IDC_ARROW));
    }
    showcursorpos(client);
}

void PAGEPREVIEW::enddrag()
{
    dragging = false;
    // (-1, -1) marks that no drag is in progress.
    dragstart = { -1, -1 };
    ReleaseCapture();
    repaint();
}

void PAGEPREVIEW::setzoom(int factor)
{
    layout.setzoom(factor);
    repaint();
}

HMENU PAGEPREVIEW::makepopupmenu() const
{
    HMENU menu = CreatePopupMenu();
    if (zoomenabled) {
        static const char* const zooms[] = { "Zoom 100%", "Zoom 200%", "Zoom 300%", "Zoom 400%", "Zoom 500%" };
        for (unsigned i = 0; i < 5; ++i)
            AppendMenuA(menu, layout.getzoom() == int(i) + 1 ? MF_CHECKED : MF_STRING, PPM_ZOOM100 + i, zooms[i]);
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    UINT place = locked ? MF_GRAYED : MF_STRING;
    AppendMenuA(menu, place, PPM_TOP, "Position Output at Top");
    AppendMenuA(menu, place, PPM_BOTTOM, "Position Output at Bottom");
    AppendMenuA(menu, place, PPM_LEFT, "Position Output at Left");
    AppendMenuA(menu, place, PPM_RIGHT, "Position Output at Right");
    AppendMenuA(menu, place, PPM_CENTRE, "Position Output at Center");
    if (numericenabled)
        AppendMenuA(menu, MF_STRING, PPM_NUMERIC, "Position Output Numerically...");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // The item shows as checked whenever the control is locked and is greyed like the positioning
    // items.
    UINT margins = (locked || layout.getuseprintermargins() ? MF_CHECKED : 0) | place;
    AppendMenuA(menu, margins, PPM_PRINTERMARGINS, "Use Printer Margins?");
    return menu;
}

void PAGEPREVIEW::oncommand(unsigned item)
{
    // Zoom and numeric positioning are handled before the lock test, so they still work while the
    // control is locked.
    if (item >= PPM_ZOOM100 && item < PPM_ZOOM100 + 5) {
        setzoom(int(item - PPM_ZOOM100) + 1);
        return;
    }
    if (item == PPM_NUMERIC) {
        if (numericenabled)
            editpreviewposition(*this);
        return;
    }
    if (locked)
        return;
    switch (item) {
    case PPM_TOP:
        layout.placetop();
        break;
    case PPM_BOTTOM:
        layout.placebottom();
        break;
    case PPM_LEFT:
        layout.placeleft();
        break;
    case PPM_RIGHT:
        layout.placeright();
        break;
    case PPM_CENTRE:
        layout.centreoutput();
        break;
    case PPM_PRINTERMARGINS:
        // Only the working margins change; the output is not moved and no PPN_MOVED is sent.
        layout.setuseprintermargins(!layout.getuseprintermargins());
        repaint();
        return;
    default:
        return;
    }
    // Each positioning command notifies the parent before repainting.
    moved();
    repaint();
}

LRESULT PAGEPREVIEW::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The point is read for every message but only used by the mouse messages.
    tagPOINT client { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(window, &ps))
            paint(dc);
        // EndPaint is called even when BeginPaint returns no DC.
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // For WM_SIZE, lParam holds the new client width and height.
        layout.setclient(LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
        repaint();
        // Falls through to CONTROL::msghlr after the repaint.
        break;
    case WM_ENABLE:
        repaint();
        break;
    case WM_LBUTTONDOWN:
        // A press on a scroll bar takes priority over starting a drag.
        for (SCROLLING axis : { SCROLLX, SCROLLY })
            if (RECT bar = scrollbar(axis); PtInRect(&bar, client)) {
                scrolling = axis;
                SetCapture(window);
                scrollto(axis, client);
                return 0;
            }
        if (!locked) {
            dragging = true;
            dragstart = client;
            outstart = { layout.outx, layout.outy };
            SetCapture(window);
            repaint();
        }
        return 0;
    case WM_MOUSEMOVE:
        if (scrolling != NOSCROLL)
            scrollto(scrolling, client);
        else
            onmousemove(client);
        return 0;
    case WM_LBUTTONUP:
    // A cancelled mode ends scrolling and dragging in the same way as releasing the button.
    case WM_CANCELMODE:
        if (scrolling != NOSCROLL) {
            scrolling = NOSCROLL;
            ReleaseCapture();
        }
        if (dragging)
            enddrag();
        return 0;
    case WM_LBUTTONDBLCLK:
        oncommand(PPM_NUMERIC);
        return 0;
    case WM_MOUSEWHEEL:
        // A non-zero reply from the parent means it handled the wheel. Otherwise the zoom steps by
        // one and the layout clamps it to 1 to 5.
        if (!report(PPN_WHEEL, unsigned(getid()), GET_WHEEL_DELTA_WPARAM(wParam)) && zoomenabled)
            setzoom(layout.getzoom() + (GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? 1 : -1));
        return 0;
    case WM_RBUTTONUP: {
        HMENU menu = makepopupmenu();
        ClientToScreen(window, &client);
        // TPM_RETURNCMD returns the chosen id, or 0 if nothing was chosen, so the command is
        // handled directly instead of through WM_COMMAND.
        unsigned item = unsigned(TrackPopupMenu(menu, TPM_RETURNCMD, client.x, client.y, 0, window, nullptr));
        DestroyMenu(menu);
        if (item)
            oncommand(item);
        return 0;
    }
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}
