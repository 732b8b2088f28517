/*
 * Loads program modules from libraries and tears them down, keeping one record per module name in
 * modules. createmoduleinstance checks the name, loads the library once, calls its exported
 * creator and initialises the module under its own context and registry key. deletemoduleinstance
 * reverses these steps, and destroymodules empties the list. Outside modules may be absent and
 * then yield null, while failing to load any other module ends the process. getmoduleinterface and
 * loadmodulewindow load modules on demand.
 */
#include <cctype>
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/files/paths.h"
#include "core/text/strutil.h"
#include "core/windows/registry.h"
#include "framework/appln/applnprocess.h"
#include "platform/drelm/messageboxes.h"
#include "platform/win/input.h"
#include "platform/win/messagebox.h"
#include "platform/win/messagequeue.h"
#include "platform/win/modules.h"
#include "platform/win/styles.h"
#include "platform/win/system.h"
#include "platform/win/window.h"

namespace {

constexpr const char* failedtoload = "Failed to load module '%s'. Please reinstall the product.";
constexpr const char* loadingmodule = "Loading %s...";
// Posted to the frame by loadmodulewindow, with the window's index in the low word of lparam.
constexpr UINT WM_SELECTWINDOW = 0x541;

// Modules outside the system that a program may ask for: when one is not installed, its
// interfaces are null and the program goes on.
constexpr const char* outsidemodules[] = {
    "BRIX",
    "ZMVSTUDIO",
    "MERVALE",
    "SPANDO",
    "KORLIX",
    "TUMBRAL",
    "GRESHOLD",
    "LIBMAN", // the library manager, which the library selectors open
    "STARTUP",
    "PELVARD",
    "BOM",
    "ZMVDEBUG", // the simulation host: without it nothing simulates
    "VIEWDATA", // the data viewer, which shows a device's data sheet
};

// What each outside module is to the user.
constexpr struct {
    const char* module;
    const char* what;
} outsidekinds[] = {
    { "STARTUP", "home page" },
    { "BRIX", "PCB layout" },
    { "KORLIX", "3D view" },
    { "SPANDO", "viewer" },
    { "PELVARD", "design explorer" },
    { "BOM", "bill of materials" },
    { "ZMVSTUDIO", "firmware IDE" },
    { "MERVALE", "project notes" },
    { "GRESHOLD", "design import" },
    { "LIBMAN", "library manager" },
    { "TUMBRAL", "report export" },
    { "ZMVDEBUG", "simulation" },
    { "VIEWDATA", "data viewer" },
};

// A module is named by the stem of its library in the program's folder: letters, digits and
// underscores only, so that a name read from a workspace or any other file never reaches a path.
bool ismodulename(const char* name)
{
    // Names of 1 to NAMELENGTH characters can pass; null and empty names fail.
    const size_t length = name ? strlen(name) : 0;
    if (!length || length > MODULEINSTANCE::NAMELENGTH)
        return false;
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_')
            return false;
    return true;
}

HMODULE loadlibrary(const char* name)
{
    char file[PATHBUFFER];
    // The file name is the stem with a DLL extension.
    addext(file, name, "DLL");
    // A library's start-up code may change the floating-point modes; the program keeps its own.
    std::fenv_t modes;
    std::fegetenv(&modes);
    HMODULE library = LoadLibraryA(file);
    std::fesetenv(&modes);
    return library;
}

} // namespace

// Case-insensitive: 'libman' counts as the outside module LIBMAN.
bool APPLNPROCESS::isoutsidemodule(const char* name)
{
    for (const char* outside : outsidemodules)
        if (strcasecmp(outside, name) == 0)
            return true;
    return false;
}

APPLNMODULE* APPLNPROCESS::findmodule(const char* name) const
{
    // A null name finds nothing; a record found by name may still have no module.
    MODULEINSTANCE* instance = name ? modules[name] : nullptr;
    return instance ? instance->module : nullptr;
}

APPLNMODULE* APPLNPROCESS::createmoduleinstance(const char* name, const char* args)
{
    if (!ismodulename(name))
        return nullptr;
    MODULEINSTANCE* instance = modules[name];
    // Every path that gets past the name check reaches the matching popcontext below.
    pushcontext();
    if (splash)
        showsplashmessage(loadingmodule, name);
    // An existing record is reused, so its library is never loaded a second time.
    if (!instance) {
        instance = new MODULEINSTANCE {};
        strnzcpy(instance->name, name, MODULEINSTANCE::NAMELENGTH);
        instance->library = loadlibrary(name);
        modules.add(instance);
    }
    // The creator is looked up only while the record has a library but no module yet.
    auto create = instance->library && !instance->module ? reinterpret_cast<CREATEMODULEINSTANCE>(
                      GetProcAddress(instance->library, "createmoduleinstance"))
                                                         : nullptr;
    // The module's context is current while system_init and loadconfig run; checkversion runs
    // after the previous context is back.
    if (create && (instance->module = create(this, args))) {
        APPLNMODULE* module = instance->module;
        instance->context = static_cast<ICMDTARGET*>(module)->getapplncontext();
        instance->context->instance = instance->library;
        APPLNCONTEXT* previous = setapplncontext(instance->context);
        char key[PATHBUFFER];
        // Each module gets its own key under HKEY_CURRENT_USER, made of the maker key, the program
        // name and the module's key, joined by backslashes.
        snprintf(key, sizeof key, "%s\\%s\\%s", MAKERKEY, getapplnname(), module->getregistrykey());
        instance->context->registry = new REGISTRY32(HKEY_CURRENT_USER, key);
        module->system_init();
        module->loadconfig(configflag);
        setapplncontext(previous);
        module->checkversion();
    }
    popcontext();
    if (instance->module)
        return instance->module;
    // A missing outside module keeps its record without a module, so later requests return null
    // without trying to load it again.
    if (isoutsidemodule(name))
        return nullptr;
    // Any other failure is fatal: the message is shown over the active window and the process ends
    // with exit code 1.
    char text[PATHBUFFER + 64];
    snprintf(text, sizeof text, failedtoload, name);
    APPLNWINDOW* active = getactivewindow();
    MessageBoxA(active ? active->hwnd : nullptr, text, "Error", MB_ICONERROR | MB_TOPMOST);
    TerminateProcess(GetCurrentProcess(), 1);
    return nullptr;
}

