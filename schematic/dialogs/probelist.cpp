#include "schematic/dialogs/probelist.h"

#include <algorithm>

#include <strings.h>

#include "core/text/alnum.h"
#include "platform/hulvane/cdbrecords.h"
#include "schematic/design/design.h"
#include "schematic/objects/objectlist.h"

namespace {

// "AMP.FILTER." for a sheet of the module FILTER inside AMP; "" for a root sheet.
std::string modulepath(const SHEET* sheet)
{
    std::string path;
    for (const MODULE* module = sheet ? sheet->module : nullptr; module && module->parent;
         module = module->parent->module)
        path = module->name + "." + path;
    return path;
}

// The entry of an object for the mode; false when the mode does not list it.
bool entryof(BASE* item, int mode, PROBE_INSTANCE& entry)
{
    const char* reference = item->getprop("REF");
    if (mode == PROBESEL_PROBES || mode == PROBESEL_GENERATORS) {
        const bool generators = mode == PROBESEL_GENERATORS;
        const char* value = item->getprop(generators ? "SOURCENAME" : "PROBENAME");
        // A generator is a probe too: the probes' list leaves it out.
        if (!value || (!generators && item->getprop("SOURCENAME")))
            return false;
        const char* instance = item->getprop("INSTANCE");
        entry.instance = std::string(generators ? "G" : "")
            + (std::string(value) == "*" ? (reference ? reference : "") : (instance ? instance : value));
    } else {
        const char letter = char(unsigned(mode) >> 24);
        if (!reference || !letter || strncasecmp(reference, &letter, 1) != 0)
            return false;
        entry.instance = reference;
    }
    entry.reference = reference ? reference : "";
    return true;
}

} // namespace

std::vector<PROBE_INSTANCE> listprobes(DESIGN& design, int mode)
{
    mode &= ~PROBESEL_WITHNONE;
    std::vector<PROBE_INSTANCE> found;
    SHEET* remembered = design.getcurrentsheet();
    for (SHEET* sheet = design.walkfirstsheet(1, 0, 1); sheet; sheet = design.walknextsheet()) {
        OBJECTLIST* objects = getobjectlist();
        const std::string path = modulepath(sheet);
        for (BASE* item = objects ? objects->first() : nullptr; item; item = item->getnext()) {
            PROBE_INSTANCE entry;
            if (!entryof(item, mode, entry))
                continue;
            entry.instance = path + entry.instance;
            found.push_back(std::move(entry));
        }
    }
    if (remembered)
        design.selectsheet(remembered);
    std::stable_sort(found.begin(), found.end(), [](const PROBE_INSTANCE& a, const PROBE_INSTANCE& b) {
        return alnumcmp(a.instance.c_str(), b.instance.c_str()) < 0;
    });
    return found;
}
