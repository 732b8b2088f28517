// The library commands that reach outside the sheet: picking into a selector page, bringing placed
// devices up to the libraries' newest versions through the library manager's comparer, and
// importing parts through the design-import module.

#include <memory>
#include <string>
#include <vector>

#include "core/containers/dpkb.h"
#include "core/text/proptext.h"
#include "framework/appln/applnprocess.h"
#include "framework/context/igreshold.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/iitemcomparer.h"
#include "framework/libraries/objselector.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavicommands.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/objects/device.h"

namespace {

// Serves three commands that depend on modules outside the sheet editor. lib_pick puts the editor
// in the mode of the running pick command and reports whether the selector's chosen name changed.
// lib_managechanges packs each loaded device into a change record beside its library's newest
// version, lets the library manager's comparer choose among the records, and swaps the chosen ones
// into the design. The import entry points reach the design-import module, and both module lookups
// ask getmoduleinterface for the interface's IID, so a missing module leaves the command with
// nothing to do.
constexpr const char* LIBRARYMANAGER = "LIBMAN";
constexpr const char* DESIGNIMPORT = "GRESHOLD";

// The mode (and selector page) each pick command picks into.
int pickmode(unsigned short command)
{
    // Any command not listed gives -1, which lib_pick treats as no pick command.
    switch (command) {
    case CMD_PICKDEVICE:
        return 1;
    case CMD_PICKSYMBOL:
        return 38;
    case CMD_PICKTERMINAL:
        return 16;
    case CMD_PICKDEVICEPIN:
        return 17;
    case CMD_PICKPORT:
        return 6;
    default:
        return -1;
    }
}

// The change record of a loaded device whose name a library holds: the device as the design
// packs it, beside the library's newest version.
std::unique_ptr<IITEMCOMPARER::LibChange> changeof(DEVICE& device, const MLIB& libraries)
{
    DLIB_INDEX_ENTRY* newest = nullptr;
    DLIB* library = nullptr;
    // A device that no library names, or whose newest entry comes back without a library, yields
    // no record and is left out of the comparison.
    if (!libraries.getnewest(device.name, &newest, &library) || !library)
        return nullptr;
    // The device is packed as the design holds it, and those packed bytes become both the new
    // index entry and the record's item data.
    DPKB packed(4096, DPKB_WORD32);
    device.pack(packed);
    auto change = std::make_unique<IITEMCOMPARER::LibChange>(
        IITEMCOMPARER::LibChange { {}, LIB_ITEM(0, library, device.name), &device, 0 });
    change->item.entry = std::make_unique<DLIB_INDEX_ENTRY>(device.name, packed);
    PROPTEXT text;
    // Keywords are drawn from the packed device into the entry; the filled PROPTEXT is not kept.
    library->index_keywords(*change->item.entry, packed, text);
    change->item.data.assign(packed.base, packed.putptr);
    return change;
}

// The outside module's interface; null, after telling the user the module is missing, when it is
// not installed.
template <class INTERFACE> INTERFACE* outsideinterface(APPLNPROCESS* process, const char* module)
{
    auto* found
        = dynamic_cast<INTERFACE*>(process ? process->getmoduleinterface(module, INTERFACE::IID) : nullptr);
    if (!found)
        reportmissingmodule(module);
    return found;
}

} // namespace

TAVILIBRARYTOOLS::TAVILIBRARYTOOLS(ITAVIMODULE& module)
    : module(module)
{
}

TAVILIBRARYTOOLS::~TAVILIBRARYTOOLS() = default;

int TAVILIBRARYTOOLS::lib_pick()
{
    APPLNEDITOR& editor = module.editor();
    // Only the low twelve bits of the running command choose the mode.
    const int mode = pickmode(editor.geteditstatus().command & 0xFFF);
    if (mode >= 0)
        module.setmode(mode);
    else if (module.currentselector() != module.getselector(1)
        && module.currentselector() != module.getselector(38))
        module.setmode(1);
    OBJSELECTOR* selector = module.currentselector();
    if (!selector)
        return 0;
    // The name is copied before the pick. If the pick leaves the same name chosen, it counts as
    // nothing picked and the selection update is skipped.
    const std::string before = selector->chosenname();
    selector->oncommand(editor.gethwnd(), OBJSEL_PICK);
    if (selector->chosenname() == before)
        return 0;
    editor.onselchange();
    return 1;
}

int TAVILIBRARYTOOLS::lib_managechanges()
{
    APPLNEDITOR& editor = module.editor();
    auto* comparer = outsideinterface<IITEMCOMPARER>(editor.getprocess(), LIBRARYMANAGER);
    if (!comparer)
        return 0;
    RLIB_BASE& devices = *getdesign().devices;
    DPA loaded;
    // sync fills loaded with the design's loaded entries, and only the entries that are devices
    // become records.
    devices.sync(loaded);
    std::vector<IITEMCOMPARER::LibChange> changes;
    for (int i = 0; i < loaded.count; ++i)
        if (auto* device = dynamic_cast<DEVICE*>(reinterpret_cast<RLIB_ENTRY*>(loaded.ptr(i))))
            if (auto change = changeof(*device, devicelibraries()))
                changes.push_back(std::move(*change));
    // When there is nothing to compare, or the comparer's selection is declined, the design stays
    // untouched.
    if (changes.empty() || !comparer->selectchanges(changes))
        return 0;
    int replaced = 0;
    for (const IITEMCOMPARER::LibChange& change : changes) {
        if (!change.selected)
            continue;
        // The replacement is fetched by the library item's name. A record whose name yields no
        // device keeps its placed device.
        auto* now = dynamic_cast<DEVICE*>(devices.get(change.libitem.name, nullptr, 1));
        auto* old = static_cast<DEVICE*>(change.placed);
        if (!now)
            continue;
        // Once replacedevice has put the new device in its place, the old one is freed here. Each
        // replaced record's placed pointer is therefore dead after this point.
        getdesign().replacedevice(old, now);
        delete old;
        ++replaced;
    }
    // The device page listed the devices replaced.
    if (replaced && editor.gettoolbox())
        editor.gettoolbox()->refresh(&devices);
    if (replaced && editor.gethwnd())
        editor.view_redraw();
    return replaced != 0;
}

QObject* TAVILIBRARYTOOLS::partimportserver()
{
    APPLNPROCESS* process = module.editor().getprocess();
    // Unlike outsideinterface, this lookup tells the user nothing when the module is missing; the
    // caller just gets null.
    auto* importer = dynamic_cast<IGRESHOLD*>(
        process ? process->getmoduleinterface(DESIGNIMPORT, IGRESHOLD::IID) : nullptr);
    return importer ? importer->importserver() : nullptr;
}

int TAVILIBRARYTOOLS::lib_importparts()
{
    auto* importer = outsideinterface<IGRESHOLD>(module.editor().getprocess(), DESIGNIMPORT);
    return importer ? importer->importparts("") : 0;
}
