// The device store that Make Device and the automation object share.

#include <cstdio>

#include "core/containers/dpkb.h"
#include "framework/appln/applnprocess.h"
#include "framework/editor/applntoolbox.h"
#include "framework/libraries/libselector.h"
#include "platform/drelm/messageboxes.h"
#include "platform/lunder/dlib.h"
#include "schematic/app/taviapp.h"
#include "schematic/app/tavimessages.h"
#include "schematic/editing/editmodes.h"

// Stores the device in the library, asking first when replace is off and the name is already
// taken. While the window exists, it also joins the loaded devices. Answers 0 when the user
// declines or the library add threw, and 1 otherwise.
int TAVIAPP::storedevice(DEVICE** device, DLIB* library, int replace)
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
    if (gethwnd()) {
        RLIB_BASE& devices = getdevices();
        // The name is copied before *device may be handed to the devices and nulled; the selector
        // is set from this copy.
        const std::string stem = name;
        if (!devices[name]) {
            devices.add(*device);
            *device = nullptr;
        } else {
            // A device of that name is already loaded, so it is updated in place and *device stays
            // with the caller.
            updatedevice(name, 1);
        }
        if (APPLNTOOLBOX* box = gettoolbox())
            box->refresh(&devices);
        if (LIBSELECTOR* selector = getdeviceselector())
            selector->set(stem.c_str(), 0);
        setmode(MODE_COMPONENT);
    }
    // Broadcast even when the library add failed or there is no window; wParam 0 marks a device.
    applnbroadcast(WM_LIBRARYSTORED, 0, reinterpret_cast<LPARAM>(gethwnd()));
    return stored;
}
