/*
 * Lays out and paints the tab strip. paintstrip measures the tabs when needed and chooses the
 * visible run firstvisible..lastvisible so that the active tab shows, leaving room for an overflow
 * button when the tabs do not fit. painttab then draws each tab as a clipped polygon with an
 * outline, icon, caption and close box. painttab also records edges and closebox, which the mouse
 * code uses for dropping and hit testing. After each paint, placeoverflowbutton creates, places or
 * destroys the child button, whose menu lists the hidden tabs.
 */
#include <algorithm>
#include <iterator>

#include "framework/context/applncontext.h"
#include "framework/tabs/tablook.h"
#include "framework/tabs/tabstrip.h"
#include "platform/drelm/dialoglook.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/images.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/controls.h"
#include "platform/win/window.h"

namespace {

constexpr COLORREF activetextcolour = RGB(34, 75, 106);
// The button's control id; WM_COMMAND is matched by the button's handle rather than by this id.
constexpr int overflowbuttonid = 1;

// The right edge of the last tab when the tabs first..last stand from the strip's left edge on,
// each 1 pixel left of the next.
int rightedge(const GDPA<TABSTRIP::TABINFO>& tabs, int left, int first, int last)
{
    // The first tab starts 8 px in and each tab advances by width + 4, its right edge lying at
    // width + 2. With widths 50 and 60 from left 0, the result is 8 + 54 + 60 + 2 = 124, matching
    // painttab's R for the second tab.
    int x = left + 8;
    for (int i = first; i < last; ++i)
        x += tabs[i]->width + 4;
    return x + tabs[last]->width + 2;
}

} // namespace

void TABSTRIP::paintstrip(HDC dc)
{
    RECT client {};
    GetClientRect(hwnd, &client);
    // A zero-size client (for example a minimised frame) paints nothing and leaves the visible
    // range as it was.
    if (IsRectEmpty(&client))
        return;
    GradientFillRect(dc, &client, 4, 0, 0);
    if (!measured)
        calculatetabwidths();
    // Clamps a start index left stale by removed tabs; with no tabs it becomes 0.
    if (!tabs.inbounds(firstvisible))
        firstvisible = std::max(0, tabs.count - 1);
    // Scrolls left until the active tab is not before the first visible one.
    while (firstvisible > 0 && firstvisible > active)
        --firstvisible;
    const int width = client.right - client.left;
    int total = 0;
    for (TABINFO* tab : tabs)
        total += tab->width + 4;
    // Overflow is judged on every tab's width + 4 against the client width.
    if (tabs.count && total >= width) {
        overflow = 1;
        const int room = width - overflowbuttonwidth;
        // First the start moves right until the active tab's right edge fits before the button;
        // then it moves back left while all tabs from one earlier through the last still fit, so
        // no gap is left at the right.
        while (firstvisible < active && rightedge(tabs, client.left, firstvisible, active) > room)
            ++firstvisible;
        while (firstvisible > 0 && rightedge(tabs, client.left, firstvisible - 1, tabs.count - 1) <= room)
            --firstvisible;
    } else {
        overflow = 0;
        // Everything fits, so the strip always starts at the first tab.
        firstvisible = 0;
    }
    const int usable = width - (overflow ? overflowbuttonwidth : 0);
    // At least the first visible tab is shown even when it alone is too wide; the value is -1 when
    // there are no tabs.
    lastvisible = tabs.count ? firstvisible : -1;
    for (int i = firstvisible + 1; i < tabs.count && rightedge(tabs, client.left, firstvisible, i) < usable;
         ++i)
        lastvisible = i;

    // Painted right to left and the active tab last, so that it lies over its neighbours.
    std::unique_ptr<int[]> places = std::make_unique<int[]>(static_cast<size_t>(tabs.count) + 1);
    // Same start as rightedge, so painted places agree with the layout that chose lastvisible.
    int x = client.left + 8;
    for (int i = firstvisible; i <= lastvisible; ++i) {
        places[i] = x;
        x += tabs[i]->width + 4;
    }
    for (int i = lastvisible; i >= firstvisible; --i)
        if (i != active)
            painttab(dc, client, i, places[i]);
    // The active tab is skipped in the loop and drawn last, only when it is in the visible run.
    if (isvisibletab(active))
        painttab(dc, client, active, places[active]);
}

