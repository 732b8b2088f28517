/*
 * Provides the base of a graphical editor module. The constructor registers the editor's settings
 * against its own members. docommand runs each command in fixed order: the pre-command step, the
 * command itself, a refresh of the boxes the command marked as changed, the post-command step, the
 * dirty flag, and the status-message reset. status.nesting makes any command a handler starts run
 * bare. msghlr routes window messages into that pipeline. WM_AREACHANGED adds to the change boxes.
 * WM_EDITORTEXT becomes a posted EDITCMD_TEXT. system_init finds the module's paths and then opens
 * the libraries, and system_term undoes this in reverse order.
 */
#include "framework/editor/applneditor.h"

#include <QUrl>

#include <algorithm>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "framework/appln/applnmenu.h"
#include "framework/appln/applnprocess.h"
#include "framework/bars/orntbar.h"
#include "framework/bars/sizingbar.h"
#include "framework/context/windowmessages.h"
#include "framework/documents/applndocument.h"
#include "framework/documents/applnproject.h"
#include "framework/editor/applnconsole.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libbrowser.h"
#include "framework/libraries/objselector.h"
#include "framework/output/pagepreview.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "platform/win/input.h"
#include "platform/win/messagequeue.h"
#include "platform/win/modules.h"
#include "platform/win/qt/desktopopen.h"
#include "platform/win/window.h"

namespace {

// The screen area a pick dialog covers: the window less the toolbox's strip, on whichever side
// the toolbox stands.
BOX pickarea(HWND window, HWND toolbox)
{
    RECT all {};
    GetWindowRect(window, &all);
    RECT strip {};
    if (toolbox && IsWindowVisible(toolbox) && GetWindowRect(toolbox, &strip)) {
        // This compares the midpoints (doubled) to find which side the toolbox is on. With the
        // window spanning 0..1000 and the toolbox 0..200, 200 <= 1000 puts it on the left, so the
        // area starts at 200. With the toolbox at 800..1000, 1800 > 1000 puts it on the right, so
        // the area ends at 800.
        if (strip.left + strip.right <= all.left + all.right)
            all.left = std::max(all.left, strip.right);
        else
            all.right = std::min(all.right, strip.left);
    }
    return BOX(all.left, all.top, all.right, all.bottom);
}

} // namespace

APPLNEDITOR::APPLNEDITOR(
    APPLNPROCESS* process, APPLNDOCUMENT& edited, APPLNEDITSTATUS& editstatus, const EDITCOMMAND* table)
    : APPLNMODULE(process)
    , document(edited)
    , status(editstatus)
    , commands(table)
{
    // The status belongs to the deriving module, so it is reset here before any command can read
    // it.
    status = APPLNEDITSTATUS();
    // The settings hold pointers to these members: size 0 for scalars, the array's size for binary
    // entries.
    settings.register_applnvar("Graphics Mode", APPLNVAR_INT, &graphicsmode, 0);
    settings.register_applnvar("Graphics MultiSampling", APPLNVAR_INT, &multisampling, 0);
    settings.register_applnvar("Grid Colour", APPLNVAR_COLOUR, &gridcolour, 0);
    settings.register_applnvar("Grid Alpha Black", APPLNVAR_BYTE, &gridalphablack, 0);
    settings.register_applnvar("Grid Alpha White", APPLNVAR_BYTE, &gridalphawhite, 0);
    settings.register_applnvar("Grid Imperial", APPLNVAR_BINARY, gridimperial, sizeof gridimperial);
    settings.register_applnvar("Grid Metric", APPLNVAR_BINARY, gridmetric, sizeof gridmetric);
    settings.register_applnvar("Grid Threshold", APPLNVAR_INT, &gridthreshold, 0);
    settings.register_applnvar("HA Interval", APPLNVAR_INT, &hainterval, 0);
    settings.register_applnvar("HA Attack", APPLNVAR_INT, &haattack, 0);
    settings.register_applnvar("HA Release", APPLNVAR_INT, &harelease, 0);
    settings.register_applnvar("AP Distance", APPLNVAR_INT, &apdistance, 0);
    settings.register_applnvar("AP Steps", APPLNVAR_INT, &apsteps, 0);
    settings.register_applnvar("AP Time", APPLNVAR_INT, &aptime, 0);
}

APPLNEDITOR::~APPLNEDITOR()
{
    // The window goes first: its view device calls back into this editor.
    destroywindow();
    status.handles.zap();
}

