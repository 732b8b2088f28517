// How a command id reaches the schematic editor: the ranges it routes itself, then its table
// through the editor base; whether a command is offered now, and why one was refused.

#include <vector>

#include "framework/appln/applnprocess.h"
#include "framework/bars/modebar.h"
#include "framework/bars/toolbar.h"
#include "framework/context/applncontext.h"
#include "framework/documents/applnproject.h"
#include "framework/libraries/libselector.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/clips/taviclips.h"
#include "schematic/app/designcommands/tavidesigncommands.h"
#include "schematic/app/graphcommands/tavigraphcommands.h"
#include "schematic/app/selectors/taviselectorpages.h"
#include "schematic/app/showfaults.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodes.h"
#include "schematic/design/design.h"
#include "schematic/graphs/graph.h"
#include "schematic/libtools/taggedset.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectlist.h"
#include "shell/project/ivktproject.h"

// Object context commands, the program's indexed commands, root sheets by number and graph windows
// first, then the table.
int TAVIAPP::editor_docommand(unsigned short id)
{
    // What the model reports while a command runs is told once the command is done.
    SHOWNFAULTS faults;
    if ((id & 0xFFF) == CMD_OBJECTCONTEXT || (id >= CMD_OBJECTFIRST && id <= CMD_OBJECTLAST)) {
        oneditcmd(id);
        return 1;
    }
    // The program's numbered commands go to its project (interface 2), which chooses a board.
    if (id >= CMD_INDEXEDFIRST && id <= CMD_INDEXEDLAST) {
        if (IVKTPROJECT* project = getvktproject())
            project->chooseboard(id - CMD_INDEXEDFIRST);
        return 1;
    }
    if (id >= CMD_ROOTSHEETFIRST && id <= CMD_ROOTSHEETLAST) {
        designcommands->dsn_rootsheet(id - CMD_ROOTSHEETFIRST);
        return 1;
    }
    if ((id & 0xFFF) == CMD_SELECTGRAPH) {
        graphcommands->activategraph(id >> 12);
        return 1;
    }
    // The Debug menu's commands are the simulation host's.
    if (debughost && debughost->docommand(id))
        return 1;
    return onmenucmd(id);
}

// Refused by the row of the exact id (4170 is not 74 here) for the document's state: locked,
// read-only, simulating, on the master sheet; ids without a row are valid.
int TAVIAPP::iscommandvalid(unsigned short id)
{
    DESIGN& design = getdesign();
    if (id >= CMD_OBJECTFIRST && id <= CMD_OBJECTLAST)
        return id > CMD_OBJECTLOCKEDLAST || !design.islocked();
    // The exact id: the root-sheet variants 4170 and 4171 have rows of their own here.
    const EDITCOMMAND* row = findeditcommand(commands, id);
    if (!row)
        return 1;
    // A command not built yet is offered nowhere.
    if (!row->handler)
        return 0;
    // While a simulation runs the design is not edited.
    if ((design.islocked() || issimulating()) && (row->flags & EDITCMDF_UNDO))
        return 0;
    if (design.isreadonly() && (row->flags & EDITCMDF_WRITES))
        return 0;
    if ((row->flags & EDITCMDF_NOTSIMULATING) && issimulating())
        return 0;
    if ((row->flags & EDITCMDF_NOTMASTER) && design.ismastersheet())
        return 0;
    return 1;
}