void APPLNPROCESS::deletemoduleinstance(APPLNMODULE* module)
{
    // The record is found by its module object; a module that is not in the list is ignored.
    MODULEINSTANCE* instance = nullptr;
    for (MODULEINSTANCE* each : modules)
        if (each->module == module)
            instance = each;
    if (!instance)
        return;
    // The record leaves the list first. Teardown runs under the module's own context: settings are
    // saved before system_term, the registry object is deleted before the destroy call and the
    // library is freed last.
    modules.remove(instance);
    MODULECONTEXT* modulecontext = instance->context;
    APPLNCONTEXT* previous = setapplncontext(modulecontext);
    auto destroy
        = reinterpret_cast<DELETEMODULEINSTANCE>(GetProcAddress(instance->library, "deletemoduleinstance"));
    if (destroy) {
        module->saveconfig();
        module->system_term();
        delete modulecontext->registry;
        modulecontext->registry = nullptr;
        destroy(module);
        FreeLibrary(instance->library);
    }
    // Without its export the module object lives on in the library's code, so the library stays.
    setapplncontext(previous);
    delete instance;
}

void APPLNPROCESS::destroymodules()
{
    // Always takes the first record; deletemoduleinstance removes it, so each pass shrinks the
    // list. Records without a module, such as a missing outside module, are removed and freed
    // here.
    while (modules.count) {
        MODULEINSTANCE* first = modules.ptr(0);
        if (first->module) {
            deletemoduleinstance(first->module);
            continue;
        }
        modules.remove(0);
        if (first->library)
            FreeLibrary(first->library);
        delete first;
    }
}

IMODULE* APPLNPROCESS::getmoduleinterface(const char* name, unsigned id)
{
    // A null name asks the process's own interface; a name not yet loaded is loaded first, with
    // the fatal path of createmoduleinstance for modules that are not outside.
    if (!name)
        return queryinterface(id);
    MODULEINSTANCE* instance = modules[name];
    APPLNMODULE* module = instance ? instance->module : createmoduleinstance(name, nullptr);
    return module ? module->queryinterface(id) : nullptr;
}

APPLNWINDOW* APPLNPROCESS::loadmodulewindow(IMODULE* interface, int activate, unsigned flags)
{
    if (!interface)
        return nullptr;
    // Query id 0 gives the window module; without an active frame nothing is opened.
    auto* module = static_cast<APPLNMODULE*>(static_cast<IWINDOWMODULE*>(interface->queryinterface(0)));
    APPLNFRAME* frame = getactiveframe();
    if (!module || !frame)
        return nullptr;
    APPLNWINDOW* window = module->getprimarywindow(frame, flags);
    if (!window)
        return nullptr;
    // Activation restores a minimised frame or else activates it, then posts the window's index; a
    // window not among the frame's windows gives an index equal to numwindows.
    if (activate) {
        if (IsIconic(frame->hwnd))
            ShowWindow(frame->hwnd, SW_RESTORE);
        else
            SetActiveWindow(frame->hwnd);
        int index = 0;
        while (index < frame->numwindows() && frame->getwindow(index) != window)
            ++index;
        // lparam holds the index in its low word and all ones in its high word: index 3 gives
        // 0xFFFF0003.
        PostMessageA(frame->hwnd, WM_SELECTWINDOW, reinterpret_cast<WPARAM>(frame->hwnd),
            static_cast<LPARAM>(static_cast<uint32_t>(index & 0xFFFF) | 0xFFFF0000u));
    }
    module->pumpmessages(window, 0);
    return window;
}

APPLNWINDOW* APPLNPROCESS::loadmodulewindow(const char* name, int activate, unsigned flags)
{
    return loadmodulewindow(getmoduleinterface(name, 0), activate, flags);
}

// Looks up the module's kind in outsidekinds, ignoring case: BOM gives "The bill of materials
// module 'BOM' is not installed". An unknown name gets an empty kind.
void reportmissingmodule(const char* name)
{
    const char* what = "";
    for (const auto& kind : outsidekinds)
        if (strcasecmp(kind.module, name) == 0)
            what = kind.what;
    char text[256];
    snprintf(text, sizeof text, "The %s module '%s' is not installed: the command does nothing.", what, name);
    errbox(text);
}
