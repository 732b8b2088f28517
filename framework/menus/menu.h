#pragma once

// A light handle to one menu of a menu bar or a context menu, made on demand and deleted by the
// caller, with the operations on its items; and the owner-drawn look every menu of the framework
// shares (MENULOOK: the image column that shows a command's image in four states, the label and
// the key name), measured and drawn here for the windows that own the menus.

#include "framework/context/interfaces.h"
#include "framework/menulook/menulook.h"
#include "platform/win/handletypes.h"
#include "platform/win/structs.h"

class CMDINFOTABLE;
class MENUBAR;
class MENUITEM;

class MENU : public MENULOOK {
public:
    // bar: null for a context menu; parent: the menu holding this one (null for a bar's own menu);
    // position: its position there.
    MENU(MENUBAR* bar, HMENU parent, HMENU menu, int position);

    // Removes every item and fills the menu again from the context.
    void load(CMDINFOTABLE& table, ICMDTARGET* target, unsigned short context);
    // Inserts an owner-drawn item (position -1: at the end) with an item object when the menu
    // belongs to a bar; the text "DIVIDER" inserts a separator instead. Null for a separator, a
    // context menu's item or a menu that does not exist.
    MENUITEM* insertitem(const char* text, int id, int position, ICMDTARGET* target);
    // An owner-drawn separator at the position, with an item object in a bar's menu; 0 when the
    // menu does not exist.
    int insertseparator(unsigned int position);
    // An owner-drawn separator at the position (-1: at the end), without an item object.
    int addseparator(int position);
    // A new popup under the title at the position; null when the menu does not exist.
    MENU* insertsubmenu(const char* title, unsigned int position);
    // Removes the items first to last (-1: to the end) with their submenus and item objects.
    void remove(int first, int last);
    void setareas() { }

    void checkcmd(unsigned int id, int on);
    void enablecmd(unsigned int id, int on);
    void checkidx(int index, int on);
    void enableidx(int index, int on);
    // Enables or greys this menu's entry in its parent.
    void enable(int on);
    // The id of the item at index; 0 for a submenu or outside the menu.
    unsigned int id(int index) const;
    bool inbounds(int index) const;
    int size() const;
    int position() const { return where; }
    bool isseparator(int index) const;
    bool iscontextmenu() const { return !bar; }
    bool istoplevelmenu() const;
    HMENU gethandle() const { return menu; }

    // The owner-drawn items of the menu, for the window that owns it.
    static void measure_item(HMENU menu, MEASUREITEMSTRUCT* measure);
    static void draw_item(HMENU menu, DRAWITEMSTRUCT* draw);

private:
    MENUBAR* bar; // not owned
    HMENU parent;
    HMENU menu;
    int where;
};
