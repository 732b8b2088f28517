#include "schematic/app/probevalue.h"

#include <string>

#include "platform/hulvane/cdbrecords.h"
#include "platform/win/messagebox.h"
#include "schematic/app/simhost.h"
#include "schematic/design/design.h"
#include "schematic/objects/base.h"

namespace {

// The current module's path from the top ("AMP.STAGE"); empty on a root sheet.
std::string modulepath(const MODULE* module)
{
    std::string path;
    for (; module && module->parent; module = module->parent->module)
        path = path.empty() ? module->name : module->name + "." + path;
    return path;
}

} // namespace

int showprobevalue(ISIMULATIONHOST* host, BASE* object, int)
{
    const char* dumpid = object ? object->getprop("DUMPID") : nullptr;
    if (!dumpid || !*dumpid || !host || !host->issimulating())
        return 0;
    const std::string path = modulepath(getdesign().getcurrentmodule());
    const std::string name = path.empty() ? dumpid : path + "_" + dumpid;
    const char* value = host->getvalue(name.c_str());
    if (!value)
        return 0;
    const char* title = object->getprop("PROBENAME");
    MessageBoxA(nullptr, value, title && *title ? title : dumpid, MB_OK | MB_ICONINFORMATION);
    return 1;
}
