/*
 * Loads images from a module's resources: icons and cursors asked for at default size get the
 * system metrics for any dimension left 0, and the backend does the rest.
 */
#include "platform/win/images.h"

#include "platform/win/backend.h"
#include "platform/win/monitors.h"

using namespace win;

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    // Type values above IMAGE_CURSOR are refused before the backend is asked.
    if (!name || type > IMAGE_CURSOR) {
        return nullptr;
    }
    if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
        width = width ? width : GetSystemMetrics(type == IMAGE_ICON ? SM_CXICON : SM_CXCURSOR);
        height = height ? height : GetSystemMetrics(type == IMAGE_ICON ? SM_CYICON : SM_CYCURSOR);
    }
    return backend().loadimage(instance, name, type, width, height, flags);
}

