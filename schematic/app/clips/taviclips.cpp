// The schematic's part of the project's clips, served to the project (interface 31), and the
// File commands that import and export a clip file through the project.

#include "schematic/app/clips/taviclips.h"

#include <strings.h>

#include "core/files/paths.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/objects/selection.h"
#include "platform/drelm/fileselector.h"
#include "platform/win/modules.h"
#include "schematic/app/clips/clipthumbnail.h"
#include "schematic/app/clips/taviblockhost.h"
#include "schematic/app/showfaults.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/circuit.h"
#include "schematic/design/clipserver.h"
#include "schematic/design/design.h"
#include "schematic/design/movedobjects.h"
#include "schematic/design/sectionfile.h"
#include "shell/project/ivktproject.h"

namespace {

// The grid of a clip placed in free room.
constexpr int CLIPGRID = 254000;
// The program's export naming the clips folder.
constexpr const char* CLIPSFOLDEREXPORT = "snippets_path";

// The extension is compared without regard to case, so ".sec" and ".Sec" take the section route as
// well.
bool issection(const char* path)
{
    return strcasecmp(dotext(path), ".SEC") == 0;
}

} // namespace

// Only the reference is kept, so the module must outlive this object.
TAVICLIPS::TAVICLIPS(ITAVIMODULE& module)
    : module(module)
{
}

TAVICLIPS::~TAVICLIPS()
{
    // The clipboard watch captures this object; cutting it here keeps its handler from running on
    // a destroyed object when the block later leaves the clipboard.
    forgetclipboard();
}

IMODULE* TAVICLIPS::queryinterface(unsigned id)
{
    // Every id goes to the editor's own query, so the project reaches the module's interfaces
    // through the clip server too.
    return module.editor().queryinterface(id);
}

int TAVICLIPS::selectclip(CDBCORE& cdb, SNIPPET* clip)
{
    MODULESCOPE scope(&module.editor());
    // A null clip gives 0 without tagging anything; otherwise the design's tagging result is the
    // answer.
    return clip && tagclipelements(getdesign(), cdb);
}

int TAVICLIPS::loadclip(const char* entry, APPLNARCHIVE& archive, SNIPPET* clip)
{
    MODULESCOPE scope(&module.editor());
    SHOWNFAULTS faults;
    return clip && loadclipentry(getdesign(), archive, entry, *clip);
}

int TAVICLIPS::saveclip(const char* entry, APPLNARCHIVE& archive, SNIPPET* clip)
{
    MODULESCOPE scope(&module.editor());
    // A null clip is refused before the archive is touched.
    if (!clip)
        return 0;
    const int saved = saveclipentry(getdesign(), archive, entry, *clip);
    // The thumbnail is set whether or not the save succeeded; the answer is still the save's.
    setclipthumbnail(*clip);
    return saved;
}

POINT TAVICLIPS::centredoffset(const BOX& area) const
{
    // Objects on the grid stay on it: the move is a whole number of snap steps.
    const APPLNEDITSTATUS& editstatus = module.editor().geteditstatus();
    const POINT centre = area.centre();
    // The move takes the area's centre to the view's: an area centred at (300, 200) with the view
    // at (1000, 500) moves by (700, 300) before snapping.
    const POINT move(editstatus.viewcentre.x - centre.x, editstatus.viewcentre.y - centre.y);
    // The move is held as a one-point box so the box's grid snap can round it; with no positive
    // snap value it stays exact.
    BOX snapped(move, move);
    if (editstatus.snapvalue > 0)
        snapped.snap(POINT(), editstatus.snapvalue);
    return POINT(snapped.x1, snapped.y1);
}