int APPLNEDITOR::docommand(unsigned short id)
{
    // The command id is set before anything else so that handlers and WM_AREACHANGED can see a
    // command is running. A nested command skips the whole pipeline.
    status.command = id;
    if (status.nesting)
        return editor_docommand(id);
    editor_precommand();
    // Both boxes start void. Handlers and WM_AREACHANGED widen them, and the refresh below runs
    // only if either one grew.
    status.changenew = VOIDBOX;
    status.changeold = status.changenew;
    status.modified = 0;
    int result = 0;
    if (id == EDITCMD_LEFTCLICK || id == EDITCMD_RIGHTCLICK) {
        // The input handler is attached to the main view only while the click is handled.
        inputhandler.attach(maindevice.get());
        oneditcmd(status.command);
        inputhandler.detach();
        result = 1;
    } else if (id == EDITCMD_SELECTOR) {
        onselchange();
        if (previewhandler)
            (this->*previewhandler)();
        result = 1;
    } else if (id >= EDITCMD_TOOLBOXFIRST && id <= EDITCMD_TOOLBOXLAST && selectorhandler) {
        if ((this->*selectorhandler)()) {
            status.modified = 1;
            if (objselector)
                objselector->refresh(nullptr);
        }
        result = 1;
    } else if (id == EDITCMD_STATECHANGED) {
        editor_preamble();
        if (hwnd)
            oninitmenu();
        result = 1;
    } else if (id) {
        result = editor_docommand(id);
    }
    if (!status.changenew.isvoid() || !status.changeold.isvoid())
        editor_refresh();
    editor_postcommand();
    if (status.modified)
        document.setdirty(1);
    // Clearing the command makes a WM_AREACHANGED arriving between commands refresh at once.
    resetstatusmsg(0);
    status.command = 0;
    return result;
}

const EDITCOMMAND* findeditcommand(const EDITCOMMAND* table, unsigned short id)
{
    const EDITCOMMAND* found = nullptr;
    // The whole table is scanned up to the id-0 row, so a duplicate id resolves to the last row. A
    // null table finds nothing.
    for (const EDITCOMMAND* row = table; row && row->id; ++row)
        if (row->id == id)
            found = row;
    return found;
}

int APPLNEDITOR::onmenucmd(unsigned short id)
{
    // Only the low 12 bits select the row, so 0x2146 finds the 0x146 row. The high bits carry an
    // index for the handler.
    const EDITCOMMAND* found = findeditcommand(commands, id & 0xFFF);
    if (!found)
        return 0;
    // A row without a handler counts as taken but does nothing.
    if (!found->handler)
        return 1;
    APPLNPROJECT* project = document.getproject();
    if (project && project->isreadonly() && (found->flags & EDITCMDF_WRITES)) {
        oncmderror(CMDERR_READONLY);
        return 1;
    }
    if (document.islocked() && (found->flags & EDITCMDF_UNDO)) {
        oncmderror(CMDERR_LOCKED);
        return 1;
    }
    if (status.nesting > 0 && getmenubar())
        getmenubar()->select(id);
    runrow(*found);
    return 1;
}

void APPLNEDITOR::runrow(const EDITCOMMAND& row)
{
    // The post-increment tests the old depth. While the handler runs the depth is raised, so any
    // command it issues takes the nested path in docommand. Only the outermost command gets an
    // undo guard, which uses the row's undo mode or UNDO_NONE and is given the handler's result.
    if (status.nesting++ > 0) {
        (this->*row.handler)();
    } else {
        UNDOGUARD edit(
            *this, (row.flags & EDITCMDF_UNDO) ? UNDOMODES(row.flags & EDITCMDF_UNDOMODE) : UNDO_NONE);
        edit.done((this->*row.handler)());
    }
    --status.nesting;
}

void APPLNEDITOR::oncmderror(CMDERRORS code)
{
    switch (code) {
    case CMDERR_READONLY:
        error("Design is readonly");
        break;
    case CMDERR_LOCKED:
        error("Design is locked");
        break;
    case CMDERR_MODE:
        error("Invalid editor mode");
        break;
    }
}

int APPLNEDITOR::getuistate(unsigned short id, UISTATE* state)
{
    MODULESCOPE scope(this);
    return editor_getuistate(id, state);
}

void APPLNEDITOR::editor_preamble()
{
    // The mode is established only once the window exists. The command is set to EDITCMD_MODE so
    // that editor_mode treats it as neither a user's choice nor a preview.
    if (status.modepending && hwnd) {
        status.command = EDITCMD_MODE;
        editor_mode();
    }
}

void APPLNEDITOR::editor_precommand()
{
    if (!hwnd)
        return;
    if (maindevice)
        maindevice->showcursor(0);
    // The overview shows the drawing again once a command other than the preview's own runs.
    const unsigned short command = status.command;
    // The preview stays up through selector, preview and mode-change commands. Any other command
    // refits the overview to the drawing and ends it.
    if (status.preview && command != EDITCMD_SELECTOR && command != EDITCMD_PREVIEW
        && command != EDITCMD_MODECHANGE) {
        setoverview();
        redraw(overviewdevice, DRAW_OVERVIEW);
        status.preview = 0;
    }
}

