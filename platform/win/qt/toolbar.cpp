// The toolbar control: a row (or with CCS_VERT a column) of image buttons, each a QToolButton of
// the control's QToolBar (toolbarwidget.cpp). It reports the hot button (TBN_HOTITEMCHANGE), asks
// for tips (TBN_GETINFOTIPA) and images (TBN_GETDISPINFOA), lets the parent draw buttons through
// NM_CUSTOMDRAW and sends WM_COMMAND for a click. The messages fix every button's rectangle, so
// the control lays the buttons out itself and the widgets take those places.

#include "platform/win/qt/toolbar.h"

#include <algorithm>
#include <tuple>

#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"

namespace winqt {
namespace {

// Capacity in characters of the buffer the parent fills with a tip.
constexpr int infotipsize = 1024;

SIZE buttonsize(const Toolbar& bar)
{
    // With a 16x16 bitmap and padding 7x6 a button is 23x22.
    return SIZE { bar.bitmap.cx + bar.padding.cx, bar.bitmap.cy + bar.padding.cy };
}

bool hidden(const ToolbarButton& b)
{
    return b.state & TBSTATE_HIDDEN;
}

// Places the shown buttons end to end from 0 along the bar's axis; a hidden button gets an empty
// rectangle and takes no room.
void layout(Toolbar& bar)
{
    SIZE size = buttonsize(bar);
    const bool down = vertical(bar);
    int at = 0;
    for (ToolbarButton& b : bar.buttons) {
        if (hidden(b)) {
            b.rect = RECT {};
            continue;
        }
        // A separator's length is its own width, else its image field (which holds the width for
        // separators), else separatorextent(); a button uses its width only in a row. Example in a
        // row with 23x22 buttons: a button, a separator with image 8 and a button of width 40 take
        // 0–23, 23–31 and 31–71.
        int length = separator(b) ? (b.width > 0 ? b.width : (b.image > 0 ? b.image : separatorextent()))
                                  : (b.width > 0 && !down ? b.width : (down ? size.cy : size.cx));
        b.rect = down ? RECT { 0, at, size.cx, at + length } : RECT { at, 0, at + length, size.cy };
        at += length;
    }
}

// Separators answer to their command only when they have one of their own; most have 0.
int indexof(const Toolbar& bar, WPARAM command)
{
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        const ToolbarButton& b = bar.buttons[i];
        // For command 0, separators are passed over, so a button with ID 0 is still found.
        if (b.command == static_cast<int>(command) && (command != 0 || !separator(b))) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int buttonat(const Toolbar& bar, tagPOINT point)
{
    // Separators and hidden buttons are never hit; the first rectangle holding the point wins.
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        const ToolbarButton& b = bar.buttons[i];
        if (!separator(b) && !hidden(b) && PtInRect(&b.rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The button the mouse holds down, -1 for none.
int downbutton(const Toolbar& bar)
{
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        if (bar.buttons[i].state & TBSTATE_PRESSED) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool enabled(const Toolbar& bar, int index)
{
    // A negative index counts as disabled, so buttonat's -1 can be passed as it is.
    return index >= 0 && (bar.buttons[static_cast<size_t>(index)].state & TBSTATE_ENABLED);
}

void redraw(Toolbar& bar, int index)
{
    // An index of -1 or past the end is ignored, which lets callers pass "no button".
    if (index >= 0 && static_cast<size_t>(index) < bar.buttons.size()) {
        InvalidateRect(bar.self, &bar.buttons[static_cast<size_t>(index)].rect, TRUE);
    }
}

void changed(Toolbar& bar)
{
    // Layout first, then the widgets move to the new rectangles, then the whole control repaints.
    layout(bar);
    syncwidgets(bar);
    InvalidateRect(bar.self, nullptr, TRUE);
}

UINT itemstate(const Toolbar& bar, int index)
{
    // Maps the button's TBSTATE bits to the CDIS bits of custom draw; a disabled button gets both
    // CDIS_DISABLED and CDIS_GRAYED.
    const ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
    UINT state = 0;
    if (index == bar.hot) {
        state |= CDIS_HOT;
    }
    if (b.state & TBSTATE_PRESSED) {
        state |= CDIS_SELECTED;
    }
    if (b.state & TBSTATE_CHECKED) {
        state |= CDIS_CHECKED;
    }
    if (!(b.state & TBSTATE_ENABLED)) {
        state |= CDIS_DISABLED | CDIS_GRAYED;
    }
    if (b.state & TBSTATE_INDETERMINATE) {
        state |= CDIS_INDETERMINATE;
    }
    return state;
}

// The parent may take the toolbar away while it answers a notification.
bool alive(const Toolbar& bar, HWND self)
{
    // The pointer stored on the window is cleared at WM_NCDESTROY, so a destroyed toolbar no
    // longer matches.
    return toolbarof(self) == &bar;
}

LRESULT customdraw(Toolbar& bar, HDC dc, DWORD stage, const RECT& area, int index)
{
    // With index -1, for the control-wide stages, the item fields stay zero.
    NMTBCUSTOMDRAW record {};
    record.nmcd.dwDrawStage = stage;
    record.nmcd.hdc = dc;
    record.nmcd.rc = area;
    if (index >= 0) {
        const ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
        record.nmcd.dwItemSpec = static_cast<DWORD_PTR>(b.command);
        record.nmcd.uItemState = itemstate(bar, index);
        record.nmcd.lItemlParam = static_cast<LPARAM>(b.data);
    }
    record.clrText = GetSysColor(COLOR_BTNTEXT);
    record.clrBtnFace = GetSysColor(COLOR_BTNFACE);
    record.clrBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    record.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
    record.rcText = area;
    // The parent's answer holds the CDRF flags that decide the next stages.
    return notifyparent(bar.self, NM_CUSTOMDRAW, &record.nmcd.hdr);
}

// The window's own surface holds the background and what the parent draws; a button the parent
// did not draw is drawn by its widget over it.
void paint(Toolbar& bar)
{
    const HWND self = bar.self;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(self, &ps);
    // EndPaint is still called to pair BeginPaint.
    if (!dc) {
        EndPaint(self, &ps);
        return;
    }
    RECT client;
    GetClientRect(self, &client);
    DWORD style = static_cast<DWORD>(GetWindowLongA(self, GWL_STYLE));
    // The pre-erase stage is offered only with TBSTYLE_CUSTOMERASE; otherwise the default erase
    // runs.
    LRESULT erase
        = (style & TBSTYLE_CUSTOMERASE) ? customdraw(bar, dc, CDDS_PREERASE, client, -1) : CDRF_DODEFAULT;
    if (!alive(bar, self)) {
        EndPaint(self, &ps);
        return;
    }
    if (!(erase & CDRF_SKIPDEFAULT)) {
        // Flat or transparent toolbars show the parent's background instead of the button face
        // colour.
        if (style & (TBSTYLE_FLAT | TBSTYLE_TRANSPARENT)) {
            DrawThemeParentBackground(bar.self, dc, &client);
        } else {
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    if (erase & CDRF_NOTIFYPOSTERASE) {
        customdraw(bar, dc, CDDS_POSTERASE, client, -1);
    }
    LRESULT whole = customdraw(bar, dc, CDDS_PREPAINT, client, -1);
    // Stops as soon as the toolbar is gone; bar would then be freed.
    for (size_t i = 0; i < bar.buttons.size() && alive(bar, self); ++i) {
        const RECT area = bar.buttons[i].rect;
        if (hidden(bar.buttons[i]) || separator(bar.buttons[i])) {
            continue;
        }
        int index = static_cast<int>(i);
        LRESULT item = (whole & CDRF_NOTIFYITEMDRAW) ? customdraw(bar, dc, CDDS_ITEMPREPAINT, area, index)
                                                     : CDRF_DODEFAULT;
        // The parent may also change the buttons while it answers, so the index is checked again.
        if (!alive(bar, self) || i >= bar.buttons.size()) {
            break;
        }
        // The widget reads this flag to leave alone a button the parent drew.
        bar.buttons[i].ownerdrawn = item & CDRF_SKIPDEFAULT;
        if (item & CDRF_NOTIFYPOSTPAINT) {
            customdraw(bar, dc, CDDS_ITEMPOSTPAINT, area, index);
        }
    }
    if (alive(bar, self) && (whole & CDRF_NOTIFYPOSTPAINT)) {
        customdraw(bar, dc, CDDS_POSTPAINT, client, -1);
    }
    EndPaint(self, &ps);
}

ToolbarButton buttonof(const TBBUTTON& t)
{
    ToolbarButton button;
    button.image = t.iBitmap;
    button.command = t.idCommand;
    button.state = t.fsState;
    button.style = t.fsStyle;
    button.data = t.dwData;
    button.string = t.iString;
    return button;
}

LRESULT setbit(Toolbar& bar, WPARAM command, BYTE bit, bool on)
{
    int index = indexof(bar, command);
    if (index < 0) {
        return FALSE;
    }
    ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
    // Example: state 0x04 (enabled) with bit 0x04 turned off gives 0, a change, so widgets sync
    // and the button repaints.
    auto state = static_cast<BYTE>(on ? (b.state | bit) : (b.state & ~bit));
    // Menus re-enable their buttons on every idle turn: only a real change repaints.
    if (state == b.state) {
        return TRUE;
    }
    b.state = state;
    syncwidgets(bar);
    redraw(bar, index);
    return TRUE;
}

LRESULT hasbit(Toolbar& bar, WPARAM command, BYTE bit)
{
    int index = indexof(bar, command);
    // FALSE also when no button has the command.
    return index >= 0 && (bar.buttons[static_cast<size_t>(index)].state & bit) ? TRUE : FALSE;
}

LRESULT buttoninfo(Toolbar& bar, WPARAM which, TBBUTTONINFOA* info, bool set)
{
    // -1 for a missing struct or a button that is not found; a get returns the button's index.
    if (!info) {
        return -1;
    }
    // With TBIF_BYINDEX, which is a position in the list; otherwise a command.
    int index = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(which) : indexof(bar, which);
    if (index < 0 || static_cast<size_t>(index) >= bar.buttons.size()) {
        return -1;
    }
    ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
    if (set) {
        // The fields a set can change, compared as a whole before and after.
        const auto fields = [](const ToolbarButton& button) {
            return std::tuple(button.image, button.state, button.style, button.data, button.command, button.width);
        };
        const auto before = fields(b);
        if (info->dwMask & TBIF_IMAGE) {
            b.image = info->iImage;
        }
        if (info->dwMask & TBIF_STATE) {
            b.state = info->fsState;
        }
        if (info->dwMask & TBIF_STYLE) {
            b.style = info->fsStyle;
        }
        if (info->dwMask & TBIF_LPARAM) {
            b.data = info->lParam;
        }
        if (info->dwMask & TBIF_COMMAND) {
            b.command = info->idCommand;
        }
        if (info->dwMask & TBIF_SIZE) {
            b.width = info->cx;
        }
        // Owners set every button's state on each idle turn: only a real change lays out again.
        if (fields(b) != before) {
            changed(bar);
        }
        return TRUE;
    }
    info->idCommand = b.command;
    info->iImage = b.image;
    info->fsState = b.state;
    info->fsStyle = b.style;
    // The width comes from the laid-out rectangle, so a hidden button reports 0.
    info->cx = static_cast<WORD>(b.rect.right - b.rect.left);
    info->lParam = b.data;
    return index;
}

LRESULT setlist(Toolbar& bar, HIMAGELIST& slot, LPARAM list)
{
    // The previous list is returned, as the message's result.
    HIMAGELIST old = slot;
    slot = reinterpret_cast<HIMAGELIST>(list);
    InvalidateRect(bar.self, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

SIZE sizeparameter(LPARAM lParam)
{
    // Low word is cx and high word cy: MAKELPARAM(16, 15) gives 16 by 15.
    return SIZE { LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)) };
}

// Mouse messages of the window: the pointer over a button makes it hot; a press on an enabled
// button goes to its widget, which the window then holds the mouse for until the release.
LRESULT mouse(Toolbar& bar, UINT message, tagPOINT point)
{
    const int index = buttonat(bar, point);
    const int held = downbutton(bar);
    switch (message) {
    case WM_MOUSEMOVE: {
        // Asked again on each move, so a WM_MOUSELEAVE comes when the pointer leaves the window.
        TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, bar.self, 0 };
        TrackMouseEvent(&track);
        // While a button is held, moves go to its widget and the hot button stays.
        if (held >= 0) {
            forwardmouse(bar, held, message, point);
        } else {
            // A disabled button or empty space makes no button hot.
            sethot(bar, enabled(bar, index) ? index : -1, HICF_MOUSE);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        // Leaving while a button is held keeps it hot until the release.
        if (held < 0) {
            sethot(bar, -1, HICF_MOUSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    // A double-click is handled as a second press and forwarded as WM_LBUTTONDOWN.
    case WM_LBUTTONDBLCLK:
        if (enabled(bar, index)) {
            // Capture keeps the release coming to the toolbar even off its buttons.
            SetCapture(bar.self);
            forwardmouse(bar, index, WM_LBUTTONDOWN, point);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == bar.self) {
            ReleaseCapture();
        }
        // The release goes to the held button wherever the pointer is, so its widget decides
        // whether it was a click.
        if (held >= 0) {
            forwardmouse(bar, held, message, point);
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Toolbar* bar = toolbarof(window);
    // The Toolbar is made at WM_NCCREATE, before any other message can need it, and lives until
    // WM_NCDESTROY.
    if (message == WM_NCCREATE) {
        bar = new Toolbar;
        bar->self = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
        makewidget(*bar);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Messages that come before WM_NCCREATE find no toolbar and get the default handling.
    if (!bar) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_NCDESTROY:
        // The pointer is cleared before delete so that alive() and toolbarof() stop finding the
        // toolbar.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete bar;
        return 0;
    case WM_PAINT:
        paint(*bar);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero tells the system the background is erased; paint() draws it.
        return 1;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return mouse(*bar, message, tagPOINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
    case WM_CAPTURECHANGED:
        // Capture lost to another window releases the held button; a change of capture to this
        // window does not.
        if (int held = downbutton(*bar); held >= 0 && reinterpret_cast<HWND>(lParam) != window) {
            setpressed(*bar, held, false);
        }
        return 0;
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETBITMAPSIZE:
        bar->bitmap = sizeparameter(lParam);
        changed(*bar);
        return TRUE;
    case TB_GETBUTTONSIZE: {
        SIZE size = buttonsize(*bar);
        return MAKELRESULT(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
    }
    case TB_SETPADDING: {
        // The old padding is returned packed like the new one.
        LRESULT old = MAKELRESULT(static_cast<WORD>(bar->padding.cx), static_cast<WORD>(bar->padding.cy));
        bar->padding = sizeparameter(lParam);
        changed(*bar);
        return old;
    }
    case TB_SETMAXTEXTROWS:
        return TRUE; // buttons never show labels
    case TB_SETIMAGELIST:
        return setlist(*bar, bar->normal, lParam);
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(bar->normal);
    case TB_SETHOTIMAGELIST:
        return setlist(*bar, bar->hotimages, lParam);
    case TB_GETHOTIMAGELIST:
        return reinterpret_cast<LRESULT>(bar->hotimages);
    case TB_SETDISABLEDIMAGELIST:
        return setlist(*bar, bar->disabled, lParam);
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
        auto* added = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!added) {
            return FALSE;
        }
        // TB_ADDBUTTONSA appends wParam buttons; TB_INSERTBUTTONA inserts one at position wParam,
        // past the end meaning the end.
        size_t count = message == TB_ADDBUTTONSA ? wParam : 1;
        size_t at
            = message == TB_ADDBUTTONSA ? bar->buttons.size() : std::min<size_t>(wParam, bar->buttons.size());
        for (size_t i = 0; i < count; ++i) {
            bar->buttons.insert(bar->buttons.begin() + static_cast<ptrdiff_t>(at + i), buttonof(added[i]));
        }
        // The hot index moves with its button: hot 2 with one insert at 1 becomes 3.
        if (bar->hot >= static_cast<int>(at)) {
            bar->hot += static_cast<int>(count);
        }
        changed(*bar);
        return TRUE;
    }
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (!out || wParam >= bar->buttons.size()) {
            return FALSE;
        }
        const ToolbarButton& b = bar->buttons[wParam];
        *out = TBBUTTON { b.image, b.command, b.state, b.style, {}, b.data, b.string };
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(bar->buttons.size());
    case TB_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out || wParam >= bar->buttons.size()) {
            return FALSE;
        }
        *out = bar->buttons[wParam].rect;
        return TRUE;
    }
    // Lays out and then sizes the window to the buttons' span along the axis and one button across
    // it.
    case TB_AUTOSIZE: {
        layout(*bar);
        SIZE size = buttonsize(*bar);
        int length = 0;
        for (const ToolbarButton& b : bar->buttons) {
            length = std::max<int>(length, vertical(*bar) ? b.rect.bottom : b.rect.right);
        }
        SIZE whole = vertical(*bar) ? SIZE { size.cx, length } : SIZE { length, size.cy };
        SetWindowPos(window, nullptr, 0, 0, whole.cx, whole.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        syncwidgets(*bar);
        return 0;
    }
    case TB_ENABLEBUTTON:
        // The low word of lParam is on or off.
        return setbit(*bar, wParam, TBSTATE_ENABLED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_CHECKBUTTON:
        return setbit(*bar, wParam, TBSTATE_CHECKED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_ISBUTTONENABLED:
        return hasbit(*bar, wParam, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
        return hasbit(*bar, wParam, TBSTATE_CHECKED);
    // The whole state is replaced; a change may hide or show a button, so the control lays out
    // again.
    case TB_SETSTATE: {
        int index = indexof(*bar, wParam);
        if (index < 0) {
            return FALSE;
        }
        BYTE& state = bar->buttons[static_cast<size_t>(index)].state;
        const auto wanted = static_cast<BYTE>(LOWORD(static_cast<uintptr_t>(lParam)));
        if (state != wanted) {
            state = wanted;
            changed(*bar);
        }
        return TRUE;
    }
    case TB_GETSTATE: {
        int index = indexof(*bar, wParam);
        // -1 for an unknown command.
        return index < 0 ? -1 : bar->buttons[static_cast<size_t>(index)].state;
    }
    case TB_GETBITMAP: {
        int index = indexof(*bar, wParam);
        // 0 for an unknown command.
        return index < 0 ? 0 : bar->buttons[static_cast<size_t>(index)].image;
    }
    case TB_GETBUTTONINFOA:
        return buttoninfo(*bar, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam), false);
    case TB_SETBUTTONINFOA:
        return buttoninfo(*bar, wParam, reinterpret_cast<TBBUTTONINFOA*>(lParam), true);
    case TB_GETHOTITEM:
        return bar->hot;
    case TB_GETSTYLE:
        return GetWindowLongA(window, GWL_STYLE);
    case TB_SETSTYLE:
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(lParam));
        return 0;
    // A style change such as CCS_VERT or a new size changes the layout.
    case WM_STYLECHANGED:
    case WM_SIZE:
        changed(*bar);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

Toolbar* toolbarof(HWND window)
{
    // Null before WM_NCCREATE and after WM_NCDESTROY of a toolbar window.
    return reinterpret_cast<Toolbar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool separator(const ToolbarButton& button)
{
    return button.style & BTNS_SEP;
}

bool vertical(const Toolbar& bar)
{
    // Read from the window's style each time, so a TB_SETSTYLE takes effect at once.
    return GetWindowLongA(bar.self, GWL_STYLE) & CCS_VERT;
}

// Does nothing for the current hot index; otherwise the parent is told first and can refuse the
// change by returning nonzero.
void sethot(Toolbar& bar, int index, DWORD flags)
{
    int old = bar.hot;
    if (index == old) {
        return;
    }
    NMTBHOTITEM change {};
    change.idOld = old >= 0 ? bar.buttons[static_cast<size_t>(old)].command : 0;
    change.idNew = index >= 0 ? bar.buttons[static_cast<size_t>(index)].command : 0;
    // HICF_ENTERING when nothing was hot, HICF_LEAVING when nothing will be; the IDs are commands,
    // 0 for none.
    change.dwFlags = flags | (old < 0 ? HICF_ENTERING : 0) | (index < 0 ? HICF_LEAVING : 0);
    HWND self = bar.self;
    if (notifyparent(self, TBN_HOTITEMCHANGE, &change.hdr) || !alive(bar, self)) {
        return; // the parent refused the change, or took the toolbar away
    }
    bar.hot = index;
    // Both the old and new buttons repaint; -1 is ignored by redraw.
    redraw(bar, old);
    redraw(bar, index);
}

void setpressed(Toolbar& bar, int index, bool down)
{
    ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
    // Only the pressed bit changes; the layout is untouched.
    b.state = static_cast<BYTE>(down ? (b.state | TBSTATE_PRESSED) : (b.state & ~TBSTATE_PRESSED));
    redraw(bar, index);
}

void click(Toolbar& bar, int index)
{
    ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
    // The click ends the press before the checked state changes.
    b.state &= static_cast<BYTE>(~TBSTATE_PRESSED);
    // BTNS_CHECKGROUP includes the BTNS_CHECK bit, so the full mask is compared and a plain check
    // button falls to the toggle below.
    if ((b.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
        // Exactly one button of a run of group buttons is checked.
        auto ingroup = [&](size_t i) { return (bar.buttons[i].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP; };
        size_t first = static_cast<size_t>(index);
        // Example: group buttons at 2, 3 and 4 with a click on 3: all three are unchecked, then 3
        // is checked.
        while (first > 0 && ingroup(first - 1)) {
            --first;
        }
        for (size_t i = first; i < bar.buttons.size() && ingroup(i); ++i) {
            bar.buttons[i].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
            redraw(bar, static_cast<int>(i));
        }
        b.state |= TBSTATE_CHECKED;
    } else if (b.style & BTNS_CHECK) {
        b.state ^= TBSTATE_CHECKED;
    }
    redraw(bar, index);
    syncwidgets(bar);
    // The parent hears BN_CLICKED with the button's command, and the toolbar's handle in lParam.
    SendMessageA(GetParent(bar.self), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.command), BN_CLICKED),
        reinterpret_cast<LPARAM>(bar.self));
}

std::string infotip(Toolbar& bar, int index)
{
    const ToolbarButton& b = bar.buttons[static_cast<size_t>(index)];
    // Empty if the parent does not answer.
    char text[infotipsize] = {};
    NMTBGETINFOTIPA request {};
    request.pszText = text;
    request.cchTextMax = infotipsize;
    request.iItem = b.command;
    request.lParam = static_cast<LPARAM>(b.data);
    notifyparent(bar.self, TBN_GETINFOTIPA, &request.hdr);
    // Terminated even when the parent fills the whole buffer.
    text[infotipsize - 1] = 0;
    return text;
}

int imageof(Toolbar& bar, const ToolbarButton& b)
{
    // I_IMAGECALLBACK makes the parent supply the image on each call.
    if (b.image != I_IMAGECALLBACK) {
        return b.image;
    }
    NMTBDISPINFOA request {};
    request.dwMask = TBNF_IMAGE;
    request.idCommand = b.command;
    request.lParam = b.data;
    // Left as I_IMAGENONE when the parent sets nothing.
    request.iImage = I_IMAGENONE;
    notifyparent(bar.self, TBN_GETDISPINFOA, &request.hdr);
    return request.iImage;
}

WNDPROC toolbarprocedure()
{
    // Gives out the window procedure that is otherwise only inside this file.
    return procedure;
}

} // namespace winqt