// Valid commands further refined by what they need (tagged objects, an undo frame...).
int TAVIAPP::editor_getuistate(unsigned short id, UISTATE* state)
{
    if (debughost && debughost->getuistate(id, state))
        return 1;
    state->enabled = iscommandvalid(id);
    state->checked = 0;
    if (!state->enabled)
        return 1;
    SELECTION& tags = editstatus.tags;
    CTS turn;
    switch (id) {
    case CMD_EXPORTCLIP:
    case CMD_SENDTOBACK:
    case CMD_BRINGTOFRONT:
    case CMD_ALIGN:
    case CMD_BLOCKCOPY:
    case CMD_BLOCKMOVE:
    case CMD_BLOCKDELETE:
    case CMD_BLOCKROTATE:
    case CMD_CUT:
    case CMD_CLEARSELECTION:
        state->enabled = tags.isvalid();
        break;
    // The tagged objects may each refuse, and the set must be one the tool works on.
    case CMD_MAKEDEVICE:
    case CMD_MAKESYMBOL:
    case CMD_PACKAGINGTOOL:
        state->enabled = tags.isvalid() && taggedallow(id) && taggedsetfits(getdesign(), id);
        break;
    case CMD_DECOMPOSE:
        state->enabled = tags.isvalid() && taggedsetfits(getdesign(), id);
        break;
    case CMD_ROTATEANTICLOCKWISE:
    case CMD_ROTATECLOCKWISE:
    case CMD_XMIRROR:
    case CMD_YMIRROR:
    case CMD_ROTATE180:
        state->enabled = tags.isvalid() && tags.getornt(&turn);
        break;
    case EDITCMD_UNDO:
    case CMD_REDO: {
        APPLNPROJECT* project = getdesign().getproject();
        state->enabled = project && project->canundo(id == EDITCMD_UNDO ? UNDO_UNDOING : UNDO_REDOING);
        break;
    }
    case CMD_EXITTOPARENT: {
        MODULE* module = getdesign().getcurrentmodule();
        state->enabled = module && module->parent;
        break;
    }
    // The current graph decides its commands (the design alone runs from the Debug menu).
    case CMD_EDITGRAPH:
    case CMD_ADDTRACES:
        state->enabled = currentgraph() != nullptr;
        break;
    case CMD_SIMULATEGRAPH:
    case CMD_SIMULATIONLOG:
    case CMD_EXPORTGRAPHDATA:
    case CMD_CLEARGRAPHDATA:
        if (GRAPH* graph = currentgraph(); !graph)
            state->enabled = 0;
        else if (!graph->uistate(id, *state))
            state->enabled = 1;
        break;
    case CMD_COPY: {
        OBJECTLIST* objects = getobjectlist();
        OBJECTLIST* wires = getwirelist();
        state->enabled = (objects && objects->count()) || (wires && wires->count());
        break;
    }
    case CMD_PASTE:
        state->enabled = clips->canpaste();
        break;
    default:
        if (id >= CMD_SELECTORFIRST && id <= CMD_SELECTORLAST)
            state->enabled = selectorpages->selectorcommandvalid(id);
        break;
    }
    return 1;
}

// The document locked while a simulation runs.
void TAVIAPP::editor_postcommand()
{
    getdesign().updatelock(issimulating());
}

// A running simulation, a read-only design, the layout's unsaved changes, else the base's.
void TAVIAPP::oncmderror(CMDERRORS code)
{
    // A box would hold up the run the user watches: the status line tells how to end it.
    if (issimulating())
        setinfomsg("%s", getapplnmessage(MSG_SIMULATIONRUNNING));
    else if (getdesign().isreadonly())
        error(getapplnmessage(MSG_DESIGNREADONLY));
    else if (code == CMDERR_LOCKED)
        error(getapplnmessage(MSG_LAYOUTUNSAVED));
    else
        APPLNEDITOR::oncmderror(code);
}

int TAVIAPP::getactivecommands(std::vector<int>& ids)
{
    for (const EDITCOMMAND* row = commands; row->id; ++row) {
        UISTATE state {};
        if (!editor_getuistate(row->id, &state) || state.enabled)
            ids.push_back(row->id);
    }
    // The simulation host's run control, as the run allows it.
    for (unsigned short id : RUNCONTROL) {
        UISTATE state {};
        if (debughost && debughost->getuistate(id, &state) && state.enabled)
            ids.push_back(id);
    }
    return static_cast<int>(ids.size());
}

// The tool bars offer the table's active commands; the master sheet offers fewer modes.
void TAVIAPP::oninitmenu()
{
    std::vector<int> ids;
    getactivecommands(ids);
    UISTATE pause {};
    if (debughost)
        debughost->getuistate(DEBUGCMD_PAUSE, &pause);
    for (int i = 0; i < numtoolbars(); ++i) {
        gettoolbar(i)->setactvcmds(ids.data(), static_cast<int>(ids.size()));
        gettoolbar(i)->checkbutton(DEBUGCMD_PAUSE, pause.checked);
    }
    if (modebar)
        modebar->enable(getdesign().ismastersheet() ? MASTERSHEETMODES : nullptr);
}
