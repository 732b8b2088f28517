// An active component's model library: found along the model folders, loaded, asked for the
// device's model, and freed again (activecomponent.h).

#include <cstring>
#include <string>

#include "core/files/paths.h"
#include "platform/hulvane/librarypaths.h"
#include "platform/win/installation.h"
#include "platform/win/modules.h"
#include "platform/win/winerror.h"
#include "schematic/objects/device.h"
#include "schematic/objects/objectflags.h"
#include "schematic/objects/styletables.h"
#include "schematic/sim/active/activecomponent.h"
#include "schematic/sim/active/activemessages.h"

namespace {

// The library's file along the model folders and among the suite's own (installation.h). A name
// with a folder part is never looked up: a design names no code outside those folders.
bool findlibrary(const std::string& name, std::string& found)
{
    if (name.empty() || name.find_first_of("/\\:") != std::string::npos)
        return false;
    char disk[PATHBUFFER];
    addext(disk, name.c_str(), "so");
    found = findmodellibrary(module_paths, disk);
    return !found.empty();
}

} // namespace

std::string ACTIVECOMPONENT::modellibrary()
{
    std::string name;
    if (!device)
        return name;
    const char* chosen = COMPONENT::getprop("MODDLL");
    std::string value = chosen && *chosen ? chosen : "";
    if (!value.empty()) {
        // The part's own choice of library: its first field, "DLL" where it has no extension.
        char named[PATHBUFFER];
        value = value.substr(0, value.find(','));
        adddefext(named, value.substr(0, PATHBUFFER - 5).c_str(), "DLL");
        return named;
    }
    device->getmodeldll(nullptr, name);
    return name;
}

ICOMPONENTMODEL* ACTIVECOMPONENT::loadactivemodel(int flag, IMODELHOST* given)
{
    if (model) {
        // A part with markers keeps the model of its editing: a run hands it the host.
        if (given)
            host = given;
        return model;
    }
    if (flag == 1 && !markerflag)
        return nullptr;
    const std::string name = modellibrary();
    if (name.empty())
        return nullptr;
    const char* reference = ref.isempty() ? device->name : ref.gettext();
    std::string file;
    HMODULE loaded = nullptr;
    if (findlibrary(name, file))
        loaded = LoadLibraryA(file.c_str());
    if (!loaded) {
        const unsigned long code = file.empty() ? ERROR_MOD_NOT_FOUND : GetLastError();
        reportfault(MSG_MODELNOTFOUND.id, MSG_MODELNOTFOUND.text, name.c_str(), reference, code);
        return nullptr;
    }
    const auto create = reinterpret_cast<CREATEACTIVEMODELPROC>(GetProcAddress(loaded, "createactivemodel"));
    if (!create) {
        reportfault(MSG_NOCREATEMODEL.id, MSG_NOCREATEMODEL.text, name.c_str());
        FreeLibrary(loaded);
        return nullptr;
    }
    ICOMPONENTMODEL* made = create(device->name);
    if (!made) {
        reportfault(MSG_NOMODELCREATED.id, MSG_NOMODELCREATED.text, name.c_str(), reference);
        FreeLibrary(loaded);
        return nullptr;
    }
    library = loaded;
    model = made;
    creategstyle(nullptr);
    createtstyle(nullptr);
    current = base = nullptr;
    factor = 2540;
    host = given;
    model->attach(this);
    modelactions = model->actuate(0, 0, 0, ACTUATE_PROBE);
    return model;
}

void ACTIVECOMPONENT::unloadactivemodel(int flag)
{
    if (model && (flag == 1 || !markerflag)) {
        const auto destroy
            = reinterpret_cast<DELETEACTIVEMODELPROC>(GetProcAddress(library, "deleteactivemodel"));
        if (destroy)
            destroy(model);
        else
            reportfault(MSG_NODELETEMODEL.id, "%s", MSG_NODELETEMODEL.text);
        FreeLibrary(library);
        library = nullptr;
        model = nullptr;
        gstyles.clear();
        tstyles.clear();
        gstyle = nullptr;
        tstyle = nullptr;
        changed();
        modelactions = 0;
        keymask = 0;
        claimedkeys.clear();
    }
    host = nullptr;
}
