// The automation object's device store: the elements made go to the module's store, through the
// Make Device dialog when the caller asks.

#include "core/text/proptext.h"
#include "core/windows/registry.h"
#include "framework/libraries/libselector.h"
#include "platform/lunder/mlib.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/taviautodraw.h"
#include "schematic/design/libraries.h"
#include "schematic/libdialogs/makedevicepages.h"
#include "schematic/libtools/makedvcbody.h"
#include "schematic/objects/device.h"

int TAVIAUTODRAW::storedevice(DEVICE*& device, DLIB* library, int replace)
{
    return app.librarytools->storedevice(&device, library, replace);
}

int TAVIAUTODRAW::storeinteractively(const char* name, PROPTEXT& text)
{
    MLIB& libraries = devicelibraries();
    int library = app.librarytools->rememberedlibrary();
    int answer = 0;
    if (!getelementcount()) {
        // Nothing made yet: the body editor's page lays the elements out from the packaging, and
        // the other pages see the pins of what it made.
        BODYEDITOR editor = packagingbody();
        MAKEDVCBODYMAKER maker(*this);
        std::vector<BODYPLACED> placed;
        text.add("DEVICE", "NAME", name, 0);
        answer = makedevicebodyform(app.gethwnd(), editor, maker, placed, text, maker.madepins(), libraries,
            library, &app.usedefaultpropdefs);
    } else {
        if (!builddevicetext(text))
            return 0;
        text.add("DEVICE", "NAME", name, 0);
        const std::vector<PIN*> made = elementpins();
        const std::vector<const PIN*> pins(made.begin(), made.end());
        answer
            = makedeviceform(app.gethwnd(), text, pins, nullptr, libraries, library, &app.usedefaultpropdefs);
    }
    const std::string chosen = getprop(text, "DEVICE", "NAME");
    if (answer != IDOK || chosen.empty() || !getelementcount())
        return 0;
    reg_putval(DEVICELIBRARYKEY, DEVICELIBRARYVALUE, DWORD(library));
    text.remove("DEVICE", "NAME");
    return storedevices(chosen.c_str(), text, libraries.wrlib(library), 0);
}

void TAVIAUTODRAW::selectdevice(const char* name)
{
    if (LIBSELECTOR* selector = app.gethwnd() ? app.getdeviceselector() : nullptr)
        selector->set(name, 0);
}
