/*
 * Reads a block into the object's own object and wire lists, then moves each item into the sheet's
 * lists. Each object is tagged, renumbered or reset, and shifted by the offset.
 */
#include "schematic/design/movedobjects.h"

#include <string>
#include <vector>

#include "platform/hulvane/cdbrecords.h"
#include "platform/ombrel/cts.h"
#include "schematic/design/objectblock.h"
#include "schematic/objects/object.h"

int MOVEDOBJECTS::read(VFILE& file, int graphicsonly)
{
    OBJECTLIST* sheetobjects = getobjectlist();
    OBJECTLIST* sheetwires = getwirelist();
    // The block reader adds to whatever lists are current, so they point here for the read. They
    // are restored before the result is looked at, so even a failed read leaves the sheet's lists
    // current.
    setcurrentlists(&objects, &wires);
    std::string fault;
    int added = readobjects(objects, file, 1, graphicsonly, &fault);
    setcurrentlists(sheetobjects, sheetwires);
    // A negative count means a damaged block, and whatever it left in the private lists is
    // dropped.
    if (added < 0) {
        objects.clear();
        wires.clear();
        return 0;
    }
    return 1;
}

void MOVEDOBJECTS::place(POINT offset, CDBRENUMBER* renumber)
{
    OBJECTLIST* sheetobjects = getobjectlist();
    OBJECTLIST* sheetwires = getwirelist();
    if (!sheetobjects || !sheetwires)
        return;
    std::vector<BASE*> placedwires;
    // Each pass takes the list's current first item and stops once the list is empty. The wires
    // are remembered so they can be shifted after the objects.
    while (BASE* wire = wires.first()) {
        sheetwires->add(wire, 1);
        placedwires.push_back(wire);
    }
    while (BASE* item = objects.first()) {
        sheetobjects->add(item, 1);
        if (auto* object = dynamic_cast<OBJECT*>(item)) {
            object->tag();
            if (renumber)
                object->renumber(*renumber);
            else
                object->reset();
            // Only OBJECT items are adjusted; every item, object or not, loses its OBJ_SAVING
            // mark.
            object->map(CTS(offset), 1);
        }
        item->clearflags(OBJ_SAVING);
    }
    // The objects took the wires' ends along; the paths between follow them.
    for (BASE* wire : placedwires)
        wire->map(CTS(offset), 1);
}
