/*
 * Fills an output settings block once with defaults and resets its area to the given extent on
 * every call. Then draws through a device at the settings' scale and rotation, calling back for
 * the content between begin and end.
 */
#include "framework/tests/demoeditor/demooutput.h"

#include "platform/casq/vgdvc.h"

void demoinitocs(OCS& settings, const BOX& extent)
{
    // Defaults apply only on the first call; area and scope are set every time, so the extent
    // follows the current boxes.
    if (!settings.initialised) {
        settings.initialised = 1;
        settings.colour_bpp = 1;
        settings.xcomp = settings.ycomp = 1;
        for (int& layer : settings.layers)
            layer = 1;
    }
    settings.area = extent;
    settings.scope = OCS_SCOPE_SHEET;
    settings.scope_emask = 1 << OCS_SCOPE_SHEET;
}

int demodrawocs(OCS& settings, VGDVC& device, char* filename, const BOX& extent, const std::function<void()>& draw)
{
    // Scales by index: 1:1, 2:3, 1:2, 1:3, 1:4, the same ratio for x and y; any other value falls
    // back to 1:1.
    static constexpr long numerators[] = { 1, 2, 1, 1, 1 };
    static constexpr long denominators[] = { 1, 3, 2, 3, 4 };
    if (filename)
        device.openoutput(filename);
    // When begin fails, the function returns 0 before drawing, even though openoutput may already
    // have run.
    if (!device.begin())
        return 0;
    int rotation = settings.rot ? 900 : 0;
    if (settings.scale == OCS_SCALE_FIT)
        device.setmapping(1, 1, 1, rotation, settings.onlyshrink ? 2 : 1);
    else {
        int choice = settings.scale >= 0 && settings.scale < 5 ? settings.scale : 0;
        device.setmapping(numerators[choice], numerators[choice], denominators[choice], rotation, 0);
    }
    device.setwindow(extent);
    draw();
    device.end();
    return 1;
}
