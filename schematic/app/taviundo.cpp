// The schematic editor's side of the design's undo frames: what an edit changed, the question
// asked when the sheet is out of view, and the redraw after a restore.

#include "platform/drelm/messageboxes.h"
#include "schematic/app/netserver/tavinetserver.h"
#include "schematic/app/hover/tavihover.h"
#include "schematic/app/placement/taviplacement.h"
#include "schematic/app/taviapp.h"
#include "schematic/design/designmessages.h"

// A row's mode opens a frame, UNDO_EDIT and UNDO_FAILED end it.
int TAVIAPP::undoframectl(UNDOMODES mode)
{
    return undo.takeundoframe(mode, nullptr);
}

BOX TAVIAPP::undochanges()
{
    BOX area = editstatus.changeold;
    area |= editstatus.changenew;
    return area;
}

int TAVIAPP::undoconfirm(UNDOMODES mode)
{
    return isvisible() || yesno(mode == UNDO_UNDOING ? MSG_UNDOQUESTION.text : MSG_REDOQUESTION.text);
}

void TAVIAPP::undobegin(bool wholedesign)
{
    // A design read anew is let go of as one loaded in its place is.
    if (wholedesign)
        enddesign();
    else
        letgoobjects();
}

void TAVIAPP::letgoobjects()
{
    cleartags();
    placement->setplaced(nullptr);
    editstatus.handles.zap();
    editstatus.nextctxobject = nullptr;
    hover->forgethover();
}

void TAVIAPP::undoend(const BOX& area, bool wholedesign)
{
    // A design read anew brings library sets of its own, which the editor binds to as to a design
    // loaded; the objects a netlist was compiled from may have been made anew.
    if (wholedesign)
        followdesign();
    netserver->invalidate();
    editstatus.extent = getdesign().getsheetbox();
    if (area.isvoid()) {
        if (hwnd)
            view_redraw();
        return;
    }
    editstatus.changenew |= area;
}
