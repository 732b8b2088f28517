#pragma once

// The editor's view state that a project's design entry carries after the design when the user
// keeps the editing context ("Save Context"), so that a project reopens at the view it was left
// in. Little-endian:
//   u32     length: the bytes after the tag byte (64 in this version's record)
//   u8      tag 'v' (118); a record of another tag is skipped whole
//   u8      the editing mode
//   BOX     the output area (void: the whole design)
//   POINT   the view's centre
//   POINT   the grid origin
//   u32     the scale
//   u32     the snap index
//   u8 x 3  grid shown, false origin, metric coordinates
//   coord   the output origin's x, then its y
//   u32     the crosshair mode
//   coord   the cursor's x, then its y
// A record of this version begins 40 00 00 00 76 followed by the mode byte.

#include <cstdint>

#include "platform/ombrel/box.h"

class VFILE;

constexpr uint8_t EDITORSTATETAG = 'v';

struct EDITORSTATE {
    uint8_t mode = 0;
    BOX outputarea = VOIDBOX;
    POINT viewcentre;
    POINT gridorigin;
    uint32_t scale = 0;
    uint32_t snapindex = 0;
    uint8_t gridshown = 0;
    uint8_t falseorigin = 0;
    uint8_t metric = 0;
    POINT outputorigin;
    uint32_t crosshair = 0;
    POINT cursor;
};

// Writes the record at the file's position, its length patched once the rest is written. 1 when
// every byte went in.
int writeeditorstate(VFILE& file, const EDITORSTATE& state);

// What readeditorstate found.
enum EDITORSTATEREAD { STATE_NONE = 0, STATE_READ = 1, STATE_REFUSED = -1 };
// Reads a record at the file's position: STATE_READ with state filled; STATE_NONE at the end of
// the file or after skipping a record of another tag; STATE_REFUSED, with state untouched, when
// the length runs past the end of the file or the record is shorter than its fields.
EDITORSTATEREAD readeditorstate(VFILE& file, EDITORSTATE& state);
// The view state among the records that follow a design: records of other tags are passed over
// until one of this tag is read. STATE_NONE when none is there.
EDITORSTATEREAD findeditorstate(VFILE& file, EDITORSTATE& state);
