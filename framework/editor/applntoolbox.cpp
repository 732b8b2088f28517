/*
 * Runs the editor's side toolbox as a child window holding an overview view, one selector page per
 * editing mode, and width and height sizing bars, either docked or as an auto-hiding strip. The
 * editor passes its area to calcsizes, which stores the boxes; relocate or WM_SIZE then calls
 * onresize to place the parts in them. When collapsed, hovering captures the mouse and starts a
 * timer that calls expand; autohide starts a timer that calls contract once the cursor has left.
 * Bar drags arrive as SIZINGBAR_MOVED and go to onbarmoved. The mode is read from settings on
 * construction and written back on destruction, with the bar positions.
 */
#include "framework/editor/applntoolbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/windows/registry.h"
#include "framework/bars/barmessages.h"
#include "framework/bars/sizingbar.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/context/applncontext.h"
#include "framework/context/windowmessages.h"
#include "framework/editor/applneditor.h"
#include "framework/libraries/libselector.h"
#include "framework/libraries/objselector.h"
#include "framework/menus/menu.h"
#include "framework/views/applnviewdvc.h"
#include "platform/drelm/dialoglook.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/messagequeue.h"
#include "platform/win/paint.h"
#include "platform/win/qt/controls.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD TOOLBOXSTYLE = 0x46000000; // child, clipping siblings and children
// Child ids of the sizing bars, matched against SIZINGBAR_MOVED's wParam in onbarmoved.
constexpr unsigned WIDTHBAR = 7;
constexpr unsigned HEIGHTBAR = 8;
// Timer ids for the open delay and the close check; OPENDELAY is in milliseconds.
constexpr UINT_PTR OPENTIMER = 9;
constexpr UINT_PTR CLOSETIMER = 10;
constexpr UINT OPENDELAY = 200;
constexpr unsigned short TOOLBOXCONTEXT = 0x140;
constexpr const char* SETTINGSKEY = "Toolbox";
constexpr const char* MODEVALUE = "Mode";
constexpr const char* WIDTHNAME = "Overview Width";
constexpr const char* HEIGHTNAME = "Overview Height";

// Adds a pixel to each size, the same convention relocate checks against the client size; a null
// window is skipped.
void place(HWND window, const BOX& box)
{
    if (window)
        MoveWindow(window, box.x1, box.y1, int(box.width()) + 1, int(box.height()) + 1, TRUE);
}

// Any nonzero show means SW_SHOW; a null wrapper or one without a window is skipped, so parts not
// yet created are harmless.
void showwindow(const BASEHWND* window, int show)
{
    if (window && window->hwnd)
        ShowWindow(window->hwnd, show ? SW_SHOW : SW_HIDE);
}

} // namespace

