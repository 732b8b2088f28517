/*
 * Each function builds its library once, on the first call, and returns that same object every
 * time after.
 */
#include "schematic/design/libraries.h"

#include "platform/lunder/mlib.h"
#include "schematic/objects/device.h"

MLIB& devicelibraries()
{
    static MLIB libraries(50, 1, classifydevice);
    return libraries;
}

MLIB& symbollibraries()
{
    static MLIB libraries(10, 0, nullptr);
    return libraries;
}
