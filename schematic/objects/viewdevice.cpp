/*
 * Hands objects the view device installed in the model's services, else a file-local device that
 * has no surface, a default style, the pointer at the origin and no button down, and ignores
 * cursor changes.
 */
#include "schematic/objects/viewdevice.h"

#include "schematic/objects/modelservices.h"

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

} // namespace

IVIEWDEVICE& viewdevice()
{
    IVIEWDEVICE* installed = modelservices().viewdevice;
    return installed ? *installed : nodevice;
}
