#pragma once

// The editing view as the model's objects meet it. The framework hands its view device (the window
// layer's) to an object it highlights or drags, and the actuator loop to a part it actuates; the
// objects reach the device only through this interface, which the editing layer implements over it
// and installs among the model's services while it is loaded (schematic/editing/viewdevice.cpp).
// Without it an object finds no surface to draw on, the pointer at the origin and no button down, as
// with no device.

#include "platform/casq/styles.h"
#include "platform/ombrel/point.h"

class APPLNVIEWDVC;
class VGDVC;

class IVIEWDEVICE {
public:
    // The device's drawing surface; null for no device.
    virtual VGDVC* surface(APPLNVIEWDVC* device) = 0;
    // The style a highlight in the colour is drawn with on the device.
    virtual GSTYLE highlightstyle(APPLNVIEWDVC* device, COLORREF colour) = 0;
    // The system pointer, world units.
    virtual POINT pointer(APPLNVIEWDVC* device) = 0;
    virtual int isleftbuttondown(APPLNVIEWDVC* device) = 0;
    virtual int isrightbuttondown(APPLNVIEWDVC* device) = 0;
    // A named pointer shape, kept against the arrow; without a name the shape before it.
    virtual void setcursortype(APPLNVIEWDVC* device, const char* name, int keep) = 0;

protected:
    ~IVIEWDEVICE() = default;
};

// The one installed in the model's services (modelservices.h), else one that answers as for no
// device.
IVIEWDEVICE& viewdevice();
