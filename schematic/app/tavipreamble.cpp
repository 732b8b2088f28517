// What the editor brings up to date before it waits for input (the view on the current sheet, the
// caption and status text, the graphs of the sheet, the mode, the tool bars' checks), and the
// run-time items of the Design (and a sub-sheet's context menu), Graph and Debug menus.

#include <algorithm>
#include <cstdio>

#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/applnprocess.h"
#include "framework/bars/modebar.h"
#include "framework/bars/statusbar.h"
#include "framework/bars/toolbar.h"
#include "framework/commands/cmdinfotable.h"
#include "framework/context/applncontext.h"
#include "framework/menulook/menuitems.h"
#include "platform/win/menu.h"
#include "platform/win/window.h"
#include "schematic/app/designcommands/designarithmetic.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/netserver/tavinetserver.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/editing/editmodes.h"
#include "schematic/editing/editorpopup.h"
#include "schematic/graphs/graph.h"
#include "schematic/objects/objectlist.h"
#include "shell/project/idesignexplorer.h"

namespace {

// The position after the item of the id in the popup; -1 when it holds none.
int positionafter(HMENU menu, unsigned id)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(menu, i) == id)
            return i + 1;
    return -1;
}

// A separator and the command as the menus name and picture it; nothing when they lack it.
void appendmenucommand(CMDINFOTABLE* table, HMENU menu, unsigned short id)
{
    const CMDINFO* entry = table ? table->find(CTXMENU_MENUIMAGES, id) : nullptr;
    if (!entry || !entry->text)
        return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, entry->id, entry->text);
    const int position = GetMenuItemCount(menu) - 1;
    makeownerdrawn(menu, position);
    if (entry->bitmap)
        SetMenuItemBitmaps(menu, UINT(position), MF_BYPOSITION, entry->bitmap, entry->bitmap);
}

} // namespace

void TAVIAPP::initsheetview(int redraw)
{
    followdesign();
    // The handles belong to an object of the sheet shown before.
    editstatus.ctxobject = nullptr;
    editstatus.nextctxobject = nullptr;
    editstatus.handles.zap();
    // An origin the sheet does not hold goes back to the sheet's centre, which is the origin.
    if (editstatus.extent.isvalid() && !editstatus.extent.contains(editstatus.gridorigin)) {
        editstatus.falseorigin = 0;
        setgrid(POINT(0, 0), 0);
    }
    for (APPLNVIEWDVC* device : { maindevice.get(), overviewdevice })
        if (device)
            device->setbackground(getcolour(APPLNCOLOUR_BACKGROUND));
    if (redraw && maindevice)
        view_redraw();
}

// The view follows the current sheet; the caption says "Animating" while a simulation runs, else
// the status bar names the circuit and sheet; the graph list is the sheet's graphs; the mode is the
// graph window's while that is active; the tool bars show the grid, false-origin and autorouter
// states; the netlist server is validated.
void TAVIAPP::editor_preamble()
{
    DESIGN& design = getdesign();
    if (editstatus.modepending && getprocess())
        designexplorer = static_cast<IDESIGNEXPLORER*>(
            getprocess()->getmoduleinterface(DESIGNEXPLORERMODULE, IDESIGNEXPLORER::ID));
    if (shownsheet != design.getcurrentsheet())
        initsheetview(1);
    if (hwnd) {
        const int simulating = issimulating();
        setwindowcaption(simulating ? getapplnstring(STR_ANIMATING) : nullptr);
        if (!simulating && getstatusbar()) {
            if (design.ismastersheet()) {
                getstatusbar()->setdeftext(0, 0, "%s", getapplnstring(STR_MASTERSHEET));
            } else {
                CCT_ENTRY* circuit = design.getcurrentcircuit();
                getstatusbar()->setdeftext(0, 0, "%s - %s", circuit ? circuit->name : "",
                    design.getsheetname(design.getcurrentsheet()));
            }
        }
    }
    graphcommands->findgraphs();
    if (currentgraph() && currentgraph()->isactivegraphwindow())
        mode = MODE_GRAPHWINDOW;
    else if (holdsmode())
        mode = MODE_PREAMBLE;
    else if (modebar)
        mode = modebar->editmode();
    for (int i = 0; i < numtoolbars(); ++i) {
        TOOLBAR* toolbar = gettoolbar(i);
        toolbar->checkbutton(CMD_FALSEORIGIN, editstatus.falseorigin != 0);
        toolbar->checkbutton(EDITCMD_GRID, (editstatus.gridkind >> 4) != 0);
        toolbar->checkbutton(CMD_AUTOROUTER, autorouter != 0);
    }
    netserver->validate();
    APPLNEDITOR::editor_preamble();
}

void TAVIAPP::setwindowcaption(const char* suffix)
{
    if (!hwnd)
        return;
    std::string text = getapplntitle();
    if (suffix && *suffix)
        text += std::string(" - ") + suffix;
    if (text == getcaption())
        return;
    SetWindowTextA(hwnd, text.c_str());
    // The frame's title and the window's tab show the caption too.
    if (frame)
        frame->updatecaption();
}

void TAVIAPP::oninitmenupopup(int index, HMENU popup)
{
    APPLNEDITOR::oninitmenupopup(index, popup);
    APPLNMENU* bar = getmenubar();
    if (!bar)
        return;
    // The popups are told apart by the last command the table put in them; the lists follow it.
    if (const int sheets = positionafter(popup, CMD_EXITTOPARENT); sheets >= 0) {
        appendsheetmenu(popup, sheets, 0);
        namemenukeys();
    } else if (const int windows = positionafter(popup, CMD_VERIFYFILES); windows >= 0) {
        graphcommands->appendgraphmenu(popup, windows);
        namemenukeys();
    } else if (debughost && GetSubMenu(bar->gethandle(), DEBUGMENUPOSITION) == popup) {
        debughost->initdebugmenu(popup);
    }
}

void TAVIAPP::appendsheetmenu(HMENU menu, int position, int contextmenu)
{
    while (GetMenuItemCount(menu) > position)
        DeleteMenu(menu, UINT(position), MF_BYPOSITION);
    DESIGN& design = getdesign();
    SHEET* current = design.getcurrentsheet();
    if (!current || !current->module || !current->module->parent) {
        const std::vector<SHEET*>& roots = design.getrootsheets();
        if (roots.empty())
            return;
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        for (int i = 0; i < int(roots.size()) && i < SHEETMENUMAX; ++i) {
            SHEET* sheet = roots[size_t(i)];
            const UINT checked = sheet == current ? MF_CHECKED : MF_UNCHECKED;
            AppendMenuA(menu, MF_STRING | checked, CMD_ROOTSHEETFIRST + UINT(i),
                numberedmenulabel(i, design.getsheetname(sheet)).c_str());
        }
    } else if (contextmenu) {
        appendmenucommand(getcmdinfotable(), menu, CMD_EXITTOPARENT);
    }
}