APPLNTOOLBOX::APPLNTOOLBOX(APPLNEDITOR* owner, unsigned id, const char* bitmap)
    : editor(owner)
{
    // Made at 1x1; the real box comes later from calcsizes and relocate. On failure the bars, font
    // and images stay null, and the destructor checks each of these.
    HWND window = CreateWindowExA(0, cls_noDC, "", TOOLBOXSTYLE, 0, 0, 1, 1, owner->gethwnd(),
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (!window || !bind(window))
        return;
    {
        MODULESCOPE scope(editor);
        // Any stored value other than TOOLBOX_AUTOHIDE, the default 0 included, gives docked.
        mode = reg_getdw(SETTINGSKEY, MODEVALUE, 0) == DWORD(TOOLBOX_AUTOHIDE) ? TOOLBOX_AUTOHIDE : TOOLBOX_DOCKED;
    }
    // 120 and 100 match calcsizes' fallbacks and onbarmoved's lower limits.
    widthbar = std::make_unique<SIZINGBAR>(window, WIDTHBAR, WIDTHNAME, 120, 1);
    heightbar = std::make_unique<SIZINGBAR>(window, HEIGHTBAR, HEIGHTNAME, 100, 0);
    // Auto-hide starts collapsed, so the bars stay hidden until expand shows them.
    if (mode != TOOLBOX_DOCKED) {
        showwindow(widthbar.get(), 0);
        showwindow(heightbar.get(), 0);
    }
    // Escapement and orientation of -900 tenths of a degree make the text run downwards; its
    // height is the bitmap width so it fits the collapsed strip.
    captionfont = CreateFontA(MENU::tbar_bmpwidth(), 0, -900, -900, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
        0, 0, 0, "Arial");
    // Light gray pixels become transparent; pageimage gives the index into this list.
    images = ImageList_LoadImageA(getapplngraphicsinstance(), MENU::bmp_name(bitmap).c_str(), MENU::tbar_bmpwidth(), 4,
        RGB(192, 192, 192), IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

APPLNTOOLBOX::~APPLNTOOLBOX()
{
    {
        MODULESCOPE scope(editor);
        reg_putval(SETTINGSKEY, MODEVALUE, DWORD(mode));
    }
    // Both bars are created together, so one test guards both saves.
    if (widthbar) {
        widthbar->save(WIDTHNAME);
        heightbar->save(HEIGHTNAME);
    }
    // current is cleared before pages because it points into them, and the children go before
    // their parent window.
    overview.reset();
    current = nullptr;
    pages.clear();
    widthbar.reset();
    heightbar.reset();
    // The handle is copied so it is still at hand after unbind.
    HWND window = hwnd;
    unbind();
    if (window)
        DestroyWindow(window);
    if (captionfont)
        DeleteObject(captionfont);
    if (images)
        ImageList_Destroy(images);
}

APPLNVIEWDVC* APPLNTOOLBOX::createoverview(unsigned id, DWORD flags, long unitsperinch)
{
    // Hidden in auto-hide until showparts shows it on expand.
    DWORD shown = mode == TOOLBOX_DOCKED ? WS_VISIBLE : 0;
    overview = std::make_unique<APPLNVIEWDVC>(editor, hwnd, flags | shown, overviewbox, int(id), unitsperinch);
    return overview.get();
}

OBJSELECTOR* APPLNTOOLBOX::createobjsel(
    int editmode, const char* buttons, unsigned id, const char* title, const char* prefix, DIDX* index)
{
    auto* page = new OBJSELECTOR(hwnd, buttons, id, title, prefix, index);
    addobjsel(editmode, page);
    return page;
}

LIBSELECTOR* APPLNTOOLBOX::createlibsel(int editmode, const char* buttons, unsigned id, const char* title,
    const char* prefix, const char** fixednames, RLIB_BASE* libraries, BROWSEFORMS kind, unsigned libmanager,
    DIDXCOMPARE compare)
{
    auto* page = new LIBSELECTOR(hwnd, buttons, id, title, prefix, fixednames, libraries, kind, libmanager, compare);
    addobjsel(editmode, page);
    return page;
}

void APPLNTOOLBOX::refresh(DIDX* changed)
{
    for (PAGE& entry : pages)
        entry.page->refresh(changed);
}

void APPLNTOOLBOX::addobjsel(int editmode, OBJSELECTOR* page)
{
    // The toolbox takes ownership; pages keep the order added, which getpage indexes.
    pages.push_back({ std::unique_ptr<OBJSELECTOR>(page), editor->getmodeimage(editmode) });
}

// Linear search by pointer; -1 for a null or unknown page, which onpaint treats as no icon.
int APPLNTOOLBOX::pageimage(const OBJSELECTOR* page) const
{
    for (const PAGE& entry : pages)
        if (entry.page.get() == page)
            return entry.image;
    return -1;
}

// Reselecting the current page only relocates and updates it. In a collapsed strip the new page
// becomes current but stays hidden, and the strip is invalidated so its icon and caption repaint.
void APPLNTOOLBOX::showselector(OBJSELECTOR* page)
{
    if (current && current != page)
        showwindow(current, 0);
    if (page) {
        page->locate(pagebox, SWP_NOZORDER);
        showwindow(page, mode == TOOLBOX_DOCKED || expanded);
        page->update();
    }
    current = page;
    if (mode == TOOLBOX_AUTOHIDE)
        InvalidateRect(hwnd, nullptr, TRUE);
}

// Only visibility changes; the positions stay as onresize left them.
void APPLNTOOLBOX::showparts(int show)
{
    showwindow(overview.get(), show);
    showwindow(current, show);
    showwindow(widthbar.get(), show);
    showwindow(heightbar.get(), show);
}

void APPLNTOOLBOX::setmode(TOOLBOXMODES next)
{
    if (next == mode)
        return;
    mode = next;
    if (mode == TOOLBOX_DOCKED)
        showparts(1);
    // The editor gets the message the sizing bars send, with the toolbox's id and size 0, so it
    // can lay out again for the new mode.
    SendMessageA(editor->gethwnd(), SIZINGBAR_MOVED, GetDlgCtrlID(hwnd), 0);
    // After a switch to auto-hide the strip opens at once; after docking, expand returns early.
    expand();
}

void APPLNTOOLBOX::expand()
{
    // Only a collapsed auto-hide strip with a current page opens.
    if (!iscollapsed() || !current)
        return;
    expanded = 1;
    // Hidden while moved and filled, then shown, so the move and the parts appear together.
    ShowWindow(hwnd, SW_HIDE);
    place(hwnd, expandedbox);
    showparts(1);
    ShowWindow(hwnd, SW_SHOW);
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    current->takefocus(0);
}

void APPLNTOOLBOX::contract()
{
    if (mode != TOOLBOX_AUTOHIDE || !expanded || !current)
        return;
    expanded = 0;
    showparts(0);
    place(hwnd, collapsedbox);
    // The parent is redrawn because the area the open panel covered belongs to the editor again.
    RedrawWindow(GetParent(hwnd), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void APPLNTOOLBOX::autohide(unsigned long delay)
{
    // A running close timer is not restarted, so repeated calls keep the first delay.
    if (mode != TOOLBOX_AUTOHIDE || !expanded || autohiding)
        return;
    autohiding = 1;
    SetTimer(hwnd, CLOSETIMER, UINT(delay), nullptr);
}

void APPLNTOOLBOX::relocate(unsigned flags)
{
    // Picked from the state: an open auto-hide panel uses expandedbox.
    const BOX& box = iscollapsed() ? collapsedbox : expandedbox;
    RECT before {};
    GetClientRect(hwnd, &before);
    SetWindowPos(hwnd, nullptr, box.x1, box.y1, int(box.width()) + 1, int(box.height()) + 1, flags | SWP_NOZORDER);
    // A new size lays the parts out (WM_SIZE); the same size may hold them in other places.
    if (before.right == box.width() + 1 && before.bottom == box.height() + 1)
        onresize();
}

BOX APPLNTOOLBOX::calcsizes(const BOX& area, int bar)
{
    lastarea = area;
    lastbar = bar;
    // A negative width puts the toolbox at the editor's right edge; its magnitude is the overview
    // width.
    const int w = widthbar ? widthbar->getpos() : 120;
    const int h = heightbar ? heightbar->getpos() : 100;
    const int strip = MENU::tbar_bmpwidth() + 1;
    side = w >= 1;
    // Left, w=150, bar=4, strip=17: expanded x 0..154, collapsed 0..21, overview 0..150. Right,
    // w=-150, area.x2=800: expanded 646..800, collapsed 779..800, overview 4..154.
    if (side) {
        expandedbox = BOX(area.x1, area.y1, area.x1 + w + bar, area.y2);
        collapsedbox = BOX(area.x1, area.y1, area.x1 + strip + bar, area.y2);
        overviewbox = BOX(0, 0, w, h);
    } else {
        expandedbox = BOX(area.x2 - bar + w, area.y1, area.x2, area.y2);
        collapsedbox = BOX(area.x2 - bar - strip, area.y1, area.x2, area.y2);
        overviewbox = BOX(bar, 0, bar - w, h);
    }
    // With h=100 and bar=4 the page starts at y=105, below the overview and the height bar.
    pagebox = BOX(overviewbox.x1, h + 1 + bar, overviewbox.x2, int(area.height()));
    freewidth = int(area.width()) - std::abs(w);
    // Collapsed box for any auto-hide toolbox, open or not; relocate instead uses expandedbox
    // while it is open.
    return mode == TOOLBOX_AUTOHIDE ? collapsedbox : expandedbox;
}

// Uses the boxes from the last calcsizes, so that must run first.
void APPLNTOOLBOX::onresize()
{
    place(overview ? overview->gethwnd() : nullptr, overviewbox);
    editor->setoverview();
    if (current)
        current->locate(pagebox, SWP_NOZORDER);
    // The width bar stands along the edge that faces the editor, the height bar between the
    // overview and the page.
    const int edge = side ? overviewbox.x2 + 1 + lastbar / 2 : lastbar / 2;
    if (widthbar)
        widthbar->locate(overviewbox.y1, pagebox.y2, edge, SWP_NOZORDER);
    if (heightbar)
        heightbar->locate(overviewbox.x1, overviewbox.x2, overviewbox.y2 + 1 + lastbar / 2, SWP_NOZORDER);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT APPLNTOOLBOX::onbarmoved(unsigned bar, int size)
{
    // Heights from 100 to 300 are taken. The toolbox's own box does not depend on height, so the
    // layout is redone here.
    if (bar == HEIGHTBAR) {
        if (size < 100 || size > 300)
            return 0;
        heightbar->setpos(size);
        calcsizes(lastarea, lastbar);
        onresize();
        return 1;
    }
    if (bar != WIDTHBAR)
        return 0;
    const int width = std::abs(widthbar->getpos());
    // With freewidth 600 and width 150, a drag to 400 is refused (400 <= 450); a drag to 500 moves
    // the toolbox to the other side at width 150.
    if (std::abs(size) < 120 || std::abs(size) > 360) {
        // Dragged across the middle of the editor: the same width on the other side.
        if (std::abs(size) <= freewidth / 2 + width)
            return 0;
        size = size > 0 ? -width : width;
    }
    widthbar->setpos(size);
    // A width change alters the toolbox's own box, so it goes to the editor instead of being laid
    // out here.
    SendMessageA(editor->gethwnd(), SIZINGBAR_MOVED, GetDlgCtrlID(hwnd), size);
    return 1;
}

void APPLNTOOLBOX::onpaint()
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client {};
    GetClientRect(hwnd, &client);
    // WM_ERASEBKGND is skipped, so the whole client is filled here.
    FillRect(dc, &client, dlg_bkbrush);
    // An open auto-hide panel gets one black line on the edge that faces the editor.
    if (mode == TOOLBOX_AUTOHIDE && expanded) {
        const int x = side ? client.right - 1 : 0;
        HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, client.bottom);
        SelectObject(dc, old);
    } else if (iscollapsed()) {
        HGDIOBJ old = SelectObject(dc, dlg_lolitepen);
        // Collapsed strip: two nested frames, the outer drawn with the lolite pen and the inner
        // with the hihilite pen.
        for (int inset = 0; inset < 2; ++inset) {
            SelectObject(dc, inset ? dlg_hihilitepen : dlg_lolitepen);
            MoveToEx(dc, inset, client.bottom - 1 - inset, nullptr);
            LineTo(dc, inset, inset);
            LineTo(dc, client.right - 1 - inset, inset);
            LineTo(dc, client.right - 1 - inset, client.bottom - 1 - inset);
            LineTo(dc, inset, client.bottom - 1 - inset);
        }
        SelectObject(dc, old);
        const int size = MENU::tbar_bmpwidth();
        if (int image = pageimage(current); images && image >= 0)
            ImageList_Draw(images, image, dc, (client.right - size) / 2, 4, ILD_TRANSPARENT);
        char caption[256] = "Application Toolbox";
        // With a selected item the caption becomes the page's tip text and the item's name; a
        // missing tip leaves an empty prefix, and snprintf cuts it at 255 characters.
        if (current && current->inbounds(current->selecteditem())) {
            CMDINFOTABLE* table = editor->getcmdinfotable();
            const char* tip = table ? table->gettiptext(0x110, static_cast<unsigned short>(GetDlgCtrlID(current->hwnd))) : nullptr;
            std::snprintf(caption, sizeof caption, "%s - %s", tip ? tip : "", current->itemname(current->selecteditem()));
        }
        HGDIOBJ font = SelectObject(dc, captionfont);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // Written downwards, the text lies to the left of where it starts.
        RECT at { (client.right + size) / 2, MENU::tbar_bmpheight() + 10, client.right, client.bottom };
        DrawTextA(dc, caption, -1, &at, DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        SelectObject(dc, font);
    }
    EndPaint(hwnd, &paint);
}

void APPLNTOOLBOX::oncontextmenu(HWND over, int x, int y)
{
    // The menu's contexts follow the control under the pointer: the current page or any window
    // inside it, else the overview, else the toolbox.
    HWND control = hwnd;
    if (current && (over == current->hwnd || IsChild(current->hwnd, over)))
        control = current->hwnd;
    else if (overview && over == overview->gethwnd())
        control = overview->gethwnd();
    GSLIST<unsigned short> contexts;
    editor->gettoolboxcontexts(GetDlgCtrlID(control), contexts);
    HMENU menu = editor->createcontextmenu(contexts);
    editor->modifytoolboxmenu(menu);
    // Separators (id 0) and submenus (-1) are skipped; an item's state changes only when
    // getuistate succeeds.
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        UISTATE state { 1, 0 };
        if (id && id != UINT(-1) && editor->getuistate(static_cast<unsigned short>(id), &state))
            editor->setuistate(menu, static_cast<unsigned short>(id), state);
    }
    if (mode == TOOLBOX_AUTOHIDE)
        CheckMenuItem(menu, TOOLBOXCMD_AUTOHIDE, MF_BYCOMMAND | MF_CHECKED);
    // Stops the close timer so the open panel stays open while the menu is up.
    KillTimer(hwnd, CLOSETIMER);
    autohiding = 0;
    // popup holds the menu only while the modal TrackPopupMenuEx runs, for the owner-draw
    // messages; the chosen command comes back as WM_COMMAND.
    popup = menu;
    TrackPopupMenuEx(menu, TPM_RIGHTBUTTON, x, y, hwnd, nullptr);
    popup = nullptr;
    editor->destroycontextmenu(menu);
}

void APPLNTOOLBOX::oncommand(WPARAM wParam, LPARAM lParam)
{
    const auto id = static_cast<unsigned short>(LOWORD(wParam));
    if (id == TOOLBOXCMD_AUTOHIDE) {
        setmode(mode == TOOLBOX_DOCKED ? TOOLBOX_AUTOHIDE : TOOLBOX_DOCKED);
        return;
    }
    // Otherwise the current page gets the command, and then the editor; posting lets the editor
    // handle it after this handler returns.
    if (current && current->oncommand(editor->gethwnd(), id)) {
        current->update();
        return;
    }
    PostMessageA(editor->gethwnd(), WM_COMMAND, wParam, lParam);
}

LRESULT APPLNTOOLBOX::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        onresize();
        return 0;
    case WM_PAINT:
        onpaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        // Capture keeps WM_MOUSEMOVE coming after the pointer leaves the strip, and leaving
        // cancels the open.
        if (iscollapsed() && !opening) {
            opening = 1;
            SetTimer(window, OPENTIMER, OPENDELAY, nullptr);
            SetCapture(window);
        }
        break;
    case WM_MOUSEMOVE: {
        RECT client {};
        GetClientRect(window, &client);
        // Signed, because under capture positions left of or above the window are negative.
        tagPOINT at { short(LOWORD(lParam)), short(HIWORD(lParam)) };
        if (opening && !PtInRect(&client, at)) {
            opening = 0;
            KillTimer(window, OPENTIMER);
            ReleaseCapture();
        } else if (expanded && autohiding) {
            autohiding = 0;
            KillTimer(window, CLOSETIMER);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == OPENTIMER && opening) {
            opening = 0;
            KillTimer(window, OPENTIMER);
            ReleaseCapture();
            expand();
        } else if (wParam == CLOSETIMER) {
            tagPOINT at {};
            RECT area {};
            GetCursorPos(&at);
            GetWindowRect(window, &area);
            if (!PtInRect(&area, at)) {
                autohiding = 0;
                KillTimer(window, CLOSETIMER);
                contract();
            }
        }
        return 0;
    case WM_CONTEXTMENU:
        oncontextmenu(reinterpret_cast<HWND>(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
        return 0;
    case WM_COMMAND:
        oncommand(wParam, lParam);
        return 0;
    case SIZINGBAR_MOVED:
        return onbarmoved(unsigned(wParam), int(lParam));
    case WM_MENUSELECT:
        // Menu hover goes up as a hint, TOOLBOXCONTEXT in the high word and the item id in the
        // low.
        SendMessageA(GetParent(window), WM_COMMANDHINT, reinterpret_cast<WPARAM>(window),
            LPARAM(TOOLBOXCONTEXT) << 16 | LOWORD(wParam));
        return 0;
    case WM_COMMANDHINT:
    case WM_COMMANDTIP:
    case WM_KEYQUERY:
        return SendMessageA(GetParent(window), message, wParam, lParam);
    case WM_DRAWITEM:
        // Owner-drawn items of the context menu, drawn with the menu held in popup.
        MENU::draw_item(popup, reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_MEASUREITEM:
        MENU::measure_item(popup, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return 1;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
