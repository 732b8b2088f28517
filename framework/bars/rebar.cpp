/*
 * Drives a rebar control whose bars are found by searching band lParams, which are CTRLBAR
 * pointers, from band 1 on; any band with lParam 0 (the placeholder, a dummy) counts as no bar.
 * attach hides the placeholder as the first bar arrives, and detach shows it again once no bar
 * band is left. Drags are posted to the control, so they run after the current message. save
 * writes each bar's window id, size and style under numbered keys, and restore docks them again in
 * that order through the frame's getctrlbar.
 */
#include "framework/bars/rebar.h"

#include <cstdio>

#include "framework/bars/barframe.h"
#include "framework/bars/ctrlbar.h"
#include "framework/bars/userhive.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/window.h"

namespace {

constexpr unsigned long lastband = 0xFFFFFFFF; // an Id that ends the restore walk after its band

// The registry key of a side's bands, or of band n of it (n >= 1).
struct BANDKEY {
    BANDKEY(const char* windowkey, const char* side, int band = 0)
    {
        // Text longer than 600 bytes is cut short by snprintf. Band 0 or less names the side's key
        // itself, which save removes as a whole.
        if (band > 0)
            std::snprintf(text, sizeof text, "Rebars\\%s\\%s\\Band%d", windowkey, side, band);
        else
            std::snprintf(text, sizeof text, "Rebars\\%s\\%s", windowkey, side);
    }
    char text[600];
};

REBARBANDINFOA bandinfo(UINT mask)
{
    // Zero-filled, so fields outside the mask, lParam included, are 0.
    REBARBANDINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = mask;
    return info;
}

} // namespace

REBAR::REBAR(IBARFRAME* frame, unsigned id, unsigned style)
    : frame(frame)
{
    // Without a frame there is no parent; GetClientRect then fails and leaves the rectangle at
    // zeros.
    HWND parent = frame ? frame->getbarparent() : nullptr;
    RECT client {};
    GetClientRect(parent, &client);
    const bool vertical = style & CCS_VERT;
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, nullptr,
        style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | RBS_DBLCLKTOGGLE | RBS_BANDBORDERS
            | RBS_VARHEIGHT | CCS_NODIVIDER | CCS_NOPARENTALIGN,
        0, 0, vertical ? 0 : client.right, vertical ? client.bottom : 0, parent,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    // When creation fails, no placeholder is inserted and nothing is subclassed.
    if (!window)
        return;
    REBARINFO info { sizeof(REBARINFO), 0, nullptr };
    SendMessageA(window, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Style 0 and lParam 0. As the first band it becomes band 0, and a copy is kept for
    // setplaceholderhidden and adddummyband.
    placeholder = bandinfo(RBBIM_STYLE);
    SendMessageA(window, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&placeholder));
    subclass(window);
}

REBAR::~REBAR()
{
    // The docked bars go with the rebar window, and must not reach back into this object.
    for (int n = 1; n < bandcount(); ++n)
        if (CTRLBAR* bar = barof(n); bar && bar->rebar == this)
            bar->rebar = nullptr;
    // The handle is taken before unbind() so the window can still be destroyed afterwards.
    HWND window = hwnd;
    unbind();
    if (window)
        DestroyWindow(window);
}

int REBAR::bandcount()
{
    return static_cast<int>(SendMessageA(hwnd, RB_GETBANDCOUNT, 0, 0));
}

CTRLBAR* REBAR::barof(int band)
{
    REBARBANDINFOA info = bandinfo(RBBIM_LPARAM);
    // A failed request, such as an index past the end, gives nullptr, just like a band with lParam
    // 0.
    return SendMessageA(hwnd, RB_GETBANDINFOA, static_cast<WPARAM>(band), reinterpret_cast<LPARAM>(&info))
        ? reinterpret_cast<CTRLBAR*>(info.lParam)
        : nullptr;
}

int REBAR::bandof(CTRLBAR* bar)
{
    // A null bar always gives -1. The search is linear and skips band 0.
    for (int n = 1; bar && n < bandcount(); ++n)
        if (barof(n) == bar)
            return n;
    return -1;
}

void REBAR::setplaceholderhidden(bool hidden)
{
    placeholder.fStyle = hidden ? placeholder.fStyle | RBBS_HIDDEN : placeholder.fStyle & ~RBBS_HIDDEN;
    SendMessageA(hwnd, RB_SETBANDINFOA, 0, reinterpret_cast<LPARAM>(&placeholder));
}

void REBAR::adddummyband()
{
    REBARBANDINFOA dummy = placeholder;
    // The copy is always visible and has lParam 0. barof therefore sees no bar in it, but it still
    // counts in bandcount, isempty and height.
    dummy.fStyle &= ~RBBS_HIDDEN;
    SendMessageA(hwnd, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&dummy));
}

void REBAR::attach(CTRLBAR* bar, int position)
{
    // Counted before the insert: 1 means only the placeholder, which is then hidden. With position
    // -1 the new band lands at index count, which is the band RB_MAXIMIZEBAND names.
    const int count = bandcount();
    const BOX box = bar->resize();
    if (count == 1)
        setplaceholderhidden(true);
    const bool vertical = isvertical();
    // For example, in a vertical rebar a box 24 wide and 100 high gives along 101 and across 25.
    // Equal minimum, current and maximum cross sizes fix the band's thickness.
    const auto along = static_cast<UINT>((vertical ? box.height() : box.width()) + 1);
    const auto across = static_cast<UINT>((vertical ? box.width() : box.height()) + 1);
    REBARBANDINFOA band = bandinfo(RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_LPARAM);
    band.fStyle = RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS;
    band.hwndChild = bar->gethwnd();
    band.lParam = reinterpret_cast<LPARAM>(bar);
    band.cxMinChild = static_cast<UINT>(bar->minwidth());
    band.cyMinChild = band.cyChild = band.cyMaxChild = across;
    band.cx = along;
    SendMessageA(hwnd, RB_INSERTBANDA, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&band));
    // A restored bar is not maximized, because restore sets its saved size right after.
    if (!bar->isRestored())
        SendMessageA(hwnd, RB_MAXIMIZEBAND, static_cast<WPARAM>(count), FALSE);
}

