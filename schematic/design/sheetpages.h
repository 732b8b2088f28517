#pragma once

// The design's sheets drawn as the pages of a print or an export: each page shows the marked area
// or the sheet's drawing, wires first, over the master sheet when that has the sheet's size.

#include <functional>

#include "platform/ombrel/box.h"

class CCT_ENTRY;
class DESIGN;
class VGDVC;

struct SHEETPAGES {
    int allsheets = 0; // every sheet of every board, else the current sheet
    BOX area = VOIDBOX; // shown on each page in place of the sheet's drawing when valid
    int taggedonly = 0; // only the tagged objects and wires
    int masterbehind = 1; // the master sheet drawn under a sheet of its size
    // Asked between sheets of a device that needs new paper for each; false stops the output.
    std::function<bool()> nextsheetready;
};

// Draws the pages onto the begun device, a page a sheet, selecting each sheet drawn; the sheet
// current before is current again after.
void plotsheetpages(DESIGN& design, const SHEETPAGES& pages, VGDVC& device);

// What a sheet's page shows: its objects and wires grown by a twentieth of an inch; an empty sheet
// that margin about the origin.
BOX sheetpagearea(CCT_ENTRY& circuit);
