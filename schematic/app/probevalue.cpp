/*
 * Looks up a probe's value in a running simulation and shows it at the pointer. The object's
 * DUMPID, qualified by the current module's path, is looked up through the simulation host, and
 * the answer goes into an information box.
 */
#include "schematic/app/probevalue.h"

#include <string>

#include "platform/drelm/messageboxes.h"
#include "platform/hulvane/cdbrecords.h"
#include "platform/win/input.h"
#include "platform/win/window.h"
#include "schematic/app/simhost.h"
#include "schematic/design/design.h"
#include "schematic/objects/base.h"

namespace {

// The current module's path from the top ("AMP.STAGE"); empty on a root sheet.
std::string modulepath(const MODULE* module)
{
    std::string path;
    // Walks upward while a module has a parent, putting each name in front. For example, STAGE
    // inside AMP gives "AMP.STAGE", and the root, which has no parent, adds nothing.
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
    // Example: DUMPID "V1" on that sheet is asked for as "AMP.STAGE_V1".
    const std::string name = path.empty() ? dumpid : path + "_" + dumpid;
    const char* value = host->getvalue(name.c_str());
    if (!value)
        return 0;
    const char* title = object->getprop("PROBENAME");
    // The box shows at the pointer, placed in the application window's client area.
    HWND application = GetActiveWindow();
    // Without an active window the pointer stays in screen coordinates and the box gets a null
    // parent.
    if (application)
        application = GetAncestor(application, GA_ROOT);
    tagPOINT pointer {};
    GetCursorPos(&pointer);
    if (application)
        ScreenToClient(application, &pointer);
    infboxat(application, pointer.x, pointer.y, title && *title ? title : dumpid, value);
    return 1;
}
