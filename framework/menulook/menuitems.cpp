/*
 * Wraps the Win32 menu calls that the command table and the menu classes share, each addressing
 * items by position (the TRUE argument) and filling a MENUITEMINFOA with only the mask bits it
 * needs. The two inserters always set MFT_OWNERDRAW so the owning window measures and draws the
 * item. The data word they and setitemdata store is what MENUBAR::itemat later reads back as an
 * item object pointer.
 */
#include "framework/menulook/menuitems.h"

#include "platform/win/menu.h"

namespace {

constexpr int menutextsize = 257;

} // namespace

bool holdscommand(HMENU menu, UINT id)
{
    const int count = GetMenuItemCount(menu);
    // Popups and separators are skipped, so a separator's id is never compared with the wanted
    // one; only this level of the menu is searched.
    for (int position = 0; position < count; ++position)
        if (!GetSubMenu(menu, position) && !isseparatoritem(menu, position)
            && GetMenuItemID(menu, position) == id)
            return true;
    return false;
}

bool isseparatoritem(HMENU menu, int position)
{
    // Not by GetMenuState, whose high byte holds a popup item's item count.
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_SEPARATOR);
}

bool endsinseparator(HMENU menu)
{
    // On an empty menu the position is -1, which the item lookup rejects, so the answer is false.
    return isseparatoritem(menu, GetMenuItemCount(menu) - 1);
}

void makeownerdrawn(HMENU menu, int position)
{
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    // The current type is read first so that only the owner-draw bit is added and separator or
    // check-style bits survive; a failed read leaves the item untouched.
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info))
        return;
    info.fType |= MFT_OWNERDRAW;
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
}

bool insertownerdrawnseparator(HMENU menu, int position, ULONG_PTR data)
{
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    info.fType = MFT_SEPARATOR | MFT_OWNERDRAW;
    info.dwItemData = data;
    return InsertMenuItemA(menu, static_cast<UINT>(position), TRUE, &info);
}

std::string menutext(HMENU menu, int position)
{
    char text[menutextsize] = {};
    // GetMenuStringA truncates to the buffer (256 characters and the terminator); the zeroed
    // buffer makes a failed lookup return "".
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

bool insertowneritem(HMENU menu, int position, UINT id, const char* text, HMENU submenu, ULONG_PTR data)
{
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    // MIIM_SUBMENU is set only when a popup is given, so a command item gets no submenu handle; a
    // null text becomes "".
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_DATA | (submenu ? MIIM_SUBMENU : 0);
    info.fType = MFT_OWNERDRAW;
    info.wID = id;
    info.hSubMenu = submenu;
    info.dwItemData = data;
    info.dwTypeData = const_cast<char*>(text ? text : "");
    return InsertMenuItemA(menu, static_cast<UINT>(position), TRUE, &info);
}

void setitemdata(HMENU menu, int position, ULONG_PTR data)
{
    MENUITEMINFOA info {};
    info.cbSize = sizeof info;
    // Only MIIM_DATA is set, so the item's type, id and text stay as they were.
    info.fMask = MIIM_DATA;
    info.dwItemData = data;
    SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info);
}
