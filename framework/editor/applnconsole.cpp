/*
 * Runs the editor's command line: a hidden child window holding a log control that fills it, into
 * which messages are appended as coloured lines and in which the user types. waitforinput puts the
 * caret on a line of its own and takes the focus. Enter and Escape reach msghlr as DLGM_KEY and go
 * to onkey. Enter copies the caret's line into the member buffer and posts the buffer's address to
 * the editor. The buffer is overwritten by the next Enter, so the editor must read it before then.
 */
#include "framework/editor/applnconsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/bars/barmessages.h"
#include "framework/context/windowmessages.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/dialoglook.h"
#include "platform/drelm/form.h"
#include "platform/drelm/logctrl.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD CONSOLESTYLE = 0x46000000; // child, clipping siblings and children
constexpr DWORD LOGSTYLE = 0x508000C4; // visible child with a border: multi-line, scrolling
constexpr WORD ENTERKEY = 13;
constexpr WORD ESCAPEKEY = 27;

} // namespace

APPLNCONSOLE::APPLNCONSOLE(APPLNEDITOR* owner, unsigned id)
    : editor(owner)
{
    // The 1x1 size is temporary: the owner's layout resizes the window, and WM_SIZE stretches the
    // log to match. The id passed as the menu handle becomes the child's control id.
    HWND window = CreateWindowExA(0, cls_dclk_noDC, "", CONSOLESTYLE, 0, 0, 1, 1, owner->gethwnd(),
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    // If creation or binding fails, log stays null, and every method that touches the log checks
    // it first.
    if (!window || !bind(window))
        return;
    log = std::make_unique<LOGCTRL>(window, LOGSTYLE, int(id));
    log->setflags(LOGCTRL_KEYS);
}

APPLNCONSOLE::~APPLNCONSOLE()
{
    log.reset();
    // The handle is kept in a local so the window can still be destroyed after the binding is
    // dropped.
    HWND window = hwnd;
    unbind();
    if (window)
        DestroyWindow(window);
}

void APPLNCONSOLE::message(const char* prefix, COLORREF colour, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vmessage(prefix, colour, format, arguments);
    va_end(arguments);
}

void APPLNCONSOLE::vmessage(const char* prefix, COLORREF colour, const char* format, va_list arguments)
{
    if (!log)
        return;
    char text[1024];
    // Output longer than the buffer is cut to 1023 bytes plus the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    if (prefix) {
        // The third argument starts a new line: the prefix opens one, and the text continues on
        // it.
        log->append(prefix, colour, 1);
        log->append(text, colour, 0);
    } else {
        log->append(text, colour, 1);
    }
}

void APPLNCONSOLE::clear()
{
    if (log)
        log->settext(nullptr);
}

void APPLNCONSOLE::waitforinput()
{
    if (!log)
        return;
    HWND window = log->gethwnd();
    SendMessageA(window, EM_SETSEL, WPARAM(-1), -1);
    // If the selection's line already holds text, a newline is inserted and the selection is moved
    // past it, so typing starts on an empty line.
    if (SendMessageA(window, EM_LINELENGTH, WPARAM(-1), 0) > 0) {
        SendMessageA(window, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\n"));
        SendMessageA(window, EM_SETSEL, WPARAM(-1), -1);
    }
    log->setcolour(COLORREF(-1));
    takefocus(0);
}

int APPLNCONSOLE::hasfocus() const
{
    return log && log->hasfocus();
}

int APPLNCONSOLE::isopen() const
{
    return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

int APPLNCONSOLE::onwantkey(unsigned long key, MSG* message)
{
    // Only a key-down whose low byte is Escape is taken. Every other key returns 0 and is left to
    // other handlers.
    if (!message || message->message != WM_KEYDOWN || (key & 0xFF) != ESCAPEKEY)
        return 0;
    PostMessageA(editor->gethwnd(), WM_CONSOLECANCEL, 0, 0);
    return 1;
}

void APPLNCONSOLE::onkey(int key)
{
    if (key == ESCAPEKEY) {
        PostMessageA(editor->gethwnd(), WM_CONSOLECANCEL, 0, 0);
        return;
    }
    HWND window = log->gethwnd();
    DWORD caret = 0;
    // The start of the selection is the caret, and it locates the line to send.
    SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    LRESULT at = SendMessageA(window, EM_LINEFROMCHAR, caret, 0);
    LRESULT length = SendMessageA(window, EM_LINELENGTH, caret, 0);
    // 1 to 254 characters fit the 256-byte buffer with their terminator. A line of 254 ends with
    // line[254] = 0.
    if (length < 1 || length > 254)
        return;
    std::memset(line, 0, sizeof line);
    // EM_GETLINE reads the buffer's capacity from its first WORD, which is why the size is written
    // there first.
    const WORD size = sizeof line;
    std::memcpy(line, &size, sizeof size);
    SendMessageA(window, EM_GETLINE, WPARAM(at), reinterpret_cast<LPARAM>(line));
    // EM_GETLINE does not terminate the copy, so the terminator is written at the line's length.
    line[length] = 0;
    // The pointer refers to this object's buffer and is sent with the length in lParam.
    PostMessageA(editor->gethwnd(), WM_CONSOLELINE, reinterpret_cast<WPARAM>(line), length);
}

LRESULT APPLNCONSOLE::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (log)
            MoveWindow(log->gethwnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (log)
            SetFocus(log->gethwnd());
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint {};
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, dlg_bkbrush);
        if (log)
            UpdateWindow(log->gethwnd());
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    // The window's control id feeds the tooltip and the command hint, whose lParam packs the
    // editor's command context into the high 16 bits and the id into the low ones. The message
    // then also goes to the base handler.
    case WM_SETCURSOR: {
        const auto id = static_cast<unsigned short>(GetDlgCtrlID(window));
        editor->settooltip(window, id);
        SendMessageA(editor->gethwnd(), WM_COMMANDHINT, reinterpret_cast<WPARAM>(editor->gethwnd()),
            LPARAM((unsigned long)(editor->getcmdctx()) << 16 | id));
        break;
    }
    case DLGM_KEY:
        // Enter and Escape are consumed (1) even when there is no log; other keys fall through to
        // the base.
        if (HIWORD(wParam) == ENTERKEY || HIWORD(wParam) == ESCAPEKEY) {
            if (log)
                onkey(HIWORD(wParam));
            return 1;
        }
        break;
    default:
        break;
    }
    return BASEWIN::msghlr(window, message, wParam, lParam);
}
