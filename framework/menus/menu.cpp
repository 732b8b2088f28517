/*
 * Operates on one native menu handle and, when a MENUBAR is attached, keeps the bar's item objects
 * in step. Each insertion makes a MENUITEM, has the bar renumber the existing objects of this menu
 * (updatepositions) because the new item shifts later positions, and hands the new object to the
 * bar with additem. Without a bar (a context menu) only the native menu changes and removal calls
 * DeleteMenu directly. parent and where locate this menu's own entry in its holder, which enable
 * uses.
 */
#include "framework/menus/menu.h"

#include <cstring>

#include "framework/commands/cmdinfotable.h"
#include "framework/menulook/menuitems.h"
#include "framework/menus/menubar.h"
#include "platform/win/menu.h"

namespace {

constexpr UINT greyed = MF_GRAYED | MF_DISABLED;

} // namespace

MENU::MENU(MENUBAR* menubar, HMENU holder, HMENU handle, int position)
    : bar(menubar)
    , parent(holder)
    , menu(handle)
    , where(position)
{
}

void MENU::load(CMDINFOTABLE& table, ICMDTARGET* target, unsigned short context)
{
    // Clearing through remove lets a bar delete the item objects as well as the native items.
    remove(0, -1);
    if (!bar) {
        // A context menu is filled by the command table directly, from a one-context list.
        GSLIST<unsigned short> contexts;
        contexts.append(context);
        table.appendcontextmenus(menu, contexts);
        return;
    }
    // An empty MENUFLAGS: toggle and group items made here get null from next().
    MENUFLAGS none;
    bar->loadpopup(table, target, context, menu, 0, none);
}

MENUITEM* MENU::insertitem(const char* text, int id, int position, ICMDTARGET* target)
{
    if (!IsMenu(menu))
        return nullptr;
    if (text && strcmp(text, "DIVIDER") == 0) {
        // A negative position turns into a large unsigned value, which insertseparator clamps to
        // the end.
        insertseparator(static_cast<unsigned int>(position));
        return nullptr;
    }
    // Out-of-range positions append: with 5 items, a position of 9 or -1 both give 5.
    const int at = position < 0 || position > size() ? size() : position;
    // The native item is inserted even without a bar; a context menu then gets null back.
    if (!insertowneritem(menu, at, static_cast<UINT>(id), text, nullptr, 0) || !bar)
        return nullptr;
    bar->updatepositions(menu);
    auto* item = new MENUITEM(menu, at, target);
    item->setitemptr(at);
    bar->additem(item, target);
    return item;
}

int MENU::insertseparator(unsigned int position)
{
    if (!IsMenu(menu))
        return 0;
    const int at = position > static_cast<unsigned int>(size()) ? size() : static_cast<int>(position);
    insertownerdrawnseparator(menu, at, 0);
    if (bar) {
        bar->updatepositions(menu);
        auto* item = new MENUITEM(menu, at, nullptr);
        item->setitemptr(at);
        bar->additem(item, nullptr);
    }
    return 1;
}

int MENU::addseparator(int position)
{
    if (!IsMenu(menu))
        return 0;
    // No item object is made, so itemat finds none for this separator.
    insertownerdrawnseparator(menu, position, 0);
    if (bar)
        bar->updatepositions(menu);
    return 1;
}

MENU* MENU::insertsubmenu(const char* title, unsigned int position)
{
    if (!IsMenu(menu))
        return nullptr;
    const int at = position > static_cast<unsigned int>(size()) ? size() : static_cast<int>(position);
    HMENU popup = CreatePopupMenu();
    if (!insertowneritem(menu, at, 0, title, popup, 0)) {
        // The popup is destroyed when its entry cannot be inserted, so no handle is left unowned.
        DestroyMenu(popup);
        return nullptr;
    }
    if (bar) {
        bar->updatepositions(menu);
        auto* item = new MENUITEM(menu, at, nullptr);
        item->setitemptr(at);
        bar->additem(item, nullptr);
    }
    // The new MENU is the caller's to delete; its holder is this menu and its position is at.
    return new MENU(bar, menu, popup, at);
}

void MENU::remove(int first, int last)
{
    // With 4 items and last -1, end is 3. The loop runs backward so that deleting an item does not
    // shift positions still to be visited. An empty menu gives end -1, and nothing runs.
    const int end = last < 0 || last >= size() ? size() - 1 : last;
    for (int position = end; position >= first && position >= 0; --position) {
        if (bar)
            bar->remove(menu, position);
        else
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
    }
}

void MENU::checkcmd(unsigned int id, int on)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void MENU::enablecmd(unsigned int id, int on)
{
    EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : greyed));
}

void MENU::checkidx(int index, int on)
{
    CheckMenuItem(menu, static_cast<UINT>(index), MF_BYPOSITION | (on ? MF_CHECKED : MF_UNCHECKED));
}

void MENU::enableidx(int index, int on)
{
    EnableMenuItem(menu, static_cast<UINT>(index), MF_BYPOSITION | (on ? MF_ENABLED : greyed));
}

void MENU::enable(int on)
{
    EnableMenuItem(parent, static_cast<UINT>(where), MF_BYPOSITION | (on ? MF_ENABLED : greyed));
}

unsigned int MENU::id(int index) const
{
    const UINT id = GetMenuItemID(menu, index);
    // GetMenuItemID gives 0xFFFFFFFF for a popup item or a failed lookup; both become 0.
    return id == 0xFFFFFFFF ? 0 : id;
}

bool MENU::inbounds(int index) const
{
    return index >= 0 && index < size();
}

int MENU::size() const
{
    // GetMenuItemCount returns -1 on failure, which is clamped to 0.
    return std::max(GetMenuItemCount(menu), 0);
}

bool MENU::isseparator(int index) const
{
    return isseparatoritem(menu, index);
}

bool MENU::istoplevelmenu() const
{
    // Top-level means held directly by the bar's own menu.
    return bar && parent == bar->gethandle();
}
