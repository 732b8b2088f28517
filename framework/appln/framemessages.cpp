// The frame's procedure: what reaches the frame goes to its active window, its menus, its tabs or
// the process; commands are deferred (posted to the frame) so that a menu has closed first.

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/applnprocess.h"
#include "framework/appln/helprequest.h"
#include "framework/appln/inputhandler.h"
#include "framework/bars/barmessages.h"
#include "framework/bars/ctrlbar.h"
#include "framework/bars/rebar.h"
#include "framework/context/windowmessages.h"
#include "framework/menus/menu.h"
#include "framework/tabs/tabstrip.h"
#include "platform/drelm/dialoglook.h"
#include "platform/tirsk/windowstate.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/rc/keycodes.h"
#include "platform/win/window.h"

namespace {

// Ctrl+Tab in the key-query code form; the frame handles it itself while a window is active,
// instead of passing it on.
constexpr unsigned long CTRLTAB = KEY_CTRL | VK_TAB;
// The smallest size the user can drag the frame to, applied in WM_GETMINMAXINFO.
constexpr int minimumwidth = 640;
constexpr int minimumheight = 600;

} // namespace

LRESULT APPLNFRAME::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        return onactivatemessage(wParam, lParam);
    case WM_ENABLE:
        // Enabling or disabling one frame does the same to every other frame of the process, so a
        // modal state in one reaches all of them; frames without a window handle are skipped.
        if (process)
            for (int i = 0; i < process->numframes(); ++i)
                if (APPLNFRAME* other = process->getframe(i); other != this && other->hwnd)
                    EnableWindow(other->hwnd, static_cast<BOOL>(wParam));
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client {};
        GetClientRect(window, &client);
        // The whole client area is filled, not just the update region; WM_ERASEBKGND answers 1, so
        // Windows treats the background as already done and this is the only fill.
        if (dc)
            GradientFillRect(dc, &client, 4, 0, 1);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_CLOSE:
        // A frame with no windows closes at once; otherwise the request goes to the process. In
        // both cases 0 is returned, so DefWindowProc never destroys the frame here.
        if (!windows.count)
            close(1);
        else if (process)
            process->requestclose(this);
        return 0;
    case WM_QUIT:
        if (process)
            process->quit(1);
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_SYSCOLORCHANGE:
        dlg_getcolours();
        break;
    case WM_SETCURSOR:
        return onsetcursor(wParam, lParam);
    case WM_GETMINMAXINFO:
        if (auto* limits = reinterpret_cast<MINMAXINFO*>(lParam))
            limits->ptMinTrackSize = { minimumwidth, minimumheight };
        return 0;
    case WM_DRAWITEM:
        // When activemenu is set it draws its own items; otherwise the MENU helpers draw from
        // activepopup, which WM_INITMENUPOPUP records and WM_EXITMENULOOP clears.
        if (auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam); draw && draw->CtlType == ODT_MENU) {
            if (activemenu)
                activemenu->draw_menu_item(activepopup, draw);
            else
                MENU::draw_item(activepopup, draw);
            return TRUE;
        }
        break;
    case WM_MEASUREITEM:
        if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure && measure->CtlType == ODT_MENU) {
            if (activemenu)
                activemenu->measure_menu_item(measure);
            else
                MENU::measure_item(activepopup, measure);
            return TRUE;
        }
        break;
    case WM_WINDOWPOSCHANGED:
        onwindowposchanged(reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_NOTIFY:
        // Only rebar notifications are looked at; onnotify answers -1 for any it does not take,
        // and those fall through to DefWindowProc.
        if (auto* header = reinterpret_cast<const NMHDR*>(lParam); header && header->idFrom == REBARID)
            if (LRESULT handled = onnotify(header); handled >= 0)
                return handled;
        break;
    case WM_COMMAND: {
        // A high word of 0 (menu) or 1 (accelerator) carries the id in the low word; any other
        // notification code is posted as the id itself. lParam is 1 only for a menu. For example,
        // menu item 205 posts id 205 with flag 1, and accelerator 205 posts 205 with flag 0.
        const WORD high = HIWORD(wParam);
        PostMessageA(
            window, WM_FRAMECOMMAND, high == 0 || high == 1 ? LOWORD(wParam) : high, high == 0 ? 1 : 0);
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && inmenuloop)
            EndMenu();
        break;
    case WM_TIMER:
        // The workspace timer fires once: it clears the process's pending close and is killed.
        if (wParam == FRAMETIMER_WORKSPACE) {
            if (process)
                process->setclosepending(0);
            KillTimer(window, FRAMETIMER_WORKSPACE);
        }
        break;
    case WM_INITMENU:
        if (active) {
            // The active window's module is made current for the duration of the call.
            MODULESCOPE scope(active->getparentmodule());
            active->oninitmenu();
        } else if (process) {
            process->oninitmenu();
        }
        return 0;
    case WM_INITMENUPOPUP:
        activepopup = reinterpret_cast<HMENU>(wParam);
        if (active)
            active->oninitmenupopup(LOWORD(lParam), activepopup);
        else if (process)
            process->oninitmenupopup(LOWORD(lParam), activepopup);
        return 0;
    case WM_MENUSELECT:
        // Hovering a command item, but not a submenu, sends its id as a hint to this frame, which
        // forwards it to the active window.
        if (!(HIWORD(wParam) & MF_POPUP))
            SendMessageA(
                window, WM_COMMANDHINT, reinterpret_cast<WPARAM>(window), MAKELPARAM(LOWORD(wParam), 0));
        return 0;
    case WM_ENTERMENULOOP:
        if (active)
            SendMessageA(active->hwnd, message, wParam, lParam);
        inmenuloop = 1;
        return 0;
    case WM_EXITMENULOOP:
        if (active) {
            SendMessageA(active->hwnd, message, wParam, lParam);
            // Once the active window has seen the loop end, it is sent a fresh WA_ACTIVE with the
            // frame as the other window.
            SendMessageA(
                active->hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(window));
        }
        inmenuloop = 0;
        activepopup = nullptr;
        return 0;
    case WM_ENTERSIZEMOVE:
        // Lists the other frames the pointer is not over as a move or resize starts, for
        // onexitsizemove; a frame whose rectangle cannot be read is left out.
        framesaway.count = 0;
        if (process) {
            tagPOINT pointer {};
            GetCursorPos(&pointer);
            for (int i = 0; i < process->numframes(); ++i) {
                APPLNFRAME* other = process->getframe(i);
                RECT area {};
                if (other != this && GetWindowRect(other->hwnd, &area) && !PtInRect(&area, pointer))
                    framesaway.add(other);
            }
        }
        break;
    case WM_EXITSIZEMOVE:
        onexitsizemove();
        break;
    case WM_COMMANDHINT:
    case WM_COMMANDTIP:
        return active ? SendMessageA(active->hwnd, message, wParam, lParam) : 0;
    case WM_KEYQUERY:
        return onkeyquery(static_cast<unsigned long>(wParam), reinterpret_cast<MSG*>(lParam));
    case WM_HELPREQUEST:
        onhelprequest(static_cast<unsigned long>(wParam), reinterpret_cast<HELPINFO*>(lParam));
        return 1;
    case WM_FRAMELAYOUT:
        // No layout happens while the frame is restoring.
        if (!restoring)
            onresize();
        break;
    case WM_GETAPPLNCONTEXT:
        // Queries go to the active window; without one the frame answers with the process's
        // context, or null without a process.
        return active ? SendMessageA(active->hwnd, message, wParam, lParam)
                      : reinterpret_cast<LRESULT>(process ? process->getapplncontext() : nullptr);
    case WM_SELECTWINDOW:
        // The low word is the target index and the high word the source, read as a signed short,
        // so 0xFFFF arrives as -1 and only selects.
        selectfromtab(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_CLOSETAB:
        closefromtab(reinterpret_cast<HWND>(wParam), LOWORD(lParam));
        return 0;
    case WM_MOVEWINDOWTOFRAME:
        // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the screen
        // origin arrive intact.
        movewindow(static_cast<int>(wParam), { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_GETDIALOGHANDLE:
        return active ? SendMessageA(active->hwnd, message, wParam, lParam)
                      : reinterpret_cast<LRESULT>(dialog);
    case WM_EXCHANGEDIALOGHANDLE: {
        if (active)
            return SendMessageA(active->hwnd, message, wParam, lParam);
        // Without an active window the frame keeps the dialog handle itself: it stores wParam and
        // returns the handle it held before.
        HWND old = dialog;
        dialog = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_FRAMECOMMAND:
        return onframecommand(static_cast<unsigned short>(wParam), static_cast<int>(lParam));
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT APPLNFRAME::onactivatemessage(WPARAM wParam, LPARAM lParam)
{
    const bool activating = LOWORD(wParam) != WA_INACTIVE;
    if (activating) {
        // While the frame has a dialog up, activating the frame beeps and hands activation to the
        // dialog instead; the active window is not told.
        if (HWND dialogwindow = getdialogwinhdl(); dialogwindow && dialogwindow != hwnd) {
            MessageBeep(0);
            SetActiveWindow(dialogwindow);
            return 0;
        }
    }
    const auto within = [this](HWND window) { return window && (window == hwnd || IsChild(hwnd, window)); };
    // The focus is remembered on deactivation only when it lies inside the frame, so a focus
    // elsewhere is never taken back later.
    if (!activating && within(GetFocus()))
        savedfocus = GetFocus();
    if (active) {
        HWND other = reinterpret_cast<HWND>(lParam);
        // A native active window is not told when the other window is a popup whose parent is the
        // frame; a Qt active window always is.
        const bool ownpopup
            = other && (GetWindowLongA(other, GWL_STYLE) & WS_POPUP) && GetParent(other) == hwnd;
        if (!(ownpopup && !active->getqtwidget()))
            SendMessageA(active->hwnd, WM_ACTIVATE, wParam, lParam);
    }
    // The window is not told when one of the frame's own forms closes: the frame gives the keys back
    // where they went before, or the toolkit hands them to the first control it finds (an angle box).
    if (activating && !within(GetFocus()) && IsWindow(savedfocus) && within(savedfocus))
        SetFocus(savedfocus);
    // Every activation records this frame as the process context's window.
    if (activating && process)
        process->getapplncontext()->window = hwnd;
    return 0;
}

LRESULT APPLNFRAME::onsetcursor(WPARAM wParam, LPARAM lParam)
{
    // The active window sees every cursor query first.
    if (active)
        active->onframesetcursor(reinterpret_cast<HWND>(wParam));
    HWND dialogwindow = getdialogwinhdl();
    const WORD mouse = HIWORD(lParam);
    // Only a button press on a disabled frame while a dialog is up is handled below. Everything
    // else gets default handling, or 0 when no mouse message comes with the query.
    if (!dialogwindow || IsWindowEnabled(hwnd) || (mouse != WM_LBUTTONDOWN && mouse != WM_RBUTTONDOWN))
        return mouse ? DefWindowProcA(hwnd, WM_SETCURSOR, wParam, lParam) : 0;
    // True when the active window is the last active popup of some frame of the process.
    const bool popupofaframe = [&] {
        HWND activewindow = GetActiveWindow();
        for (int i = 0; process && activewindow && i < process->numframes(); ++i)
            if (GetLastActivePopup(process->getframe(i)->hwnd) == activewindow)
                return true;
        return false;
    }();
    // A click on the error area while such a popup is active only beeps. Otherwise the frame is
    // raised without being activated, and its last active popup is activated.
    if (popupofaframe && static_cast<short>(LOWORD(lParam)) == HTERROR) {
        MessageBeep(0);
        return 0;
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(GetLastActivePopup(hwnd));
    return 0;
}

LRESULT APPLNFRAME::onnotify(const NMHDR* header)
{
    // Dragging a band starts the drag of the control bar stored in the band's lParam; a band
    // without one goes to the default handling.
    if (header->code == RBN_BEGINDRAG) {
        const auto* band = reinterpret_cast<const NMREBAR*>(header);
        if (auto* bar = reinterpret_cast<CTRLBAR*>(band->lParam)) {
            bar->begindrag();
            return 0;
        }
        return -1;
    }
    // A height change is handled only once all four rebars exist: they are repainted and a layout
    // is sent, which resizes unless the frame is restoring.
    if (header->code == RBN_HEIGHTCHANGE && rebars[0] && rebars[1] && rebars[2] && rebars[3]) {
        for (REBAR* rebar : rebars)
            rebar->invalidate(nullptr, 1);
        SendMessageA(hwnd, WM_FRAMELAYOUT, 1, 0);
        return 0;
    }
    return -1;
}

LRESULT APPLNFRAME::onkeyquery(unsigned long key, MSG* message)
{
    // A disabled frame wants no key.
    if (!IsWindowEnabled(hwnd))
        return 0;
    if (active) {
        if (key == CTRLTAB) {
            // Selecting the next tab's window uses source 0xFFFF, read as -1, so nothing is
            // reordered. Answering 4 marks the key handled, even when there is no next window.
            if (APPLNWINDOW* next = getnexttabwindow())
                PostMessageA(hwnd, WM_SELECTWINDOW, reinterpret_cast<WPARAM>(hwnd),
                    MAKELPARAM(windows.find(next), 0xFFFF));
            return 4;
        }
        return SendMessageA(active->hwnd, WM_KEYQUERY, key, reinterpret_cast<LPARAM>(message));
    }
    // With no active window, the frame's key translator works in the global context; 4 when it
    // took the key.
    return keytranslator && keytranslator->translate_and_dispatch(hwnd, CMDCTX_GLOBAL, key, message) ? 4 : 0;
}

void APPLNFRAME::onhelprequest(unsigned long id, HELPINFO* help)
{
    if (!process)
        return;
    // OWN opens the main help on the id, and POPUP opens it as a popup over the active window; any
    // other answer shows nothing.
    const HELPSHOW show = readhelprequest(id, help);
    const char* file = process->getmainhelpname();
    if (show == HELPSHOW::OWN)
        process->launchhelp(file, id, nullptr, nullptr);
    else if (show == HELPSHOW::POPUP)
        process->launchhelp(file, id, "Popup", active ? active->hwnd : nullptr);
}

LRESULT APPLNFRAME::onframecommand(unsigned short id, int frommenu)
{
    // A command from a menu first gives the active window a cursor query, as if the pointer were
    // over the frame.
    if (frommenu && active)
        active->onframesetcursor(hwnd);
    // Dispatch order: the active menu, then the active window's command table (the frame's own
    // when no window is active), and only then the active window itself through a posted
    // WM_COMMAND. The result is non-zero only when the menu or a table took the command.
    if (activemenu && activemenu->dispatch(id))
        return 1;
    CMDINFOTABLE* table = active ? active->getcmdinfotable() : cmdtable;
    const int dispatched = table && process ? table->dispatch(CMDCTX_GLOBAL, id, process) : 0;
    if (!dispatched && active)
        PostMessageA(active->hwnd, WM_COMMAND, id, reinterpret_cast<LPARAM>(hwnd));
    return dispatched;
}

void APPLNFRAME::selectfromtab(int index, int source)
{
    if (!windows.inbounds(index))
        return;
    APPLNWINDOW* window = windows[index];
    // A source that names no window is ignored, rather than moving a window that is not there.
    if (source != -1 && windows.inbounds(source)) {
        // The window loaded is the one at source, moved to index. For example, with A,B,C,D, index
        // 1 and source 3, removing D leaves A,B,C, and inserting it gives A,D,B,C; D is then
        // loaded.
        window = windows.remove(source);
        windows.add(window, index);
    }
    loadwindow(window);
}

void APPLNFRAME::closefromtab(HWND sender, int index)
{
    if (!windows.inbounds(index))
        return;
    if (tabstrip && sender == tabstrip->hwnd) {
        // From the tab strip: an open menu is ended first. The last window closes the whole frame
        // through the process; any other window is asked under its module's scope and closed only
        // if it agrees.
        if (inmenuloop)
            EndMenu();
        if (windows.count < 2) {
            if (process)
                process->closeframe(this);
            return;
        }
        APPLNWINDOW* window = windows[index];
        MODULESCOPE scope(window->getparentmodule());
        if (window->queryclose())
            SendMessageA(window->hwnd, WM_CLOSE, 0, 0);
        return;
    }
    // A window asking to be deleted names itself by its handle; the index only has to be valid.
    for (APPLNWINDOW* window : windows) {
        if (sender && window->hwnd == sender) {
            // Returns right after the delete, so the loop never goes on over the deleted window.
            delete window;
            return;
        }
    }
}
