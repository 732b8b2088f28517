// The module window's procedure: standard messages become calls of its virtual operations, and
// the framework's messages carry commands, keys, hints, tips and help on to the owning module.

#include <cstring>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/applnmodule.h"
#include "framework/appln/helprequest.h"
#include "framework/appln/inputhandler.h"
#include "framework/bars/barmessages.h"
#include "framework/bars/statusbar.h"
#include "framework/context/windowmessages.h"
#include "framework/menus/menu.h"
#include "platform/drelm/dialoglook.h"
#include "platform/win/input.h"
#include "platform/win/keys.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/rc/keycodes.h"
#include "platform/win/window.h"

namespace {

// Compares only the low nine bits with the F1 to F12 codes, so a key word with flag bits above
// them set (such as those of 0x66000 tested in onkeyquery) still counts as a function key.
bool isfunctionkeycode(unsigned long key)
{
    return (key & 0x1FF) >= VK_F1 && (key & 0x1FF) <= VK_F12;
}

// GetKeyState sets its high bit while the key is down at the time the current message was posted.
bool isheld(int virtualkey)
{
    return GetKeyState(virtualkey) & 0x8000;
}

} // namespace

// Messages that end in break, such as menu items the window does not draw, menu loop entry and
// exit, and unknown messages, also go on to DefWindowProcA; every other handled message returns
// its own result.
LRESULT APPLNWINDOW::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // No resize is passed on while the frame is minimised; with no frame, every size is passed
        // on. The casts to short keep the width and height as signed values.
        if (!frame || !IsIconic(frame->hwnd))
            onresize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // The context names this window before any hook runs, so the module's onactivate
            // already finds it current.
            if (applncontext)
                applncontext->window = window;
            if (IsWindow(savedfocus))
                SetFocus(savedfocus);
            onactivate();
            if (owner)
                owner->onactivate(this);
            interruptinput();
        } else if (HWND focus = GetFocus(); focus == window || IsChild(window, focus)) {
            savedfocus = focus;
        }
        // Runs on both activation and deactivation, after the work above.
        onactivate(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc)
            onrepaint(dc, paint);
        // EndPaint is called even when BeginPaint gave no device context.
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        interruptinput();
        onclose();
        return 0;
    case WM_ERASEBKGND: {
        RECT client {};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, dlg_bkbrush);
        // Returning 1 tells the system that the background was erased with the dialog brush.
        return 1;
    }
    case WM_DRAWITEM:
        // Owner-drawn menu items are drawn from the popup recorded by the last WM_INITMENUPOPUP.
        // Before any popup has opened, they fall through to DefWindowProcA.
        if (auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            draw && draw->CtlType == ODT_MENU && activepopup) {
            MENU::draw_item(activepopup, draw);
            return TRUE;
        }
        break;
    case WM_MEASUREITEM:
        if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure && measure->CtlType == ODT_MENU && activepopup) {
            MENU::measure_item(activepopup, measure);
            return TRUE;
        }
        break;
    case WM_COPYDATA:
        return oncopydata(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_HELP:
        onhelp(reinterpret_cast<HELPINFO*>(lParam));
        return 1;
    case WM_CONTEXTMENU:
        oncontextmenu(reinterpret_cast<HWND>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_COMMAND:
        if (menubar)
            menubar->select(LOWORD(wParam));
        oncommand(LOWORD(wParam));
        // The hint told what the item chosen would do; once done it is stale, whatever the pointer
        // has crossed meanwhile (a dialog the command opened hides the leaving from the button).
        clearhint();
        interruptinput();
        return 0;
    case WM_INITMENU:
        oninitmenu();
        return 0;
    case WM_INITMENUPOPUP:
        activepopup = reinterpret_cast<HMENU>(wParam);
        oninitmenupopup(LOWORD(lParam), activepopup);
        return 0;
    case WM_ENTERMENULOOP:
        // The cursor saved here is restored on WM_EXITMENULOOP.
        savedcursor = SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        break;
    case WM_EXITMENULOOP:
        SetCursor(savedcursor);
        clearhint();
        break;
    case WM_COMMANDHINT:
        oncommandhint(lParam);
        return 0;
    case WM_COMMANDTIP:
        oncommandtip(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_KEYQUERY:
        return onkeyquery(static_cast<unsigned long>(wParam), reinterpret_cast<MSG*>(lParam));
    case WM_HELPREQUEST:
        onhelprequest(static_cast<unsigned long>(wParam), reinterpret_cast<HELPINFO*>(lParam));
        return 1;
    case WM_GETAPPLNCONTEXT:
        return reinterpret_cast<LRESULT>(applncontext);
    case WM_GETWINDOWFONT:
        return reinterpret_cast<LRESULT>(font);
    case WM_GETDIALOGHANDLE:
        return reinterpret_cast<LRESULT>(dialog);
    case WM_EXCHANGEDIALOGHANDLE: {
        HWND old = dialog;
        // The previous handle is returned, so the caller can put it back later.
        dialog = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_STATUSTEXT:
        if (statusbar)
            statusbar->message('S', reinterpret_cast<const char*>(lParam), 0, 0, 0, STATUSBAR_KEEPCOLOUR, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT APPLNWINDOW::onkeyquery(unsigned long key, MSG* message)
{
    // A function key skips the focused control's say and is always offered to the module.
    if (!isfunctionkeycode(key)) {
        HWND focus = GetFocus();
        const LRESULT wants
            = focus ? SendMessageA(focus, WM_GETDLGCODE, key & 0xFF, reinterpret_cast<LPARAM>(message)) : 0;
        const unsigned long code = key & 0x1FF;
        if (wants & DLGC_WANTALLKEYS)
            return 0;
        // Example: the key 'A' with none of the 0x66000 bits set, while the focused control wants
        // characters, gives 0, so the module is never asked about it.
        if ((wants & DLGC_WANTCHARS) && code >= 'A' && code <= 'Z' && !(key & 0x66000))
            return 0;
        if ((wants & DLGC_WANTARROWS) && code >= 0x125 && code <= 0x128)
            return 0;
    }
    // Returns 4 only when the module's onwantkey turns the key into a command.
    return onwantkey(key, message) ? 4 : 0;
}

void APPLNWINDOW::oncommandhint(LPARAM lParam)
{
    if (!statusbar)
        return;
    // For example, an lParam of 0x12 gives id 0x12 and context 0, so the window's own context is
    // searched first and then the global one. A context given explicitly never falls back to the
    // global one.
    const unsigned short id = LOWORD(lParam);
    const unsigned short given = HIWORD(lParam);
    // Context 0 stands for the window's own, which is what help for the hint looks up later.
    lasthintcontext = given ? given : cmdctx;
    lasthintcommand = id;
    if (!id) {
        // An id of 0 still records the last hint as 0, so help requested afterwards is not tied to
        // an earlier command.
        clearhint();
        return;
    }
    const char* text = nullptr;
    if (CMDINFOTABLE* table = getcmdinfotable()) {
        text = table->gethinttext(lasthintcontext, id);
        if (!text && !given)
            text = table->gethinttext(CMDCTX_GLOBAL, id);
    }
    statusbar->sethint(text);
}

void APPLNWINDOW::oncommandtip(HWND control, LPARAM lParam)
{
    const unsigned short id = LOWORD(lParam);
    const unsigned short given = HIWORD(lParam);
    // The same lParam split as for hints is used; an id of 0 hides the tip.
    if (!id)
        settooltip(control, nullptr);
    else
        settooltip(control, given ? given : cmdctx, id);
}

void APPLNWINDOW::onhelp(HELPINFO* help)
{
    // Help is ignored while any modifier or Windows key is held.
    if (isheld(VK_CONTROL) || isheld(VK_MENU) || isheld(VK_SHIFT) || isheld(VK_LWIN) || isheld(VK_RWIN))
        return;
    KEYTRANSLATOR* keys = getkeytranslator();
    // When F1 is bound to a command in the window's context, that binding handles F1 instead of
    // help.
    if (keys && keys->getcommand(cmdctx, VK_F1, 0))
        return;
    CMDINFOTABLE* table = getcmdinfotable();
    if (help)
        help->dwContextId = table ? table->gethelpid(lasthintcontext, lasthintcommand) : 0;
    // Cancelling the mode first ends any open menu or mouse capture. The request then goes back
    // through msghlr with the help id of the last hinted command.
    SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    SendMessageA(hwnd, WM_HELPREQUEST, 0, reinterpret_cast<LPARAM>(help));
}

void APPLNWINDOW::onhelprequest(unsigned long id, HELPINFO* help)
{
    if (!owner)
        return;
    const HELPSHOW show = readhelprequest(id, help);
    // readhelprequest chooses how help is shown. Any result other than OWN or POPUP shows nothing.
    if (show == HELPSHOW::OWN)
        owner->launchhelp(id, nullptr, nullptr);
    else if (show == HELPSHOW::POPUP)
        owner->launchhelp(id, "Popup", GetActiveWindow());
}

LRESULT APPLNWINDOW::oncopydata(const COPYDATASTRUCT* data)
{
    // Only a status text may arrive this way, and only one that ends inside its payload: any
    // other id would let the sender pass a pointer the handler trusts.
    if (!data || data->dwData != WM_STATUSTEXT || !data->lpData || !data->cbData
        || !std::memchr(data->lpData, 0, data->cbData))
        return 0;
    // The byte count travels as wParam, and the result of WM_STATUSTEXT is returned; a rejected
    // payload returns 0 without any message being sent.
    return SendMessageA(hwnd, WM_STATUSTEXT, data->cbData, reinterpret_cast<LPARAM>(data->lpData));
}

void APPLNWINDOW::interruptinput()
{
    // This is called after activation, close and commands, any of which may end the input
    // handler's wait.
    if (owner)
        owner->getinputhandler().interrupt();
}
