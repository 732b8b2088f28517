#pragma once

// The design clipboard's side of the editor: the block copied into the clipboard's bytes, and a
// clipboard block pasted onto the current sheet (schematic/design/designclip.h says its layout).
// Moving the bytes to and from the system's clipboard is the module's.

#include <cstddef>

#include "platform/ombrel/box.h"

class BLOCKHOST;
class RAMFILE;

// Writes the tagged objects (the tags' box, else the union of the tagged objects and wires snapped
// to the grid) or, with nothing tagged, the whole sheet. 1 when written whole; area is the one the
// block covers (void for a whole sheet).
int copyblock(BLOCKHOST& host, RAMFILE& file, BOX& area);
// Places the block: a whole sheet where it was (asking first when the sheet holds objects), any
// other block dragged from around the invocation point or the view's centre. A block of another
// version, a damaged one or one with nothing to paste here is refused with its message and
// changes nothing. 1 when objects were placed.
int pasteblock(BLOCKHOST& host, const void* bytes, size_t size);
