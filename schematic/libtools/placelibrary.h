#pragma once

// Every entry of a library placed on the design's root sheets, in index order and in rows from
// the top-left corner of each sheet inside a margin of a tenth of an inch: devices as components
// at their own orientation, pinout scripts ("[NAME]") as scripts holding their text. Each object
// goes on a grid of a tenth of an inch with a tenth between neighbours; a row that is full starts
// the next below its tallest object, and a sheet that is full a new root sheet. A device or script
// the library cannot give is left out and told.
// Callers: the schematic module's Place Library command.

#include <string>
#include <vector>

class DESIGN;
class DLIB;

struct PLACELIBRARY {
    int placed = 0;
    int sheets = 1; // the root sheets that took entries
    std::vector<std::string> faults; // one text for each entry left out
};

// Onto the current sheet and root sheets added after it; showproperties leaves the components'
// properties shown.
PLACELIBRARY placelibrary(DESIGN& design, DLIB& library, int showproperties);
