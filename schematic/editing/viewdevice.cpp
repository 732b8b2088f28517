// The model's objects on the framework's view device: what they read of it and draw on it, installed
// for them while the editing layer is loaded (schematic/objects/viewdevice.h).

#include "schematic/objects/viewdevice.h"

#include "framework/views/applnviewdvc.h"
#include "schematic/objects/modelservices.h"

namespace {

class EDITINGVIEW final : public IVIEWDEVICE {
public:
    VGDVC* surface(APPLNVIEWDVC* device) override { return device; }
    GSTYLE highlightstyle(APPLNVIEWDVC* device, COLORREF colour) override
    {
        return device ? device->gethighlightstyle(colour) : GSTYLE();
    }
    POINT pointer(APPLNVIEWDVC* device) override { return device ? device->getpointerpos() : POINT(); }
    int isleftbuttondown(APPLNVIEWDVC* device) override { return device && device->islbuttondown(); }
    int isrightbuttondown(APPLNVIEWDVC* device) override { return device && device->isrbuttondown(); }
    void setcursortype(APPLNVIEWDVC* device, const char* name, int keep) override
    {
        if (device)
            device->setcursortype(name, keep);
    }
};

// Installed from the layer's loading to its unloading, so that the model never keeps a dangling one.
struct INSTALLATION {
    INSTALLATION() { scope->viewdevice = &view; }

    EDITINGVIEW view;
    MODELSERVICESCOPE scope;
};

INSTALLATION installation;

} // namespace
