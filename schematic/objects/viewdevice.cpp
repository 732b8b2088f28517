#include "schematic/objects/viewdevice.h"

namespace {

class NODEVICE final : public IVIEWDEVICE {
public:
    VGDVC* surface(APPLNVIEWDVC*) override { return nullptr; }
    GSTYLE highlightstyle(APPLNVIEWDVC*, COLORREF) override { return GSTYLE(); }
    POINT pointer(APPLNVIEWDVC*) override { return POINT(); }
    int isleftbuttondown(APPLNVIEWDVC*) override { return 0; }
    int isrightbuttondown(APPLNVIEWDVC*) override { return 0; }
    void setcursortype(APPLNVIEWDVC*, const char*, int) override { }
};

NODEVICE nodevice;
IVIEWDEVICE* installed = nullptr;

} // namespace

IVIEWDEVICE& viewdevice()
{
    return installed ? *installed : nodevice;
}

IVIEWDEVICE* setviewdevice(IVIEWDEVICE* device)
{
    IVIEWDEVICE* previous = installed;
    installed = device;
    return previous;
}
