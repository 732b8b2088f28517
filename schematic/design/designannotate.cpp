// Annotation of single objects: a placed component takes the next free reference of its prefix on
// the board.

#include <string>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbrecords.h"
#include "schematic/design/design.h"
#include "schematic/objects/object.h"

void DESIGN::initannotator(const char* prefix)
{
    annotator.initialize(prefix, cursheet);
}

std::string DESIGN::nextfreename(const char* prefix)
{
    // The sheet's components placed since it was entered join the database first, so that their
    // references count as taken.
    syncsheet(4, nullptr);
    initannotator(prefix);
    char name[CDBNAMESIZE];
    return annotator.nextfreename(name, sizeof name) ? name : "";
}

int DESIGN::annotateobject(OBJECT* object, int mode)
{
    const char* current = object ? object->getprop("REF") : nullptr;
    std::string name;
    int elements = 0;
    if (!current || !object->getannotinfo(name, &elements))
        return 0;
    char reference[CDBNAMESIZE];
    strnzcpy(reference, current, sizeof reference);
    annotator.process(reference, name.c_str(), elements, mode);
    object->setprop(nullptr, "REF", reference, 4);
    return elements != 0;
}
