// A probe bound to the design database: an element named by the probe, which takes no part in
// annotation; renumbering and resets make the probe name itself again.

#include <cstdio>

#include "core/text/strutil.h"
#include "platform/hulvane/cdbcore.h"
#include "schematic/sim/probe.h"

namespace tavi {

void PROBE::reset()
{
    bound.element = nullptr;
    instance.clear();
    needsnaming = 1;
}

void PROBE::renumber(RENUMBER& record)
{
    elementid += record.offset;
    bound.element = nullptr;
    instance.clear();
    needsnaming = 1;
}

void PROBE::unannotate()
{
    setname("?");
    instance.clear();
    manualname = 0;
    // Named again from its net at the next update: the annotation of a placement unannotates a
    // probe that had just named itself, which then showed "?" while lists read its net's name.
    renamelater();
}

int PROBE::getannotinfo(std::string& name, int* elements)
{
    name = "[PROBE]";
    *elements = 0;
    needsnaming = 1;
    return 0;
}

int PROBE::getannotinfo(char* name, int* elements)
{
    std::string text;
    const int result = getannotinfo(text, elements);
    strnzcpy(name, text.c_str(), CDBNAMESIZE - 1);
    return result;
}

int PROBE::bind(CDBCORE* core, int, SHEET* sheet)
{
    const uint32_t before = elementid;
    bound.element = core->bindelement(sheet, &elementid, this);
    if (elementid != before)
        instance.clear();
    return 1;
}

void PROBE::getarea(BOX& box)
{
    box = getarea(AREACODES(AREA_ALL));
}

int PROBE::storeelement(ELEMENT* element)
{
    element->name = getname();
    element->props = props.gettext();
    element->tagged = istagged();
    return 0;
}

void PROBE::loadelement(ELEMENT* element)
{
    bound.element = element;
    setname(element->name.c_str());
    if (element->tagged)
        setflags(OBJ_TAGGED);
    else
        clearflags(OBJ_TAGGED);
}

void PROBE::unannotate(ELEMENT* element)
{
    if (element == bound.element) {
        unannotate();
        element->name = instancename();
        return;
    }
    char name[16];
    std::snprintf(name, sizeof name, "P%08X", element->id);
    setname(name);
    element->name = name;
}

} // namespace tavi
