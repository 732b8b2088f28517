// The block commands of the schematic window: the block operations work on the editor's view,
// tags and undo frames, with its messages; turning and aligning ask in their forms.

#include "schematic/app/clips/taviclips.h"

#include "framework/bars/orntbar.h"
#include "framework/editor/applneditor.h"
#include "framework/objects/selection.h"
#include "platform/drelm/control.h"
#include "platform/drelm/form.h"
#include "platform/tirsk/reporting.h"
#include "schematic/app/clips/taviblockhost.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/editing/blockops.h"

namespace {

// The align form's choices live for the run.
int alignmode = ALIGN_CENTREVERTICALLY;
// Kept at namespace scope, so the align form reopens with the last choices confirmed in this run.
int alignreference = ALIGN_BOUNDS;

// The rotate form: the angle in degrees and the two mirrors.
class ROTATEFORM final : public IFORMHANDLER {
public:
    ROTATEFORM(int degrees, int mirror)
        : degrees(degrees)
        , mirror(mirror)
    {
    }
    // If any of the three controls is missing, default handling applies and neither value is
    // touched.
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        CONTROL* angle = form.getctrl("ANGLE");
        CONTROL* x = form.getctrl("MIRRORX");
        CONTROL* y = form.getctrl("MIRRORY");
        if (!angle || !x || !y)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            angle->setvalue(degrees);
            // Bit 1 of mirror is the X mirror and bit 2 the Y mirror; the same layout is rebuilt
            // on closing.
            x->check(mirror & 1);
            y->check((mirror & 2) != 0);
            return DLG_HANDLED;
        }
        // Values are read back only on closing with OK. Cancelling keeps the values the form was
        // opened with.
        if (msg == DLGM_CLOSING && wparam == IDOK) {
            degrees = int(angle->getvalue());
            mirror = (y->ischecked() ? 2 : 0) | (x->ischecked() ? 1 : 0);
        }
        return DLG_DEFAULT;
    }

    int degrees;
    int mirror;
};

// The align form: the mode and the reference, each a radio group.
class ALIGNFORM final : public IFORMHANDLER {
public:
    DLGCODES callback(FORM& form, unsigned msg, unsigned wparam, long lparam) override
    {
        CONTROL* mode = form.getctrl("MODE");
        CONTROL* reference = form.getctrl("REFERENCE");
        if (!mode || !reference)
            return DLG_DEFAULT;
        if (msg == DLGM_START) {
            mode->setvalue(alignmode);
            reference->setvalue(alignreference);
            return DLG_HANDLED;
        }
        if (msg == DLGM_CLOSING && wparam == IDOK) {
            alignmode = int(mode->getvalue());
            alignreference = int(reference->getvalue());
        }
        return DLG_DEFAULT;
    }
};

} // namespace

// Each block command builds a short-lived host over the module's editor and hands it to the shared
// block operation.
int TAVICLIPS::blockcopy()
{
    TAVIBLOCKHOST host(module.editor());
    return ::blockcopy(host);
}

int TAVICLIPS::blockmove()
{
    TAVIBLOCKHOST host(module.editor());
    return ::blockmove(host);
}

int TAVICLIPS::blockdelete()
{
    TAVIBLOCKHOST host(module.editor());
    return ::blockdelete(host);
}

int TAVICLIPS::blockrotate()
{
    int angle = 0;
    int mirror = 0;
    int snappivot = 0;
    // Only the low 12 bits of the command select the turn or mirror.
    switch (module.editor().geteditstatus().command & 0xFFF) {
    case CMD_BLOCKROTATE: {
        ORNTBAR* orntbar = module.getorntbar();
        // The orientation bar's rotation is in tenths of a degree, so 900 opens the form at 90.
        // Without a bar, the form opens at 0 with no mirror.
        ROTATEFORM handler(orntbar ? orntbar->rot() / 10 : 0, orntbar ? orntbar->mir() : 0);
        FORM form(module.editor().gethwnd(), "EDIT_ROTATE", &handler);
        if (form.open(DLG_MODAL, LT_NONE) != IDOK)
            return 0;
        // The result goes back to tenths within one turn: 450 degrees gives 4500 % 3600 = 900. A
        // negative entry keeps its sign, so -90 gives -900.
        angle = handler.degrees * 10 % 3600;
        mirror = handler.mirror;
        break;
    }
    case CMD_ROTATEANTICLOCKWISE:
        angle = 900;
        // Only the quarter turns ask the pivot to be snapped; the half turn and the mirrors do
        // not.
        snappivot = 1;
        break;
    case CMD_ROTATECLOCKWISE:
        angle = -900;
        snappivot = 1;
        break;
    case CMD_ROTATE180:
        angle = 1800;
        break;
    case CMD_XMIRROR:
        mirror = 1;
        break;
    case CMD_YMIRROR:
        mirror = 2;
        break;
    default:
        // The control bar's angle names no turn: the identity changes nothing.
        return 0;
    }
    TAVIBLOCKHOST host(module.editor());
    return ::blockrotate(host, angle, mirror, snappivot);
}

int TAVICLIPS::edit_align()
{
    SELECTION block;
    // The form is not shown at all when the edit status yields no block.
    if (!getblock(module.editor().geteditstatus(), block)) {
        error(getapplnmessage(MSG_NOTHINGTOALIGN));
        return 0;
    }
    ALIGNFORM handler;
    FORM form(module.editor().gethwnd(), "EDIT_ALIGN", &handler);
    if (form.open(DLG_MODAL, LT_NONE) != IDOK)
        return 0;
    TAVIBLOCKHOST host(module.editor());
    // alignmode and alignreference now hold what the form just confirmed.
    return blockalign(host, alignmode, alignreference);
}

int TAVICLIPS::checksnippets(SELECTION& selection)
{
    TAVIBLOCKHOST host(module.editor());
    return ::checksnippets(host, selection);
}
