/*
 * Base for bars docked in a REBAR: it owns a child window, remembers the rebar it is in, and can
 * be dragged to another rebar. A drag begins when begindrag sends CTRLBAR_BEGINDRAG, which
 * captures the mouse; each WM_MOUSEMOVE goes to dragto, which either moves the band within its
 * rebar or marks another rebar as the drop target, and WM_LBUTTONUP ends the drag and lets drop
 * move the bar there. Painting draws into an offscreen picture through onerase and then onpaint,
 * which derived bars override. The sizing value is one for all bars.
 */
#include "framework/bars/ctrlbar.h"

#include "framework/bars/barframe.h"
#include "framework/bars/offscreen.h"
#include "framework/bars/rebar.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// One value for every bar, read and set through getsizing and setsizing.
int sizing = 0;

} // namespace

CTRLBAR::CTRLBAR(int verticaldocking)
    : verticaldocking(verticaldocking)
{
}

// Of the class with double clicks: the status bar and the coordinate box report them.
CTRLBAR::CTRLBAR(BASEHWND* parent, unsigned id, int verticaldocking)
    : parentwindow(parent ? parent->gethwnd() : nullptr)
    , verticaldocking(verticaldocking)
{
    // The id becomes the child's control id, which the API takes through the HMENU argument; the
    // window is bound only when it was created.
    HWND window = CreateWindowExA(0, cls_dclk_noDC, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
        128, 16, parentwindow, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (window)
        bind(window);
}

CTRLBAR::~CTRLBAR()
{
    // A rebar must not keep a band whose bar is gone.
    if (REBAR* docked = rebar) {
        // Cleared before detach is called, so the bar no longer names the rebar while its band is
        // removed.
        rebar = nullptr;
        docked->detach(this);
    }
    HWND window = hwnd;
    unbind();
    // destroying is set by WM_DESTROY, so a window already being destroyed is not destroyed again.
    if (window && !destroying)
        DestroyWindow(window);
}

void CTRLBAR::attach(IBARFRAME* frame)
{
    if (frame)
        frame->attach(this, defaultside, defaultposition);
}

void CTRLBAR::attach(REBAR* target, int position)
{
    // A bar already docked or a null target is ignored; drop detaches first to move a bar.
    if (rebar || !target)
        return;
    rebar = target;
    target->attach(this, position);
    target->showband(this, 1);
    visible = 1;
}

void CTRLBAR::detach()
{
    if (!rebar)
        return;
    // Hidden and given back to the window it was created under, so the window outlives the band;
    // the rebar itself is not told here.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
        SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    SetParent(hwnd, parentwindow);
    rebar = nullptr;
}

void CTRLBAR::show(int flag)
{
    if (rebar)
        rebar->showband(this, flag);
    visible = flag;
}

void CTRLBAR::setdefpos(int side, int position)
{
    defaultside = side;
    defaultposition = position;
}

int CTRLBAR::isvertical() const
{
    return rebar && rebar->isvertical();
}

int CTRLBAR::rebarwidth() const
{
    RECT client {};
    // Zero when the bar is not docked or the rebar's client area cannot be read.
    return rebar && GetClientRect(rebar->gethwnd(), &client) ? client.right : 0;
}

int CTRLBAR::getsizing()
{
    return sizing;
}

void CTRLBAR::setsizing(int size)
{
    sizing = size;
}

BOX CTRLBAR::resize()
{
    RECT area {};
    GetWindowRect(hwnd, &area);
    // Screen coordinates are mapped into the parent's client area, then right and bottom made
    // inclusive: a window 128 wide at left 10 gives a box from 10 to 137.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<tagPOINT*>(&area), 2);
    return BOX(area.left, area.top, area.right - 1, area.bottom - 1);
}

int CTRLBAR::minwidth()
{
    RECT area {};
    GetWindowRect(hwnd, &area);
    // In a vertical rebar the extent along the rebar is the height.
    return isvertical() ? area.bottom - area.top : area.right - area.left;
}

void CTRLBAR::begindrag()
{
    // Lets the bar size itself through resize before the drag starts.
    resize();
    SendMessageA(hwnd, CTRLBAR_BEGINDRAG, 0, 0);
}

void CTRLBAR::onerase(HDC dc)
{
    RECT client {};
    GetClientRect(hwnd, &client);
    drawbackground(dc, &client);
}

void CTRLBAR::onpaint(HDC)
{
}

void CTRLBAR::drawbackground(HDC dc, const RECT* area)
{
    DrawThemeParentBackground(hwnd, dc, area);
}

bool CTRLBAR::reportclick(UINT message, UINT first)
{
    // The order fixes the codes sent: first for left down, first+1 left double click, first+2
    // right down, first+3 right double click.
    const UINT clicks[] = { WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK };
    for (UINT i = 0; i < 4; ++i)
        if (message == clicks[i]) {
            SendMessageA(parentwindow, first + i, 0, 0);
            return true;
        }
    return false;
}

// Each mouse move of a drag: over the bar's own rebar the band moves; over another rebar that may
// take the bar, that rebar becomes the drop target.
void CTRLBAR::dragto(tagPOINT client)
{
    // Only called while dragging and docked, as msghlr checks both.
    HWND own = rebar->gethwnd();
    HWND frame = GetParent(own);
    tagPOINT point = client;
    // Maps into the frame's client area to find which child of the frame is under the mouse.
    MapWindowPoints(hwnd, frame, &point, 1);
    HWND under = ChildWindowFromPointEx(frame, point, CWP_ALL);
    auto* other = dynamic_cast<REBAR*>(BASEWIN::fromhandle(under));
    droptarget = nullptr;
    if (under == own) {
        SetCursor(savedcursor);
        rebar->dragmove();
    } else if (other && (verticaldocking || !other->isvertical())) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        droptarget = under;
    } else {
        SetCursor(LoadCursorA(nullptr, IDC_NO));
    }
}

