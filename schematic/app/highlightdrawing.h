#pragma once

// How the schematic draws an entry of the editor's highlight list (the item under the pointer,
// rising and fading): a translucent box about the item's extent or about a point, else the
// object itself, fainter by kind (tavimodes.h).

#include "framework/editor/applneditor.h"

// The box the entry's kind lights: the object's hit extent 25400 around it, or 63500 about the
// point; void for the kinds the object draws itself.
BOX highlightbox(const HIGHLIGHTOBJECT& entry);
// The entry on the device in the colour; the box of an item's extent is outlined with the style's
// line (its fill left off).
void drawhighlight(VGDVC& device, const HIGHLIGHTOBJECT& entry, COLORREF colour, const GSTYLE& outline);
