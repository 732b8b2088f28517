/*
 * Keeps a native bar menu and an owned list of MENUITEM objects, each knowing its menu handle and
 * position, with the pointer stored in the native item's data. loadmenus reads (context, title)
 * pairs from a string table and passes each popup to loadpopup. loadpopup walks the command table
 * entries of one context and recurses for submenus. deleteitems and updatepositions keep the
 * objects matching native positions after removals and insertions. select, dispatch and isenabled
 * first find the item's menu and position with locateitem, then consult the item objects of that
 * menu.
 */
#include "framework/menus/menubar.h"

#include <deque>
#include <memory>

#include "core/windows/stringtable.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "framework/context/applncontext.h"
#include "framework/context/stringtranslator.h"
#include "framework/menulook/menuitems.h"
#include "framework/menus/menu.h"
#include "platform/win/menu.h"

namespace {

constexpr size_t titlelength = 32;
// The exact flags of a separator that marks where a later load merges in.
constexpr uint16_t MERGEPOINT = CMDF_SEPARATOR | CMDF_MERGEPOINT;

// The bar's popup whose title is title (compared on 32 characters); null when none.
HMENU popupnamed(HMENU bar, const char* title)
{
    const std::string wanted = std::string(title).substr(0, titlelength);
    const int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position)
        if (menutext(bar, position).substr(0, titlelength) == wanted)
            return GetSubMenu(bar, position);
    return nullptr;
}

} // namespace

MENUBAR::MENUBAR(IMENUOWNER* menuowner)
    : owner(menuowner)
    , menu(CreateMenu())
{
}

MENUBAR::~MENUBAR()
{
    items.zap();
    DestroyMenu(menu);
}

void MENUBAR::loadmenus(
    const char* names, HINSTANCE instance, CMDINFOTABLE& table, ICMDTARGET* target, MENUFLAGS flags, int at)
{
    STRINGTABLE titles;
    titles.settranslator(getapplnstringtranslator(), "MENU:");
    titles.load(names, instance);
    unsigned long context = 0;
    const char* title = nullptr;
    // An existing popup with the same title is merged into; otherwise a new plain popup entry goes
    // at at + i (at 3, the second pair lands at 4).
    for (int i = 0; titles.itemasread(i, &context, &title); ++i) {
        HMENU popup = popupnamed(menu, title);
        if (!popup) {
            popup = CreatePopupMenu();
            InsertMenuA(menu, static_cast<UINT>(at + i), MF_BYPOSITION | MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup), title);
        }
        // flags is shared by reference across popups, so its integers are handed out in order over
        // the whole resource.
        loadpopup(table, target, static_cast<unsigned short>(context), popup, 0, flags);
    }
}

