/*
 * Handles the tab strip's window messages. It paints the strip through an off-screen bitmap,
 * selects a tab on a left press, posts close requests for close boxes, and keeps close boxes hot
 * under the pointer. It also drags tabs. A press stores pressedtab, and the first move with only
 * the left button down calls begindrag, which captures the pointer and saves the cursor. dragmove
 * then tracks whether the pointer is over the strip, over the parent or beyond it, through the
 * outside and inside flags. A release either reorders within the strip or asks the parent to move
 * the tab's window to a frame, and enddrag puts every piece of drag state back.
 */
#include "framework/bars/offscreen.h"
#include "framework/context/windowmessages.h"
#include "framework/tabs/tablook.h"
#include "framework/tabs/tabstrip.h"
#include "framework/tabs/thumbnailcursor.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace {

// The timer that clears a hot close button once the pointer has left it.
constexpr UINT_PTR hottimer = 1;
// The period in milliseconds at which the hot close box is checked again while any close box is
// hot.
constexpr UINT hotinterval = 100;
// Every mouse button flag, so onmousemove can tell "left button alone" apart from "left with
// others".
constexpr WPARAM buttons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;

LPARAM screenpoint(tagPOINT point)
{
    // Keeps the low 16 bits of each coordinate, so a negative screen x of -5 travels as 0xFFFB,
    // which GET_X_LPARAM reads back as -5; the WM_TIMER case uses it for client coordinates too.
    return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

} // namespace

