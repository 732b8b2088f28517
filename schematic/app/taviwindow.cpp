// The editor's window: the framework's parts (the toolbox with the device selector, the console,
// the coordinate box, the editing view of the current sheet), the module's menus merged into the
// program's, the View, Edit and Design tool bars and the simulation host's Debug tool bar, the
// mode and orientation bars, the selector pages.

#include <algorithm>
#include <string_view>

#include "core/text/alnum.h"
#include "framework/appln/applnframe.h"
#include "framework/appln/applnmenu.h"
#include "framework/bars/combobar.h"
#include "framework/bars/modebar.h"
#include "framework/bars/orntbar.h"
#include "framework/bars/toolbar.h"
#include "framework/commands/keytranslator.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "framework/xml/xmlelement.h"
#include "platform/win/messagequeue.h"
#include "platform/win/monitors.h"
#include "platform/win/rc/cmdflags.h"
#include "platform/win/window.h"
#include "schematic/app/editorstyles.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/simhost.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/design/designdefaults.h"
#include "schematic/graphs/window/graphwin.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "shell/project/ivktproject.h"

namespace {

// The mode bar's modes: selection to subcircuits, terminals to instruments, the 2D graphics.
constexpr unsigned short MODEBARMASKS[3] = { 0x007F, 0x007F, 0x00FF };
constexpr int MODEBARID = 9;
constexpr int ORNTBARID = 10;

constexpr TBBUTTON button(int image, int command)
{
    return { image, command, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0 };
}

constexpr TBBUTTON check(int image, int command)
{
    return { image, command, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, 0 };
}

constexpr TBBUTTON viewbuttons[] = {
    button(0, EDITCMD_REDRAW),
    check(1, EDITCMD_GRID),
    check(2, CMD_FALSEORIGIN),
    check(3, CMD_XCURSOR),
    button(4, EDITCMD_ZOOMCENTRE),
    button(5, EDITCMD_ZOOMIN),
    button(6, EDITCMD_ZOOMOUT),
    button(7, EDITCMD_ZOOMALL),
    button(8, EDITCMD_ZOOMAREA),
    button(9, CMD_OUTPUTAREA),
};

constexpr TBBUTTON editbuttons[] = {
    button(0, EDITCMD_UNDO),
    button(1, CMD_REDO),
    button(2, CMD_CUT),
    button(3, CMD_COPY),
    button(4, CMD_PASTE),
    button(5, CMD_BLOCKCOPY),
    button(6, CMD_BLOCKMOVE),
    button(7, CMD_BLOCKROTATE),
    button(8, CMD_BLOCKDELETE),
    button(9, CMD_PICKPARTS),
    button(10, CMD_MAKEDEVICE),
    button(11, CMD_PACKAGINGTOOL),
    button(12, CMD_DECOMPOSE),
    check(13, CMD_AUTOROUTER),
    button(14, CMD_SEARCHANDTAG),
    button(15, CMD_PROPERTYTOOL),
};

constexpr TBBUTTON designbuttons[] = {
    button(0, CMD_NEWSHEET),
    button(1, CMD_REMOVESHEET),
    button(2, CMD_PREVIOUSSHEET),
    button(3, CMD_NEXTSHEET),
    button(4, CMD_EXITTOPARENT),
    button(5, CMD_DESIGNNOTES),
    button(6, CMD_ANNOTATOR),
    button(7, CMD_ERC),
    button(8, CMD_NETLISTCOMPILER),
    button(9, CMD_VERIFYPACKAGINGS),
};

// The simulation host's run control: the play, pause, step and stop group users of simulators know.
constexpr TBBUTTON debugbuttons[] = {
    button(0, RUNCONTROL[0]),
    check(1, RUNCONTROL[1]),
    button(2, RUNCONTROL[2]),
    button(3, RUNCONTROL[3]),
};

template <size_t N> int count(const TBBUTTON (&)[N])
{
    return static_cast<int>(N);
}

} // namespace