int MENUBAR::loadpopup(
    CMDINFOTABLE& table, ICMDTARGET* target, unsigned short context, HMENU popup, int first, MENUFLAGS& flags)
{
    const int held = GetMenuItemCount(popup);
    const bool merging = held > 0;
    int at = held;
    // In a popup that already has items, new items go before the first separator whose object has
    // exactly MERGEPOINT; without one they go at the end. With a merge point at 3, new items take
    // 3, 4, … and push it down.
    for (int position = 0; merging && position < held; ++position) {
        MENUITEM* item = itemat(popup, position);
        if (isseparatoritem(popup, position) && item && item->getflags() == MERGEPOINT) {
            at = position;
            break;
        }
    }
    bool opened = false;
    bool afterseparator = !merging; // no separator leads a popup
    MENUITEM* lastseparator = nullptr; // the separator inserted last, while it is the last thing inserted
    MENUGROUP* group = nullptr;
    // Each separator carries an item object holding its flags, so a later merge can find merge
    // points through itemat.
    auto insertseparator = [&](uint16_t separatorflags) {
        auto* item = new MENUITEM(popup, at, target, separatorflags);
        insertownerdrawnseparator(popup, at++, reinterpret_cast<ULONG_PTR>(item));
        additem(item, target);
        lastseparator = item;
        afterseparator = true;
    };
    int index = first;
    bool ended = false; // by the end of a submenu, which counts as consumed
    // table.item gives null past the table's end; entries of other contexts are skipped but still
    // counted in index.
    for (; const CMDINFO* entry = table.item(index); ++index) {
        if (entry->context != context)
            continue;
        // The first matching entry of a merge opens with a separator between the old items and the
        // new ones.
        if (merging && !opened)
            insertseparator(0);
        opened = true;
        if (entry->issubmenuend()) {
            ended = true;
            // The break skips ++index, so the return adds 1 for the end entry.
            break;
        }
        if (entry->isseparator()) {
            group = nullptr;
            // Consecutive separators collapse: a second one only passes its merge-point flag to
            // the one just inserted.
            if (!afterseparator)
                insertseparator(entry->flags);
            else if (lastseparator && (entry->flags & CMDF_MERGEPOINT))
                lastseparator->setflags(entry->flags);
            continue;
        }
        if (entry->issubmenu()) {
            HMENU submenu = CreatePopupMenu();
            auto* item = new MENUITEM(popup, at, target);
            insertowneritem(popup, at++, 0, entry->text, submenu, reinterpret_cast<ULONG_PTR>(item));
            additem(item, target);
            // The recursion starts at index + 1 and its count moves index to the submenu's end
            // entry. For example, a submenu at 10 with entries 11 and 12 and its end at 13 returns
            // 13 - 11 + 1 = 3, so index becomes 13 and the loop continues at 14.
            index += loadpopup(table, target, context, submenu, index + 1, flags);
            afterseparator = false;
            lastseparator = nullptr;
            group = nullptr;
            continue;
        }
        // Entries without text, hidden ones, and ids the popup already holds (as on a merge) add
        // nothing.
        if (!entry->text || (entry->flags & (CMDF_NOMENU | CMDF_DYNAMIC)) || holdscommand(popup, entry->id))
            continue;
        const int position = at++;
        insertowneritem(popup, position, entry->id, entry->text, nullptr, 0);
        afterseparator = false;
        lastseparator = nullptr;
        MENUITEM* item = nullptr;
        // A run of argument entries shares one group: a member's native data points at the group
        // and no new object is made. When addmember refuses, a new group starts.
        if ((entry->flags & CMDF_ARGUMENT) && group && group->addmember()) {
            setitemdata(popup, position, reinterpret_cast<ULONG_PTR>(group));
            continue;
        }
        if (entry->flags & CMDF_ARGUMENT)
            item = group = new MENUGROUP(popup, position, target, flags.next());
        else if (entry->flags & CMDF_TOGGLE)
            item = new MENUTOGGLE(popup, position, target, MENUTOGGLE::FLIPS, flags.next());
        else if (entry->flags & CMDF_TOGGLEVIEW)
            item = new MENUTOGGLE(popup, position, target, MENUTOGGLE::SHOWS, flags.next());
        else
            item = new MENUITEM(popup, position, target);
        // Any other item ends the current group run.
        if (!(entry->flags & CMDF_ARGUMENT))
            group = nullptr;
        setitemdata(popup, position, reinterpret_cast<ULONG_PTR>(item));
        additem(item, target);
    }
    // A plain separator inserted last does not end the popup nor stand beside another one.
    if (lastseparator && lastseparator->getflags() != MERGEPOINT
        && (at == GetMenuItemCount(popup) || isseparatoritem(popup, at)))
        remove(popup, at - 1);
    // Items after the merge point moved, so their objects are renumbered.
    if (merging)
        updatepositions(popup);
    table.setmenubitmaps(popup, 0, contextgroup(context));
    // The result is the number of entries consumed, including a closing submenu end.
    return index - first + (ended ? 1 : 0);
}

int MENUBAR::remove(HMENU popup, int position)
{
    // Objects of the item and of its submenus go first, because DeleteMenu also destroys the
    // submenu; the objects of later items are then renumbered.
    deleteitems(popup, position, position);
    DeleteMenu(popup, static_cast<UINT>(position), MF_BYPOSITION);
    updatepositions(popup);
    return 1;
}

void MENUBAR::deleteitems(HMENU popup, int first, int last)
{
    // Submenus are emptied recursively before this range's own objects are deleted. The list is
    // walked backward so that remove(i) skips nothing.
    for (int position = first; position <= last; ++position)
        if (HMENU submenu = GetSubMenu(popup, position))
            deleteitems(submenu, 0, GetMenuItemCount(submenu) - 1);
    for (int i = items.count - 1; i >= 0; --i) {
        MENUITEM* item = items.ptr(i);
        if (item->menu() == popup && item->position() >= first && item->position() <= last)
            delete items.remove(i);
    }
}

void MENUBAR::additem(MENUITEM* item, ICMDTARGET* target)
{
    item->settarget(target);
    items.add(item);
}

