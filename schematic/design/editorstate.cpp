/*
 * Writes and reads the view-state record laid out in editorstate.h. The writer puts a zero length
 * first and patches it once the fields are written. The reader checks the length against what
 * remains, skips records of another tag, reads into a local copy and moves to the record's end.
 * findeditorstate repeats the read until a record is read or refused, or the file ends.
 */
#include "schematic/design/editorstate.h"

#include "core/files/vfile.h"
#include "core/files/vfnumbers.h"
#include "platform/ombrel/geomfile.h"

int writeeditorstate(VFILE& file, const EDITORSTATE& state)
{
    const long start = file.tell();
    int ok = vfputu32(0, file) && vfputu8(EDITORSTATETAG, file) && vfputu8(state.mode, file)
        && vfwrite(state.outputarea, file) && vfwrite(state.viewcentre, file)
        && vfwrite(state.gridorigin, file) && vfputu32(state.scale, file) && vfputu32(state.snapindex, file)
        && vfputu8(state.gridshown, file) && vfputu8(state.falseorigin, file) && vfputu8(state.metric, file)
        && vfputcoord(state.outputorigin.x, file) && vfputcoord(state.outputorigin.y, file)
        && vfputu32(state.crosshair, file) && vfputcoord(state.cursor.x, file)
        && vfputcoord(state.cursor.y, file);
    const long end = file.tell();
    // The length leaves out its own four bytes and the tag, so 69 bytes written give 64. A failed
    // write skips the patch and returns 0.
    ok = ok && file.seek(start, 0) && vfputu32(uint32_t(end - start - 5), file) && file.seek(end, 0);
    return ok;
}

EDITORSTATEREAD readeditorstate(VFILE& file, EDITORSTATE& state)
{
    uint32_t length = 0;
    uint8_t tag = 0;
    if (vfremaining(file) == 0)
        return STATE_NONE;
    // A length past the file's end is refused at once, before anything is skipped.
    if (!vfgetu32(file, length) || !vfgetu8(file, tag) || length > uint32_t(vfremaining(file)))
        return STATE_REFUSED;
    const long next = file.tell() + long(length);
    if (tag != EDITORSTATETAG) {
        file.seek(next, 0);
        return STATE_NONE;
    }
    // Fields are read into a copy so that a refused record leaves state as it was.
    EDITORSTATE read;
    const bool whole = vfgetu8(file, read.mode) && vfread(read.outputarea, file)
        && vfread(read.viewcentre, file) && vfread(read.gridorigin, file) && vfgetu32(file, read.scale)
        && vfgetu32(file, read.snapindex) && vfgetu8(file, read.gridshown) && vfgetu8(file, read.falseorigin)
        && vfgetu8(file, read.metric) && vfgetcoord(file, read.outputorigin.x)
        && vfgetcoord(file, read.outputorigin.y) && vfgetu32(file, read.crosshair)
        && vfgetcoord(file, read.cursor.x) && vfgetcoord(file, read.cursor.y);
    // The fields must lie within the record's length; a later version may add more after them.
    if (!whole || file.tell() > next)
        return STATE_REFUSED;
    // Bytes after the known fields are passed over, so a length of 70 skips 6.
    file.seek(next, 0);
    state = read;
    return STATE_READ;
}

EDITORSTATEREAD findeditorstate(VFILE& file, EDITORSTATE& state)
{
    // Each record passed over takes at least its length and tag, so the walk ends.
    EDITORSTATEREAD found = STATE_NONE;
    while (found == STATE_NONE && vfremaining(file) > 0)
        found = readeditorstate(file, state);
    return found;
}
