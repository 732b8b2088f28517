#pragma once

// The editor's menus at the pointer: the popup on empty sheet, which offers the editing modes and,
// for each mode that places from a selector, a submenu of the selector's items (choosing one sets
// the mode and the item and places at the click at once); and the context menu of an object, made
// of the command tables the object names.

#include <cstdint>

#include "platform/win/handletypes.h"
#include "schematic/objects/editcmdinfo.h"

class APPLNOBJECT;
class CMDINFOTABLE;
class CONTEXTHOST;

// A submenu item's id: bit 15 set, the mode in bits 8-14, the item's row in bits 0-7. A selector
// lists at most POPUPMAXITEMS rows, so that no row's id runs into the next mode's; the rest are
// reached through the selector or the libraries.
constexpr unsigned short POPUPITEMBIT = 0x8000;
constexpr int POPUPMAXITEMS = 256;
constexpr unsigned short popupitemid(int mode, int row)
{
    return static_cast<unsigned short>(POPUPITEMBIT | (mode & 0x7F) << 8 | (row & 0xFF));
}
constexpr int popupitemmode(unsigned short id)
{
    return (id >> 8) & 0x7F;
}
constexpr int popupitemrow(unsigned short id)
{
    return id & 0xFF;
}

// The popup's command tables: the mode commands, the block commands when an area is selected; the
// images of the mode bar's and the menus' commands.
constexpr unsigned short CTXMENU_MODES = 4096;
constexpr unsigned short CTXMENU_MODEIMAGES = 304;
constexpr unsigned short CTXMENU_MENUIMAGES = 272;
// The editor's keys are bound in this context; the menus show their names.
constexpr unsigned short EDITORKEYCONTEXT = 272;
// The mode commands the popup answers itself.
constexpr unsigned short POPUPMODEFIRST = 4096;
constexpr unsigned short POPUPMODELAST = 4159;
// Items whose state the popup leaves alone (the program's indexed commands, the root sheets).
constexpr unsigned short POPUPSTATEFIRST = 448;
constexpr unsigned short POPUPSTATELAST = 511;

// The submenus: the mode command that carries one, its mode, and the pick command of its last
// row "From Libraries" (0: none).
struct POPUPSUBMENU {
    unsigned short item;
    int mode;
    unsigned short fromlibraries;
};
extern const POPUPSUBMENU POPUPSUBMENUS[9];
constexpr const char* FROMLIBRARIES = "From Libraries";

// The popup on empty sheet (the caller destroys it).
HMENU buildpopupmenu(CONTEXTHOST& host, CMDINFOTABLE& table, GSLIST<unsigned short>& contexts);
// Runs the popup at the cursor and carries the choice out (the next command in info.next); 1 when
// something was chosen.
int runeditorpopup(CONTEXTHOST& host, EDITCMDINFO& info);
// The context menu of the object from the contexts info holds, each item's state the object's or
// else the editor's; a sub-circuit's port command becomes a submenu of the port symbols (ids
// CTXCMD_ADDPORT + 4096 n, n from 1), a simulator element adds the simulation host's items.
HMENU buildobjectmenu(CONTEXTHOST& host, CMDINFOTABLE& table, EDITCMDINFO& info, APPLNOBJECT* about, uint32_t element);