void CTRLBAR::enddrag()
{
    dragging = 0;
    if (rebar)
        rebar->enddrag();
    SetCursor(savedcursor);
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

// The bar leaves its rebar for the drop target, at its end.
void CTRLBAR::drop()
{
    auto* target = dynamic_cast<REBAR*>(BASEWIN::fromhandle(droptarget));
    droptarget = nullptr;
    // No target, no rebar, or the bar's own rebar leaves it where dragmove put it.
    if (!target || !rebar || target == rebar)
        return;
    rebar->detach(this);
    attach(target, -1);
}

void CTRLBAR::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client {};
    GetClientRect(hwnd, &client);
    OFFSCREEN picture(dc, client.right, client.bottom);
    // Draws only when BeginPaint gave a DC and the offscreen DC exists; the clip limits drawing to
    // the dirty area, which alone is copied back.
    if (HDC memory = dc ? picture.dc() : nullptr) {
        const RECT& dirty = ps.rcPaint;
        IntersectClipRect(memory, dirty.left, dirty.top, dirty.right, dirty.bottom);
        onerase(memory);
        onpaint(memory);
        picture.copyto(dc, 0, 0, dirty);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CTRLBAR::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CTRLBAR_BEGINDRAG:
        if (!rebar)
            return 0;
        dragging = 1;
        SetCapture(window);
        rebar->begindrag(this);
        // Taken after the rebar starts its drag; enddrag and moves over the bar's own rebar put it
        // back.
        savedcursor = GetCursor();
        droptarget = nullptr;
        return 0;
    case WM_MOUSEMOVE:
        if (dragging && rebar)
            dragto(tagPOINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        break;
    case WM_LBUTTONUP:
        if (dragging) {
            enddrag();
            // The capture is released and the rebar's drag ended before the bar moves.
            drop();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // A drag that loses the mouse ends where it is.
        if (dragging && reinterpret_cast<HWND>(lParam) != window) {
            enddrag();
            droptarget = nullptr;
        }
        break;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        // Erasing happens in paint on the offscreen picture, so the default erase is skipped.
        return 1;
    case WM_DESTROY:
        destroying = true;
        // destroying is set first so the destructor this leads to skips DestroyWindow.
        deleteself();
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
