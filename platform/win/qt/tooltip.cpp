// The tooltip control: the text of the tool under the pointer, shown after a delay as Qt's own
// tooltip, which places it on the pointer's screen and follows the style. The control's window
// keeps the tools and the timers and stays hidden. Tools with TTF_SUBCLASS are watched through a
// subclass of their window.
// Callers: the frame window's tooltip and the toolbox's selector pages (framework).

#include <QToolTip>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/qt/controls.h"
#include "platform/win/qt/tiptext.h"
#include "platform/win/qt/winqt.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace winqt {
namespace {

// Timer ids on the tooltip's own window: the show timer runs out the delay before a tip appears;
// the hide timer ends a shown tip after the autopop time.
constexpr UINT_PTR showtimer = 1;
constexpr UINT_PTR hidetimer = 2;

// One registered tool. The pair of window and id identifies it. A TTF_IDISHWND tool covers the
// whole window whose handle is its id, and its rect is not used.
struct Tool {
    UINT flags;
    HWND window;
    UINT_PTR id;
    RECT rect;
    std::string text;
    LPARAM lParam;
};

// Per-window state, reached through GWLP_USERDATA. Delays are in milliseconds. current indexes
// tools, or is -1 when the pointer is over no tool. lasthide is the tick count when a shown tip
// last hid.
struct Tooltip {
    HWND self = nullptr;
    std::vector<Tool> tools;
    int initial = 500;
    int autopop = 5000;
    int reshow = 100;
    int maxwidth = -1;
    bool active = true;
    int current = -1;
    bool shown = false;
    DWORD lasthide = 0;
};

// Null before WM_NCCREATE stores the state and after WM_NCDESTROY clears it.
Tooltip* stateof(HWND window)
{
    return reinterpret_cast<Tooltip*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool sametool(const Tool& tool, HWND window, UINT_PTR id)
{
    return tool.window == window && tool.id == id;
}

// Linear search on the window and id pair. A null info matches nothing.
int findtool(Tooltip& tip, const TOOLINFOA* info)
{
    if (!info) {
        return -1;
    }
    for (size_t i = 0; i < tip.tools.size(); ++i) {
        if (sametool(tip.tools[i], info->hwnd, info->uId)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A pointer of -1 or a resource id yields empty text, and show never displays a tool whose text is
// empty.
std::string textof(const TOOLINFOA* info)
{
    auto pointer = reinterpret_cast<intptr_t>(info->lpszText);
    return info->lpszText && pointer != -1 && !IS_INTRESOURCE(info->lpszText) ? std::string(info->lpszText)
                                                                              : std::string();
}

// The tool of the window under the pointer: the window itself (TTF_IDISHWND) or a rectangle of it.
int toolat(Tooltip& tip, HWND window, tagPOINT client)
{
    // The first match in order of adding wins, so an earlier tool covers a later one that overlaps
    // it.
    for (size_t i = 0; i < tip.tools.size(); ++i) {
        const Tool& tool = tip.tools[i];
        if (tool.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(tool.id) == window) {
                return static_cast<int>(i);
            }
        } else if (tool.window == window && PtInRect(&tool.rect, client)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void hide(Tooltip& tip)
{
    KillTimer(tip.self, showtimer);
    KillTimer(tip.self, hidetimer);
    // lasthide is stamped only when a tip was actually on screen, so the shorter reshow delay
    // follows a real tip and not a cancelled delay.
    if (tip.shown) {
        tip.shown = false;
        tip.lasthide = GetTickCount();
        QToolTip::hideText();
    }
}

void show(Tooltip& tip)
{
    KillTimer(tip.self, showtimer);
    // A stale timer cannot show a tip after the tool was cleared, the control was deactivated, or
    // the text was emptied.
    if (tip.current < 0 || !tip.active || tip.tools[static_cast<size_t>(tip.current)].text.empty()) {
        return;
    }
    const Tool& tool = tip.tools[static_cast<size_t>(tip.current)];
    HWND over = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
    tagPOINT at { 0, 0 };
    // The tip goes where the pointer is now, not where the relayed move happened.
    GetCursorPos(&at);
    // autopop is passed to Qt as the display time and also drives the hide timer, so shown stays
    // true only while Qt can still be showing the text.
    QToolTip::showText(QPoint(at.x, at.y), tiptext(tool.text, !(GetWindowLongA(tip.self, GWL_STYLE) & TTS_NOPREFIX), tip.maxwidth), widgetof(over), QRect(), tip.autopop);
    tip.shown = true;
    SetTimer(tip.self, hidetimer, static_cast<UINT>(tip.autopop), nullptr);
}

// What the watched windows report: the pointer over a tool arms the tip; a click or leaving ends it.
void relay(Tooltip& tip, const MSG& message)
{
    switch (message.message) {
    case WM_MOUSEMOVE: {
        tagPOINT client { GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam) };
        int tool = toolat(tip, message.hwnd, client);
        // Moving within the same tool, or over no tool again, keeps any running delay or shown
        // tip.
        if (tool == tip.current) {
            return;
        }
        hide(tip);
        tip.current = tool;
        if (tool >= 0) {
            // Asks for WM_MOUSELEAVE from the window so that leaving it clears current.
            TRACKMOUSEEVENT track { sizeof(TRACKMOUSEEVENT), TME_LEAVE, message.hwnd, 0 };
            TrackMouseEvent(&track);
            // The unsigned subtraction survives the tick counter wrapping. With reshow 100, a new
            // tool entered within 400 ms of a hide shows after 100 ms instead of the initial 500.
            bool recently = GetTickCount() - tip.lasthide < static_cast<DWORD>(tip.reshow * 4);
            SetTimer(tip.self, showtimer, static_cast<UINT>(recently ? tip.reshow : tip.initial), nullptr);
        }
        return;
    }
    case WM_MOUSELEAVE:
        hide(tip);
        tip.current = -1;
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        hide(tip);
        return;
    default:
        return;
    }
}

// The subclass procedure. data carries the tooltip handle, mouse messages are copied to it as
// TTM_RELAYEVENT, and every message then continues to the window unchanged.
LRESULT watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto tooltip = reinterpret_cast<HWND>(data);
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
        MSG relayed { window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {} };
        SendMessageA(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void unwatch(Tooltip& tip, HWND window)
{
    // Runs after the tool has been erased, so only the remaining tools count. The subclass stays
    // while another TTF_SUBCLASS tool has this window as its window.
    bool others = std::any_of(tip.tools.begin(), tip.tools.end(),
        [&](const Tool& t) { return (t.flags & TTF_SUBCLASS) && t.window == window; });
    if (!others) {
        RemoveWindowSubclass(window, watch, reinterpret_cast<UINT_PTR>(tip.self));
    }
}

void setdelay(Tooltip& tip, WPARAM which, int delay)
{
    switch (which) {
    case TTDT_AUTOMATIC:
        tip.initial = delay < 0 ? 500 : delay;
        // With TTDT_AUTOMATIC and a delay of 300, initial becomes 300, autopop 3000 and reshow 60.
        // A negative delay gives 500, 5000 and 100.
        tip.autopop = tip.initial * 10;
        tip.reshow = tip.initial / 5;
        return;
    case TTDT_INITIAL:
        tip.initial = delay < 0 ? 500 : delay;
        return;
    case TTDT_AUTOPOP:
        tip.autopop = delay < 0 ? 5000 : delay;
        return;
    case TTDT_RESHOW:
        tip.reshow = delay < 0 ? 100 : delay;
        return;
    default:
        return;
    }
}
// The tool under the pointer shown now, without the delay.
void popup(Tooltip& tip)
{
    tagPOINT at { 0, 0 };
    GetCursorPos(&at);
    HWND over = WindowFromPoint(at);
    // The tool's rectangle is ignored here. The first tool whose window is, or contains, the
    // window under the pointer is shown, and if none matches nothing happens.
    for (size_t i = 0; over && i < tip.tools.size(); ++i) {
        const Tool& tool = tip.tools[i];
        HWND window = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
        if (window == over || IsChild(window, over)) {
            tip.current = static_cast<int>(i);
            show(tip);
            return;
        }
    }
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Tooltip* tip = stateof(window);
    // The state is created before any other message needs it. Until then, and after it is freed,
    // everything goes to DefWindowProcA.
    if (message == WM_NCCREATE) {
        tip = new Tooltip;
        tip->self = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(tip));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    if (!tip) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        // Rejects a null info, a cbSize below 48, and a window and id pair that is already
        // registered.
        if (!info || info->cbSize < 48 || findtool(*tip, info) >= 0) {
            return FALSE;
        }
        tip->tools.push_back(
            Tool { info->uFlags, info->hwnd, info->uId, info->rect, textof(info), info->lParam });
        if (info->uFlags & TTF_SUBCLASS) {
            HWND watched = (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info->uId) : info->hwnd;
            // Both the subclass id and its data are the tooltip's handle, so several tooltips can
            // each watch the same window and remove only their own subclass.
            SetWindowSubclass(
                watched, watch, reinterpret_cast<UINT_PTR>(window), reinterpret_cast<DWORD_PTR>(window));
        }
        return TRUE;
    }
    case TTM_DELTOOLA: {
        int index = findtool(*tip, info);
        if (index < 0) {
            return 0;
        }
        // Keeps current on the same tool after the erase: deleting index 1 while current is 3
        // leaves current at 2.
        if (index == tip->current) {
            hide(*tip);
            tip->current = -1;
        } else if (index < tip->current) {
            --tip->current;
        }
        // Copied before erase, because a reference into the vector would not survive the erase.
        Tool removed = tip->tools[static_cast<size_t>(index)];
        tip->tools.erase(tip->tools.begin() + index);
        if (removed.flags & TTF_SUBCLASS) {
            unwatch(
                *tip, (removed.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(removed.id) : removed.window);
        }
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        int index = findtool(*tip, info);
        if (index >= 0) {
            tip->tools[static_cast<size_t>(index)].rect = info->rect;
        }
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        int index = findtool(*tip, info);
        if (index < 0) {
            return 0;
        }
        tip->tools[static_cast<size_t>(index)].text = textof(info);
        if (index == tip->current && tip->shown) {
            // Showing again puts up the new text at once and restarts the hide timer.
            show(*tip);
        }
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        int index = findtool(*tip, info);
        if (index < 0) {
            return FALSE;
        }
        const Tool& tool = tip->tools[static_cast<size_t>(index)];
        // Only flags, rect and lParam are written back. The text is not.
        info->uFlags = tool.flags;
        info->rect = tool.rect;
        info->lParam = tool.lParam;
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(tip->tools.size());
    case TTM_SETMAXTIPWIDTH:
        // Returns the previous maximum width.
        return std::exchange(tip->maxwidth, static_cast<int>(lParam));
    case TTM_SETDELAYTIME:
        // The low word is read as signed, so -1 passes through as negative and setdelay falls back
        // to the defaults.
        setdelay(*tip, wParam, static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))));
        return 0;
    case TTM_ACTIVATE:
        tip->active = wParam != 0;
        if (!tip->active) {
            hide(*tip);
        }
        return 0;
    case TTM_POP:
        hide(*tip);
        return 0;
    case TTM_POPUP:
        popup(*tip);
        return 0;
    case TTM_RELAYEVENT:
        if (auto* relayed = reinterpret_cast<const MSG*>(lParam)) {
            relay(*tip, *relayed);
        }
        return 0;
    case WM_TIMER:
        if (wParam == showtimer) {
            show(*tip);
        } else if (wParam == hidetimer) {
            hide(*tip);
        }
        return 0;
    case WM_NCDESTROY:
        // Removes every subclass this tooltip set, then clears the user data before freeing the
        // state, so later messages find no state.
        hide(*tip);
        for (const Tool& tool : tip->tools) {
            if (tool.flags & TTF_SUBCLASS) {
                HWND watched = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.window;
                RemoveWindowSubclass(watched, watch, reinterpret_cast<UINT_PTR>(window));
            }
        }
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete tip;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

// Hands out the window procedure, since procedure itself sits in the unnamed namespace.
WNDPROC tooltipprocedure()
{
    return procedure;
}

} // namespace winqt