int TAVICLIPS::placeclip(SNIPPET* clip, CDBCORE& cdb, int flag)
{
    if (!clip)
        return 0;
    MODULESCOPE scope(&module.editor());
    SHOWNFAULTS faults;
    const BOX area = cliparea(*clip);
    MOVEDOBJECTS objects;
    // Nothing is inserted when the clip's objects cannot be read.
    if (!readclipobjects(getdesign(), *clip, objects))
        return 0;
    POINT offset;
    // With an invalid area the offset stays as constructed and the clip is inserted without any
    // drag.
    if (area.isvalid()) {
        if (flag) {
            // Placed for the firmware: in free room of the sheet, on the tenth-inch grid.
            BOX room;
            CCT_ENTRY* circuit = getdesign().getcurrentcircuit();
            // When no room is found the offset stays as constructed, so the clip keeps its own
            // place.
            if (circuit && circuit->findroom(room, area, CLIPGRID).isvalid())
                offset = POINT(room.x1 - area.x1, room.y1 - area.y1);
        } else {
            // The user drags the clip's own objects into place, not an empty frame.
            offset = centredoffset(area);
            SELECTION block(area);
            for (BASE* item = objects.getobjects().first(); item; item = item->getnext())
                block.addobject(item);
            // A cancelled drag returns before insertclip, so nothing reaches the design or the
            // undo.
            if (!dragblock(&block, offset))
                return 0;
        }
    }
    // The insertion goes through the module's undo with the offset the branch above chose.
    insertclip(getdesign(), module.getundo(), cdb, *clip, objects, offset);
    redrawview();
    return 1;
}

int TAVICLIPS::deleteclip(SNIPPET* clip, CDBCORE& cdb)
{
    if (!clip)
        return 0;
    MODULESCOPE scope(&module.editor());
    if (!removeclipobjects(getdesign(), module.getundo(), cdb, *clip))
        return 0;
    redrawview();
    return 1;
}

void TAVICLIPS::redrawview()
{
    // Without a window there is no view to redraw, so the call is skipped.
    if (module.editor().gethwnd())
        module.editor().view_redraw();
}

IDOCSERVER* TAVICLIPS::docserver()
{
    // The editor's answer for the document server id is taken as that interface; a null answer
    // passes through to the project.
    return static_cast<IDOCSERVER*>(module.editor().queryinterface(IID_DOCSERVER));
}

const char* TAVICLIPS::clipsfolder()
{
    // The main executable is searched for an exported symbol of this name, read as a text; an
    // empty text counts as none.
    const auto* exported
        = reinterpret_cast<const char*>(GetProcAddress(GetModuleHandleA(nullptr), CLIPSFOLDEREXPORT));
    if (exported && *exported)
        return exported;
    APPLNPROCESS* process = module.editor().getprocess();
    // No process gives a null folder.
    return process ? process->getdatapath("Snippets") : nullptr;
}

int TAVICLIPS::file_importclip()
{
    FILESELECTOR selector("Import Project Clip (Snippet) File",
        "Project Clip Files|*.vktclip|V7 Section Files|*.SEC|All Files|*.*", "vktclip", clipsfolder());
    if (!selector.open(module.editor().gethwnd()))
        return 0;
    const char* path = selector.getpath();
    if (issection(path)) {
        // Section files are placed here, not by the project: the callback centres the area on the
        // view and drags only its outline, unlike placeclip, which drags the clip's own objects;
        // its false answer reports a cancelled drag.
        const int placed = importsection(getdesign(), path, [this](const BOX& area, POINT& offset) {
            offset = centredoffset(area);
            SELECTION outline(area);
            return dragblock(&outline, offset) != 0;
        });
        if (placed)
            redrawview();
        return placed;
    }
    IVKTPROJECT* project = module.getvktproject();
    // Without a project nothing is imported and the answer is 0, as for a cancel.
    return project ? project->importsnippet(path, docserver(), getdesign().getcurrentsheet()) : 0;
}

int TAVICLIPS::file_exportclip()
{
    FILESELECTOR selector(
        "Export Project Clip (Snippet) File", "Project Clip Files|*.vktclip", "vktclip", clipsfolder());
    if (!selector.save(module.editor().gethwnd()))
        return 0;
    IVKTPROJECT* project = module.getvktproject();
    // The clip exported is the current sheet's, through the module's document server.
    return project ? project->exportsnippet(selector.getpath(), docserver(), getdesign().getcurrentsheet())
                   : 0;
}

int TAVICLIPS::dragblock(APPLNOBJECT* block, POINT& offset)
{
    // The host wraps the editor so the shared drag routine works on this module's view.
    TAVIBLOCKHOST host(module.editor());
    return ::dragblock(host, block, offset);
}
