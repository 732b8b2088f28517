/*
 * Carries the shared behaviour of the generator's graphic editors: a font of their own, a fresh
 * layout on each resize, painting without erasing, and pointer messages turned into drag calls in
 * client pixels. A left press inside the plot captures the pointer and starts a drag; a release or
 * a cancelled mode ends it through enddrag, which releases the capture before the editor drops or
 * abandons what it dragged.
 */
#include "schematic/simdialogs/generator/plotedit.h"

#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messageparams.h"
#include "platform/win/messages.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

// The font belongs to the control and is deleted in the destructor.
PLOTEDIT::PLOTEDIT(FORM& form, HWND window, const char* text, int fontheight, LRESULT dialogcode)
    : CONTROL(form, window, text)
    , font(CreateFontA(fontheight, 0, 0, 0, 400, 0, 0, 0, 255, 0, 0, 0, 49, "Arial"))
    , dialogcode(dialogcode)
{
}

PLOTEDIT::~PLOTEDIT()
{
    if (font)
        DeleteObject(font);
}

void PLOTEDIT::repaint()
{
    if (gethwnd())
        InvalidateRect(gethwnd(), nullptr, FALSE);
}

bool PLOTEDIT::insideplot(int px, int py) const
{
    return px >= plot.left && px <= plot.right && py >= plot.top && py <= plot.bottom;
}

void PLOTEDIT::fillbackground(HDC dc, COLORREF window, COLORREF plotcolour)
{
    RECT client {};
    GetClientRect(gethwnd(), &client);
    fillsolid(dc, client, window);
    fillsolid(dc, plotrect(), plotcolour);
}

void PLOTEDIT::relayout()
{
    RECT client {};
    GetClientRect(gethwnd(), &client);
    HDC dc = GetDC(gethwnd());
    if (!dc) {
        // Without a device context the layout is still computed, with no text measured.
        computelayout(client, nullptr);
        return;
    }
    HGDIOBJ old = SelectObject(dc, font);
    computelayout(client, dc);
    SelectObject(dc, old);
    ReleaseDC(gethwnd(), dc);
}

void PLOTEDIT::enddrag(int px, int py, bool drop)
{
    if (!dragging)
        return;
    // Clearing the flag first makes any later enddrag for the same drag do nothing.
    dragging = false;
    ReleaseCapture();
    dropdrag(px, py, drop);
}

LRESULT PLOTEDIT::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int px = GET_X_LPARAM(lParam), py = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(window, &ps)) {
            HGDIOBJ oldfont = SelectObject(dc, font);
            paint(dc);
            SelectObject(dc, oldfont);
        }
        // EndPaint is called even when BeginPaint returned null.
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reporting the background as erased stops the system from erasing it before WM_PAINT.
        return 1;
    case WM_GETDLGCODE:
        return dialogcode;
    case WM_SIZE:
        relayout();
        repaint();
        break;
    case WM_LBUTTONDOWN:
        if (insideplot(px, py)) {
            dragging = true;
            SetCapture(gethwnd());
            startdrag(px, py, wParam);
        }
        return 0;
    case WM_MOUSEMOVE:
        pointermoved(px, py);
        return 0;
    case WM_LBUTTONUP:
        // released is called only during a drag, before enddrag clears it.
        if (dragging)
            released(px, py);
        enddrag(px, py, true);
        return 0;
    case WM_CANCELMODE:
        enddrag(px, py, false);
        return 0;
    case WM_RBUTTONUP:
        // With Ctrl held the editor is told to act on everything.
        rightclick(px, py, wParam & MK_CONTROL);
        return 0;
    default:
        break;
    }
    return CONTROL::msghlr(window, message, wParam, lParam);
}
