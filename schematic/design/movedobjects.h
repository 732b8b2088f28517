#pragma once

// Objects read from a block (a section, a project clip) into lists of their own, then moved onto
// the current sheet, so that a damaged block adds nothing to the sheet.

#include "platform/ombrel/point.h"
#include "schematic/objects/objectlist.h"

class VFILE;
struct CDBRENUMBER;

class MOVEDOBJECTS {
public:
    // Reads an OBJECT DATA block (with graphicsonly only scripts, graphics and images); 0 when it
    // is damaged, nothing then kept.
    int read(VFILE& file, int graphicsonly);
    // Moves every object read onto the current sheet, tagged, reset (renumbered with the record,
    // when one is given) and moved by the offset, and the wires between them with them.
    void place(POINT offset, CDBRENUMBER* renumber = nullptr);
    // The objects read and not yet placed.
    OBJECTLIST& getobjects() { return objects; }
    int count() const { return objects.count(); }

private:
    OBJECTLIST objects;
    OBJECTLIST wires;
};
