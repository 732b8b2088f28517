// What the command table puts into menus: items, context menus, images and user-interface states.

#include <deque>

#include "framework/commands/cmdinfotable.h"
#include "framework/menulook/menuitems.h"
#include "framework/menulook/menulook.h"
#include "platform/win/menu.h"

// Appends one plain string item with the entry's id and text when find locates the context and id;
// an unknown id adds nothing, so in the tests 0x998 leaves the menu at three items.
void CMDINFOTABLE::appendmenuitem(HMENU menu, unsigned short context, unsigned short id)
{
    if (const CMDINFO* entry = find(context, id))
        AppendMenuA(menu, MF_STRING, entry->id, entry->text);
}

// Builds a context menu from the contexts in list order, visiting each context's entries in table
// order. A submenu entry opens a new popup, and later items go into it until a submenu-end entry
// returns to the top menu. Entries are skipped when they lack text, carry CMDF_NOMENU, or have an
// id the current menu already holds. Images and owner drawing are applied after each context.
void CMDINFOTABLE::appendcontextmenus(HMENU menu, GSLIST<unsigned short>& contexts)
{
    HMENU current = menu;
    for (unsigned short context : contexts) {
        bool firstofcontext = true;
        for (const CMDINFO& entry : entries) {
            if (entry.context != context)
                continue;
            const bool opening = firstofcontext;
            firstofcontext = false;
            // A separator goes before each context's first entry and at each separator entry, but
            // only into a non-empty menu that does not already end in one. The menu therefore
            // never starts with a separator and never has two in a row.
            if ((entry.isseparator() || opening) && GetMenuItemCount(current) > 0
                && !endsinseparator(current))
                AppendMenuA(current, MF_SEPARATOR | MF_OWNERDRAW, 0, nullptr);
            if (entry.issubmenu()) {
                current = CreatePopupMenu();
                // The popup is always appended to the top menu, not to the current one.
                AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(current), entry.text);
            } else if (entry.issubmenuend()) {
                current = menu;
            } else if (!entry.isseparator() && entry.text && !(entry.flags & CMDF_NOMENU)
                && !holdscommand(current, entry.id)) {
                AppendMenuA(current, MF_STRING, entry.id, entry.text);
            }
        }
        // Passing 0 for skiptoplevel makes every item owner-drawn, popup items of the top menu
        // included; the context picks which images apply.
        setmenubitmaps(current, 0, context);
    }
}

// Walks the menu and its submenus breadth first, making each item owner-drawn. At most
// MENULOOK::MAXQUEUED submenus are queued in all, and those past the cap are not visited. A
// nonzero skiptoplevel leaves the top menu's popup items as they are. A command item gets the
// image of the first entry with the same id in the same context group that has one, used for both
// check states.
void CMDINFOTABLE::setmenubitmaps(HMENU menu, int skiptoplevel, unsigned int group)
{
    // Both sides go through contextgroup, so any context of a group finds the group's images.
    group = contextgroup(group);
    std::deque<HMENU> queue { menu };
    int queued = 0;
    for (; !queue.empty(); queue.pop_front()) {
        HMENU current = queue.front();
        const int count = GetMenuItemCount(current);
        for (int position = 0; position < count; ++position) {
            if (HMENU submenu = GetSubMenu(current, position)) {
                if (queued < MENULOOK::MAXQUEUED) {
                    queue.push_back(submenu);
                    ++queued;
                }
                if (!skiptoplevel || current != menu)
                    makeownerdrawn(current, position);
                continue;
            }
            makeownerdrawn(current, position);
            const UINT id = GetMenuItemID(current, position);
            // Id 0 marks separators, which are owner-drawn but get no image.
            if (!id)
                continue;
            for (const CMDINFO& entry : entries) {
                if (contextgroup(entry.context) == group && entry.id == id && entry.bitmap) {
                    SetMenuItemBitmaps(current, position, MF_BYPOSITION, entry.bitmap, entry.bitmap);
                    break;
                }
            }
        }
    }
}

void CMDINFOTABLE::setuistate(HMENU menu, unsigned short id, UISTATE& state)
{
    // A disabled item is both grayed and disabled. Only a checked value above zero sets the check
    // mark, so zero or a negative value clears it.
    EnableMenuItem(menu, id, MF_BYCOMMAND | (state.enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    CheckMenuItem(menu, id, MF_BYCOMMAND | (state.checked > 0 ? MF_CHECKED : MF_UNCHECKED));
}
