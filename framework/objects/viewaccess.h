#pragma once

// The view device an editor hands its objects (APPLNVIEWDVC) is the window layer's
// (framework/views/): the objects' base reaches the two things it uses of it, its drawing surface
// and the host of its view, through the access the views install as the framework loads, for the
// process's life. Without the window layer no device exists, and every device is none.

class APPLNVIEWDVC;
class APPLNVIEWHOST;
class VGDVC;

struct VIEWACCESS {
    VGDVC* (*surface)(APPLNVIEWDVC* device) = nullptr;
    APPLNVIEWHOST* (*host)(APPLNVIEWDVC* device) = nullptr;
};

// The device's drawing surface; null for no device.
VGDVC* viewsurface(APPLNVIEWDVC* device);
// The host of the device's view; null for no device.
APPLNVIEWHOST* viewhost(APPLNVIEWDVC* device);
// Installs the views' access (their library does, once, as it loads).
void setviewaccess(const VIEWACCESS& access);
