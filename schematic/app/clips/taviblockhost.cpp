/*
 * Adapts the application editor to the block-operation host. Each call reads or acts on the
 * wrapped editor's edit status, view, toolbox or refresh, and messages go to the program's error
 * and yes/no boxes. An invocation point is given only while the pointer is over the main view;
 * otherwise the call returns 0 and leaves the point unchanged.
 */
#include "schematic/app/clips/taviblockhost.h"

#include "framework/editor/applntoolbox.h"
#include "platform/drelm/messageboxes.h"
#include "platform/tirsk/reporting.h"
#include "schematic/objects/objectlist.h"

int TAVIBLOCKHOST::getinvocation(POINT& at)
{
    const APPLNEDITSTATUS& status = editor.geteditstatus();
    if (!status.overmainview)
        return 0;
    at = status.cursor;
    return 1;
}

POINT TAVIBLOCKHOST::getviewcentre()
{
    return editor.geteditstatus().viewcentre;
}

void TAVIBLOCKHOST::openframe()
{
    editor.undoframectl(UNDO_VIEW);
}

void TAVIBLOCKHOST::followwires(const BOX* area, const POINT* offset)
{
    APPLNEDITSTATUS& status = editor.geteditstatus();
    if (OBJECTLIST* wires = getwirelist())
        wires->followwires(area, offset, status.extent);
    // With an area, the tags become that area. Without one, tags that are still valid are reset,
    // so none are left behind.
    if (area)
        status.tags.setarea(*area);
    else if (status.tags.isvalid())
        status.tags.reset();
    editor.refresh(1);
}

void TAVIBLOCKHOST::refresh(int redraw)
{
    editor.refresh(redraw);
}

void TAVIBLOCKHOST::error(const char* text)
{
    ::error(text);
}

int TAVIBLOCKHOST::confirm(const char* text)
{
    return yesno(text);
}

void TAVIBLOCKHOST::refreshselector()
{
    if (APPLNTOOLBOX* toolbox = editor.gettoolbox())
        toolbox->refresh(nullptr);
}