LRESULT TABSTRIP::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Decoded for every message but used only by the mouse cases, where lParam holds a signed
    // client point.
    const tagPOINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client {};
        GetClientRect(window, &client);
        if (dc) {
            // The bitmap spans the whole client area and is painted in full, but only the invalid
            // rectangle is copied to the screen; WM_ERASEBKGND returning 1 keeps Windows from
            // erasing underneath, which avoids flicker.
            OFFSCREEN picture(dc, client.right, client.bottom);
            if (picture.dc()) {
                paintstrip(picture.dc());
                picture.copyto(dc, 0, 0, ps.rcPaint);
            }
        }
        EndPaint(window, &ps);
        // Runs after paintstrip because paintstrip is what decides overflow and therefore whether
        // the button exists.
        placeoverflowbutton(client);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        // The window is stripheight + 1 tall (see WM_WINDOWPOSCHANGING), so presses on the bottom
        // line are ignored.
        if (at.y >= 0 && at.y < stripheight)
            onleftdown(at);
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int index = at.y >= 0 && at.y < stripheight ? tabatx(at.x) : -1;
        if (index >= 0) {
            tagPOINT screen = at;
            ClientToScreen(window, &screen);
            // Double-clicking a tab sends the same request a drag-out does, with the tab's index
            // and the pointer's screen point.
            PostMessageA(
                GetParent(window), WM_MOVEWINDOWTOFRAME, static_cast<WPARAM>(index), screenpoint(screen));
        }
        return 0;
    }
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        return 0;
    case WM_MOUSEMOVE:
        onmousemove(wParam, at);
        return 0;
    case WM_LBUTTONUP:
        onleftup(at);
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken by someone else (a menu, another program) cancels the drag.
        if (dragtab >= 0 && reinterpret_cast<HWND>(lParam) != window)
            enddrag();
        return 0;
    case WM_TIMER:
        if (wParam != hottimer)
            break;
        // Killed first; the synthetic move (wParam 0, so no drag path) recomputes every hot flag
        // and sets the timer again only while some close box is still hot, so a pointer that left
        // the strip still clears it.
        KillTimer(window, hottimer);
        {
            tagPOINT pointer {};
            GetCursorPos(&pointer);
            ScreenToClient(window, &pointer);
            SendMessageA(window, WM_MOUSEMOVE, 0, screenpoint(pointer));
        }
        return 0;
    case WM_COMMAND:
        // Any notification from the overflow button opens the menu; WM_COMMAND from other children
        // goes to DefWindowProcA.
        if (overflowbutton && reinterpret_cast<HWND>(lParam) == overflowbutton) {
            showoverflowmenu();
            return 0;
        }
        break;
    case WM_WINDOWPOSCHANGING:
        // Any resize is overridden to the parent's full client width and a height of stripheight +
        // 1; moves without a size pass unchanged.
        if (auto* pos = reinterpret_cast<WINDOWPOS*>(lParam); pos && !(pos->flags & SWP_NOSIZE)) {
            RECT parent {};
            GetClientRect(GetParent(window), &parent);
            pos->cx = parent.right - parent.left;
            pos->cy = stripheight + 1;
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void TABSTRIP::onleftdown(tagPOINT at)
{
    for (int i = firstvisible; i <= lastvisible && i < tabs.count; ++i) {
        const TABINFO& tab = *tabs[i];
        // Close boxes are tested before tab bodies, so a press on one never selects; the request
        // is posted so the tab is not removed while this handler still iterates over the tabs.
        if (tab.closeable && tab.window->canbeclosed() && PtInRect(&tab.closebox, at)) {
            PostMessageA(GetParent(hwnd), WM_CLOSETAB, reinterpret_cast<WPARAM>(hwnd), i);
            return;
        }
    }
    const int index = tabatx(at.x);
    if (index < 0)
        return;
    select(index);
    // Arms the drag: onmousemove starts it on the first move with the left button held, with no
    // distance threshold.
    pressedtab = index;
}

void TABSTRIP::onmousemove(WPARAM keys, tagPOINT at)
{
    // Only the left button alone drags; with any other button also down, the move falls through to
    // hot tracking.
    if ((keys & buttons) == MK_LBUTTON) {
        if (dragtab >= 0)
            dragmove();
        else if (tabs.inbounds(pressedtab))
            begindrag(pressedtab);
        return;
    }
    bool anyhot = false;
    // Every tab is recomputed, so tabs scrolled out of view lose a stale hot state.
    for (int i = 0; i < tabs.count; ++i) {
        const TABINFO& tab = *tabs[i];
        const bool hot
            = isvisibletab(i) && tab.closeable && tab.window->canbeclosed() && PtInRect(&tab.closebox, at);
        sethot(i, hot);
        anyhot = anyhot || hot;
    }
    if (anyhot)
        SetTimer(hwnd, hottimer, hotinterval, nullptr);
}

void TABSTRIP::sethot(int index, int hot)
{
    TABINFO& tab = *tabs[index];
    // Skipping unchanged tabs keeps each mouse move from repainting every close box.
    if (tab.hot == hot)
        return;
    tab.hot = hot;
    InvalidateRect(hwnd, &tab.closebox, FALSE);
}

void TABSTRIP::onleftup(tagPOINT at)
{
    // Cleared on every release, so a later button-free move cannot start a drag from an old press.
    pressedtab = -1;
    if (dragtab < 0)
        return;
    // Both flags are 1 only when dragmove last saw the pointer over the strip; any other release
    // goes to enddragtabsplit, which acts only if the pointer was beyond the parent.
    if (outside && inside && at.y >= 0 && at.y < stripheight) {
        droptab(at.x);
        return;
    }
    enddragtabsplit();
}

void TABSTRIP::begindrag(int tab)
{
    // Capture lets moves and the release reach the strip beyond its window; the zeroed flags mean
    // "over the parent" until the first dragmove.
    SetCapture(hwnd);
    savedcursor = GetCursor();
    dragtab = tab;
    outside = 0;
    inside = 0;
}

void TABSTRIP::dragmove()
{
    // Uses the live screen position against both window rectangles rather than the message point,
    // giving three states: strip (1,1), parent only (0,0), beyond the parent (1,0).
    tagPOINT pointer {};
    GetCursorPos(&pointer);
    RECT strip {};
    RECT parent {};
    GetWindowRect(hwnd, &strip);
    GetWindowRect(GetParent(hwnd), &parent);
    if (PtInRect(&strip, pointer)) {
        // The cursor is set only on entering the strip, not on every move inside it.
        if (!inside)
            setthumbnailcursor();
        outside = 1;
        inside = 1;
        return;
    }
    if (PtInRect(&parent, pointer)) {
        // The no-entry cursor is set only when coming from the strip or from beyond, marking that
        // a release over the frame does nothing.
        if (outside)
            SetCursor(LoadCursorA(nullptr, IDC_NO));
        outside = 0;
        inside = 0;
        return;
    }
    // Beyond the parent, the thumbnail cursor is set again if anything else replaced it.
    if (!thumbnailcursor || GetCursor() != thumbnailcursor)
        setthumbnailcursor();
    outside = 1;
    inside = 0;
}

void TABSTRIP::droptab(int x)
{
    // edges comes from painttab; an x at or left of the first visible tab's left edge drops there,
    // and an x past every tab (tabatx gives -1) drops at lastvisible.
    int target = x <= edges[firstvisible] ? firstvisible : tabatx(x);
    if (target < 0)
        target = lastvisible;
    // The dragged tab's old place is the source the frame moves its window from. Pressing the tab
    // made it the active one, but a selection during the drag (Ctrl+Tab) may have changed that,
    // and the frame's windows must still move in step with the tabs.
    const int from = dragtab;
    // Removal comes before enddrag, which resets dragtab. target indexes the list without the
    // dragged tab: with 5 tabs, dragging 1 to target 3 removes it (4 left) and inserts it so it
    // ends at index 3.
    TABINFO* dragged = tabs.remove(from);
    enddrag();
    tabs.add(dragged, target);
    // Nothing is sent when the tab went back to its own place and was already active; otherwise
    // widths are measured again and the parent gets the new index in the low word and the old one
    // in the high word.
    if (active != target || from != target) {
        active = target;
        measured = 0;
        invalidate(nullptr, 0);
        InvalidateRect(GetParent(hwnd), nullptr, FALSE);
        SendMessageA(GetParent(hwnd), WM_SELECTWINDOW, reinterpret_cast<WPARAM>(hwnd),
            MAKELPARAM(target, static_cast<WORD>(from)));
    }
}

void TABSTRIP::enddragtabsplit()
{
    // Only a pointer beyond the parent splits: released anywhere over the frame, nothing moves.
    if (outside && !inside) {
        // Posts the pointer's current screen point with the dragged tab's index, like a
        // double-click.
        tagPOINT pointer {};
        GetCursorPos(&pointer);
        PostMessageA(
            GetParent(hwnd), WM_MOVEWINDOWTOFRAME, static_cast<WPARAM>(dragtab), screenpoint(pointer));
    }
    enddrag();
}

void TABSTRIP::enddrag()
{
    // dragtab is reset before ReleaseCapture, so the WM_CAPTURECHANGED that releasing sends finds
    // no drag and does not call enddrag again.
    dragtab = -1;
    outside = 0;
    inside = 0;
    // When capture is already held by someone else (the WM_CAPTURECHANGED path), it is left alone.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The saved cursor is restored before the thumbnail is destroyed, so the cursor being shown is
    // never destroyed.
    SetCursor(savedcursor);
    if (thumbnailcursor) {
        DestroyCursor(thumbnailcursor);
        thumbnailcursor = nullptr;
    }
}

void TABSTRIP::setthumbnailcursor()
{
    // Built at most once per drag from the saved cursor and the dragged tab's icon; if building
    // fails, the cursor is left as it is.
    if (!thumbnailcursor && tabs.inbounds(dragtab))
        thumbnailcursor = makethumbnailcursor(savedcursor, tabs[dragtab]->icon);
    if (thumbnailcursor)
        SetCursor(thumbnailcursor);
}