void REBAR::detach(CTRLBAR* bar)
{
    if (int band = bandof(bar); band >= 0)
        SendMessageA(hwnd, RB_DELETEBAND, static_cast<WPARAM>(band), 0);
    // Only a bar that still points at this rebar is handed back to its window.
    if (bar->rebar == this)
        bar->detach();
    // Dummy bands give no bar, so they keep the placeholder hidden no more than an empty rebar
    // does.
    for (int n = 1; n < bandcount(); ++n)
        if (barof(n))
            return;
    setplaceholderhidden(false);
}

void REBAR::detachall()
{
    // Always takes band 1 until only band 0 is left, so dummy bands go too.
    while (bandcount() > 1) {
        CTRLBAR* bar = barof(1);
        SendMessageA(hwnd, RB_DELETEBAND, 1, 0);
        if (bar && bar->rebar == this)
            bar->detach();
    }
    setplaceholderhidden(false);
}

void REBAR::showband(CTRLBAR* bar, int show)
{
    if (int band = bandof(bar); band >= 0)
        SendMessageA(hwnd, RB_SHOWBAND, static_cast<WPARAM>(band), show ? TRUE : FALSE);
}

void REBAR::begindrag(CTRLBAR* bar)
{
    int band = bandof(bar);
    if (band < 0)
        return;
    tagPOINT cursor {};
    GetCursorPos(&cursor);
    // RB_BEGINDRAG takes the cursor in the rebar's client coordinates.
    ScreenToClient(hwnd, &cursor);
    PostMessageA(hwnd, RB_BEGINDRAG, static_cast<WPARAM>(band), MAKELPARAM(cursor.x, cursor.y));
}

void REBAR::dragmove()
{
    PostMessageA(hwnd, RB_DRAGMOVE, 0, static_cast<LPARAM>(-1));
}

void REBAR::enddrag()
{
    PostMessageA(hwnd, RB_ENDDRAG, 0, 0);
}

int REBAR::height()
{
    return isempty() ? 4 : static_cast<int>(SendMessageA(hwnd, RB_GETBARHEIGHT, 0, 0));
}

int REBAR::isempty()
{
    return bandcount() < 2;
}

int REBAR::isvertical()
{
    return (GetWindowLongA(hwnd, GWL_STYLE) & CCS_VERT) ? 1 : 0;
}

void REBAR::save(const char* windowkey, const char* side)
{
    USERHIVE hive;
    // The whole side is cleared first, so bands from a longer earlier save cannot linger and be
    // restored.
    reg_removekey(BANDKEY(windowkey, side).text);
    // Every bar in its band's order, numbered from 1: a bar docked ahead of the placeholder (at a
    // side's head) is saved too, or it would come back after the bars restored behind it.
    int saved = 0;
    for (int n = 0; n < bandcount(); ++n) {
        CTRLBAR* bar = barof(n);
        if (!bar)
            continue;
        REBARBANDINFOA band = bandinfo(RBBIM_SIZE | RBBIM_STYLE);
        SendMessageA(hwnd, RB_GETBANDINFOA, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&band));
        // Numbering counts only bars, not bands, so the keys run 1, 2, 3 without gaps. That
        // matters because restore stops at the first key without an Id.
        BANDKEY key(windowkey, side, ++saved);
        reg_putval(key.text, "Id", static_cast<DWORD>(GetDlgCtrlID(bar->gethwnd())));
        reg_putval(key.text, "Size", band.cx);
        reg_putval(key.text, "Style", band.fStyle);
    }
}

void REBAR::restore(const char* windowkey, const char* side)
{
    USERHIVE hive;
    unsigned long id = 0;
    unsigned long size = 0; // a missing value keeps the one read for the band before
    unsigned long style = 0;
    for (int n = 1; id != lastband; ++n) {
        BANDKEY key(windowkey, side, n);
        if (!reg_getval(key.text, "Id", &id))
            return;
        // An id the frame no longer knows is skipped, and the walk goes on to the next key.
        CTRLBAR* bar = frame ? frame->getctrlbar(static_cast<unsigned>(id)) : nullptr;
        if (!bar)
            continue;
        // Read before attach, which marks the bar visible; show(shown) afterwards puts the saved
        // visibility back.
        const int shown = bar->isVisible();
        // Set before attach so REBAR::attach does not maximize the band.
        bar->setRestored(1);
        bar->attach(this, -1);
        reg_getval(key.text, "Size", &size);
        reg_getval(key.text, "Style", &style);
        // The saved band goes to the bar's own band: a bar that was not found does not shift it.
        REBARBANDINFOA band = bandinfo(RBBIM_SIZE | RBBIM_STYLE);
        band.cx = static_cast<UINT>(size);
        band.fStyle = static_cast<UINT>(style);
        // A bar that was already docked elsewhere is not moved by attach and has no band here, so
        // only its visibility is applied.
        if (int place = bandof(bar); place >= 0)
            SendMessageA(hwnd, RB_SETBANDINFOA, static_cast<WPARAM>(place), reinterpret_cast<LPARAM>(&band));
        bar->show(shown);
    }
}
