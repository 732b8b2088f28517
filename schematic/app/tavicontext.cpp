// The editing context a project keeps when "Save Context" is on: the mode, the view's zoom and
// centre, the grid, the origins and the cursor, written after the design in its entry and given
// back to the editor when the project is opened again.

#include <algorithm>

#include "schematic/app/taviapp.h"
#include "schematic/app/tavicommands.h"
#include "schematic/editing/editmodes.h"

namespace {

// The modes a user can leave the editor in: the mode bar's.
bool isbarmode(int mode)
{
    return (mode >= MODE_SELECTION && mode <= MODE_SUBCIRCUIT)
        || (mode >= MODE_TERMINAL && mode <= MODE_INSTRUMENT)
        || (mode >= MODE_2DLINE && mode <= MODE_2DMARKER);
}

} // namespace

EDITORSTATE TAVIAPP::geteditorstate() const
{
    EDITORSTATE state;
    state.mode = uint8_t(isbarmode(mode) ? mode : MODE_SELECTION);
    state.outputarea = editstatus.outputarea;
    state.viewcentre = editstatus.viewcentre;
    state.gridorigin = editstatus.gridorigin;
    state.scale = uint32_t(editstatus.scale);
    state.snapindex = uint32_t(editstatus.snapindex);
    state.gridshown = uint8_t(editstatus.gridkind);
    state.falseorigin = uint8_t(editstatus.falseorigin != 0);
    state.metric = uint8_t(editstatus.metric != 0);
    state.outputorigin = editstatus.outputorigin;
    state.crosshair = editstatus.crosshair;
    state.cursor = editstatus.cursor;
    return state;
}

void TAVIAPP::applyeditorstate(const EDITORSTATE& state)
{
    // What the file says is checked: a mode, snap or scale this editor does not have is left as
    // it is.
    if (state.snapindex < std::size(TAVISNAPS))
        editstatus.snapindex = int(state.snapindex);
    editstatus.outputarea = state.outputarea;
    editstatus.gridkind = state.gridshown;
    editstatus.falseorigin = state.falseorigin != 0;
    editstatus.metric = state.metric != 0;
    setgrid(state.gridorigin, 0);
    editstatus.outputorigin = state.outputorigin;
    editstatus.crosshair = state.crosshair;
    editstatus.cursor = state.cursor;
    if (isbarmode(state.mode))
        setmode(state.mode);
    const int scale
        = state.scale >= uint32_t(editstatus.minscale) && state.scale <= uint32_t(editstatus.maxscale)
        ? int(state.scale)
        : editstatus.scale;
    if (maindevice)
        setscale(state.viewcentre, scale, 1);
    else {
        editstatus.viewcentre = state.viewcentre;
        editstatus.scale = scale;
    }
}

std::optional<EDITORSTATE> TAVIAPP::savedcontext() const
{
    if (!savecontext)
        return std::nullopt;
    return geteditorstate();
}

void TAVIAPP::restorecontext(const std::optional<EDITORSTATE>& state)
{
    pendingstate = state;
    if (pendingstate && maindevice) {
        applyeditorstate(*pendingstate);
        pendingstate.reset();
    }
}
