#pragma once

// The colours of the drawing-mode words the editor's plots draw with, from the design's defaults:
// an erase in the background, a drag by exclusive-or in the drag colour, tagged objects in the
// highlight colour, and the contrast colour for outlines on the paper.

#include "platform/win/colour.h"

void refresheditorstyles(COLORREF background);
