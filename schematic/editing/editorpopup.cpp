/*
 * Builds and runs the editor's menus at the pointer. buildpopupmenu fills the empty-sheet popup
 * from the mode tables, and from the block tables when the tags are boxed. It writes key names and
 * the editor's item states, then hangs a selector submenu under each listed mode item the editor
 * can fill. runeditorpopup runs that menu, destroys it and turns the choice into a mode change, a
 * placement or the chain's next command. buildobjectmenu builds an object's menu the same way,
 * with the object answering item states before the editor.
 */
#include "schematic/editing/editorpopup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/commands/cmdinfotable.h"
#include "framework/commands/keytranslator.h"
#include "framework/context/interfaces.h"
#include "framework/editor/editstatus.h"
#include "platform/win/menu.h"
#include "schematic/editing/contextchain.h"
#include "schematic/editing/editmodes.h"

// A row whose last field is 0 gets no From Libraries item, so its submenu exists only when the
// selector has items.
const POPUPSUBMENU POPUPSUBMENUS[9] = {
    { MODECOMMANDFIRST + MODE_COMPONENT, MODE_COMPONENT, 224 },
    { MODECOMMANDFIRST + MODE_TERMINAL, MODE_TERMINAL, 226 },
    { MODECOMMANDFIRST + MODE_DEVICEPIN, MODE_DEVICEPIN, 227 },
    { MODECOMMANDFIRST + MODE_GRAPH, MODE_GRAPH, 0 },
    { MODECOMMANDFIRST + MODE_GENERATOR, MODE_GENERATOR, 0 },
    { MODECOMMANDFIRST + MODE_PROBE, MODE_PROBE, 0 },
    { MODECOMMANDFIRST + MODE_INSTRUMENT, MODE_INSTRUMENT, 0 },
    { MODECOMMANDFIRST + MODE_2DSYMBOL, MODE_2DSYMBOL, 225 },
    { MODECOMMANDFIRST + MODE_2DMARKER, MODE_2DMARKER, 0 },
};

namespace {

// Only items without a submenu count, and the first match wins; -1 makes the caller skip the row.
int findposition(HMENU menu, unsigned short id)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
        if (!GetSubMenu(menu, position) && GetMenuItemID(menu, position) == id)
            return position;
    return -1;
}

// The item at the position carries the submenu from now on (its id stays).
void attach(HMENU menu, int position, HMENU submenu)
{
    // The item is set by position, so it keeps its id and text, and the submenu is destroyed
    // together with the menu.
    MENUITEMINFOA item {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU;
    item.hSubMenu = submenu;
    SetMenuItemInfoA(menu, UINT(position), TRUE, &item);
}

// Sets every command item's state, in the submenus too, by the function.
template <typename STATE> void setstates(HMENU menu, CMDINFOTABLE& table, STATE&& decide)
{
    // Submenus are walked before any id test, and separators (id 0) and items reporting -1 are
    // skipped. Each item starts from {1, 0}, and the table is told only when decide returns true.
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (HMENU submenu = GetSubMenu(menu, position)) {
            setstates(submenu, table, decide);
            continue;
        }
        const UINT id = GetMenuItemID(menu, position);
        if (!id || id == UINT(-1))
            continue;
        UISTATE state { 1, 0 };
        if (decide(static_cast<unsigned short>(id), state))
            table.setuistate(menu, static_cast<unsigned short>(id), state);
    }
}

bool islibrarycommand(unsigned short id)
{
    return id == CTXCMD_MAKEDEVICE || id == CTXCMD_MAKESYMBOL || id == CTXCMD_DECOMPOSE || id == CTXCMD_PACKAGINGTOOL;
}

// The names of the keys bound to the items beside them: the editor's keys first, then those of
// the menu's own tables.
void showkeynames(CONTEXTHOST& host, HMENU menu, GSLIST<unsigned short>& contexts)
{
    // Without a key translator no names are shown. Example: contexts {4096} give the order {272,
    // 4096}; a context already listed is not added twice.
    KEYTRANSLATOR* keys = host.getkeytranslator();
    if (!keys)
        return;
    GSLIST<unsigned short> order;
    order.append(EDITORKEYCONTEXT);
    for (unsigned short context : contexts)
        if (!order.contains(context))
            order.append(context);
    keys->sync_menu(order, menu);
}

// A mode chosen from the popup: set, tags cleared.
void choosemode(CONTEXTHOST& host, int mode)
{
    host.setmode(mode);
    host.cleartags();
    host.refresh(0);
}

} // namespace

