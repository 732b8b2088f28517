/*
 * Builds and runs the selector page: a child window with a caption strip, a flat toolbar whose
 * buttons come from a string of letters, an owner-drawn list of the names in a DIDX index, and a
 * tooltip window over that list. Rows follow index order and show keys without the prefix; reload,
 * add and refresh keep them matched to the index, while the derived page supplies rebuild and
 * tooltip. msghlr routes the pieces: toolbar clicks and selection changes reach the parent as
 * WM_COMMAND, hovering sends it tip and hint messages, and a double-click runs the default button.
 */
#include "framework/libraries/objselector.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/containers/didx.h"
#include "core/text/strutil.h"
#include "framework/bars/barmessages.h"
#include "framework/bars/toolbar.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/context/applncontext.h"
#include "framework/context/windowmessages.h"
#include "framework/menus/menu.h"
#include "platform/drelm/dialoglook.h"
#include "platform/drelm/selector.h"
#include "platform/tirsk/drawhelpers.h"
#include "platform/win/gdi.h"
#include "platform/win/images.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/paint.h"
#include "platform/win/styles.h"
#include "platform/win/window.h"

namespace {

constexpr DWORD SELECTORSTYLE = WS_CHILD | WS_CLIPCHILDREN | WS_BORDER;
constexpr DWORD LISTSTYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWVARIABLE
    | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
constexpr DWORD TOOLBARSTYLE
    = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE;
constexpr COLORREF MASKCOLOUR = 0xC0C0C0;
constexpr int EXTENTMARGIN = 10;
constexpr int ITEMMARGIN = 2;
constexpr int TIPDELAY = 10000;
constexpr int MINTIPWIDTH = 320;
// The row number that SELM_ITEMTIP carries when the pointer is over no row.
constexpr WORD NOROW = 0xFFFF;
constexpr UINT SELECTORQUERY = 0x614; // the list asks whether the page handles its notices: yes

struct BUTTONKIND {
    char letter;
    unsigned short command;
    int image;
};

// Maps each letter to a toolbar command; image is the button's position in the toolbar bitmap
// loaded by the constructor.
constexpr BUTTONKIND BUTTONKINDS[] = {
    { 'P', OBJSEL_PICK, 0 },
    { 'L', OBJSEL_LIBMANAGER, 1 },
    { 'C', OBJSEL_CREATE, 2 },
    { 'E', OBJSEL_EDIT, 3 },
    { 'U', OBJSEL_UPDATE, 6 },
    { 'D', OBJSEL_DELETE, 4 },
    { 'T', OBJSEL_TAG, 5 },
    { 'M', OBJSEL_MANAGE, 7 },
};

const BUTTONKIND* buttonkind(char letter)
{
    // Letters match in either case, so 'p' and 'P' both give the pick button.
    const char upper = char(std::toupper(static_cast<unsigned char>(letter)));
    for (const BUTTONKIND& kind : BUTTONKINDS)
        if (kind.letter == upper)
            return &kind;
    return nullptr;
}

HFONT selectorfont()
{
    // Both measuring and drawing rows use this font, so row heights fit the text drawn.
    return dlg_globalfont ? dlg_globalfont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

} // namespace

OBJSELECTOR::OBJSELECTOR(
    HWND parent, const char* letters, unsigned id, const char* title, const char* namesprefix, DIDX* names)
    : index(names)
    , prefix(namesprefix && *namesprefix ? namesprefix : nullptr)
    , prefixlength(prefix ? int(std::strlen(prefix)) : 0)
{
    // An empty prefix counts as none, so prefixlength 0 turns off stripping. If the window cannot
    // be created or bound, construction stops here with no list, toolbar or tip window.
    HWND window = CreateWindowExA(0, cls_dclk_noDC, title, SELECTORSTYLE, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    if (!window || !bind(window))
        return;
    list = std::make_unique<SELECTOR>(window, LISTSTYLE, OBJSEL_LISTID);
    // Loaded before the toolbar, which receives it as its image list below.
    images = ImageList_LoadImageA(getapplnlanguageinstance(), MENU::bmp_name("TOGGLES").c_str(), MENU::tbar_bmpwidth(),
        10, MASKCOLOUR, IMAGE_BITMAP, LR_CREATEDIBSECTION);
    toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, TOOLBARSTYLE, 0, 0, 0, 0, window, nullptr, nullptr, nullptr);
    // Empty theme names make the toolbar draw unthemed.
    SetWindowTheme(toolbar, L" ", L" ");
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int width = MENU::tbar_bmpwidth();
    const int height = MENU::tbar_bmpheight();
    SendMessageA(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
    // Padding makes up the gap between the toolbar and menu bitmap sizes: with menu bitmaps 20
    // high and toolbar bitmaps 16 high, the vertical padding is 6.
    SendMessageA(toolbar, TB_SETPADDING, 0,
        MAKELPARAM(2 + MENU::menu_bmpheight() - height, 2 + MENU::menu_bmpwidth() - width));
    SendMessageA(toolbar, TB_SETMAXTEXTROWS, 0, 0);
    SendMessageA(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    addbuttons(letters);
    tipwindow = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
        0, 0, window, nullptr, nullptr, nullptr);
    // TTF_SUBCLASS lets the tip window watch the list's mouse messages itself; the tip's text is
    // read from tiptext, which showitemtip rewrites.
    TOOLINFOA tool { 48, TTF_IDISHWND | TTF_SUBCLASS, window, reinterpret_cast<UINT_PTR>(list->gethwnd()), {},
        nullptr, tiptext, 0, nullptr };
    SendMessageA(tipwindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // TTDT_AUTOPOP is given in milliseconds, so a shown tip stays for 10 seconds.
    SendMessageA(tipwindow, TTM_SETDELAYTIME, TTDT_AUTOPOP, TIPDELAY);
    // index may still be null here, as it is for LIBSELECTOR, which sets it later; reload then
    // lists nothing.
    reload();
}

OBJSELECTOR::~OBJSELECTOR()
{
    // The list, a child of the selector window, goes first, and the tip window and toolbar follow
    // before the selector window itself. The handle is read before unbind so the window can still
    // be destroyed.
    list.reset();
    HWND window = hwnd;
    unbind();
    if (tipwindow)
        DestroyWindow(tipwindow);
    if (toolbar)
        DestroyWindow(toolbar);
    if (window)
        DestroyWindow(window);
    // The image list is freed only after the toolbar that uses it is gone.
    if (images)
        ImageList_Destroy(images);
}

void OBJSELECTOR::addbuttons(const char* letters)
{
    // A '!' marks the next known letter as the default button, and the mark carries past unknown
    // letters. Example: "P!xL" adds pick and library manager, and the default is the second
    // button, index 1.
    bool marked = false;
    for (const char* c = letters; c && *c && buttoncount < MAXBUTTONS; ++c) {
        if (*c == '!') {
            marked = true;
            continue;
        }
        const BUTTONKIND* kind = buttonkind(*c);
        if (!kind)
            continue;
        if (marked)
            defaultbutton = buttoncount;
        marked = false;
        buttons[buttoncount++] = TBBUTTON { kind->image, kind->command, TBSTATE_ENABLED, BTNS_AUTOSIZE, {}, 0, 0 };
    }
    if (buttoncount)
        SendMessageA(toolbar, TB_ADDBUTTONSA, WPARAM(buttoncount), reinterpret_cast<LPARAM>(buttons));
}

void OBJSELECTOR::layout()
{
    RECT client {};
    GetClientRect(hwnd, &client);
    const LRESULT size = SendMessageA(toolbar, TB_GETBUTTONSIZE, 0, 0);
    // The bar is as wide as its buttons plus 2 and as high as a button plus 1. The caption takes
    // the rest of that strip and the list takes everything below it. The tip wraps at 1.6 times
    // the page width but never under 320: 150 pixels gives 320, and 400 gives 640.
    int barwidth = 2;
    for (int i = 0; i < buttoncount; ++i) {
        RECT item {};
        SendMessageA(toolbar, TB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
        barwidth += item.right - item.left;
    }
    const int barheight = HIWORD(size) + 1;
    MoveWindow(toolbar, 0, 0, buttoncount ? barwidth : 0, barheight, TRUE);
    captionrect = RECT { buttoncount ? barwidth : 0, 0, client.right, barheight };
    // The height is clamped at 0, so a page shorter than the bar gives the list no negative
    // height.
    if (list)
        MoveWindow(list->gethwnd(), 0, barheight, client.right, std::max(0L, long(client.bottom - barheight)), TRUE);
    // Long names and descriptions wrap, the tip never much wider than the list.
    SendMessageA(tipwindow, TTM_SETMAXTIPWIDTH, 0, std::max(MINTIPWIDTH, int(1.6 * client.right)));
}

void OBJSELECTOR::paintcaption()
{
    PAINTSTRUCT paint {};
    HDC dc = BeginPaint(hwnd, &paint);
    char title[64];
    // The title is read back from the window, so at most 63 characters of it are drawn.
    GetWindowTextA(hwnd, title, sizeof title);
    HGDIOBJ old = SelectObject(dc, getapplnctrlfont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    // captionrect comes from layout: the strip to the right of the buttons.
    RECT area = captionrect;
    // A title wider than the room beside the buttons ends in an ellipsis rather than losing both ends.
    DrawTextA(dc, title, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    EndPaint(hwnd, &paint);
}

void OBJSELECTOR::erasebackground(HDC dc)
{
    RECT client {};
    GetClientRect(hwnd, &client);
    // The whole page takes the inactive caption colour, and then a gradient covers the bar's
    // strip.
    fillsolid(dc, client, GetSysColor(COLOR_INACTIVECAPTION));
    const RECT strip { 0, 0, client.right, captionrect.bottom };
    GradientFillRect(dc, &strip, 0, 1, 0);
}

LRESULT OBJSELECTOR::oncustomdraw(NMCUSTOMDRAW* draw)
{
    switch (draw->dwDrawStage) {
    case CDDS_PREPAINT:
        // Per-item notices let hot and pressed buttons be drawn by TOOLBAR::painthottoolbtn while
        // the others draw as usual; the post-paint steps skip default drawing.
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPREPAINT:
        if (draw->uItemState & (CDIS_HOT | CDIS_SELECTED))
            return TOOLBAR::painthottoolbtn(toolbar, draw, nullptr);
        return CDRF_DODEFAULT;
    case CDDS_POSTPAINT:
    case CDDS_ITEMPOSTPAINT:
        return CDRF_SKIPDEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

void OBJSELECTOR::rundefault()
{
    if (!buttoncount)
        return;
    const int command = buttons[defaultbutton].idCommand;
    // A disabled default button does nothing. Otherwise the parent gets the same WM_COMMAND a
    // click would send.
    if (SendMessageA(toolbar, TB_ISBUTTONENABLED, WPARAM(command), 0))
        SendMessageA(GetParent(hwnd), WM_COMMAND, WPARAM(command), reinterpret_cast<LPARAM>(hwnd));
}

void OBJSELECTOR::relayhint(WPARAM wParam, LPARAM lParam)
{
    HWND parent = GetParent(hwnd);
    // A hint from the list clears the tip and names the selector by its control ID. A button's
    // hint carries its command ID with OBJSEL_TIPCONTEXT in the high word and is sent as both tip
    // and hint.
    if (LOWORD(lParam) == OBJSEL_LISTID) {
        SendMessageA(parent, WM_COMMANDTIP, 0, 0);
        SendMessageA(parent, WM_COMMANDHINT, wParam, LPARAM(GetDlgCtrlID(hwnd)));
        return;
    }
    const LPARAM command = MAKELONG(LOWORD(lParam), OBJSEL_TIPCONTEXT);
    SendMessageA(parent, WM_COMMANDTIP, wParam, command);
    SendMessageA(parent, WM_COMMANDHINT, wParam, command);
}

void OBJSELECTOR::showitemtip(int item)
{
    const char* text = item == NOROW ? nullptr : tooltip(item);
    // With no row or no tip text, tiptext is cleared too, so the same tip shows again when the
    // pointer comes back.
    if (!text) {
        tiptext[0] = 0;
        SendMessageA(tipwindow, TTM_POP, 0, 0);
        return;
    }
    // If the text is the one already shown, nothing is sent, so moving within a row does not pop
    // the tip up again.
    if (std::strcmp(text, tiptext) == 0)
        return;
    // Cut to the size of tiptext, the buffer the tip window reads from.
    strnzcpy(tiptext, text, sizeof tiptext - 1);
    TOOLINFOA tool { 48, TTF_IDISHWND, hwnd, reinterpret_cast<UINT_PTR>(list->gethwnd()), {}, nullptr, tiptext, 0,
        nullptr };
    SendMessageA(tipwindow, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tipwindow, TTM_POPUP, 0, 0);
}

void OBJSELECTOR::selectunderpointer()
{
    tagPOINT at {};
    GetCursorPos(&at);
    const int row = list->itemat(at);
    // Right-clicking the chosen row, or no row, changes nothing. Otherwise the change goes out
    // just as it would from the list itself.
    if (row < 0 || row == selecteditem())
        return;
    select(row);
    SendMessageA(hwnd, SELM_SELCHANGE, 0, 0);
}

LRESULT OBJSELECTOR::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // The list's own commands stop here, because its selection changes arrive as
        // SELM_SELCHANGE. Other commands, such as toolbar clicks, go to the parent.
        if (LOWORD(wParam) == OBJSEL_LISTID)
            return 0;
        return SendMessageA(GetParent(window), WM_COMMAND, wParam, lParam);
    case WM_PAINT:
        paintcaption();
        return 0;
    case WM_ERASEBKGND:
        erasebackground(reinterpret_cast<HDC>(wParam));
        // Non-zero tells Windows the background has been drawn.
        return 1;
    case WM_SETCURSOR:
        // Only when the pointer is over the page itself and not a child; the caption area also
        // shows a tip. The base handler still sets the cursor.
        if (reinterpret_cast<HWND>(wParam) == window) {
            tagPOINT at {};
            GetCursorPos(&at);
            ScreenToClient(window, &at);
            const LPARAM id = GetDlgCtrlID(window);
            if (PtInRect(&captionrect, at))
                SendMessageA(GetParent(window), WM_COMMANDTIP, WPARAM(window), id);
            SendMessageA(GetParent(window), WM_COMMANDHINT, WPARAM(window), id);
        }
        break;
    case WM_DRAWITEM:
        return ondrawitem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        onmeasureitem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return 1;
    case WM_WINDOWPOSCHANGED:
        // Every move or resize lays the pieces out again before the base handler runs.
        layout();
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || header->hwndFrom != toolbar)
            break;
        if (header->code == NM_CUSTOMDRAW)
            return oncustomdraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
        if (header->code == TBN_GETINFOTIPA) {
            // The toolbar's own tip: the command's name in the selector's command context.
            auto* request = reinterpret_cast<NMTBGETINFOTIPA*>(lParam);
            const char* tip = getapplntiptext(OBJSEL_TIPCONTEXT, static_cast<unsigned short>(request->iItem));
            // The copy leaves room for the terminator within the toolbar's buffer.
            if (tip && request->pszText && request->cchTextMax > 0)
                strnzcpy(request->pszText, tip, request->cchTextMax - 1);
            return 0;
        }
        if (header->code == TBN_HOTITEMCHANGE) {
            const auto* hot = reinterpret_cast<NMTBHOTITEM*>(lParam);
            // Leaving the toolbar clears the tip; a newly hot button gets its hint through
            // relayhint's button branch.
            if (hot->dwFlags & HICF_LEAVING)
                SendMessageA(GetParent(window), WM_COMMANDTIP, 0, 0);
            else
                relayhint(WPARAM(toolbar), MAKELONG(WORD(hot->idNew), 0));
        }
        break;
    }
    case WM_LBUTTONDBLCLK:
    case SELM_DBLCLK:
        // A double-click on the page or on a row runs the default button.
        rundefault();
        return 0;
    case SELM_SELCHANGE:
        // The return value is the parent's answer to OBJSEL_CHANGED.
        return SendMessageA(GetParent(window), WM_COMMAND, OBJSEL_CHANGED, reinterpret_cast<LPARAM>(window));
    case SELECTORQUERY:
        return 1;
    case SELM_MOUSE:
        // Only a right-button press on a list that has rows moves the selection.
        if (UINT(lParam) == WM_RBUTTONDOWN && list && list->numitems() > 0)
            selectunderpointer();
        return 0;
    case WM_COMMANDHINT:
        relayhint(wParam, lParam);
        return 0;
    case SELM_ITEMTIP:
        if (list && reinterpret_cast<HWND>(wParam) == list->gethwnd()) {
            // The row is in the high word; NOROW there hides the tip.
            showitemtip(HIWORD(lParam));
            return 0;
        }
        break;
    default:
        break;
    }
    return BASEWIN::msghlr(window, message, wParam, lParam);
}

void OBJSELECTOR::onmeasureitem(MEASUREITEMSTRUCT* measure)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, selectorfont());
    SIZE line {};
    // A row is as high as "Xg" in the row font, so ascenders and descenders both fit, and every
    // row gets that same height.
    GetTextExtentPoint32A(dc, "Xg", 2, &line);
    SelectObject(dc, old);
    DeleteDC(dc);
    // A fixed width; the horizontal extent set in reload decides scrolling.
    measure->itemWidth = 500;
    measure->itemHeight = UINT(line.cy);
}

int OBJSELECTOR::ondrawitem(DRAWITEMSTRUCT* draw)
{
    const int selected = (draw->itemState & ODS_SELECTED) != 0;
    const int item = int(draw->itemID);
    // The background is painted before the bounds check, so an empty list's focus drawing (itemID
    // -1) gets the right colours, and 0 is returned.
    fillsolid(draw->hDC, draw->rcItem, getitembkcolour(item, selected));
    SetTextColor(draw->hDC, getitemfgcolour(item, selected));
    SetBkColor(draw->hDC, getitembkcolour(item, selected));
    SetBkMode(draw->hDC, OPAQUE);
    if (draw->itemID == UINT(-1) || !inbounds(item))
        return 0;
    // The list's rows already stop short of its scroll bar.
    RECT text = draw->rcItem;
    text.left += ITEMMARGIN;
    text.right -= ITEMMARGIN;
    HGDIOBJ old = SelectObject(draw->hDC, selectorfont());
    DrawTextA(draw->hDC, itemname(item), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(draw->hDC, old);
    return 1;
}

COLORREF OBJSELECTOR::getitemfgcolour(int item, int selected)
{
    return GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

COLORREF OBJSELECTOR::getitembkcolour(int item, int selected)
{
    return GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
}

void OBJSELECTOR::refresh(DIDX* changed)
{
    // The chosen row stays chosen when its entry is listed again; its entry may be gone already.
    const std::string name = chosenname();
    if (!rebuild(changed))
        return;
    reload();
    // The saved name is the shown text, so rowoftext finds it. A name that is no longer listed
    // leaves the selection to the reloaded list.
    const int again = name.empty() ? -1 : rowoftext(name.c_str());
    if (again >= 0)
        select(again);
}

void OBJSELECTOR::reload()
{
    if (!list)
        return;
    // Redraw is off while the rows are refilled, so the list is not repainted once per row.
    list->setredraw(0);
    list->clearitems();
    int widest = 0;
    for (int i = 0; index && i < index->count; ++i) {
        // Each row's data is its position in the index.
        list->additem(itemname(i), i);
        widest = std::max(widest, list->textwidth(itemname(i)));
    }
    // The horizontal scroll range covers the widest name plus 10 pixels.
    list->sethorizontalextent(widest + EXTENTMARGIN);
    list->setredraw(1);
}

void OBJSELECTOR::widenfor(const char* name)
{
    // Only ever widens the extent, never narrows it.
    list->sethorizontalextent(std::max(list->gethorizontalextent(), list->textwidth(name) + EXTENTMARGIN));
}

int OBJSELECTOR::add(void* object, int show)
{
    // A null object, a missing index or a key already in the index is refused with 0.
    if (!index || !object || index->idxn(index->key(object)) >= 0)
        return 0;
    const int at = index->add(object);
    if (at < 0)
        return 0;
    if (show && list) {
        // The row is inserted at the index position add returned, so rows stay in index order.
        list->insertitem(at, itemname(at));
        widenfor(itemname(at));
        select(at);
    }
    // A hidden page has its parent repainted instead.
    if (!IsWindowVisible(hwnd))
        InvalidateRect(GetParent(hwnd), nullptr, TRUE);
    return 1;
}

int OBJSELECTOR::rowof(const char* name) const
{
    // Rows show names without the prefix, so the prefix is stripped first: with prefix "PWR",
    // "PWR5V" is looked for as "5V".
    const int shown = prefixlength && std::strncmp(name, prefix, size_t(prefixlength)) == 0 ? prefixlength : 0;
    return rowoftext(name + shown);
}

int OBJSELECTOR::rowoftext(const char* shown) const
{
    char text[256];
    // A linear search over the rows, each row's text read into 256 bytes.
    for (int row = 0; list && row < list->numitems(); ++row)
        if (list->getitemtext(row, text, sizeof text) >= 0 && std::strcmp(text, shown) == 0)
            return row;
    return -1;
}

void OBJSELECTOR::set(const char* name, int reloading)
{
    if (!list)
        return;
    if (!name) {
        // A null name clears the selection.
        select(-1);
    } else {
        int row = rowof(name);
        // A name not listed yet, or a forced reload, rebuilds the rows from the index and looks
        // again. A name still not found leaves the selection as it was.
        if (row < 0 || reloading) {
            reload();
            row = rowof(name);
        }
        if (row >= 0)
            select(row);
    }
    if (!IsWindowVisible(hwnd))
        InvalidateRect(GetParent(hwnd), nullptr, TRUE);
}

void* OBJSELECTOR::ptr() const
{
    const int row = selecteditem();
    // The chosen row is used as an index position, which holds while rows follow index order.
    return inbounds(row) ? index->ptr(row) : nullptr;
}

void OBJSELECTOR::enablebuttons(unsigned mask)
{
    // Bit i of mask enables the i-th button added: mask 5 (binary 101) enables the first and third
    // buttons and disables the second.
    for (int i = 0; i < buttoncount; ++i)
        SendMessageA(toolbar, TB_ENABLEBUTTON, WPARAM(buttons[i].idCommand), (mask >> i) & 1);
}

void OBJSELECTOR::locate(const BOX& area, unsigned flags)
{
    BASEWIN::locate(area.x1, area.y1, int(area.width()), int(area.height()), flags);
}

int OBJSELECTOR::selecteditem() const
{
    return list ? int(list->getvalue()) : -1;
}

std::string OBJSELECTOR::chosenname() const
{
    char text[256];
    const int row = selecteditem();
    // Returns the shown, prefix-stripped text, or "" when nothing is chosen.
    return row >= 0 && list->getitemtext(row, text, sizeof text) >= 0 ? text : "";
}

void OBJSELECTOR::select(int item)
{
    if (list)
        list->setvalue(item);
}

const char* OBJSELECTOR::itemname(int item) const
{
    if (!inbounds(item))
        return nullptr;
    const char* name = index->key(item);
    // The prefix is cut only when the key begins with it; other keys are shown whole.
    return prefixlength && std::strncmp(name, prefix, size_t(prefixlength)) == 0 ? name + prefixlength : name;
}

int OBJSELECTOR::hasfocus() const
{
    return list && list->hasfocus();
}

int OBJSELECTOR::inbounds(int item) const
{
    return index && item >= 0 && item < index->count;
}

int OBJSELECTOR::isempty() const
{
    return !index || index->count == 0;
}