void TAVIAPP::namemenukeys()
{
    // The program's global keys first; the editor's own come last and win.
    if (KEYTRANSLATOR* keys = getkeytranslator(); keys && getmenubar()) {
        GSLIST<unsigned short> contexts;
        contexts.append(CMDCTX_GLOBAL);
        contexts.append(CTX_FILE);
        keys->sync_menu(contexts, getmenubar()->gethandle());
    }
}

// The framework's parts (the toolbox with the device selector, the console, the coordinate box and
// the view of the sheet), the menus and the tool bars.
void TAVIAPP::oncreatewindow()
{
    APPLNEDITOR::oncreatewindow();
    if (APPLNMENU* menu = getmenubar()) {
        menu->loadmenus("APPLNMENU", getmoduleinstance(), *getcmdinfotable(), static_cast<APPLNWINDOW*>(this),
            { &editstatus.falseorigin, nullptr, &autorouter });
        // The Debug menu is the simulation host's: none without it.
        if (debughost)
            menu->loadmenus("DEBUGMENU", debughost->getresourceinstance(), *getcmdinfotable(),
                static_cast<APPLNWINDOW*>(this), {}, DEBUGMENUPOSITION);
    }
    setcmdctx(CTX_FILE);
    namemenukeys();
    // The project's variant and board selectors, docked before the tool bars; none without it.
    if (IVKTPROJECT* project = getvktproject())
        for (COMBOBAR* bar : { project->createvariantselector(this), project->createboardselector(this) })
            if (bar)
                addctrlbar(bar, 0, -1);
    addtoolbar(TB_VIEW, "View Toolbar", "itb_view", viewbuttons, count(viewbuttons));
    addtoolbar(TB_EDIT, "Edit Toolbar", "itb_edit", editbuttons, count(editbuttons));
    addtoolbar(TB_DESIGN, "Design Toolbar", "itb_design", designbuttons, count(designbuttons));
    if (debughost)
        addtoolbar(TB_DEBUG, "Debug Toolbar", "itb_debug", debugbuttons, count(debugbuttons));
    const int screenwidth = GetSystemMetrics(SM_CXSCREEN);
    modebar = new MODEBAR(this, MODEBARID, "tb_modes", MODEBARMASKS);
    addctrlbar(modebar, modebarside(screenwidth), 0);
    orntbar = new ORNTBAR(this, ORNTBARID, 1);
    addctrlbar(orntbar, orntbarside(screenwidth), 1);
    selectorpages->createselectors(*toolbox, librarytools->partimportserver());
    objselector = getdeviceselector();
    toolbox->showselector(objselector);
    maindevice->setbackground(getcolour(APPLNCOLOUR_BACKGROUND));
    maindevice->setxcursor(XCURSOR_FULL);
    maindevice->sethcursor(HCURSOR_OBJECT);
    fitsheet();
    if (pendingstate) {
        applyeditorstate(*pendingstate);
        pendingstate.reset();
    }
}

void TAVIAPP::ondestroywindow()
{
    // The pages go with the toolbox, the bars with the window.
    selectorpages->forgetselectors();
    hover->forgethover();
    APPLNEDITOR::ondestroywindow();
}

void TAVIAPP::onresize(int width, int height)
{
    // The frame settles its bars in steps as it opens: a view still as the fit left it follows
    // each size, so that the sheet is whole once the window has its real size.
    const bool fitted = maindevice && editstatus.scale == fittedscale && editstatus.viewcentre == fittedcentre;
    APPLNEDITOR::onresize(width, height);
    if (fitted)
        fitsheet();
}

// Without a project nothing is restored; a graph window of the workspace opens on its graph (nothing
// when its graph is gone); other windows as the base restores them.
APPLNWINDOW* TAVIAPP::restorewindow(APPLNFRAME* frame, XML::ELEMENT& element)
{
    if (!getdesign().getproject())
        return nullptr;
    // A graph window whose graph is gone restores nothing: the editor's own window must not take
    // the graph's settings.
    if (std::string_view(element.getattribute("type", "")) == "GRAPH")
        return restoregraphwindow(this, frame, element);
    return APPLNEDITOR::restorewindow(frame, element);
}