HMENU buildpopupmenu(CONTEXTHOST& host, CMDINFOTABLE& table, GSLIST<unsigned short>& contexts)
{
    // contexts is the caller's list and grows here, and runmenu later takes the same list for the
    // key contexts.
    contexts.append(CTXMENU_MODES);
    if (host.geteditstatus().tags.isboxed())
        contexts.append(CTXMENU_BLOCK);
    HMENU menu = CreatePopupMenu();
    table.appendcontextmenus(menu, contexts);
    table.setmenubitmaps(menu, 0, CTXMENU_MODEIMAGES);
    showkeynames(host, menu, contexts);
    setstates(menu, table, [&](unsigned short id, UISTATE& state) {
        // Items in the indexed range keep the state they were built with.
        if (id >= POPUPSTATEFIRST && id <= POPUPSTATELAST)
            return false;
        host.getuistate(id, state);
        return true;
    });
    for (const POPUPSUBMENU& row : POPUPSUBMENUS) {
        const int position = findposition(menu, row.item);
        std::vector<std::string> names;
        // A row is skipped when its mode item is absent or the editor has no selector for the
        // mode.
        if (position < 0 || !host.getselectoritems(row.mode, names))
            continue;
        HMENU submenu = CreatePopupMenu();
        // The cap keeps the row within eight bits: mode 1, row 3 gives 0x8000 | 0x0100 | 3 =
        // 0x8103.
        const int shown = std::min(int(names.size()), POPUPMAXITEMS);
        for (int i = 0; i < shown; ++i)
            AppendMenuA(submenu, MF_STRING, popupitemid(row.mode, i), names[size_t(i)].c_str());
        if (row.fromlibraries) {
            if (shown)
                AppendMenuA(submenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(submenu, MF_STRING, row.fromlibraries, FROMLIBRARIES);
        }
        // A selector that answered with no items, on a row with no library command, leaves an
        // empty submenu. It is dropped so the mode item stays a plain command.
        if (GetMenuItemCount(submenu) == 0) {
            DestroyMenu(submenu);
            continue;
        }
        attach(menu, position, submenu);
    }
    table.setmenubitmaps(menu, 0, CTXMENU_MENUIMAGES);
    host.appendsheetmenu(menu, GetMenuItemCount(menu));
    return menu;
}

// No command table means no popup at all. The menu is destroyed before the choice is acted on,
// because only the chosen id is used after that.
int runeditorpopup(CONTEXTHOST& host, EDITCMDINFO& info)
{
    CMDINFOTABLE* table = host.getcmdtable();
    if (!table)
        return 0;
    GSLIST<unsigned short> contexts;
    HMENU menu = buildpopupmenu(host, *table, contexts);
    const unsigned short chosen = host.runmenu(menu, contexts);
    DestroyMenu(menu);
    if (!chosen)
        return 0;
    if (chosen & POPUPITEMBIT) {
        // Example: 0x8103 sets mode 1, selects row 3 and leaves CTXCMD_PLACE as the next step,
        // which places at the click. A graph is not placed at once; the user is told to click.
        const int mode = popupitemmode(chosen);
        host.setmode(mode);
        host.selectitem(mode, popupitemrow(chosen));
        host.cleartags();
        host.refresh(0);
        if (mode == MODE_GRAPH)
            host.statusmessage(MSG_CLICKTOPLACE);
        else
            info.next = CTXCMD_PLACE;
    } else if (chosen >= POPUPMODEFIRST && chosen <= POPUPMODELAST) {
        // Mode commands start at 0x1000, so the low byte is the mode: 4117 gives 21. Only a dot is
        // placed at the click at once.
        const int mode = chosen & 0xFF;
        choosemode(host, mode);
        if (mode == MODE_DOT)
            info.next = CTXCMD_PLACE;
        else
            host.statusmessage(MSG_CLICKTOPLACE);
    } else {
        info.next = chosen;
    }
    return 1;
}

// about is dereferenced for every item, so it must not be null.
HMENU buildobjectmenu(CONTEXTHOST& host, CMDINFOTABLE& table, EDITCMDINFO& info, APPLNOBJECT* about, uint32_t element)
{
    HMENU menu = CreatePopupMenu();
    table.appendcontextmenus(menu, info.contexts);
    std::vector<std::string> ports;
    const int position = findposition(menu, CTXCMD_ADDPORT);
    // The port submenu is built only when the menu has the port item and the editor names at least
    // one symbol.
    if (position >= 0 && host.getportsymbols(ports) && !ports.empty()) {
        HMENU submenu = CreatePopupMenu();
        // There are at most 15 names, so n fits bits 12-15 of the id: the third name gets
        // CTXCMD_ADDPORT + 12288.
        const int shown = std::min(int(ports.size()), 15);
        for (int n = 1; n <= shown; ++n)
            AppendMenuA(submenu, MF_STRING, CTXCMD_ADDPORT + 4096 * n, ports[size_t(n - 1)].c_str());
        attach(menu, position, submenu);
        MENUITEMINFOA item {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID;
        item.wID = CTXCMD_PLACE;
        SetMenuItemInfoA(menu, UINT(position), TRUE, &item);
    }
    if (element)
        host.appendelementitems(menu, element);
    showkeynames(host, menu, info.contexts);
    setstates(menu, table, [&](unsigned short id, UISTATE& state) {
        // The editor answers only for items the object leaves. Library commands are greyed
        // afterwards, whatever either said, and returning true writes every item's state.
        if (!about->uistate(id, info, state))
            host.getuistate(id, state);
        if (host.greyslibrary() && islibrarycommand(id))
            state.enabled = 0;
        return true;
    });
    return menu;
}
