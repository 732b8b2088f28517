/*
 * Creates and manages the tab strip window: it holds the tab records and measures their widths,
 * and it turns a press, move or selection into messages to the parent. addtab, removetab and reset
 * clear measured, so the next paint measures again. Each of them also reallocates edges, the
 * cached x boundaries of the tabs that tabspan and tabatx read. A running drag is ended before any
 * tab is removed, so a drag never holds an index that has moved.
 */
#include "framework/tabs/tabstrip.h"

#include <algorithm>
#include <cstring>

#include "framework/context/applncontext.h"
#include "framework/context/windowmessages.h"
#include "framework/tabs/tablook.h"
#include "platform/drelm/dialoglook.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

TABSTRIP::TABSTRIP(HWND parent, unsigned id)
{
    // A child window's id travels in the HMENU argument, as Windows expects for child windows.
    HWND window = CreateWindowExA(0, cls_dclk_noDC, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    bind(window);
    // edges holds tab count + 1 slots, so there is one slot even with no tabs.
    edges = std::make_unique<int[]>(1);
    LOGFONTA font {};
    GetObjectA(tablook::textfont(), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    boldfont = CreateFontIndirectA(&font);
    int textheight = 0;
    // The bold text's height is measured in a memory DC; it stays 0 if the DC cannot be made.
    if (HDC dc = CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = SelectObject(dc, boldfont);
        SIZE size {};
        GetTextExtentPoint32A(dc, "ABC", 3, &size);
        textheight = size.cy;
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    smallicon[0] = GetSystemMetrics(SM_CXSMICON);
    smallicon[1] = GetSystemMetrics(SM_CYSMICON);
    closesize = static_cast<int>(smallicon[0] * 1.25);
    // The close button is 1.25 small icons, rounded up to even: a 16-pixel icon gives 20, a
    // 20-pixel icon gives 25 and then 26.
    closesize += closesize & 1;
    // For example, text 16 and small icon 16 give max(20, 22, 20, 24) = 24, plus the margin of 6,
    // which makes 30.
    stripheight = std::max({ 20, textheight + 6, smallicon[1] + 4, closesize + 4 }) + margin;
    closeicon = loadapplnicon("TAB_CLOSE", smallicon[0], smallicon[1]);
    activepen = CreatePen(PS_SOLID, 1, tb_checkedborder_colour);
    inactivepen = CreatePen(PS_SOLID, 1, gradd_4colour);
}

TABSTRIP::~TABSTRIP()
{
    // The strip may still hold the mouse capture from a drag; capture is only released when the
    // strip has it.
    if (GetCapture() == hwnd && hwnd)
        ReleaseCapture();
    tabs.zap();
    DeleteObject(boldfont);
    DeleteObject(activepen);
    DeleteObject(inactivepen);
    DestroyIcon(closeicon);
    DestroyIcon(overflowicon);
    if (thumbnailcursor)
        DestroyCursor(thumbnailcursor);
    unbind();
}

int TABSTRIP::addtab(ITABWINDOW* window, int closeable, int position)
{
    // The new tab is always appended; position is returned but not used.
    tabs.add(new TABINFO { window, closeable, 0, {}, 0, nullptr });
    measured = 0;
    firstvisible = 0;
    // The new array is zero-filled and the old edges are dropped, so measured = 0 makes the next
    // paint rebuild them.
    edges = std::make_unique<int[]>(static_cast<size_t>(tabs.count) + 1);
    invalidate(nullptr, 0);
    return position;
}

void TABSTRIP::removetab(int index)
{
    if (dragtab >= 0)
        enddrag();
    if (!tabs.inbounds(index))
        return;
    // The indices after the removed tab shift, so no tab is left active and an out-of-range
    // pressed tab is cleared.
    active = -1;
    delete tabs.remove(index);
    measured = 0;
    if (pressedtab >= tabs.count)
        pressedtab = -1;
    firstvisible = 0;
    invalidate(nullptr, 0);
    InvalidateRect(GetParent(hwnd), nullptr, FALSE);
}

void TABSTRIP::select(int index)
{
    if (index == active)
        return;
    active = index;
    measured = 0;
    invalidate(nullptr, 0);
    InvalidateRect(GetParent(hwnd), nullptr, FALSE);
    // The high word 0xFFFF tells the parent that this came from a select, not a drag; index may be
    // -1.
    SendMessageA(GetParent(hwnd), WM_SELECTWINDOW, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(index, 0xFFFF));
}

void TABSTRIP::select(ITABWINDOW* window)
{
    int index = -1;
    // With duplicate windows, the last match wins; -1 when no tab has the window.
    for (int i = 0; i < tabs.count; ++i)
        if (tabs[i]->window == window)
            index = i;
    select(index);
}

void TABSTRIP::reset()
{
    if (dragtab >= 0)
        enddrag();
    tabs.zap();
    measured = 0;
    edges = std::make_unique<int[]>(1);
    firstvisible = 0;
    active = -1;
    pressedtab = -1;
}

void TABSTRIP::calculatetabwidths()
{
    HDC dc = CreateCompatibleDC(nullptr);
    for (int i = 0; i < tabs.count; ++i) {
        TABINFO& tab = *tabs[i];
        // The active tab is measured in bold, as it is drawn.
        HGDIOBJ old = SelectObject(dc, i == active ? boldfont : tablook::textfont());
        const char* caption = tab.window->getcaption();
        RECT measured {};
        DrawTextA(dc, caption, -1, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(dc, old);
        // Caption inset, text width and 4 pixels of padding; an icon adds its width plus a close
        // size, and the close button adds its own size and half the gap between it and an icon.
        tab.width = captioninset() + measured.right - measured.left + 4;
        tab.icon = tab.window->gettabicon();
        if (tab.icon)
            tab.width += smallicon[0] + closesize;
        if (tab.closeable)
            tab.width += (closesize - smallicon[0]) / 2 + closesize;
    }
    DeleteDC(dc);
    measured = 1;
}

void TABSTRIP::updatetabs()
{
    calculatetabwidths();
    invalidate(nullptr, 0);
}

bool TABSTRIP::tabspan(int index, int& left, int& right) const
{
    // Only the painted tabs have edges set, so any other index answers false.
    if (!isvisibletab(index) || !tabs.inbounds(index))
        return false;
    left = edges[index];
    right = edges[index + 1];
    return true;
}

int TABSTRIP::tabatx(int x) const
{
    for (int i = firstvisible; i <= lastvisible && i < tabs.count; ++i)
        if (x >= edges[i] && x < edges[i + 1])
            return i;
    return -1;
}