// A device picked from the libraries joins the device selector and becomes its choice; the tagged
// objects take an attribute (WM_SETTAGGEDATTR).
LRESULT TAVIAPP::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The module's own messages come from other modules and the frame (a library pick, an object
    // to show) with their context current: the texts and forms they lead to are this module's.
    MODULESCOPE scope(message >= WM_USER ? this : nullptr);
    if (message == WM_LIBRARYPICK && wParam
        && selectorpages->takelibrarypick(reinterpret_cast<const LIBBROWSER*>(lParam)))
        return 0;
    // The click that activates the window still works the circuit while a simulation runs.
    if (message == WM_MOUSEACTIVATE && issimulating() && maindevice && window == maindevice->gethwnd())
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_FORWARDFRAMECOMMAND) {
        if (APPLNFRAME* frame = getparentframe())
            PostMessageA(frame->hwnd, WM_COMMAND, FRAMECMD_FORWARDED, 0);
        return 0;
    }
    if (message == WM_SETTAGGEDATTR) {
        if (OBJECTLIST* objects = getobjectlist())
            for (BASE* item = objects->first(); item; item = item->getnext())
                if (auto* object = dynamic_cast<OBJECT*>(item); object && object->istagged())
                    object->setattr(int(lParam));
        if (maindevice)
            view_redraw();
        return 0;
    }
    if (message == WM_ZOOMTOAREA) {
        if (const auto* area = reinterpret_cast<const BOX*>(lParam); area && area->isvalid()) {
            BOX zoom = *area;
            zoomarea(zoom);
        } else {
            fitsheet(0);
        }
        return 0;
    }
    if (message == WM_SHOWOBJECT) {
        auto* sheet = reinterpret_cast<SHEET*>(wParam);
        if (sheet && sheet != getdesign().getcurrentsheet())
            getdesign().selectsheet(sheet);
        if (shownsheet != getdesign().getcurrentsheet())
            initsheetview(0);
        view_redraw();
        if (auto* object = reinterpret_cast<OBJECT*>(lParam)) {
            BOX area = object->getarea(AREACODES(AREA_ALL));
            area.grow(2540000);
            msghlr(window, WM_ZOOMTOAREA, 0, reinterpret_cast<LPARAM>(&area));
        }
        return 0;
    }
    return APPLNEDITOR::msghlr(window, message, wParam, lParam);
}

void TAVIAPP::renewsheetview()
{
    shownsheet = nullptr;
    shownsheetid = 0;
}

void TAVIAPP::followdesign()
{
    SHEET* sheet = getdesign().getcurrentsheet();
    // The sheet read anew (an undo or a redo restored it) stays where the user was looking.
    const bool samesheet = sheet && sheet->id == shownsheetid;
    shownsheet = sheet;
    shownsheetid = sheet ? sheet->id : 0;
    hover->forgethover();
    placement->setplaced(nullptr);
    editstatus.extent = getdesign().getsheetbox();
    applydesigncolours();
    selectorpages->followlibraries();
    if (maindevice && !samesheet)
        fitsheet();
}

void TAVIAPP::applydesigncolours()
{
    refresheditorstyles(getcolour(APPLNCOLOUR_BACKGROUND));
    gridcolour = designdefaults().grid.colour();
}

// Fits the view to the sheet and remembers the fit; with working, a sheet with nothing drawn on it
// yet is shown about its centre at no less than TAVIWORKINGSCALE, where parts are wired.
void TAVIAPP::fitsheet(int working)
{
    const OBJECTLIST* objects = getobjectlist();
    const OBJECTLIST* wires = getwirelist();
    const bool empty = (!objects || !objects->count()) && (!wires || !wires->count());
    if (working && empty) {
        setscale(VOIDBOX, 0);
        setscale(editstatus.viewcentre, std::max(editstatus.scale, TAVIWORKINGSCALE), 1);
    } else {
        setscale(VOIDBOX, 1);
    }
    fittedscale = editstatus.scale;
    fittedcentre = editstatus.viewcentre;
}
