/*
 * Holds the installed access; with no device or no installed function, both lookups give null.
 */
#include "framework/objects/viewaccess.h"

namespace {

VIEWACCESS installed;

} // namespace

VGDVC* viewsurface(APPLNVIEWDVC* device)
{
    return device && installed.surface ? installed.surface(device) : nullptr;
}

APPLNVIEWHOST* viewhost(APPLNVIEWDVC* device)
{
    return device && installed.host ? installed.host(device) : nullptr;
}

void setviewaccess(const VIEWACCESS& access)
{
    installed = access;
}
