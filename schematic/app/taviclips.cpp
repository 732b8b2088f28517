// The schematic's part of the project's clips, served to the project (interface 31).

#include "schematic/app/taviapp.h"
#include "schematic/design/clipserver.h"

int TAVIAPP::selectclip(CDBCORE& cdb, SNIPPET* clip)
{
    return clip && tagclipelements(getdesign(), cdb);
}

int TAVIAPP::loadclip(const char* entry, APPLNARCHIVE& archive, SNIPPET* clip)
{
    return clip && loadclipentry(getdesign(), archive, entry, *clip);
}

int TAVIAPP::saveclip(const char* entry, APPLNARCHIVE& archive, SNIPPET* clip)
{
    return clip && saveclipentry(getdesign(), archive, entry, *clip);
}

int TAVIAPP::placeclip(SNIPPET* clip, CDBCORE& cdb, int flag)
{
    if (!clip)
        return 0;
    BOX area = cliparea(*clip);
    POINT offset;
    // The firmware's clips go back where they were taken from.
    if (area.isvalid() && !flag) {
        // Objects on the grid stay on it: the move is a whole number of snap steps.
        POINT centre = area.centre();
        POINT move(editstatus.viewcentre.x - centre.x, editstatus.viewcentre.y - centre.y);
        BOX snapped(move, move);
        if (editstatus.snapvalue > 0)
            snapped.snap(POINT(), editstatus.snapvalue);
        offset = POINT(snapped.x1, snapped.y1);
    }
    if (!insertclip(getdesign(), undo, cdb, *clip, offset))
        return 0;
    if (hwnd)
        view_redraw();
    return 1;
}

int TAVIAPP::deleteclip(SNIPPET* clip, CDBCORE& cdb)
{
    if (!clip || !removeclipobjects(getdesign(), undo, cdb, *clip))
        return 0;
    if (hwnd)
        view_redraw();
    return 1;
}