int APPLNEDITOR::editor_mode()
{
    previewhandler = nullptr;
    selectorhandler = nullptr;
    // The old selector is remembered so that the toolbox is only told when editor_submode switched
    // it.
    OBJSELECTOR* before = objselector;
    editor_submode();
    if (!toolbox)
        return 1;
    const unsigned short command = status.command;
    // A mode chosen by the user opens an auto-hiding toolbox on the mode's page.
    if (command == EDITCMD_MODECHANGE || command == EDITCMD_MODECHANGE + 1)
        toolbox->expand();
    if (objselector != before) {
        toolbox->showselector(objselector);
        if (orntbar)
            orntbar->setornt(ZEROCTS);
    }
    // Only a user's mode choice or a preview command draws the new mode's preview. Otherwise an
    // open preview is closed by restoring the saved centre and scale.
    if (previewhandler && (command == EDITCMD_MODECHANGE || command == EDITCMD_PREVIEW)) {
        (this->*previewhandler)();
        return 1;
    }
    if (status.preview) {
        setscale(status.viewcentre, status.scale, 0);
        redraw(overviewdevice, DRAW_OVERVIEW);
        status.preview = 0;
    }
    return 1;
}

int APPLNEDITOR::editor_refresh()
{
    if (hwnd)
        refresh(0);
    if (objselector)
        objselector->refresh(nullptr);
    return 1;
}

int APPLNEDITOR::edit_undo()
{
    APPLNPROJECT* project = document.getproject();
    if (!project)
        return 0;
    // One handler serves both commands: EDITCMD_UNDO undoes, and any other id redoes.
    return project->restore(status.command == EDITCMD_UNDO ? UNDO_UNDOING : UNDO_REDOING);
}

int APPLNEDITOR::isundoopen()
{
    APPLNPROJECT* project = document.getproject();
    return project && project->getopenframe(this);
}

unsigned APPLNEDITOR::getrestores()
{
    APPLNPROJECT* project = document.getproject();
    return project ? project->getrestores() : 0;
}

void APPLNEDITOR::cleartags()
{
    status.tags.empty();
    status.ctxobject = nullptr;
}

// The vector is taken by value, so sorting it leaves the caller's copy alone. The sort allows a
// binary search for each lookup.
void APPLNEDITOR::forgetobjects(std::vector<APPLNOBJECT*> gone)
{
    if (gone.empty())
        return;
    std::sort(gone.begin(), gone.end());
    auto isgone
        = [&gone](const APPLNOBJECT* object) { return std::binary_search(gone.begin(), gone.end(), object); };
    status.tags.removeobjects(isgone);
    // The highlight is taken off now, while the objects still exist.
    if (isgone(status.highlight) || isgone(status.drawnhighlight))
        takeoffhighlight();
    // The handles of a context object that goes are taken off by the next refresh.
    for (APPLNOBJECT** kept : { &status.ctxobject, &status.nextctxobject })
        if (isgone(*kept))
            *kept = nullptr;
    std::erase_if(highlights, [&](const HIGHLIGHTOBJECT& entry) { return isgone(entry.object); });
}

void APPLNEDITOR::update(BOX& old, BOX& now)
{
    status.tags.update(old, now);
    // A tag set whose selection area has become void stops being the context object.
    if (status.tags.getarea(AREA_SELECT).isvoid() && status.ctxobject == &status.tags)
        status.ctxobject = nullptr;
}

void APPLNEDITOR::gettoolboxcontexts(int mode, GSLIST<unsigned short>& contexts)
{
    contexts.append(0x140);
}

void APPLNEDITOR::system_init()
{
    APPLNMODULE::system_init();
    APPLNMODULE::context.document = &document;
    if (APPLNPROCESS* owner = getprocess())
        strnzcpy(startpath, owner->getlaunchpath(), sizeof startpath - 1);
    // The module's folder is found by trimming the module file once, and its parent by trimming
    // again. For example, a module at C:\app\bin\ed.dll gives C:\app\bin and C:\app.
    GetModuleFileNameA(getmoduleinstance(), modulefile, sizeof modulefile);
    // The scratch buffer matches modulefile's size, while the 261-byte path fields take truncated
    // copies.
    char folder[517];
    pathtrim(folder, modulefile);
    strnzcpy(modulepath, folder, sizeof modulepath - 1);
    pathtrim(folder, modulepath);
    strnzcpy(parentpath, folder, sizeof parentpath - 1);
    handedtext[0] = 0;
    // The libraries open last, once the paths they may need are known.
    openlibraries();
}