void TABSTRIP::painttab(HDC dc, const RECT& client, int index, int x)
{
    TABINFO& tab = *tabs[index];
    const bool isactive = index == active;
    const int t = client.top;
    const int s = captioninset();
    // Inactive tabs sit 1 px lower at top and bottom, so the active tab looks raised; s is the
    // horizontal slant of the tab's left side.
    const int T = isactive ? t : t + 1;
    const int B = t + stripheight - margin + (isactive ? 0 : 1);
    const int R = x + tab.width + 2;
    // edges holds the boundaries that droptab compares x against; a tab painted later overwrites a
    // slot it shares with a neighbour.
    edges[index] = x;
    edges[index + 1] = R;

    // The first 7 points outline the tab face. The last 4 points are used only for the active tab
    // and add the band below across the whole strip, so its face gradient joins the content
    // beneath.
    tagPOINT area[11] = { { x - s, B }, { x + s, T + 1 }, { x + s + 1, T + 1 }, { x + s + 1, T },
        { R - 1, T }, { R, T + 1 }, { R, B }, { client.right, B }, { client.right, t + stripheight + 1 },
        { client.left, t + stripheight + 1 }, { client.left, B } };
    // The region is deleted once it is deselected, because SelectClipRgn works on a copy.
    HRGN region = CreatePolygonRgn(area, isactive ? 11 : 7, ALTERNATE);
    SelectClipRgn(dc, region);
    if (isactive) {
        RECT face { client.left, T, client.right, t + stripheight + 3 };
        GradientFillRect(dc, &face, 0, 0, 0);
    } else {
        // The face starts 9 px left of x to cover the slant; the clip trims it to the polygon.
        RECT face { x - 9, T, R - 1, B };
        GradientFillRect(dc, &face, 3, 0, 0);
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(region);

    HGDIOBJ oldpen = SelectObject(dc, isactive ? activepen : inactivepen);
    const tagPOINT outline[5]
        = { { x - s, B }, { x + s + 2, T }, { R - 2, T }, { R - 1, T + 1 }, { R - 1, B } };
    Polyline(dc, outline, 5);
    // The active tab's baseline runs on either side of it but not under it, so it reads as open to
    // the content.
    if (isactive) {
        MoveToEx(dc, client.left, B, nullptr);
        LineTo(dc, x - s + 1, B);
        MoveToEx(dc, R - 1, B, nullptr);
        LineTo(dc, client.right, B);
    }
    SelectObject(dc, oldpen);

    HGDIOBJ oldfont = SelectObject(dc, isactive ? boldfont : tablook::textfont());
    SetTextColor(dc, isactive ? activetextcolour : GetSysColor(COLOR_BTNTEXT));
    SetBkMode(dc, TRANSPARENT);
    // The text starts after the slant, and an icon pushes it right by closesize.
    RECT text { x + s, t, R, t + stripheight - margin };
    if (tab.icon) {
        DrawIconEx(dc, x + s + 2, t + (stripheight - margin - smallicon[1]) / 2, tab.icon, smallicon[0],
            smallicon[1], 0, nullptr, DI_NORMAL);
        text.left += closesize;
    }
    // DT_NOPREFIX shows an ampersand in a caption literally instead of as an underline marker.
    DrawTextA(dc, tab.window->getcaption(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, oldfont);

    // An empty closebox keeps the mouse code's PtInRect from ever hitting a tab that cannot close.
    if (!tab.closeable) {
        SetRectEmpty(&tab.closebox);
        return;
    }
    // The box sits 6 px inside the tab's right end and is centred in the tab band, 1 px lower:
    // with a band of 24 and closesize 16, top = t + 5.
    const int left = x + tab.width - closesize - 6;
    const int top = t + (stripheight - margin - closesize) / 2 + 1;
    SetRect(&tab.closebox, left, top, left + closesize, top + closesize);
    // The hot background and frame go under the close icon.
    if (tab.hot) {
        GradientFillRect(dc, &tab.closebox, 0, 1, 0);
        framesolid(dc, tab.closebox, tb_hotborder_colour);
    }
    if (closeicon)
        DrawIconEx(dc, left + (closesize - smallicon[0]) / 2, top + (closesize - smallicon[1]) / 2, closeicon,
            smallicon[0], smallicon[1], 0, nullptr, DI_NORMAL);
}

void TABSTRIP::placeoverflowbutton(const RECT& client)
{
    // Without overflow, the button is destroyed each paint; its last width stays in
    // overflowbuttonwidth.
    if (!overflow) {
        if (overflowbutton)
            DestroyWindow(overflowbutton);
        overflowbutton = nullptr;
        return;
    }
    if (!overflowbutton) {
        // Created without WS_VISIBLE at 0,0 and at least 20 px wide; SetWindowPos below places and
        // shows it. The icon is loaded once and kept.
        overflowbutton = CreateWindowExA(0, WC_BUTTONA, nullptr, WS_CHILD | BS_BITMAP, 0, 0,
            std::max(20, smallicon[0] + 8), stripheight - margin, hwnd,
            reinterpret_cast<HMENU>(static_cast<uintptr_t>(overflowbuttonid)), nullptr, nullptr);
        if (!overflowicon)
            overflowicon = loadapplnicon("BTN_MENU", smallicon[0], smallicon[1]);
        SendMessageA(overflowbutton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(overflowicon));
        RECT button {};
        GetWindowRect(overflowbutton, &button);
        // The real width is read back, because paintstrip's room and usable subtract it.
        overflowbuttonwidth = button.right - button.left;
    }
    SetWindowPos(overflowbutton, nullptr, client.right - overflowbuttonwidth, client.top, overflowbuttonwidth,
        stripheight - margin, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TABSTRIP::showoverflowmenu()
{
    // Ids are index + 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing is
    // chosen; 0 then becomes index -1 and fails inbounds.
    HMENU menu = CreatePopupMenu();
    for (int i = 0; i < tabs.count; ++i)
        if (!isvisibletab(i))
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(i) + 1, tabs[i]->window->getcaption());
    RECT button {};
    GetWindowRect(overflowbutton, &button);
    const int chosen = TrackPopupMenu(
        menu, TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, button.right, button.bottom, 0, hwnd, nullptr);
    DestroyMenu(menu);
    const int index = chosen - 1;
    if (!tabs.inbounds(index))
        return;
    // A tab left of the view becomes the first one; for a tab to the right, the next paint moves
    // firstvisible until the active tab fits.
    if (index < firstvisible)
        firstvisible = index;
    select(index);
    invalidate(nullptr, 0);
}
