// Make Device: the tagged pieces of the current sheet made into a library device through the
// Make Device dialog.

#include <cstdio>
#include <string>
#include <vector>

#include "core/text/proptext.h"
#include "core/windows/registry.h"
#include "framework/editor/applneditor.h"
#include "platform/drelm/messageboxes.h"
#include "platform/kelmar/textblock.h"
#include "platform/lunder/dlib.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavimodule.h"
#include "schematic/design/design.h"
#include "schematic/design/libraries.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libtools/makedevicecheck.h"
#include "schematic/libtools/makedevicemessages.h"
#include "schematic/libtools/pieces.h"
#include "schematic/libtools/taggedset.h"
#include "schematic/objects/device.h"
#include "schematic/objects/object.h"
#include "schematic/objects/objectlist.h"
#include "schematic/objects/pin.h"

namespace {

// Builds a library device from the tagged objects of the sheet and stores it through storedevice.
// lib_makedevice first needs a writable library with room. It gathers the tagged objects into
// PIECES and rejects the set when it lacks pins or primitives, holds more than one device-naming
// text block, or has pin faults. Only after that does the Make Device form edit the property text
// and choose the library.
constexpr size_t DEVICENAMEMAX = 50;

bool hasroom(MLIB& libraries)
{
    // A library has room while its count is below its capacity, and one such writable library is
    // enough.
    for (int i = 0; i < libraries.wrcount(); ++i)
        if (DLIB* library = libraries.wrlib(i); library && library->count() < library->capacity())
            return true;
    return false;
}

std::string filled(unsigned long id, const std::string& argument)
{
    char text[4096];
    // The message is a format with one string slot; any text past 4095 characters is cut.
    std::snprintf(text, sizeof text, getapplnmessage(id), argument.c_str());
    return text;
}

// The pins' faults told in one error box; whether there were any.
bool toldpinfaults(GDPA<PIN>& pins)
{
    std::vector<std::string> texts;
    for (const PINFAULT& fault : checkpins(pins))
        texts.push_back(filled(fault.message, fault.pin));
    if (texts.empty())
        return false;
    const std::string report = pinfaultreport(
        texts, getapplnmessage(MSG_MAKEDEVICE_ONEERROR), getapplnmessage(MSG_MAKEDEVICE_ERRORS));
    errbox(report.c_str());
    return true;
}

int namedblocks(const PIECES& pieces)
{
    int named = 0;
    for (TEXTBLOCK* block : pieces.texts)
        named += PROPTEXT(block->gettext()).get("DEVICE", "NAME") != nullptr;
    return named;
}

} // namespace

int TAVILIBRARYTOOLS::lib_makedevice()
{
    MLIB& libraries = devicelibraries();
    if (!hasroom(libraries)) {
        errbox(getapplnmessage(MSG_MAKEDEVICE_NOLIBRARY));
        return 0;
    }
    PIECES pieces(getdesign());
    for (OBJECT* object : taggedobjects())
        pieces.take(*object);
    const POINT marker = pieces.originmarker();
    // The origin marker is used only when the pieces have one; otherwise deviceorigin works from
    // the pins alone.
    const POINT origin = deviceorigin(pieces.hasorigin() ? &marker : nullptr, pieces.pins);
    if (!pieces.pins.count || !pieces.primitives.count) {
        errbox(getapplnmessage(MSG_MAKEDEVICE_NOTHINGTAGGED));
        return 0;
    }
    if (namedblocks(pieces) > 1) {
        errbox(getapplnmessage(MSG_MAKEDEVICE_TWOSCRIPTS));
        return 0;
    }
    if (toldpinfaults(pieces.pins))
        return 0;
    // When uniquepinnames reports true, the user must confirm MSG_MAKEDEVICE_SAMEPINNAMES, and a
    // no ends the command.
    if (uniquepinnames(pieces.pins) && !yesno(getapplnmessage(MSG_MAKEDEVICE_SAMEPINNAMES)))
        return 0;

    PROPTEXT text(makedevicetext(PROPTEXT(pieces.text().c_str())).c_str());
    const std::vector<const PIN*> pins(pieces.pins.begin(), pieces.pins.end());
    const std::string librarypinout = getprop(text, "DEVICE", "PINOUT");
    const PINOUT* pinout = librarypinout.empty() ? nullptr : findbracketdevice(librarypinout.c_str());
    int library = rememberedlibrary();
    const int answer = makedeviceform(
        module.editor().gethwnd(), text, pins, pinout, libraries, library, module.propdefspreference());
    // The chosen library index is written to the registry whatever the form's answer, so a
    // cancelled form still remembers it.
    reg_putval(DEVICELIBRARYKEY, DEVICELIBRARYVALUE, DWORD(library));
    // The name is cut to DEVICENAMEMAX, so a 60-character name keeps its first 50 characters.
    const std::string name = getprop(text, "DEVICE", "NAME").substr(0, DEVICENAMEMAX);
    if (answer != IDOK || name.empty())
        return 0;
    // NAME is removed from the property text; the device receives the name as a separate argument.
    text.remove("DEVICE", "NAME");
    if (name.find('.') != std::string::npos)
        infbox(filled(MSG_MAKEDEVICE_DOTTEDNAME, name).c_str());
    const SYMBOLINDEX symbols(pieces.symbols.begin(), pieces.symbols.end());
    auto* device = new DEVICE(
        name.c_str(), origin, pieces.primitives, pieces.pins, symbols, text.text ? text.text : "");
    // Passing replace as 0 makes storedevice ask before overwriting an existing entry. storedevice
    // may hand the device to the design and null the pointer, so the delete frees it only when it
    // stayed here.
    const int stored = storedevice(&device, libraries.wrlib(library), 0);
    delete device;
    return stored;
}