void APPLNEDITOR::system_term()
{
    closelibraries();
    removewindow(this);
    APPLNMODULE::system_term();
}

APPLNWINDOW* APPLNEDITOR::getprimarywindow(APPLNFRAME* frame, unsigned id)
{
    MODULESCOPE scope(this);
    // The window is made once. If it fails, the result stays null and the next call tries again.
    // On success the pending mode is set by the first pump, and the nesting count starts at zero.
    if (!primarywindow && frame) {
        setowner(this);
        if (createwindow(frame)) {
            primarywindow = this;
            status.modepending = 1;
            status.nesting = 0;
        }
    }
    return primarywindow;
}

int APPLNEDITOR::pumpmessages(APPLNWINDOW* window, int wait)
{
    if (!window)
        return 0;
    MODULESCOPE scope(this);
    // The pending flag is cleared whether or not the preamble could establish the mode.
    editor_preamble();
    status.modified = 0;
    status.modepending = 0;
    if (hwnd) {
        oninitmenu();
        onidle();
        if (maindevice)
            maindevice->showcursor(1);
    }
    inputhandler.reset();
    return inputhandler.getmessage(wait);
}

LRESULT APPLNEDITOR::msghlr(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        // The user may be typing a command line.
        if (console && console->isopen())
            SetFocus(console->gethwnd());
        else if (maindevice)
            SetFocus(maindevice->gethwnd());
        return 0;
    case WM_MOUSEACTIVATE:
        // The click that activates the frame is not also an edit (unless the status lets it be).
        if (maindevice && window == maindevice->gethwnd() && frame && frame->hwnd != GetActiveWindow()
            && !status.clickthrough)
            return MA_ACTIVATEANDEAT;
        break;
    case WM_EDITORTEXT:
        // Without text, the previous handed text is kept. The command is still posted so that it
        // runs through docommand.
        if (lParam)
            strnzcpy(handedtext, reinterpret_cast<const char*>(lParam), sizeof handedtext - 1);
        PostMessageA(hwnd, WM_COMMAND, EDITCMD_TEXT, 0);
        return 0;
    case WM_AREACHANGED:
        // During a command the refresh is left to docommand; outside one it happens at once.
        if (const BOX* area = reinterpret_cast<const BOX*>(lParam)) {
            status.changeold |= *area;
            status.changenew |= *area;
        }
        if (!status.command)
            editor_refresh();
        return 0;
    case WM_OFFERWEBADDRESS:
        // With no address the message is refused (0). Otherwise it returns 1 whether or not the
        // user agreed to open the address.
        if (webaddress.empty())
            return 0;
        if (yesno(getapplnmessage(static_cast<unsigned long>(wParam))))
            winqt::openondesktop(QUrl(QString::fromStdString(webaddress)), hwnd);
        return 1;
    case WM_TIMER:
        // Only timer 11 drives the highlight animation; other timers go to the base handler.
        if (wParam == 11) {
            agehighlightobjects();
            return 0;
        }
        break;
    case WM_GETPICKAREA:
        if (auto* area = reinterpret_cast<BOX*>(lParam)) {
            *area = pickarea(hwnd, toolbox ? toolbox->hwnd : nullptr);
            return 1;
        }
        break;
    case WM_GETEDITORCOLOUR:
        return LRESULT(getcolour(int(wParam)));
    case SIZINGBAR_MOVED:
        return onbarmoved(unsigned(wParam), int(lParam));
    case WM_KEYQUERY:
        return onkeyquery(static_cast<unsigned long>(wParam), reinterpret_cast<MSG*>(lParam));
    case WM_LIBRARYCHANGED:
        // A change posted by this editor's own window is skipped. The message still goes on to the
        // base handler.
        if (HWND(lParam) != hwnd)
            refreshlibrary(int(wParam));
        break;
    default:
        break;
    }
    return APPLNVIEWWIN::msghlr(window, message, wParam, lParam);
}

int APPLNEDITOR::op_setup()
{
    op_printer_setup();
    return 1;
}

int APPLNEDITOR::op_reset()
{
    op_printer_reset();
    return 1;
}

CONTROL* APPLNEDITOR::getdialogctrl(FORM& form, int type, HWND window, const char* controlname)
{
    if (type == CTRLTYPE_PAGEPREVIEW)
        return new PAGEPREVIEW(form, window, nullptr);
    return APPLNMODULE::getdialogctrl(form, type, window, controlname);
}

const char* APPLNEDITOR::getdialogctrltypename(int type)
{
    return type == CTRLTYPE_PAGEPREVIEW ? "PAGEPREVIEW" : APPLNMODULE::getdialogctrltypename(type);
}
