// The device store that Make Device and the automation object share.

#include <cstdio>

#include "core/containers/dpkb.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applneditor.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/dlib.h"
#include "schematic/app/libtools/tavilibrarytools.h"
#include "schematic/app/tavimessages.h"
#include "schematic/app/tavimodule.h"
#include "schematic/app/taviwindowmessages.h"
#include "schematic/design/design.h"
#include "schematic/editing/editmodes.h"
#include "schematic/objects/device.h"

// Stores a device in a library and in the design, then tells the application. Unless replace is
// set, an existing entry of the same name needs the user's yes. A library that throws LIBERROR
// produces an error box and a return of 0, but the design is still updated. With a window, a name
// new to the design takes the device and nulls *device, so the caller frees only what stays with
// it. An existing name is refreshed through updatedevice, and then the toolbox, device selector
// and component mode follow. WM_LIBRARYSTORED is broadcast whenever the question is passed.
int TAVILIBRARYTOOLS::storedevice(DEVICE** device, DLIB* library, int replace)
{
    const char* name = (*device)->name;
    char text[1024];
    if (!replace && library && library->entry(name)) {
        std::snprintf(text, sizeof text, getapplnmessage(MSG_REPLACEDEVICE), name);
        if (!yesno(text))
            return 0;
    }
    int stored = 1;
    if (library) {
        DPKB packed(4096, DPKB_WORD32);
        (*device)->pack(packed);
        try {
            library->add(name, packed);
        } catch (const LIBERROR& failure) {
            // The loaded devices still take it, so that the design goes on with what was made.
            std::snprintf(text, sizeof text, getapplnmessage(MSG_DEVICELIBRARYERROR), failure.what());
            errbox(text);
            stored = 0;
        }
    }
    const HWND window = module.editor().gethwnd();
    if (window) {
        RLIB_BASE& devices = *getdesign().devices;
        const std::string stem = name;
        if (!devices[name]) {
            devices.add(*device);
            *device = nullptr;
        } else {
            module.updatedevice(name, 1);
        }
        if (APPLNTOOLBOX* box = module.editor().gettoolbox())
            box->refresh(&devices);
        if (LIBSELECTOR* selector = module.getdeviceselector())
            selector->set(stem.c_str(), 0);
        module.setmode(MODE_COMPONENT);
    }
    applnbroadcast(WM_LIBRARYSTORED, 0, reinterpret_cast<LPARAM>(window));
    return stored;
}