void MENUBAR::deleteitem(MENUITEM* item)
{
    delete items.remove(item);
}

MENUITEM* MENUBAR::itemat(HMENU popup, int position) const
{
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    if (!GetMenuItemInfoA(popup, static_cast<UINT>(position), TRUE, &info) || !info.dwItemData)
        return nullptr;
    auto* item = reinterpret_cast<MENUITEM*>(info.dwItemData);
    // The data counts as an item object only if the list holds that pointer.
    return items.find(item) >= 0 ? item : nullptr;
}

void MENUBAR::updatepositions(HMENU popup)
{
    for (MENUITEM* item : items)
        if (item->menu() == popup)
            item->updateposition();
}

MENU* MENUBAR::get(unsigned long where)
{
    // The high word selects the top popup and the low word a submenu in it: 0x0002FFFF is the
    // third popup itself, and 0x00020001 is the submenu at position 1 of that popup.
    const int top = static_cast<int>(where >> 16 & 0xFFFF);
    const int sub = static_cast<int>(where & 0xFFFF);
    HMENU popup = GetSubMenu(menu, top);
    if (!popup)
        return nullptr;
    if (sub == 0xFFFF)
        return new MENU(this, menu, popup, top);
    HMENU submenu = GetSubMenu(popup, sub);
    return submenu ? new MENU(this, popup, submenu, sub) : nullptr;
}

void MENUBAR::loadbitmaps(unsigned int context, CMDINFOTABLE& table)
{
    table.setmenubitmaps(menu, 1, context);
}

void MENUBAR::setaccelerators(unsigned int context, KEYTRANSLATOR& keys, int keepunbound)
{
    keys.sync_menu(static_cast<unsigned short>(context), menu, keepunbound);
}

void MENUBAR::init(HMENU popup)
{
    for (MENUITEM* item : items)
        if (item->menu() == popup)
            item->init();
}

unsigned int MENUBAR::select(unsigned int id)
{
    HMENU popup = nullptr;
    unsigned int position = 0;
    if (!locateitem(id, &popup, &position))
        return id;
    for (MENUITEM* item : items)
        if (item->menu() == popup)
            if (unsigned int command = item->select(static_cast<int>(position)))
                return command;
    return id;
}

int MENUBAR::dispatch(unsigned int id)
{
    HMENU popup = nullptr;
    unsigned int position = 0;
    if (!locateitem(id, &popup, &position))
        return 0;
    for (MENUITEM* item : items)
        if (item->menu() == popup && item->select(static_cast<int>(position)))
            return item->dispatch();
    return 0;
}

int MENUBAR::isenabled(unsigned int id)
{
    HMENU popup = nullptr;
    unsigned int position = 0;
    if (!locateitem(id, &popup, &position))
        return -1;
    return GetMenuState(popup, position, MF_BYPOSITION) & MF_DISABLED ? 0 : 1;
}

int MENUBAR::locateitem(unsigned int id, HMENU* found, unsigned int* position)
{
    // The search is breadth-first from the bar, with place the position in the parent (0 for the
    // bar). The owner updates each menu before it is searched, and at most MAXQUEUED submenus are
    // queued in all.
    std::deque<std::pair<HMENU, int>> queue { { menu, 0 } };
    int queued = 0;
    for (; !queue.empty(); queue.pop_front()) {
        auto [current, place] = queue.front();
        if (owner)
            owner->oninitmenupopup(place, current);
        const int count = GetMenuItemCount(current);
        for (int i = 0; i < count; ++i) {
            if (HMENU submenu = GetSubMenu(current, i)) {
                if (queued++ < MENU::MAXQUEUED)
                    queue.emplace_back(submenu, i);
            } else if (!isseparatoritem(current, i) && GetMenuItemID(current, i) == id) {
                *found = current;
                *position = static_cast<unsigned int>(i);
                return 1;
            }
        }
    }
    return 0;
}

void MENUBAR::setgroupitem(unsigned int id, int index, const char* text, unsigned int value)
{
    for (MENUITEM* item : items)
        if (auto* group = dynamic_cast<MENUGROUP*>(item); group && group->id() == id)
            group->setitem(index, text, value);
}

std::string MENUBAR::getmenuname(HMENU popup)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
        if (GetSubMenu(menu, position) == popup)
            return menutext(menu, position).substr(0, titlelength);
    return "";
}

std::string MENUBAR::get_accelerators()
{
    return MENU::get_accelerators(menu);
}
